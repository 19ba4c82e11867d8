/* The installer's one action of its own: when Perchling is removed, the value under the
 * user's Run key that starts it with Windows goes with it. Only a value that names the
 * copy being removed goes; a value naming another copy of the program is that copy's.
 *
 * A deferred action: CustomActionData is the full path of the installed perchling.exe.
 * It never fails the removal; what it did is written to the installer's log. */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#define RUN_KEY L"Software\\Microsoft\\Windows\\CurrentVersion\\Run"
#define RUN_VALUE L"Perchling"
/* Longer than any path the program writes; a longer value is not one of ours. */
#define TEXT_CHARS 2048

static void Log(MSIHANDLE install, const wchar_t* text) {
    MSIHANDLE record = MsiCreateRecord(1);
    if (record == 0) return;
    MsiRecordSetStringW(record, 0, text);
    MsiProcessMessage(install, INSTALLMESSAGE_INFO, record);
    MsiCloseHandle(record);
}

/* The program named by a Run command: the text between its first pair of quotes, or the
 * whole command when it is not quoted. Empty when there is none. */
static void CommandProgram(wchar_t* command) {
    wchar_t* start = command;
    wchar_t* end;
    while (*start == L' ' || *start == L'\t') ++start;
    if (*start == L'"') {
        ++start;
        for (end = start; *end != L'\0' && *end != L'"'; ++end) {
        }
        if (*end != L'"') end = start;
    } else {
        for (end = start; *end != L'\0'; ++end) {
        }
        while (end > start && (end[-1] == L' ' || end[-1] == L'\t')) --end;
    }
    MoveMemory(command, start, (SIZE_T)(end - start) * sizeof(wchar_t));
    command[end - start] = L'\0';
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
static BOOL SameFile(const wchar_t* first, const wchar_t* second) {
    BY_HANDLE_FILE_INFORMATION a;
    BY_HANDLE_FILE_INFORMATION b;
    if (CompareStringOrdinal(first, -1, second, -1, TRUE) == CSTR_EQUAL) return TRUE;
    if (!FileIdentity(first, &a) || !FileIdentity(second, &b)) return FALSE;
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

UINT __stdcall RemoveRunValue(MSIHANDLE install) {
    wchar_t program[TEXT_CHARS];
    wchar_t command[TEXT_CHARS];
    DWORD programChars = TEXT_CHARS;
    DWORD commandBytes = sizeof command;
    LSTATUS read;

    if (MsiGetPropertyW(install, L"CustomActionData", program, &programChars) != ERROR_SUCCESS ||
        program[0] == L'\0') {
        Log(install, L"RemoveRunValue: no program path given");
        return ERROR_SUCCESS;
    }
    /* REG_EXPAND_SZ comes expanded; a value of another type or size is not one of ours. */
    read = RegGetValueW(HKEY_CURRENT_USER, RUN_KEY, RUN_VALUE, RRF_RT_REG_SZ, NULL, command,
                        &commandBytes);
    if (read == ERROR_FILE_NOT_FOUND) {
        Log(install, L"RemoveRunValue: no Run value");
        return ERROR_SUCCESS;
    }
    command[TEXT_CHARS - 1] = L'\0';
    if (read == ERROR_SUCCESS) CommandProgram(command);
    if (read != ERROR_SUCCESS || command[0] == L'\0' || !SameFile(command, program)) {
        Log(install, L"RemoveRunValue: the Run value does not name this copy; kept");
        return ERROR_SUCCESS;
    }
    if (RegDeleteKeyValueW(HKEY_CURRENT_USER, RUN_KEY, RUN_VALUE) == ERROR_SUCCESS) {
        Log(install, L"RemoveRunValue: removed the Run value");
    } else {
        Log(install, L"RemoveRunValue: the Run value could not be removed");
    }
    return ERROR_SUCCESS;
}
