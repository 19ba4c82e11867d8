// A week of use in minutes: starts perchling.exe (a copy in a folder of its own, with the
// sample pack beside it) over three target windows of this driver and runs, round after
// round, what days of use do to it, then reads the program's memory and object counts at
// the start, at points between and at the end. Each round:
//   - passes: the heartbeat's timer message posted in batches (each one pass, as a tick
//     of the timer is), besides the timer's own ticks;
//   - target changes: the foreground handed to another target, its title, style, size
//     and place changed, and moves of the target the mascot sits on;
//   - a hide and a show of the mascot, which also mark the end of the round's batch (the
//     program takes its messages in order, so once it has hidden, every pass before has
//     run);
// and every few rounds a character switch (a still BMP, an animated PNG with alpha, a
// module), a DPI change and a display change, a fullscreen window in and out, the
// Settings dialog (closed by OK, Cancel and its title bar in turn) and the About box, the
// tray menu, and a task bar restart (TaskbarCreated to every top-level window).
//
// --mascots N (2 to 8) makes it a flock's week: N - 1 mascots added through the menu's
// command at the start, so every change of target moves them all to other windows; each
// character switch gives each further mascot a character of its own too, and every few
// rounds the last further mascot is removed through its own command and added again.
//
//   week_driver.exe [--program PATH] [--pack DIR] [--rounds N] [--passes N] [--samples N]
//                   [--only settings|about] [--close ok|cancel|title] [--mascots N]
//   week_driver.exe --bare TEMPLATE-ID [--bare-manifest] [--rounds N] [--samples N]
//
// --only repeats one dialog's open and close alone for the rounds, for telling apart
// what grows; --close closes the Settings dialog always the one way. --bare opens and
// closes one of the program's dialog templates in this driver itself, as a bare program
// would, with the program's manifest active or not, and reads the driver's own memory.
//
// Memory: private bytes (the commit charge; Wine fills only the pagefile usage for
// another process) and the working set. Objects: the process's kernel handles
// (GetProcessHandleCount), its GDI and USER objects (GetGuiResources, where the system
// counts them; Wine answers 0 and the driver says so), and its windows (counted by walking
// the top-level windows and their children), which Wine does count. Run under Wine
// (scripts/wine-session) or on Windows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/driver_process.h"

namespace {

using driver::Child;
using driver::NowMilliseconds;
using driver::WindowsPath;

constexpr WORD kExitCommand = 40001;
constexpr WORD kAboutCommand = 40002;
constexpr WORD kSettingsCommand = 40011;
constexpr WORD kHideCommand = 40022;
constexpr WORD kAddMascotCommand = 40031;
constexpr WORD kRemoveMascotCommand = 40032;
constexpr WORD kSelectCharacter = 4901;
constexpr int kMaxMascots = 8;
constexpr int kCharacters = 3;  // the sample pack: Pel (animated PNG), Sora (BMP), Momo (module)
constexpr UINT_PTR kHeartbeatTimer = 1;
constexpr UINT kTrayCallback = WM_USER + 10;
constexpr WPARAM kTrayIconId = 1;
constexpr DWORD kWaitMilliseconds = 20000;
constexpr wchar_t kTargetClass[] = L"PerchlingWeekTarget";
constexpr wchar_t kFullscreenClass[] = L"PerchlingWeekFullscreen";

struct Options {
    std::string program = PERCHLING_EXE_PATH;
    std::string pack = PERCHLING_PACK_PATH;
    int rounds = 2000;
    int passesPerRound = 500;
    int samples = 8;
    std::string only;
    int closing = -1;
    int bareTemplate = 0;  // --bare TEMPLATE-ID: see RunBare
    bool bareManifest = false;  // --close: the Settings dialog closed always by OK (0), Cancel (1) or its title bar (2)
    int mascots = 1;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--program") == 0 && hasValue) {
            options.program = argv[++i];
        } else if (std::strcmp(argv[i], "--pack") == 0 && hasValue) {
            options.pack = argv[++i];
        } else if (std::strcmp(argv[i], "--rounds") == 0 && hasValue) {
            options.rounds = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--passes") == 0 && hasValue) {
            options.passesPerRound = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--samples") == 0 && hasValue) {
            options.samples = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--bare") == 0 && hasValue) {
            options.bareTemplate = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--mascots") == 0 && hasValue) {
            options.mascots = std::atoi(argv[++i]);
            if (options.mascots < 1 || options.mascots > kMaxMascots) return false;
        } else if (std::strcmp(argv[i], "--bare-manifest") == 0) {
            options.bareManifest = true;
        } else if (std::strcmp(argv[i], "--close") == 0 && hasValue) {
            const std::string how = argv[++i];
            options.closing = how == "ok" ? 0 : how == "cancel" ? 1 : how == "title" ? 2 : -2;
            if (options.closing < 0) return false;
        } else if (std::strcmp(argv[i], "--only") == 0 && hasValue) {
            options.only = argv[++i];
            if (options.only != "settings" && options.only != "about") return false;
        } else {
            return false;
        }
    }
    return options.rounds > 0 && options.passesPerRound >= 0 && options.samples > 0;
}

void DrainMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Waits, answering this thread's windows, until done() holds; false on time-out.
template <typename Condition>
bool WaitFor(Condition done, DWORD milliseconds = kWaitMilliseconds) {
    const double end = NowMilliseconds() + milliseconds;
    while (NowMilliseconds() < end) {
        DrainMessages();
        if (done()) return true;
        Sleep(1);
    }
    DrainMessages();
    return done();
}

// The program and the sample pack in a folder of their own, removed at the end.
struct ProgramCopy {
    std::wstring directory;
    std::wstring program;
    std::vector<std::wstring> files;

    bool Make(const std::string& source, const std::string& pack) {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        directory = std::wstring(temp) + L"perchling-week-" + std::to_wstring(GetCurrentProcessId());
        if (!CreateDirectoryW(directory.c_str(), nullptr)) return false;
        program = directory + L"\\perchling.exe";
        if (!CopyFileW(WindowsPath(source).c_str(), program.c_str(), FALSE)) return false;
        files.push_back(program);
        const std::wstring from = WindowsPath(pack);
        // The characters talk: each switch and change of target brings a balloon and takes
        // it down again.
        for (const wchar_t* name : {L"ledgewatch.cfg", L"pel_blink.png", L"sora.bmp", L"sample-momo.dll",
                                    L"pel.lines", L"sora.lines", L"momo.lines"}) {
            const std::wstring to = directory + L"\\" + name;
            if (!CopyFileW((from + L"\\" + name).c_str(), to.c_str(), FALSE)) return false;
            files.push_back(to);
        }
        return true;
    }
    ~ProgramCopy() {
        for (const std::wstring& file : files) DeleteFileW(file.c_str());
        if (!directory.empty()) RemoveDirectoryW(directory.c_str());
    }
};

struct WindowSearch {
    DWORD process = 0;
    const wchar_t* className = nullptr;
    bool visibleOnly = false;
    HWND found = nullptr;
    int count = 0;
};

BOOL CALLBACK CountChild(HWND, LPARAM parameter) {
    ++reinterpret_cast<WindowSearch*>(parameter)->count;
    return TRUE;
}

BOOL CALLBACK SearchTopLevel(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->process) return TRUE;
    ++search->count;
    EnumChildWindows(window, &CountChild, parameter);
    if (search->found != nullptr || search->className == nullptr) return TRUE;
    if (search->visibleOnly && !IsWindowVisible(window)) return TRUE;
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (std::wcscmp(name, search->className) == 0) search->found = window;
    return TRUE;
}

