// What a running program costs: starts perchling.exe (a copy in a directory of its own),
// or one of the yardstick programs named on the command line, over a target window of
// this driver, then samples the child's CPU time, working set and private bytes for a
// while with the target still and for a while with the driver moving it every 50 ms.
// While the target moves, the driver also times how long the mascot takes to follow each
// move, which shows how often its passes run. Prints a table and summary lines for
// scripts, and ends the child through the mascot's exit command. Run it under Wine
// (scripts/wine-session) or on Windows.
//
//   cost_driver.exe [--program PATH] [--still-seconds N] [--moves N] [--memory-minutes N]
//                   [--pack still|animated|actions|talking] [--flock N]
//
// --pack puts a character beside the program copy, in a definition file with its
// picture: a colour-keyed figure of 185 x 130 with holes and a ragged rim, standing
// still, or the same in 8 frames (each figure moved a little, so every frame has an
// outline of its own) at 125 ms a frame, 8 frames a second; or the still figure with
// strips of those 8 frames for every action (hop, move, drag, click and sleep), so the
// still phase shows what actions cost while none plays (the driver gives one key first,
// so the character is not asleep) and the moving phase what the move strip costs while
// it plays; or the still figure with a lines file, so a balloon with its start line is
// up from the start for the longest a line stays (ten seconds: through the still phase),
// and chatter comes every minute or two.
//
// --flock N (2 to 8) makes a flock: N - 1 mascots added through the menu's command, and
// N - 1 more target windows of this driver, each activated once before the first one
// again, so every further mascot sits on a window of its own (the mascot k on the k-th
// window the user worked in before). Only the first target moves; the others stay still.
// A yardstick program, which adds no mascots, gets the same windows.
//
// --memory-minutes replaces both phases by one long moving phase that prints the
// child's memory every few seconds.
//
// Under Wine the CPU time another process reports lags behind (it barely moves while
// the mascot is idle), and part of every call lands in wineserver and the X server:
// tests/bench/wine_cost_run.sh reads those from /proc alongside this driver. For it, each
// phase mark is also a named event made and closed at once, which a wineserver trace
// shows, and the child's thread ids are printed, so the trace can be split by phase and
// by process.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "../support/outline_pictures.h"
#include "support/driver_process.h"

namespace {

using driver::Child;
using driver::NowMilliseconds;
using driver::WindowsPath;

constexpr DWORD kMoveEveryMilliseconds = 50;
constexpr DWORD kMemorySampleMilliseconds = 5000;  // in the long memory run
constexpr DWORD kSettleMilliseconds = 2000;
constexpr DWORD kStartWaitMilliseconds = 30000;
constexpr DWORD kExitWaitMilliseconds = 30000;
constexpr WORD kExitCommand = 40001;
constexpr WORD kAddMascotCommand = 40031;
constexpr int kMaxFlock = 8;
constexpr UINT kMascotTimerMilliseconds = 1;  // what the mascot asks of its timer
constexpr UINT_PTR kOwnTimer = 1;

constexpr wchar_t kTargetClass[] = L"PerchlingCostTarget";

struct Options {
    std::string program = PERCHLING_EXE_PATH;
    std::string pack;  // none, "still", "animated", "actions" or "talking"
    DWORD stillMilliseconds = 20000;
    int moves = 400;
    int memoryMinutes = 0;  // 0: the still and the moving phase
    int flock = 1;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--program") == 0 && hasValue) {
            options.program = argv[++i];
        } else if (std::strcmp(argv[i], "--still-seconds") == 0 && hasValue) {
            options.stillMilliseconds = static_cast<DWORD>(std::atoi(argv[++i])) * 1000;
        } else if (std::strcmp(argv[i], "--moves") == 0 && hasValue) {
            options.moves = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--memory-minutes") == 0 && hasValue) {
            options.memoryMinutes = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--flock") == 0 && hasValue) {
            options.flock = std::atoi(argv[++i]);
            if (options.flock < 1 || options.flock > kMaxFlock) return false;
        } else if (std::strcmp(argv[i], "--pack") == 0 && hasValue) {
            options.pack = argv[++i];
            if (options.pack != "still" && options.pack != "animated" && options.pack != "actions" &&
                options.pack != "talking") {
                return false;
            }
        } else {
            return false;
        }
    }
    return options.moves > 0 && options.memoryMinutes >= 0;
}

