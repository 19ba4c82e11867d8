#pragma once
// What the measuring drivers share: a clock, the build's paths as Windows paths, and the
// measured program as a child process that is ended with the driver at the latest, and
// the mascots it shows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace driver {

inline double NowMilliseconds() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency);
}

// A path of the build (a Unix path under Wine) as the program's own file calls take it.
inline std::wstring WindowsPath(std::string path) {
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    std::replace(path.begin(), path.end(), '/', '\\');
    return std::wstring(path.begin(), path.end());
}

struct Child {
    PROCESS_INFORMATION info{};

    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // directory empty: the driver's own.
    bool Start(std::wstring commandLine, const std::wstring& directory = {}) {
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            directory.empty() ? nullptr : directory.c_str(), &startup, &info)) {
            info = {};
            return false;
        }
        return true;
    }
    bool Running() const {
        return info.hProcess != nullptr && WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT;
    }
    ~Child() {
        if (Running()) TerminateProcess(info.hProcess, 1);
        if (info.hThread != nullptr) CloseHandle(info.hThread);
        if (info.hProcess != nullptr) CloseHandle(info.hProcess);
    }
};

// The program's visible mascots, in the order the system lists its windows.
inline std::vector<HWND> VisibleMascots(DWORD process) {
    struct Search {
        DWORD process;
        std::vector<HWND> found;
    } search{process, {}};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* search = reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (owner == search->process && IsWindowVisible(window) && std::wcscmp(name, L"PerchlingWindow") == 0) {
                search->found.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace driver
