// Shared pieces of the programs that drive the real perchling.exe: texts, the raw
// registry, a child process that is ended if a test leaves it running, window searches,
// bounded waits that keep the driver's own windows answering, and one-line expectations
// that report the caller's line.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

namespace e2e {

inline const wchar_t kVendor[] = L"Software\\Veltrano";
inline const wchar_t kApplication[] = L"Software\\Veltrano\\ledgewatch";
inline const wchar_t kConfig[] = L"Software\\Veltrano\\ledgewatch\\Config";

// Upper bounds for the program to react; a slow machine only makes a run take longer.
constexpr DWORD kPollMilliseconds = 50;
constexpr int kPollRounds = 600;
constexpr DWORD kExitWaitMilliseconds = 30000;

using Where = std::source_location;

// Failures inside a helper name the test line that called it.
struct CallerTrace : testing::ScopedTrace {
    explicit CallerTrace(const Where& where)
        : testing::ScopedTrace(where.file_name(), static_cast<int>(where.line()), "") {}
};

// --- Texts ----------------------------------------------------------------------------

inline std::wstring Wide(const char* cp932) {
    const int length = MultiByteToWideChar(932, 0, cp932, -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(932, 0, cp932, -1, wide.data(), length);
    wide.resize(static_cast<size_t>(length > 0 ? length - 1 : 0));
    return wide;
}

// For failure messages only: anything outside ASCII shows as its code.
inline std::string Narrow(const std::wstring& wide) {
    std::string text;
    for (wchar_t c : wide) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            char code[12];
            std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(c));
            text += code;
        }
    }
    return text;
}

// A path from the build (a Unix path under Wine) as Windows sees it.
inline std::wstring WindowsPath(std::string path) {
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return std::wstring(path.begin(), path.end());
}

inline std::wstring ProgramPath() {
    std::string path = PERCHLING_EXE_PATH;
    if (const char* overridden = std::getenv("PERCHLING_EXE")) path = overridden;
    return WindowsPath(path);
}

// A file the build made, by its path below the build directory; empty when the test
// runs outside CTest.
inline std::wstring BuildFile(const char* relative) {
    const char* root = std::getenv("PERCHLING_BUILD_DIR");
    if (root == nullptr) return {};
    return WindowsPath(std::string(root) + "/" + relative);
}

// Writes a file whole, replacing one of that path; false when any byte is not written.
inline bool WriteFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool whole = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                       written == bytes.size();
    CloseHandle(file);
    return whole;
}

// --- The registry, raw ----------------------------------------------------------------

inline void DeleteTree(const wchar_t* path) { RegDeleteTreeW(HKEY_CURRENT_USER, path); }

inline void PutDword(const wchar_t* path, const wchar_t* name, DWORD value) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, path, name, REG_DWORD, &value, sizeof value),
              ERROR_SUCCESS);
}