// --- Time and messages ------------------------------------------------------------------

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

// The program alone in a directory of its own, so nothing beside the build's copy
// (definition files, modules) changes what it shows.
struct ProgramCopy {
    std::wstring directory;
    std::wstring program;

    bool Make(const std::string& source) {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        const std::wstring from = WindowsPath(source);
        const size_t slash = from.find_last_of(L'\\');
        directory = std::wstring(temp) + L"perchling-cost-" + std::to_wstring(GetCurrentProcessId());
        program = directory + L"\\" + (slash == std::wstring::npos ? from : from.substr(slash + 1));
        if (!CreateDirectoryW(directory.c_str(), nullptr)) return false;
        return CopyFileW(from.c_str(), program.c_str(), FALSE) != FALSE;
    }
    // A file of these bytes beside the program, removed with the copy.
    bool Add(const wchar_t* name, const std::vector<std::uint8_t>& bytes) {
        const std::wstring path = directory + L"\\" + name;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        extras.push_back(path);
        DWORD written = 0;
        const bool whole = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                                     nullptr) != FALSE &&
                           written == bytes.size();
        CloseHandle(file);
        return whole;
    }
    std::vector<std::wstring> extras;

    ~ProgramCopy() {
        for (const std::wstring& extra : extras) DeleteFileW(extra.c_str());
        if (!program.empty()) DeleteFileW(program.c_str());
        if (!directory.empty()) RemoveDirectoryW(directory.c_str());
    }
};

struct WindowSearch {
    DWORD process = 0;
    HWND found = nullptr;
};

// The child's visible top-level window: the mascot, or the yardstick's only window
// (perchling.exe's controller window stays hidden).
HWND FindMascot(DWORD process) {
    WindowSearch search{process, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* search = reinterpret_cast<WindowSearch*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != search->process || !IsWindowVisible(window)) return TRUE;
            // The mascot's window by its class: a character that talks shows a balloon,
            // a window of the program's too.
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (std::wcscmp(name, L"PerchlingWindow") != 0) return TRUE;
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

// --- The character pack -----------------------------------------------------------------

constexpr std::int32_t kPackFrameWidth = 185;
constexpr std::int32_t kPackFrameHeight = 130;
constexpr int kPackFrames = 8;

// Frame k is the figure moved k pixels right and k / 2 down, on the background.
std::vector<std::uint8_t> PackPicture(int frames) {
    const std::vector<std::uint32_t> figure =
        outline_pictures::Figure(kPackFrameWidth - kPackFrames, kPackFrameHeight - kPackFrames);
    const std::int32_t figureWidth = kPackFrameWidth - kPackFrames;
    const std::int32_t figureHeight = kPackFrameHeight - kPackFrames;
    layer::BmpImage image;
    image.width = kPackFrameWidth * frames;
    image.height = kPackFrameHeight;
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, outline_pictures::kBackground);
    for (int frame = 0; frame < frames; ++frame) {
        for (std::int32_t y = 0; y < figureHeight; ++y) {
            for (std::int32_t x = 0; x < figureWidth; ++x) {
                const std::int32_t to = (y + frame / 2) * image.width + frame * kPackFrameWidth + x + frame;
                image.pixels[static_cast<size_t>(to)] = figure[static_cast<size_t>(y) * figureWidth + x];
            }
        }
    }
    return layer::BmpBytes(image);
}

