/* The installer's actions for the value under the user's Run key that starts Perchling
 * with Windows. When Perchling is removed the value goes with it; when a newer version
 * takes the place of an older one it stays. Only a value that names the copy being
 * removed or replaced is touched; a value naming another copy of the program is that
 * copy's.
 *
 * None of them ever fails the installation; what they did is written to the log. */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include "action_common.h"

#define RUN_KEY L"Software\\Microsoft\\Windows\\CurrentVersion\\Run"
#define RUN_VALUE L"Perchling"
/* Longer than any path the program writes; a longer value is not one of ours. */
#define TEXT_CHARS 2048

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

/* Reads the Run value into command (TEXT_CHARS); its status, or ERROR_FILE_NOT_FOUND. */
static LSTATUS ReadRunValue(wchar_t* command) {
    DWORD commandBytes = TEXT_CHARS * sizeof(wchar_t);
    /* REG_EXPAND_SZ comes expanded; a value of another type or size is not one of ours. */
    const LSTATUS read = RegGetValueW(HKEY_CURRENT_USER, RUN_KEY, RUN_VALUE, RRF_RT_REG_SZ, NULL,
                                      command, &commandBytes);
    command[TEXT_CHARS - 1] = L'\0';
    return read;
}

/* Whether the command starts the program at path. */
static BOOL NamesProgram(const wchar_t* command, const wchar_t* path) {
    wchar_t program[TEXT_CHARS];
    lstrcpynW(program, command, TEXT_CHARS);
    CommandProgram(program);
    return program[0] != L'\0' && SameFile(program, path);
}

/* A deferred action: CustomActionData is the full path of the installed perchling.exe. */
UINT __stdcall RemoveRunValue(MSIHANDLE install) {
    wchar_t program[TEXT_CHARS];
    wchar_t command[TEXT_CHARS];
    DWORD programChars = TEXT_CHARS;
    LSTATUS read;

    if (MsiGetPropertyW(install, L"CustomActionData", program, &programChars) != ERROR_SUCCESS ||
        program[0] == L'\0') {
        Log(install, L"RemoveRunValue: no program path given");
        return ERROR_SUCCESS;
    }
    read = ReadRunValue(command);
    if (read == ERROR_FILE_NOT_FOUND) {
        Log(install, L"RemoveRunValue: no Run value");
        return ERROR_SUCCESS;
    }
    if (read != ERROR_SUCCESS || !NamesProgram(command, program)) {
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

/* An immediate action before the older version goes: when the Run value names the copy
 * in the installation folder (the folder every version installs into), its command is
 * kept in the property RestoreRunValue, the data of the deferred action of that name.
 * Not every installer service tells the older version's removal that it is part of an
 * upgrade (Wine's runs it as a plain removal, which takes the value), so the newer
 * version puts the value back itself. */
UINT __stdcall RememberRunValue(MSIHANDLE install) {
    wchar_t program[TEXT_CHARS];
    wchar_t command[TEXT_CHARS];
    DWORD folderChars = TEXT_CHARS;
    static const wchar_t kProgram[] = L"perchling.exe";

    if (MsiGetPropertyW(install, L"INSTALLDIR", program, &folderChars) != ERROR_SUCCESS ||
        program[0] == L'\0' || folderChars + ARRAYSIZE(kProgram) + 1 > TEXT_CHARS) {
        Log(install, L"RememberRunValue: no installation folder");
        return ERROR_SUCCESS;
    }
    if (program[folderChars - 1] != L'\\') lstrcatW(program, L"\\");
    lstrcatW(program, kProgram);
    if (ReadRunValue(command) != ERROR_SUCCESS || !NamesProgram(command, program)) {
        Log(install, L"RememberRunValue: no Run value of this copy");
        return ERROR_SUCCESS;
    }
    MsiSetPropertyW(install, L"RestoreRunValue", command);
    Log(install, L"RememberRunValue: the Run value names this copy; it stays");
    return ERROR_SUCCESS;
}

/* A deferred action after the new files: CustomActionData is the command the Run value
 * held before the older version went. Written back only when the value is gone; one the
 * user or the removal left in place stays as it is. */
UINT __stdcall RestoreRunValue(MSIHANDLE install) {
    wchar_t command[TEXT_CHARS];
    wchar_t present[TEXT_CHARS];
    DWORD commandChars = TEXT_CHARS;
    LSTATUS written;

    if (MsiGetPropertyW(install, L"CustomActionData", command, &commandChars) != ERROR_SUCCESS ||
        command[0] == L'\0') {
        Log(install, L"RestoreRunValue: no command given");
        return ERROR_SUCCESS;
    }
    if (ReadRunValue(present) != ERROR_FILE_NOT_FOUND) {
        Log(install, L"RestoreRunValue: the Run value is still there");
        return ERROR_SUCCESS;
    }
    written = RegSetKeyValueW(HKEY_CURRENT_USER, RUN_KEY, RUN_VALUE, REG_SZ, command,
                              (DWORD)((lstrlenW(command) + 1) * sizeof(wchar_t)));
    Log(install, written == ERROR_SUCCESS ? L"RestoreRunValue: the Run value is back"
                                          : L"RestoreRunValue: the Run value could not be written");
    return ERROR_SUCCESS;
}