HWND FindWindowOf(DWORD process, const wchar_t* className, bool visibleOnly = true) {
    WindowSearch search{process, className, visibleOnly};
    EnumWindows(&SearchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The program's visible mascots, the first one given first when it is among them.
std::vector<HWND> Mascots(DWORD process, HWND first) {
    std::vector<HWND> found = driver::VisibleMascots(process);
    const auto at = std::find(found.begin(), found.end(), first);
    if (at != found.end()) std::rotate(found.begin(), at, at + 1);
    return found;
}

int WindowCount(DWORD process) {
    WindowSearch search{process};
    EnumWindows(&SearchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.count;
}

// --- Counts -------------------------------------------------------------------------

// The handles the system holds for a process, from the system's handle list: Wine
// answers GetProcessHandleCount for another process with 0, but lists its handles.
struct SystemHandleEntry {
    ULONG ownerProcess;
    BYTE objectType;
    BYTE flags;
    USHORT value;
    PVOID object;
    ULONG access;
};

DWORD ListedHandles(DWORD process) {
    using QueryCall = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
    static const QueryCall query = reinterpret_cast<QueryCall>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    constexpr ULONG kSystemHandleInformation = 16;
    constexpr LONG kLengthMismatch = static_cast<LONG>(0xC0000004);
    if (query == nullptr) return 0;
    std::vector<std::uint8_t> buffer(1 << 16);
    for (int attempt = 0; attempt < 8; ++attempt) {
        ULONG needed = 0;
        const LONG status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
        if (status == kLengthMismatch) {
            buffer.resize(std::max<size_t>(buffer.size() * 2, needed + 4096));
            continue;
        }
        if (status < 0) return 0;
        ULONG count = 0;
        std::memcpy(&count, buffer.data(), sizeof count);
        const size_t first = sizeof(void*);  // the count, padded to the entries' alignment
        DWORD mine = 0;
        for (ULONG i = 0; i < count && first + (i + 1) * sizeof(SystemHandleEntry) <= buffer.size(); ++i) {
            SystemHandleEntry entry;
            std::memcpy(&entry, buffer.data() + first + i * sizeof entry, sizeof entry);
            if (entry.ownerProcess == process) ++mine;
        }
        return mine;
    }
    return 0;
}

struct Counts {
    double at = 0;  // seconds into the run
    int round = 0;
    SIZE_T privateBytes = 0;
    SIZE_T workingSet = 0;
    DWORD handles = 0;
    DWORD gdi = 0, user = 0;
    DWORD gdiError = 0, userError = 0;  // the error where the system counts nothing
    int windows = 0;
};

Counts Read(const Child& child, double begin, int round) {
    Counts counts;
    counts.at = (NowMilliseconds() - begin) / 1000.0;
    counts.round = round;
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof memory;
    if (K32GetProcessMemoryInfo(child.info.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                                sizeof memory)) {
        counts.privateBytes = memory.PrivateUsage != 0 ? memory.PrivateUsage : memory.PagefileUsage;
        counts.workingSet = memory.WorkingSetSize;
    }
    GetProcessHandleCount(child.info.hProcess, &counts.handles);
    if (counts.handles == 0) counts.handles = ListedHandles(child.info.dwProcessId);
    SetLastError(0);
    counts.gdi = GetGuiResources(child.info.hProcess, GR_GDIOBJECTS);
    if (counts.gdi == 0) counts.gdiError = GetLastError();
    SetLastError(0);
    counts.user = GetGuiResources(child.info.hProcess, GR_USEROBJECTS);
    if (counts.user == 0) counts.userError = GetLastError();
    counts.windows = WindowCount(child.info.dwProcessId);
    return counts;
}

std::string Objects(DWORD count, DWORD error) {
    if (count != 0) return std::to_string(count);
    return error != 0 ? "not counted (error " + std::to_string(error) + ")" : "0";
}

void Print(const Counts& c) {
    std::printf("round %6d at %7.1f s: private %8.1f KiB, working set %8.1f KiB, handles %4lu, "
                "GDI %s, USER %s, windows %d\n",
                c.round, c.at, c.privateBytes / 1024.0, c.workingSet / 1024.0, c.handles,
                Objects(c.gdi, c.gdiError).c_str(), Objects(c.user, c.userError).c_str(), c.windows);
    std::printf("sample round=%d seconds=%.1f private_kib=%.1f working_set_kib=%.1f handles=%lu gdi=%lu "
                "user=%lu windows=%d\n",
                c.round, c.at, c.privateBytes / 1024.0, c.workingSet / 1024.0, c.handles, c.gdi, c.user,
                c.windows);
    std::fflush(stdout);
}

// --- The driver's windows -----------------------------------------------------------

HWND OpenTarget(int index) {
    const int left = 150 + 60 * index;
    const int top = 200 + 40 * index;
    wchar_t title[32];
    std::swprintf(title, 32, L"Week target %d", index);
    return CreateWindowExW(0, kTargetClass, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, left, top, 420, 300,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void RegisterClasses() {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kTargetClass;
    RegisterClassW(&windowClass);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kFullscreenClass;
    RegisterClassW(&windowClass);
}

struct Tally {
    long long passesPosted = 0;
    long long targetChanges = 0;
    long long moves = 0;
    long long switches = 0;
    long long hideShows = 0;
    long long dpiChanges = 0;
    long long fullscreens = 0;
    long long settingsOpens = 0;
    long long aboutOpens = 0;
    long long trayMenus = 0;
    long long taskbarRestarts = 0;
    long long flockChanges = 0;  // a further mascot removed and added again
    long long failures = 0;
};

class Week {
public:
    Week(const Child& child, HWND mascot, std::vector<HWND> targets, int mascots)
        : child_(child), mascot_(mascot), targets_(std::move(targets)), mascots_(mascots) {
        further_ = Mascots(child_.info.dwProcessId, mascot_);
        if (!further_.empty()) further_.erase(further_.begin());
    }

    Tally tally;

    bool Round(int round, const Options& options) {
        if (options.only == "settings") {
            return Dialog(kSettingsCommand, options.closing >= 0 ? options.closing : round % 3);
        }
        if (options.only == "about") return Dialog(kAboutCommand, 0);
        TargetChanges(round);
        for (int i = 0; i < options.passesPerRound; ++i) {
            PostMessageW(mascot_, WM_TIMER, kHeartbeatTimer, 0);
            ++tally.passesPosted;
            // A few moves of the target among the passes.
            if (i % 100 == 50) Move(round * 8 + i / 100);
        }
        bool ok = Note(HideAndShow(), "hide and show");
        if (round % 4 == 1) ok = Note(Switch(round / 4), "switch") && ok;
        if (round % 8 == 3) ok = Note(Dpi(round / 8), "DPI change") && ok;
        if (round % 10 == 5) ok = Note(Fullscreen(), "fullscreen") && ok;
        if (round % 10 == 7) ok = Note(Dialog(kSettingsCommand, round / 10), "Settings") && ok;
        if (round % 20 == 9) ok = Note(Dialog(kAboutCommand, 0), "About") && ok;
        if (round % 10 == 2) ok = Note(TrayMenu(), "tray menu") && ok;
        if (round % 25 == 12) ok = Note(TaskbarRestart(), "task bar restart") && ok;
        if (mascots_ > 1 && round % 20 == 15) ok = Note(RemoveAndAdd(), "a mascot removed and added") && ok;
        if (!ok) {
            ++tally.failures;
            std::printf("round %d: a step did not complete (%s)\n", round, failed_.c_str());
            failed_.clear();
        }
        return child_.Running();
    }

private:
    HWND Current() const { return targets_[static_cast<size_t>(current_)]; }

    void Move(int step) {
        RECT r = {};
        GetWindowRect(Current(), &r);
        const int left = 100 + 15 * (step % 30);
        SetWindowPos(Current(), nullptr, left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ++tally.moves;
    }

    // Another target in front, and one change of the kind the program must notice.
    void TargetChanges(int round) {
        current_ = round % static_cast<int>(targets_.size());
        HWND target = Current();
        SetForegroundWindow(target);
        ++tally.targetChanges;
        switch (round % 4) {
        case 0: {
            wchar_t title[48];
            std::swprintf(title, 48, round % 8 == 0 ? L"" : L"Week target, round %d", round);
            SetWindowTextW(target, title);
            break;
        }
        case 1: {
            const LONG_PTR style = GetWindowLongPtrW(target, GWL_STYLE);
            SetWindowLongPtrW(target, GWL_STYLE, style ^ WS_THICKFRAME);
            SetWindowPos(target, nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        }
        case 2:
            SetWindowPos(target, nullptr, 0, 0, 380 + 10 * (round % 7), 260 + 10 * (round % 5),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        default:
            SetWindowPos(target, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            break;
        }
        ++tally.targetChanges;
    }

    bool MascotVisible() const { return IsWindowVisible(mascot_) != FALSE; }

    // The command comes after every pass posted before it.
    bool HideAndShow() {
        PostMessageW(mascot_, WM_COMMAND, kHideCommand, 0);
        if (!WaitFor([&] { return !MascotVisible(); })) return false;
        PostMessageW(mascot_, WM_COMMAND, kHideCommand, 0);
        ++tally.hideShows;
        return WaitFor([&] { return MascotVisible(); });
    }

    bool Switch(int step) {
        PostMessageW(mascot_, WM_COMMAND, kSelectCharacter + step % kCharacters, 0);
        // Each further mascot a character of its own, from its own menu's submenu.
        for (size_t k = 0; k < further_.size(); ++k) {
            PostMessageW(further_[k], WM_COMMAND, kSelectCharacter + (step + 1 + static_cast<int>(k)) % kCharacters, 0);
        }
        ++tally.switches;
        return Settle();
    }

    // The last further mascot removed through its own command, and one added again
    // through the first one's.
    bool RemoveAndAdd() {
        if (further_.empty()) return false;
        const HWND removed = further_.back();
        PostMessageW(removed, WM_COMMAND, kRemoveMascotCommand, 0);
        if (!WaitFor([&] { return !IsWindow(removed); })) return false;
        PostMessageW(mascot_, WM_COMMAND, kAddMascotCommand, 0);
        std::vector<HWND> now;
        if (!WaitFor([&] {
                now = Mascots(child_.info.dwProcessId, mascot_);
                return static_cast<int>(now.size()) == mascots_;
            })) {
            return false;
        }
        now.erase(now.begin());
        further_ = now;
        ++tally.flockChanges;
        return Settle();
    }

    // Waits for the program to take every message posted so far: a hide and a show.
    bool Settle() {
        const long long shown = tally.hideShows;
        const bool ok = HideAndShow();
        tally.hideShows = shown + 1;
        return ok;
    }

    bool Dpi(int step) {
        static const WORD dpis[] = {144, 192, 96, 120, 96};
        const WORD dpi = dpis[step % 5];
        RECT suggested = {};
        GetWindowRect(mascot_, &suggested);
        // The program reads only the DPI of the message, never its rectangle.
        PostMessageW(mascot_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), 0);
        PostMessageW(mascot_, WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 800));
        PostMessageW(mascot_, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
        ++tally.dpiChanges;
        return Settle();
    }

    bool Fullscreen() {
        HWND screen = CreateWindowExW(0, kFullscreenClass, L"Fullscreen", WS_POPUP | WS_VISIBLE, 0, 0,
                                      GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (screen == nullptr) return false;
        // The mascot steps aside within a few ticks and comes back when it ends. Under
        // Wine the window does not always take the foreground at the first asking (after
        // a window of the program's that had it is gone, no one has it): asked again.
        const bool aside = WaitFor(
            [&] {
                if (GetForegroundWindow() != screen) SetForegroundWindow(screen);
                return !MascotVisible();
            },
            5000);
        DestroyWindow(screen);
        const bool back = WaitFor(
            [&] {
                if (GetForegroundWindow() != Current()) SetForegroundWindow(Current());
                return MascotVisible();
            },
            5000);
        ++tally.fullscreens;
        return aside && back;
    }

    // Opens a dialog through the menu's command and closes it: for the Settings dialog
    // by OK, Cancel or the title bar's close in turn.
    bool Dialog(WORD command, int closing) {
        PostMessageW(mascot_, WM_COMMAND, command, 0);
        HWND dialog = nullptr;
        if (!WaitFor([&] { return (dialog = FindWindowOf(child_.info.dwProcessId, L"#32770")) != nullptr; })) {
            return false;
        }
        if (command == kSettingsCommand) {
            ++tally.settingsOpens;
            if (closing % 3 == 0) PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            if (closing % 3 == 1) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            if (closing % 3 == 2) PostMessageW(dialog, WM_CLOSE, 0, 0);
        } else {
            ++tally.aboutOpens;
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        }
        return WaitFor([&] { return !IsWindow(dialog); });
    }

    bool TrayMenu() {
        HWND controller = FindWindowOf(child_.info.dwProcessId, L"PerchlingParent", false);
        if (controller == nullptr) return false;
        PostMessageW(controller, kTrayCallback, kTrayIconId, WM_RBUTTONDOWN);
        HWND menu = nullptr;
        if (!WaitFor([&] { return (menu = FindWindowOf(child_.info.dwProcessId, L"#32768")) != nullptr; })) {
            return false;
        }
        PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        ++tally.trayMenus;
        const bool closed = WaitFor([&] { return FindWindowOf(child_.info.dwProcessId, L"#32768") == nullptr; });
        SetForegroundWindow(Current());
        return closed;
    }

    bool TaskbarRestart() {
        static const UINT created = RegisterWindowMessageW(L"TaskbarCreated");
        PostMessageW(HWND_BROADCAST, created, 0, 0);
        ++tally.taskbarRestarts;
        return Settle();
    }

    const Child& child_;
    HWND mascot_;
    std::vector<HWND> targets_;
    int mascots_ = 1;
    std::vector<HWND> further_;  // the flock's mascots after the first
    int current_ = 0;
    std::string failed_;

    bool Note(bool ok, const char* step) {
        if (!ok) failed_ += failed_.empty() ? step : std::string(", ") + step;
        return ok;
    }
};

// The yardstick of the dialogs: this driver itself opens and closes a template of the
// program, as a bare program would, and reads its own memory. With the program's
// manifest active (--bare-manifest), the controls are those the program gets.
INT_PTR CALLBACK BareDialog(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        ShowWindow(dialog, SW_SHOW);
        return TRUE;
    }
    return FALSE;
}

SIZE_T OwnPrivateBytes() {
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof memory;
    K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
    return memory.PrivateUsage != 0 ? memory.PrivateUsage : memory.PagefileUsage;
}

int RunBare(const Options& options) {
    const std::wstring program = WindowsPath(options.program);
    HMODULE resources = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (resources == nullptr) return 1;
    ULONG_PTR cookie = 0;
    if (options.bareManifest) {
        ACTCTXW context = {};
        context.cbSize = sizeof context;
        context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        context.lpSource = program.c_str();
        context.lpResourceName = MAKEINTRESOURCEW(1);
        HANDLE activation = CreateActCtxW(&context);
        if (activation == INVALID_HANDLE_VALUE || !ActivateActCtx(activation, &cookie)) {
            std::fprintf(stderr, "cannot take the program's manifest\n");
            return 1;
        }
    }
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    const double begin = NowMilliseconds();
    for (int round = 0; round <= options.rounds; ++round) {
        if (round % std::max(1, options.rounds / options.samples) == 0) {
            std::printf("bare %d opens at %.1f s: private %.1f KiB\n", round, (NowMilliseconds() - begin) / 1000.0,
                        OwnPrivateBytes() / 1024.0);
            std::fflush(stdout);
        }
        HWND dialog = CreateDialogParamW(resources, MAKEINTRESOURCEW(options.bareTemplate), nullptr, &BareDialog, 0);
        if (dialog == nullptr) return 1;
        WaitFor([] { return false; }, 5);
        DestroyWindow(dialog);
        DrainMessages();
    }
    return 0;
}

int Run(const Options& options) {
    if (options.bareTemplate != 0) return RunBare(options);
    ProgramCopy copy;
    if (!copy.Make(options.program, options.pack)) {
        std::fprintf(stderr, "cannot copy %s and the pack of %s\n", options.program.c_str(),
                     options.pack.c_str());
        return 1;
    }
    RegisterClasses();
    std::vector<HWND> targets;
    for (int i = 0; i < 3; ++i) targets.push_back(OpenTarget(i));
    if (std::find(targets.begin(), targets.end(), nullptr) != targets.end()) {
        std::fprintf(stderr, "cannot open the target windows\n");
        return 1;
    }
    SetForegroundWindow(targets[0]);
    Child child;
    // Defaults, without the registry: nothing the run does is stored.
    if (!child.Start(L"\"" + copy.program + L"\" /DEFAULT", copy.directory)) {
        std::fprintf(stderr, "cannot start %s: error %lu\n", options.program.c_str(), GetLastError());
        return 1;
    }
    HWND mascot = nullptr;
    if (!WaitFor([&] { return (mascot = FindWindowOf(child.info.dwProcessId, L"PerchlingWindow")) != nullptr; },
                 30000)) {
        std::fprintf(stderr, "the mascot did not show\n");
        return 1;
    }
    WaitFor([] { return false; }, 2000);
    if (options.mascots > 1) {
        for (int i = 1; i < options.mascots; ++i) PostMessageW(mascot, WM_COMMAND, kAddMascotCommand, 0);
        if (!WaitFor([&] { return static_cast<int>(Mascots(child.info.dwProcessId, mascot).size()) == options.mascots; })) {
            std::fprintf(stderr, "the flock of %d mascots did not show (%zu shown)\n", options.mascots,
                         Mascots(child.info.dwProcessId, mascot).size());
            return 1;
        }
        WaitFor([] { return false; }, 1000);
    }

    Week week(child, mascot, targets, options.mascots);
    const double begin = NowMilliseconds();
    std::vector<Counts> samples{Read(child, begin, 0)};
    Print(samples.back());
    const int every = std::max(1, options.rounds / options.samples);
    for (int round = 1; round <= options.rounds; ++round) {
        if (!week.Round(round, options)) {
            std::fprintf(stderr, "the program ended in round %d\n", round);
            return 1;
        }
        if (round % every == 0 || round == options.rounds) {
            samples.push_back(Read(child, begin, round));
            Print(samples.back());
        }
    }
    const Tally& t = week.tally;
    const double seconds = (NowMilliseconds() - begin) / 1000.0;
    std::printf("\n%d rounds in %.0f s, %d mascots: %lld passes posted (besides the timer's own ticks), %lld target "
                "changes, %lld target moves, %lld character switches, %lld hide/shows, %lld DPI and display "
                "changes, %lld fullscreen in/out, %lld Settings and %lld About opens and closes, %lld tray "
                "menus, %lld task bar restarts, %lld mascots removed and added; %lld rounds with a step that "
                "did not complete\n",
                options.rounds, seconds, options.mascots, t.passesPosted, t.targetChanges, t.moves, t.switches,
                t.hideShows, t.dpiChanges, t.fullscreens, t.settingsOpens, t.aboutOpens, t.trayMenus,
                t.taskbarRestarts, t.flockChanges, t.failures);
    const Counts& first = samples.front();
    const Counts& last = samples.back();
    SIZE_T low = first.privateBytes, high = first.privateBytes;
    for (const Counts& c : samples) {
        low = std::min(low, c.privateBytes);
        high = std::max(high, c.privateBytes);
    }
    std::printf("summary week rounds=%d mascots=%d seconds=%.0f passes=%lld target_changes=%lld moves=%lld switches=%lld "
                "hide_shows=%lld dpi=%lld fullscreen=%lld settings=%lld about=%lld tray=%lld taskbar=%lld "
                "failures=%lld private_start_kib=%.1f private_end_kib=%.1f private_low_kib=%.1f "
                "private_high_kib=%.1f handles_start=%lu handles_end=%lu gdi_start=%lu gdi_end=%lu "
                "user_start=%lu user_end=%lu windows_start=%d windows_end=%d\n",
                options.rounds, options.mascots, seconds, t.passesPosted, t.targetChanges, t.moves, t.switches,
                t.hideShows, t.dpiChanges, t.fullscreens, t.settingsOpens, t.aboutOpens, t.trayMenus,
                t.taskbarRestarts, t.failures, first.privateBytes / 1024.0, last.privateBytes / 1024.0, low / 1024.0,
                high / 1024.0, first.handles, last.handles, first.gdi, last.gdi, first.user, last.user,
                first.windows, last.windows);
    std::fflush(stdout);

    PostMessageW(mascot, WM_COMMAND, kExitCommand, 0);
    if (!WaitFor([&] { return !child.Running(); }, 30000)) {
        std::fprintf(stderr, "the program did not end on the exit command\n");
        return 1;
    }
    for (HWND target : targets) DestroyWindow(target);
    return t.failures == 0 ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: week_driver [--program PATH] [--pack DIR] [--rounds N] [--passes N] "
                             "[--samples N] [--only settings|about] [--close ok|cancel|title] [--mascots N]\n");
        return 2;
    }
    return Run(options);
}
