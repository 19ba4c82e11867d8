/* The installer's action that completes the program's entry in the list of installed
 * programs. Windows Installer fills the entry's icon and size from ARPPRODUCTICON and its
 * own costing; an installer service that writes the product's Uninstall key without them
 * (Wine's leaves out DisplayIcon and writes EstimatedSize 0) gets them here: the icon
 * of the installed program and ARPSIZE, the size of its files. A value the service wrote
 * itself stays as it is.
 *
 * A deferred action after RegisterProduct: CustomActionData is
 * "ProductCode;size in KB;full path of the installed perchling.exe". It never fails the
 * installation. */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <msi.h>
#include <msiquery.h>
#include <wchar.h>

#include "action_common.h"

#define UNINSTALL_KEY L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
#define DATA_CHARS 2200
#define PRODUCT_CODE_CHARS 38

/* The product's own Uninstall key, in the user's or the machine's part of the registry
 * (wherever the service wrote it); NULL when there is none to complete. */
static HKEY OpenEntry(const wchar_t* productCode) {
    wchar_t path[ARRAYSIZE(UNINSTALL_KEY) + PRODUCT_CODE_CHARS];
    HKEY roots[2];
    HKEY key;
    int i;
    roots[0] = HKEY_CURRENT_USER;
    roots[1] = HKEY_LOCAL_MACHINE;
    lstrcpyW(path, UNINSTALL_KEY);
    lstrcatW(path, productCode);
    for (i = 0; i < 2; ++i) {
        if (RegOpenKeyExW(roots[i], path, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            return key;
        }
    }
    return NULL;
}

static BOOL ParseSize(const wchar_t* text, DWORD* size) {
    DWORD value = 0;
    if (*text == L'\0') return FALSE;
    for (; *text != L'\0'; ++text) {
        if (*text < L'0' || *text > L'9' || value > (MAXDWORD - 9) / 10) return FALSE;
        value = value * 10 + (DWORD)(*text - L'0');
    }
    *size = value;
    return TRUE;
}

UINT __stdcall CompleteProgramEntry(MSIHANDLE install) {
    wchar_t data[DATA_CHARS];
    wchar_t icon[DATA_CHARS + 2];
    DWORD dataChars = DATA_CHARS;
    wchar_t* sizeText;
    wchar_t* program;
    DWORD size = 0;
    DWORD present = 0;
    DWORD presentBytes = sizeof present;
    HKEY entry;

    if (MsiGetPropertyW(install, L"CustomActionData", data, &dataChars) != ERROR_SUCCESS ||
        (sizeText = wcschr(data, L';')) == NULL || (program = wcschr(sizeText + 1, L';')) == NULL) {
        Log(install, L"CompleteProgramEntry: no entry data given");
        return ERROR_SUCCESS;
    }
    *sizeText++ = L'\0';
    *program++ = L'\0';
    if (lstrlenW(data) != PRODUCT_CODE_CHARS || !ParseSize(sizeText, &size) || *program == L'\0') {
        Log(install, L"CompleteProgramEntry: the entry data is not as written");
        return ERROR_SUCCESS;
    }
    entry = OpenEntry(data);
    if (entry == NULL) {
        Log(install, L"CompleteProgramEntry: no Uninstall key of its own; nothing to complete");
        return ERROR_SUCCESS;
    }
    if (RegQueryValueExW(entry, L"DisplayIcon", NULL, NULL, NULL, NULL) == ERROR_FILE_NOT_FOUND) {
        lstrcpyW(icon, program);
        lstrcatW(icon, L",0");
        RegSetValueExW(entry, L"DisplayIcon", 0, REG_SZ, (const BYTE*)icon,
                       (DWORD)((lstrlenW(icon) + 1) * sizeof(wchar_t)));
        Log(install, L"CompleteProgramEntry: the entry shows the program's icon");
    }
    if (RegGetValueW(entry, NULL, L"EstimatedSize", RRF_RT_REG_DWORD, NULL, &present,
                     &presentBytes) != ERROR_SUCCESS ||
        present == 0) {
        RegSetValueExW(entry, L"EstimatedSize", 0, REG_DWORD, (const BYTE*)&size, sizeof size);
        Log(install, L"CompleteProgramEntry: the entry shows the program's size");
    }
    RegCloseKey(entry);
    return ERROR_SUCCESS;
}
