/* The installer's action that ends the copy of Perchling it is about to remove or
 * replace, the way the program's own Exit does: its controller window (class
 * "PerchlingParent") is closed, and the program saves and ends as after Exit. A running
 * copy would otherwise keep its program file: the removal would leave it behind, and an
 * upgrade or repair could not write it.
 *
 * An immediate action before InstallValidate (the installation folder is known by then,
 * and nothing is removed yet). Only a process whose program file is the one in the
 * installation folder is asked; other copies of the program are left running. When a
 * copy does not end in time, the installer's own message asks the user to end it
 * (Retry, or Cancel the installation); without a user interface the installation goes
 * on and Windows Installer's handling of files in use takes over. */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include "action_common.h"

#define CONTROLLER_CLASS L"PerchlingParent"
#define PATH_CHARS 2048
/* More copies than the program lets run at once (it allows one besides the first). */
#define MAX_COPIES 16
/* The program saves its settings as it ends; a copy that takes longer is stuck. */
#define EXIT_WAIT_MILLISECONDS 20000

static const wchar_t kStillRunning[] =
    L"Perchling is still running. End it from its tray icon (Exit), then choose Retry.";

struct Copies {
    const wchar_t* program;
    HANDLE processes[MAX_COPIES];
    DWORD count;
};

static BOOL ProcessRunsProgram(HANDLE process, const wchar_t* program) {
    wchar_t image[PATH_CHARS];
    DWORD chars = PATH_CHARS;
    return QueryFullProcessImageNameW(process, 0, image, &chars) && SameFile(image, program);
}

static BOOL Known(const struct Copies* copies, DWORD processId) {
    DWORD i;
    for (i = 0; i < copies->count; ++i) {
        if (GetProcessId(copies->processes[i]) == processId) return TRUE;
    }
    return FALSE;
}

/* Asks every copy of the installed program to end; keeps a handle to each to wait on.
 * A copy has one controller window; a second instance has one of its own. */
static void CloseCopies(struct Copies* copies) {
    HWND window = NULL;
    while ((window = FindWindowExW(NULL, window, CONTROLLER_CLASS, NULL)) != NULL) {
        DWORD processId = 0;
        HANDLE process;
        GetWindowThreadProcessId(window, &processId);
        if (processId == 0 || Known(copies, processId) || copies->count == MAX_COPIES) continue;
        process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, processId);
        if (process == NULL) continue;
        if (!ProcessRunsProgram(process, copies->program)) {
            CloseHandle(process);
            continue;
        }
        PostMessageW(window, WM_CLOSE, 0, 0);
        copies->processes[copies->count++] = process;
    }
}

/* Waits for the asked copies; true when every one has ended. */
static BOOL WaitForCopies(struct Copies* copies) {
    const DWORD start = GetTickCount();
    DWORD i;
    BOOL ended = TRUE;
    for (i = 0; i < copies->count; ++i) {
        const DWORD spent = GetTickCount() - start;
        const DWORD left = spent < EXIT_WAIT_MILLISECONDS ? EXIT_WAIT_MILLISECONDS - spent : 0;
        if (WaitForSingleObject(copies->processes[i], left) != WAIT_OBJECT_0) ended = FALSE;
    }
    for (i = 0; i < copies->count; ++i) CloseHandle(copies->processes[i]);
    copies->count = 0;
    return ended;
}

static int AskToEnd(MSIHANDLE install) {
    int answer = 0;
    MSIHANDLE record = MsiCreateRecord(1);
    if (record == 0) return 0;
    MsiRecordSetStringW(record, 0, kStillRunning);
    answer = MsiProcessMessage(
        install, (INSTALLMESSAGE)(INSTALLMESSAGE_USER | MB_RETRYCANCEL | MB_ICONWARNING), record);
    MsiCloseHandle(record);
    return answer;
}

UINT __stdcall CloseRunningCopies(MSIHANDLE install) {
    wchar_t program[PATH_CHARS];
    DWORD folderChars = PATH_CHARS;
    static const wchar_t kProgram[] = L"perchling.exe";
    struct Copies copies;

    if (MsiGetPropertyW(install, L"INSTALLDIR", program, &folderChars) != ERROR_SUCCESS ||
        program[0] == L'\0' || folderChars + ARRAYSIZE(kProgram) + 1 > PATH_CHARS) {
        Log(install, L"CloseRunningCopies: no installation folder");
        return ERROR_SUCCESS;
    }
    if (program[folderChars - 1] != L'\\') lstrcatW(program, L"\\");
    lstrcatW(program, kProgram);
    copies.program = program;
    copies.count = 0;

    for (;;) {
        CloseCopies(&copies);
        if (copies.count == 0) {
            Log(install, L"CloseRunningCopies: this copy is not running");
            return ERROR_SUCCESS;
        }
        if (WaitForCopies(&copies)) {
            Log(install, L"CloseRunningCopies: the running copy ended");
            return ERROR_SUCCESS;
        }
        Log(install, L"CloseRunningCopies: the running copy did not end");
        switch (AskToEnd(install)) {
        case IDRETRY:
            continue;
        case IDCANCEL:
            return ERROR_INSTALL_USEREXIT;
        default:  // no user interface to ask through
            return ERROR_SUCCESS;
        }
    }
}
