// The Windows entry: narrows where libraries are looked for, then hands the program's
// module to the shell of the program.
#include <windows.h>

#include "app/program.h"
#include "platform/types.h"

namespace {

// Character packs are dropped beside the program, so a file there named like a system
// library must never be loaded as one: every library the program or the system's own
// libraries load from now on comes from the system folder, and the current directory
// is out of the search too. Looked up at run time, since older systems lack the call.
void RestrictLibrarySearch() {
    using SetDefaultDllDirectoriesCall = BOOL(WINAPI*)(DWORD);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesCall>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (setDefault != nullptr) setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetDllDirectoryW(L"");
    // Some systems (Wine) resolve the system libraries' own delay-loaded imports with the
    // plain search order, program folder first, whatever the settings above say. Those
    // that drawing the dialogs loads that way are taken from the system folder now, so a
    // later load by name finds them already there. They stay for the life of the process.
    static const wchar_t* const kLoadedByName[] = {L"msimg32.dll"};
    for (const wchar_t* name : kLoadedByName) {
        LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    RestrictLibrarySearch();
    return RunProgram(platform::Module{reinterpret_cast<std::uintptr_t>(instance)});
}
