// What the running mascot costs: starts perchling.exe (a copy in a directory of its
// own) over a target window of this driver, then samples the child's CPU time, working
// set and private bytes for a while with the target still and for a while with the
// driver moving it every 50 ms. While the target moves, the driver also times how long
// the mascot takes to follow each move, which shows how often its passes run. Prints a
// table and ends the mascot through its exit command. Run it under Wine
// (scripts/wine-session) or on Windows.
//
// Under Wine the CPU time another process reports lags behind (it barely moves while
// the mascot is idle), and part of every call lands in wineserver and the X server:
// tests/bench/wine_cost_run.sh reads those from /proc alongside this driver.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr DWORD kPhaseMilliseconds = 20000;
constexpr DWORD kMoveEveryMilliseconds = 50;
constexpr DWORD kSettleMilliseconds = 2000;
constexpr DWORD kStartWaitMilliseconds = 30000;
constexpr DWORD kExitWaitMilliseconds = 30000;
constexpr WORD kExitCommand = 40001;
constexpr UINT kMascotTimerMilliseconds = 1;  // what the mascot asks of its timer
constexpr UINT_PTR kOwnTimer = 1;

constexpr wchar_t kTargetClass[] = L"PerchlingCostTarget";
constexpr wchar_t kMascotClass[] = L"PerchlingWindow";

// --- Time and messages ------------------------------------------------------------------

double NowMilliseconds() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency);
}

// The target belongs to this thread: its messages are answered while the driver waits,
// so the mascot reading its title or place is never held up. Returns how many timer
// messages came.
int DrainMessages() {
    int timers = 0;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_TIMER) ++timers;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return timers;
}

void PumpFor(DWORD milliseconds) {
    const double end = NowMilliseconds() + milliseconds;
    while (NowMilliseconds() < end) {
        DrainMessages();
        Sleep(1);
    }
}

// --- The program as a child -------------------------------------------------------------

std::wstring WindowsPath(std::string path) {
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    std::replace(path.begin(), path.end(), '/', '\\');
    return std::wstring(path.begin(), path.end());
}

// perchling.exe alone in a directory of its own, so nothing beside the build's copy
// (definition files, modules) changes what it shows.
struct ProgramCopy {
    std::wstring directory;
    std::wstring program;

    bool Make() {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        directory = std::wstring(temp) + L"perchling-cost-" + std::to_wstring(GetCurrentProcessId());
        program = directory + L"\\perchling.exe";
        if (!CreateDirectoryW(directory.c_str(), nullptr)) return false;
        return CopyFileW(WindowsPath(PERCHLING_EXE_PATH).c_str(), program.c_str(), FALSE) != FALSE;
    }
    ~ProgramCopy() {
        if (!program.empty()) DeleteFileW(program.c_str());
        if (!directory.empty()) RemoveDirectoryW(directory.c_str());
    }
};

struct Child {
    PROCESS_INFORMATION info{};

