/* What the installer's own actions share: the log, and telling whether two paths name
 * one file. */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include "action_common.h"

void Log(MSIHANDLE install, const wchar_t* text) {
    MSIHANDLE record = MsiCreateRecord(1);
    if (record == 0) return;
    MsiRecordSetStringW(record, 0, text);
    MsiProcessMessage(install, INSTALLMESSAGE_INFO, record);
    MsiCloseHandle(record);
}

static BOOL FileIdentity(const wchar_t* path, BY_HANDLE_FILE_INFORMATION* identity) {
    BOOL known;
    HANDLE file = CreateFileW(path, FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    known = GetFileInformationByHandle(file, identity);
    CloseHandle(file);
    return known;
}

/* The same file, however either path spells it (case, short names, another route). */
BOOL SameFile(const wchar_t* first, const wchar_t* second) {
    BY_HANDLE_FILE_INFORMATION a;
    BY_HANDLE_FILE_INFORMATION b;
    if (CompareStringOrdinal(first, -1, second, -1, TRUE) == CSTR_EQUAL) return TRUE;
    if (!FileIdentity(first, &a) || !FileIdentity(second, &b)) return FALSE;
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