inline void PutString(const wchar_t* path, const wchar_t* name, const std::wstring& text) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, path, name, REG_SZ, text.c_str(),
                              static_cast<DWORD>(text.size() * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

inline bool KeyExists(const wchar_t* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

inline std::optional<DWORD> ReadDword(const wchar_t* path, const wchar_t* name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, path, name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

// The program stores texts without their terminating zero; this reads them either way.
inline std::optional<std::wstring> ReadString(const wchar_t* path, const wchar_t* name) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, path, name, RRF_RT_REG_SZ | RRF_NOEXPAND, &type, nullptr,
                     &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, path, name, RRF_RT_REG_SZ | RRF_NOEXPAND, &type, text.data(),
                     &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

inline bool ValueExists(const wchar_t* path, const wchar_t* name) {
    return RegGetValueW(HKEY_CURRENT_USER, path, name, RRF_RT_ANY, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
}

// --- Waiting --------------------------------------------------------------------------

// Answers the messages of the driver's own windows, so a program that sends to them is
// never held up by the driver.
inline void DrainMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Polls until the condition holds or the bound runs out; the bound only limits how long
// a broken program is waited for.
template <class Condition>
bool WaitFor(Condition done, int rounds = kPollRounds) {
    for (int round = 0; round < rounds; ++round) {
        DrainMessages();
        if (done()) return true;
        Sleep(kPollMilliseconds);
    }
    DrainMessages();
    return done();
}

// --- The program as a child process ---------------------------------------------------

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { Kill(); }

    // Without a directory the program starts in the driver's current directory.
    bool Start(const std::wstring& program, const std::wstring& arguments,
               const wchar_t* directory = nullptr) {
        std::wstring commandLine = L"\"" + program + L"\" " + arguments;
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        // Wine now and then fails a process start right after another process ended
        // (ERROR_INTERNAL_ERROR); a second try a moment later goes through.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               directory, &startup, &process_)) {
                return true;
            }
            process_ = {};
            if (GetLastError() != ERROR_INTERNAL_ERROR) return false;
            Sleep(500);
        }
        return false;
    }

    bool Started() const { return process_.hProcess != nullptr; }
    DWORD Id() const { return process_.dwProcessId; }

    bool Running() const {
        return Started() && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
    }

    // Keeps the driver's windows answering while it waits.
    bool WaitForExit() {
        if (!Started()) return false;
        const DWORD rounds = kExitWaitMilliseconds / kPollMilliseconds;
        for (DWORD round = 0; round < rounds; ++round) {
            DrainMessages();
            if (WaitForSingleObject(process_.hProcess, kPollMilliseconds) == WAIT_OBJECT_0) {
                return true;
            }
        }
        return false;
    }

    std::optional<DWORD> ExitCode() const {
        DWORD code = 0;
        if (Running() || !Started() || !GetExitCodeProcess(process_.hProcess, &code)) {
            return std::nullopt;
        }
        return code;
    }

    // Ends a program that a test left running and lets the handles go.
    void Kill() {
        if (!Started()) return;
        if (Running()) {
            TerminateProcess(process_.hProcess, 1);
            WaitForSingleObject(process_.hProcess, kExitWaitMilliseconds);
        }
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
        process_ = {};
    }

private:
    PROCESS_INFORMATION process_ = {};
};

// --- Windows of a process -------------------------------------------------------------

inline std::wstring ClassName(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

inline std::wstring WindowText(HWND window) {
    wchar_t text[1024] = {};
    if (window != nullptr) GetWindowTextW(window, text, 1024);
    return text;
}

// Every top-level window of the process with the class, in z-order from the top.
inline std::vector<HWND> ProcessWindows(DWORD processId, const wchar_t* className) {
    struct Search {
        DWORD processId;
        const wchar_t* className;
        std::vector<HWND> found;
    } search{processId, className, {}};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* search = reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == search->processId && ClassName(window) == search->className) {
                search->found.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline HWND FindProcessWindow(DWORD processId, const wchar_t* className) {
    const std::vector<HWND> found = ProcessWindows(processId, className);
    return found.empty() ? nullptr : found.front();
}

inline RECT WindowRect(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

inline bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::string Show(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

inline std::string Show(POINT p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// The box of the window's shape in window coordinates; nullopt when it has none.
inline std::optional<RECT> RegionBox(HWND window) {
    RECT box = {};
    const int kind = GetWindowRgnBox(window, &box);
    if (kind == ERROR || kind == NULLREGION) return std::nullopt;
    return box;
}

inline RECT WorkArea() {
    RECT area = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// --- Expectations, each reported at the caller's line ---------------------------------

// The program moves its window on its own timer, so the place is waited for.
inline void ExpectWindowReaches(HWND window, POINT topLeft, Where where = Where::current()) {
    CallerTrace trace(where);
    const bool reached = WaitFor([&] {
        const RECT rect = WindowRect(window);
        return rect.left == topLeft.x && rect.top == topLeft.y;
    });
    EXPECT_TRUE(reached) << "expected the top-left at " << Show(topLeft) << ", the window is at "
                         << Show(WindowRect(window));
}

inline void ExpectTopmost(HWND window, Where where = Where::current()) {
    CallerTrace trace(where);
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) << "not topmost";
}

inline void ExpectRegionBox(HWND window, const RECT& box, Where where = Where::current()) {
    CallerTrace trace(where);
    const std::optional<RECT> seen = RegionBox(window);
    ASSERT_TRUE(seen.has_value()) << "the window has no shape";
    EXPECT_TRUE(SameRect(*seen, box)) << "region box " << Show(*seen) << ", expected " << Show(box);
}

inline void ExpectVisible(HWND window, bool visible, Where where = Where::current()) {
    CallerTrace trace(where);
    const bool reached = WaitFor([&] { return (IsWindowVisible(window) != FALSE) == visible; });
    EXPECT_TRUE(reached) << (visible ? "the window stays hidden" : "the window stays visible");
}

inline void ExpectTitle(HWND window, const std::wstring& title, Where where = Where::current()) {
    CallerTrace trace(where);
    EXPECT_TRUE(WindowText(window) == title)
        << "title " << Narrow(WindowText(window)) << ", expected " << Narrow(title);
}

inline void ExpectDword(const wchar_t* path, const wchar_t* name, DWORD value,
                        Where where = Where::current()) {
    CallerTrace trace(where);
    const std::optional<DWORD> seen = ReadDword(path, name);
    ASSERT_TRUE(seen.has_value()) << Narrow(name) << " was not written";
    EXPECT_EQ(*seen, value) << Narrow(name);
}

}  // namespace e2e