    bool Start(const std::wstring& program) {
        std::wstring commandLine = L"\"" + program + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &info)) {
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

struct WindowSearch {
    DWORD process = 0;
    HWND found = nullptr;
};

HWND FindMascot(DWORD process) {
    WindowSearch search{process, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* search = reinterpret_cast<WindowSearch*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t name[64] = {};
            GetClassNameW(window, name, static_cast<int>(sizeof name / sizeof name[0]));
            if (owner != search->process || wcscmp(name, kMascotClass) != 0) return TRUE;
            search->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForMascot(const Child& child) {
    const double end = NowMilliseconds() + kStartWaitMilliseconds;
    while (NowMilliseconds() < end && child.Running()) {
        DrainMessages();
        HWND mascot = FindMascot(child.info.dwProcessId);
        RECT rect = {};
        if (mascot != nullptr && IsWindowVisible(mascot) && GetWindowRect(mascot, &rect) &&
            rect.right > rect.left) {
            return mascot;
        }
        Sleep(20);
    }
    return nullptr;
}

bool EndThroughCommand(const Child& child, HWND mascot, DWORD& exitCode) {
    PostMessageW(mascot, WM_COMMAND, kExitCommand, 0);
    const double end = NowMilliseconds() + kExitWaitMilliseconds;
    while (NowMilliseconds() < end && child.Running()) {
        DrainMessages();
        Sleep(20);
    }
    if (child.Running()) return false;
    GetExitCodeProcess(child.info.hProcess, &exitCode);
    return true;
}

// --- The target -------------------------------------------------------------------------

HWND OpenTarget(const RECT& rect) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kTargetClass;
    RegisterClassW(&windowClass);
    HWND target = CreateWindowExW(0, kTargetClass, L"Cost target", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (target == nullptr) return nullptr;
    SetForegroundWindow(target);
    PumpFor(200);
    return target;
}

// --- Samples ----------------------------------------------------------------------------

struct Sample {
    ULONGLONG cpu = 0;  // kernel and user time, 100 ns units
    SIZE_T workingSet = 0;
    SIZE_T privateBytes = 0;
    SIZE_T commit = 0;  // the pagefile usage: what some systems fill instead of private bytes
    bool ok = false;
};

ULONGLONG Ticks(const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

Sample Read(HANDLE process) {
    Sample sample;
    FILETIME created, exited, kernel, user;
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof memory;
    const bool times = GetProcessTimes(process, &created, &exited, &kernel, &user) != FALSE;
    const bool counters = K32GetProcessMemoryInfo(
                              process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                              sizeof memory) != FALSE;
    sample.ok = times && counters;
    if (times) sample.cpu = Ticks(kernel) + Ticks(user);
    sample.workingSet = memory.WorkingSetSize;
    sample.privateBytes = memory.PrivateUsage;
    sample.commit = memory.PagefileUsage;
    return sample;
}

struct PhaseResult {
    const char* name = "";
    double wallMilliseconds = 0;
    ULONGLONG cpu = 0;
    SIZE_T workingSetLow = ~SIZE_T{0}, workingSetHigh = 0, workingSetEnd = 0;
    SIZE_T privateLow = ~SIZE_T{0}, privateHigh = 0, privateEnd = 0;
    SIZE_T commitLow = ~SIZE_T{0}, commitHigh = 0, commitEnd = 0;
    bool samplesOk = true;
    // Moving phase only.
    int moves = 0;
    int positionChanges = 0;
    std::vector<double> followMilliseconds;  // from each move until the mascot's place changed
};

void Note(PhaseResult& result, const Sample& sample) {
    result.samplesOk = result.samplesOk && sample.ok;
    result.workingSetLow = std::min(result.workingSetLow, sample.workingSet);
    result.workingSetHigh = std::max(result.workingSetHigh, sample.workingSet);
    result.workingSetEnd = sample.workingSet;
    result.privateLow = std::min(result.privateLow, sample.privateBytes);
    result.privateHigh = std::max(result.privateHigh, sample.privateBytes);
    result.privateEnd = sample.privateBytes;
    result.commitLow = std::min(result.commitLow, sample.commit);
    result.commitHigh = std::max(result.commitHigh, sample.commit);
    result.commitEnd = sample.commit;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Back and forth along a row, so the mascot always has somewhere new to go.
int TargetLeft(int move) {
    constexpr int kSteps = 20;
    constexpr int kStride = 20;
    const int phase = move % (2 * kSteps);
    return 200 + kStride * (phase < kSteps ? phase : 2 * kSteps - phase);
}

PhaseResult RunPhase(const char* name, HANDLE process, HWND mascot, HWND target, bool moving) {
    PhaseResult result;
    result.name = name;
    // Marks for whoever watches the system's own processes alongside.
    std::printf("phase %s begins\n", name);
    std::fflush(stdout);
    const RECT start = [&] {
        RECT r = {};
        GetWindowRect(target, &r);
        return r;
    }();
    RECT mascotRect = {};
    GetWindowRect(mascot, &mascotRect);

    const Sample first = Read(process);
    Note(result, first);
    const double begin = NowMilliseconds();
    double nextSample = begin + 1000;
    double nextMove = begin;
    double movedAt = 0;
    bool awaitingFollow = false;
    while (NowMilliseconds() - begin < kPhaseMilliseconds) {
        DrainMessages();
        const double now = NowMilliseconds();
        if (moving && now >= nextMove) {
            ++result.moves;
            SetWindowPos(target, nullptr, TargetLeft(result.moves), start.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            movedAt = NowMilliseconds();
            awaitingFollow = true;
            nextMove += kMoveEveryMilliseconds;
        }
        if (moving) {
            RECT seen = {};
            GetWindowRect(mascot, &seen);
            if (!SameRect(seen, mascotRect)) {
                mascotRect = seen;
                ++result.positionChanges;
                if (awaitingFollow) {
                    result.followMilliseconds.push_back(NowMilliseconds() - movedAt);
                    awaitingFollow = false;
                }
            }
        }
        if (now >= nextSample) {
            Note(result, Read(process));
            nextSample += 1000;
        }
        if (moving) {
            Sleep(1);
        } else {
            // Still: the driver only waits, so the system's own processes work for the
            // mascot alone.
            const double wait = std::max(0.0, nextSample - NowMilliseconds());
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(wait) + 1, QS_ALLINPUT);
        }
    }
    const Sample last = Read(process);
    Note(result, last);
    result.wallMilliseconds = NowMilliseconds() - begin;
    std::printf("phase %s ends\n", name);
    std::fflush(stdout);
    result.cpu = last.cpu - first.cpu;
    return result;
}

// --- Report -----------------------------------------------------------------------------

double KiB(SIZE_T bytes) { return static_cast<double>(bytes) / 1024.0; }

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(fraction * values.size()));
    return values[at];
}

// Zero where the system does not report the figure for another process.
std::string MemoryRange(SIZE_T low, SIZE_T high, SIZE_T end) {
    if (high == 0) return "not reported";
    char text[64];
    std::snprintf(text, sizeof text, "%.0f / %.0f / %.0f", KiB(low), KiB(high), KiB(end));
    return text;
}

// How often a timer asking for the mascot's interval really fires here, on this
// driver's own thread before the measured phases.
double TimerRate(HWND window) {
    constexpr DWORD kMilliseconds = 3000;
    int ticks = 0;
    SetTimer(window, kOwnTimer, kMascotTimerMilliseconds, nullptr);
    const double begin = NowMilliseconds();
    while (NowMilliseconds() - begin < kMilliseconds) {
        ticks += DrainMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kMilliseconds, QS_ALLINPUT);
    }
    ticks += DrainMessages();
    const double elapsed = NowMilliseconds() - begin;
    KillTimer(window, kOwnTimer);
    return 1000.0 * ticks / elapsed;
}

int TopLevelWindowCount() {
    int count = 0;
    EnumWindows(
        [](HWND, LPARAM parameter) -> BOOL {
            ++*reinterpret_cast<int*>(parameter);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

void PrintTable(const std::vector<PhaseResult>& phases, int cores, double timerRate) {
    std::printf("\nperchling.exe, %d logical processors; CPU %% is of one processor\n", cores);
    std::printf("%d top-level windows on this desktop (each pass walks them all)\n",
                TopLevelWindowCount());
    std::printf("a timer asking for %u ms fires %.1f times a second here\n",
                kMascotTimerMilliseconds, timerRate);
    std::printf("%-7s %7s %9s %7s\n", "phase", "wall s", "CPU ms", "CPU %");
    for (const PhaseResult& p : phases) {
        const double cpuMs = static_cast<double>(p.cpu) / 10000.0;
        std::printf("%-7s %7.1f %9.1f %7.2f%s\n", p.name, p.wallMilliseconds / 1000.0, cpuMs,
                    100.0 * cpuMs / p.wallMilliseconds, p.samplesOk ? "" : "  (some samples failed)");
    }
    std::printf("\nmemory, KiB, low / high / end over each phase\n");
    std::printf("%-7s %-24s %-24s %-24s\n", "phase", "working set", "private bytes",
                "pagefile usage");
    for (const PhaseResult& p : phases) {
        std::printf("%-7s %-24s %-24s %-24s\n", p.name,
                    MemoryRange(p.workingSetLow, p.workingSetHigh, p.workingSetEnd).c_str(),
                    MemoryRange(p.privateLow, p.privateHigh, p.privateEnd).c_str(),
                    MemoryRange(p.commitLow, p.commitHigh, p.commitEnd).c_str());
    }
    for (const PhaseResult& p : phases) {
        if (p.moves == 0) continue;
        const std::vector<double>& f = p.followMilliseconds;
        std::printf("\n%s: %d target moves, %d mascot position changes (%.1f/s), %zu moves followed\n",
                    p.name, p.moves, p.positionChanges,
                    1000.0 * p.positionChanges / p.wallMilliseconds, f.size());
        if (f.empty()) continue;
        double sum = 0;
        for (double v : f) sum += v;
        const double mean = sum / static_cast<double>(f.size());
        std::printf("follow time ms: mean %.2f, median %.2f, p95 %.2f, max %.2f\n", mean,
                    Percentile(f, 0.5), Percentile(f, 0.95), Percentile(f, 1.0));
        // A move lands at a random point of the timer period and waits for the next pass.
        std::printf("passes: about one every %.1f ms (twice the mean follow time), %.0f per second\n",
                    2.0 * mean, 1000.0 / (2.0 * mean));
    }
}

int Run() {
    ProgramCopy copy;
    if (!copy.Make()) {
        std::fprintf(stderr, "cannot copy %s\n", PERCHLING_EXE_PATH);
        return 1;
    }
    HWND target = OpenTarget(RECT{200, 300, 600, 600});
    if (target == nullptr) {
        std::fprintf(stderr, "cannot open the target window\n");
        return 1;
    }
    Child child;
    if (!child.Start(copy.program)) {
        std::fprintf(stderr, "cannot start perchling.exe: error %lu\n", GetLastError());
        return 1;
    }
    HWND mascot = WaitForMascot(child);
    if (mascot == nullptr) {
        std::fprintf(stderr, "the mascot window did not show\n");
        return 1;
    }
    SetForegroundWindow(target);
    PumpFor(kSettleMilliseconds);
    const double timerRate = TimerRate(target);

    std::vector<PhaseResult> phases;
    phases.push_back(RunPhase("idle", child.info.hProcess, mascot, target, false));
    phases.push_back(RunPhase("moving", child.info.hProcess, mascot, target, true));

    SYSTEM_INFO system = {};
    GetSystemInfo(&system);
    PrintTable(phases, static_cast<int>(system.dwNumberOfProcessors), timerRate);

    DWORD exitCode = 0;
    if (!EndThroughCommand(child, mascot, exitCode)) {
        std::fprintf(stderr, "perchling.exe did not end on its exit command\n");
        DestroyWindow(target);
        return 1;
    }
    std::printf("\nperchling.exe ended on its exit command with code %lu\n", exitCode);
    DestroyWindow(target);
    return 0;
}

}  // namespace

int main() { return Run(); }