bool AddPack(ProgramCopy& copy, const std::string& pack) {
    if (pack.empty()) return true;
    const bool animated = pack == "animated";
    std::string definition = "Bench\r\n\tImageFile:bench.bmp\r\n\tTransColor:36,0,255\r\n";
    if (animated) definition += "\tFrames:" + std::to_string(kPackFrames) + "\r\n\tFrameTime:125\r\n";
    if (pack == "actions") {
        for (const char* action : {"Hop", "Move", "Drag", "Click", "Sleep"}) {
            definition += std::string("\t") + action + "File:bench_strip.bmp\r\n\t" + action +
                          "Frames:" + std::to_string(kPackFrames) + "\r\n\t" + action + "FrameTime:125\r\n";
        }
        if (!copy.Add(L"bench_strip.bmp", PackPicture(kPackFrames))) return false;
    }
    if (pack == "talking") {
        definition += "\tLinesFile:bench.lines\r\n";
        const std::string lines =
            "ChatterMinutes: 1\n[Start]\n"
            "en: A start line long enough to stay up for the longest time a line may stay, ten seconds, "
            "through the settling and the whole still phase of the count.\n"
            "ja: A start line long enough to stay up for the longest time a line may stay, ten seconds, "
            "through the settling and the whole still phase of the count.\n"
            "[Target]\nA new window.\n[Chatter]\nNow and then.\n";
        if (!copy.Add(L"bench.lines", std::vector<std::uint8_t>(lines.begin(), lines.end()))) return false;
    }
    return copy.Add(L"bench.bmp", PackPicture(animated ? kPackFrames : 1)) &&
           copy.Add(L"ledgewatch.cfg", std::vector<std::uint8_t>(definition.begin(), definition.end()));
}

// --- The target -------------------------------------------------------------------------

HWND OpenTarget(const RECT& rect, const wchar_t* title = L"Cost target") {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kTargetClass;
    RegisterClassW(&windowClass);  // fails harmlessly for the flock's further targets
    HWND target = CreateWindowExW(0, kTargetClass, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (target == nullptr) return nullptr;
    SetForegroundWindow(target);
    PumpFor(200);
    return target;
}

// --- The flock --------------------------------------------------------------------------

// The further targets: still, clear of the first target's row and of each other.
constexpr RECT kFurtherTargets[kMaxFlock - 1] = {
    {700, 80, 1000, 250},  {1000, 420, 1260, 700}, {40, 80, 300, 250},    {40, 640, 300, 790},
    {320, 20, 640, 200},   {660, 640, 960, 790},   {1020, 20, 1260, 200}};

// The program's visible mascots (none for a yardstick).
std::vector<HWND> FlockMascots(DWORD process) { return driver::VisibleMascots(process); }

// A mascot perched on the target spans its top (or, looped, its bottom) edge near its
// left side, with the defaults.
bool SitsOn(HWND mascot, HWND target) {
    RECT m = {}, t = {};
    GetWindowRect(mascot, &m);
    GetWindowRect(target, &t);
    const bool edge = (m.top <= t.top && m.bottom >= t.top) || (m.top <= t.bottom && m.bottom >= t.bottom);
    return edge && m.left >= t.left - (m.right - m.left) && m.left <= t.left + 100;
}

template <typename Condition>
bool PumpUntil(Condition done, DWORD milliseconds) {
    const double end = NowMilliseconds() + milliseconds;
    while (NowMilliseconds() < end) {
        DrainMessages();
        if (done()) return true;
        Sleep(10);
    }
    return done();
}

// Adds the further mascots through the command of the first one's menu, then activates
// the further targets from the last to the first and the first target again, so that
// mascot k ends on target k. Prints where the flock sits.
void MakeFlock(const Child& child, HWND mascot, const std::vector<HWND>& targets) {
    const int count = static_cast<int>(targets.size());
    for (int i = 1; i < count; ++i) PostMessageW(mascot, WM_COMMAND, kAddMascotCommand, 0);
    const bool added = PumpUntil(
        [&] { return static_cast<int>(FlockMascots(child.info.dwProcessId).size()) == count; }, 10000);
    for (int i = count - 1; i >= 0; --i) {
        SetForegroundWindow(targets[static_cast<size_t>(i)]);
        PumpUntil([&] { return SitsOn(mascot, targets[static_cast<size_t>(i)]); }, 5000);
    }
    const std::vector<HWND> mascots = FlockMascots(child.info.dwProcessId);
    int seated = 0;
    PumpUntil(
        [&] {
            seated = 0;
            for (HWND target : targets) {
                for (HWND m : mascots) {
                    if (SitsOn(m, target)) {
                        ++seated;
                        break;
                    }
                }
            }
            return seated == count;
        },
        added ? DWORD{5000} : DWORD{0});
    std::printf("flock: %zu mascots shown for %d targets, %d targets with a mascot on them\n", mascots.size(),
                count, seated);
    std::fflush(stdout);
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
    // Both are the commit charge; Wine fills only the pagefile usage for another process.
    sample.privateBytes = memory.PrivateUsage != 0 ? memory.PrivateUsage : memory.PagefileUsage;
    sample.commit = memory.PagefileUsage;
    return sample;
}

struct PhaseResult {
    const char* name = "";
    double wallMilliseconds = 0;
    ULONGLONG cpu = 0;
    SIZE_T workingSetLow = ~SIZE_T{0}, workingSetHigh = 0, workingSetEnd = 0;
    SIZE_T privateLow = ~SIZE_T{0}, privateHigh = 0, privateEnd = 0, privateStart = 0;
    int samples = 0;
    SIZE_T commitLow = ~SIZE_T{0}, commitHigh = 0, commitEnd = 0;
    bool samplesOk = true;
    // Moving phase only.
    int moves = 0;
    int positionChanges = 0;
    std::vector<double> followMilliseconds;  // from each move until the mascot's place changed
};

void Note(PhaseResult& result, const Sample& sample) {
    if (result.samples++ == 0) result.privateStart = sample.privateBytes;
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

// A mark for whoever watches alongside: a line on the output and a named event that a
// wineserver trace shows among the requests.
void Mark(const char* phase, const char* what) {
    std::printf("phase %s %s\n", phase, what);
    std::fflush(stdout);
    char name[96];
    std::snprintf(name, sizeof name, "perchling-cost-mark-%s-%s", phase, what);
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, name);
    if (event != nullptr) CloseHandle(event);
}

// The child's threads by id, for splitting a wineserver trace by process.
void PrintThreads(DWORD process) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    std::printf("threads of the program:");
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == process) std::printf(" %04lx", entry.th32ThreadID);
    }
    std::printf("\n");
    std::fflush(stdout);
    CloseHandle(snapshot);
}

struct PhasePlan {
    const char* name = "";
    bool moving = false;
    DWORD milliseconds = 0;           // still phase
    int moves = 0;                    // moving phase: it lasts this many moves
    DWORD sampleMilliseconds = 1000;
    bool printSamples = false;
};

double KiB(SIZE_T bytes) { return static_cast<double>(bytes) / 1024.0; }

PhaseResult RunPhase(const PhasePlan& plan, HANDLE process, DWORD processId, HWND mascot,
                     HWND target) {
    PhaseResult result;
    result.name = plan.name;
    PrintThreads(processId);
    Mark(plan.name, "begins");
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
    const double length = plan.moving ? static_cast<double>(plan.moves) * kMoveEveryMilliseconds
                                      : static_cast<double>(plan.milliseconds);
    double nextSample = begin + plan.sampleMilliseconds;
    double nextMove = begin;
    double movedAt = 0;
    bool awaitingFollow = false;
    while (NowMilliseconds() - begin < length) {
        DrainMessages();
        const double now = NowMilliseconds();
        if (plan.moving && now >= nextMove && result.moves < plan.moves) {
            ++result.moves;
            SetWindowPos(target, nullptr, TargetLeft(result.moves), start.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            movedAt = NowMilliseconds();
            awaitingFollow = true;
            nextMove += kMoveEveryMilliseconds;
        }
        if (plan.moving) {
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
            const Sample sample = Read(process);
            Note(result, sample);
            if (plan.printSamples) {
                std::printf("memory at %6.0f s: working set %.0f KiB, private bytes %.0f KiB\n",
                            (now - begin) / 1000.0, KiB(sample.workingSet), KiB(sample.privateBytes));
                std::fflush(stdout);
            }
            nextSample += plan.sampleMilliseconds;
        }
        if (plan.moving) {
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
    Mark(plan.name, "ends");
    result.cpu = last.cpu - first.cpu;
    return result;
}

// --- Report -----------------------------------------------------------------------------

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

void PrintTable(const std::string& program, const std::vector<PhaseResult>& phases, int cores,
                double timerRate) {
    std::printf("\n%s, %d logical processors; CPU %% is of one processor\n", program.c_str(), cores);
    std::printf("%d top-level windows on this desktop\n", TopLevelWindowCount());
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
    // One line a phase for scripts: memory at the phase's end and its peak, KiB.
    std::printf("\n");
    for (const PhaseResult& p : phases) {
        std::printf("summary %s working_set_end=%.0f working_set_max=%.0f private_start=%.0f "
                    "private_end=%.0f private_max=%.0f moves=%d followed=%zu median_ms=%.2f "
                    "p95_ms=%.2f\n",
                    p.name, KiB(p.workingSetEnd), KiB(p.workingSetHigh), KiB(p.privateStart),
                    KiB(p.privateEnd), KiB(p.privateHigh), p.moves, p.followMilliseconds.size(),
                    Percentile(p.followMilliseconds, 0.5), Percentile(p.followMilliseconds, 0.95));
    }
}

int Run(const Options& options) {
    ProgramCopy copy;
    if (!copy.Make(options.program)) {
        std::fprintf(stderr, "cannot copy %s\n", options.program.c_str());
        return 1;
    }
    if (!AddPack(copy, options.pack)) {
        std::fprintf(stderr, "cannot put the %s pack beside the program\n", options.pack.c_str());
        return 1;
    }
    HWND target = OpenTarget(RECT{200, 300, 600, 600});
    std::vector<HWND> targets{target};
    for (int i = 1; i < options.flock; ++i) {
        const std::wstring title = L"Cost target " + std::to_wstring(i + 1);
        targets.push_back(OpenTarget(kFurtherTargets[i - 1], title.c_str()));
    }
    if (std::find(targets.begin(), targets.end(), nullptr) != targets.end()) {
        std::fprintf(stderr, "cannot open the target windows\n");
        return 1;
    }
    SetForegroundWindow(target);
    Child child;
    if (!child.Start(L"\"" + copy.program + L"\"")) {
        std::fprintf(stderr, "cannot start %s: error %lu\n", options.program.c_str(), GetLastError());
        return 1;
    }
    HWND mascot = WaitForMascot(child);
    if (mascot == nullptr) {
        std::fprintf(stderr, "the program's window did not show\n");
        return 1;
    }
    if (options.flock > 1) MakeFlock(child, mascot, targets);
    SetForegroundWindow(target);
    if (options.pack == "actions") {
        // A session nobody has typed in counts as idle since it began, and the character
        // would sleep through the phases: one key, so the still phase is one with no
        // action playing.
        INPUT keys[2] = {};
        keys[0].type = keys[1].type = INPUT_KEYBOARD;
        keys[0].ki.wVk = keys[1].ki.wVk = VK_SHIFT;
        keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, keys, sizeof(INPUT));
    }
    PumpFor(kSettleMilliseconds);
    const double timerRate = TimerRate(target);

    std::vector<PhasePlan> plans;
    if (options.memoryMinutes > 0) {
        PhasePlan memory;
        memory.name = "memory";
        memory.moving = true;
        memory.moves = static_cast<int>(options.memoryMinutes * 60000 / kMoveEveryMilliseconds);
        memory.sampleMilliseconds = kMemorySampleMilliseconds;
        memory.printSamples = true;
        plans.push_back(memory);
    } else {
        PhasePlan still;
        still.name = "still";
        still.milliseconds = options.stillMilliseconds;
        PhasePlan moving;
        moving.name = "moving";
        moving.moving = true;
        moving.moves = options.moves;
        plans.push_back(still);
        plans.push_back(moving);
    }
    std::vector<PhaseResult> phases;
    for (const PhasePlan& plan : plans) {
        phases.push_back(RunPhase(plan, child.info.hProcess, child.info.dwProcessId, mascot, target));
    }

    SYSTEM_INFO system = {};
    GetSystemInfo(&system);
    PrintTable(options.program + (options.pack.empty() ? "" : ", " + options.pack + " pack") +
                   (options.flock > 1 ? ", --flock " + std::to_string(options.flock) : ""),
               phases, static_cast<int>(system.dwNumberOfProcessors), timerRate);

    // Whoever samples the child from outside once a second still finds it running
    // after the last phase, so that phase's span closes on a live process.
    PumpFor(kSettleMilliseconds);
    DWORD exitCode = 0;
    if (!EndThroughCommand(child, mascot, exitCode)) {
        std::fprintf(stderr, "the program did not end on the exit command\n");
        for (HWND t : targets) DestroyWindow(t);
        return 1;
    }
    std::printf("\nthe program ended on the exit command with code %lu\n", exitCode);
    for (HWND t : targets) DestroyWindow(t);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: cost_driver [--program PATH] [--still-seconds N] [--moves N] "
                     "[--memory-minutes N] [--pack still|animated|actions] [--flock N]\n");
        return 2;
    }
    return Run(options);
}
