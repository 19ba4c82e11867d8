// The mascot window on the real window system: eligibility of real windows, a pass
// that puts the mascot on a real target, the timer driving passes while the message
// loop runs, a message box inside a pass, a real double-click and real commands.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "app/app_values.h"
#include "app/mascot_commands.h"
#include "app/mascot_window.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "platform/platform.h"
#include "tracking/target_selection.h"
#include "tracking/tracking_values.h"

namespace {

namespace style = platform::style;
namespace exstyle = platform::exstyle;

constexpr char kTestClass[] = "PerchlingTrackingTarget";
// Enough ticks for a pass to follow a move; the loop stops as soon as it has.
constexpr int32_t kMessageBound = 2000;

// This test program carries the program's resources.
platform::Module OwnModule() {
    return platform::Module{reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr))};
}

std::intptr_t PlainProcedure(platform::Window window, uint32_t message, uintptr_t wParam,
                             intptr_t lParam) {
    return platform::CallDefaultProcedure(window, message, wParam, lParam);
}

Point Origin(platform::Window window) {
    Rect rect;
    EXPECT_TRUE(platform::ReadWindowRect(window, rect));
    return Point{rect.left, rect.top};
}

HWND Hwnd(platform::Window window) { return reinterpret_cast<HWND>(platform::HandleValue(window)); }

// Where the built-in character perches with the default options: its default corner
// lays its base strip (9, 69)-(69, 76) on the target's top edge at the target's left
// side. The targets here lie well inside the work area, so no loop and no clamp apply.
Point BuiltInPerchOn(const Rect& target) {
    Rect area;
    EXPECT_TRUE(platform::ReadWorkArea(area));
    const Point perch{target.left - 9, target.top - 69};
    // The view (5, 3)-(75, 74) lies inside the work area there.
    EXPECT_TRUE(perch.x + 5 >= area.left && perch.x + 75 <= area.right && perch.y + 3 >= area.top &&
                perch.y + 74 <= area.bottom)
        << "the target lies too near the work area's edge for this expectation";
    return perch;
}

// Runs the message loop until done() holds or the bound is reached; true when it held.
template <typename Done>
bool PumpUntil(Done done) {
    platform::Message message;
    for (int32_t i = 0; i < kMessageBound && !done(); ++i) {
        if (platform::FetchMessage(message) <= 0) return done();
        platform::TranslateAndDispatch(message);
    }
    return done();
}

void DrainPending() {
    MSG pending;
    while (PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE)) {
        if (pending.message != WM_TIMER) DispatchMessageW(&pending);
    }
}

// One mascot for the whole program: its class is registered once per process.
class TrackingWin32Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ResetProgramValues();
        ProgramValues& program = Program();
        App().Instance = OwnModule();
        program.LiveSettings.XPosition = 300;
        program.LiveSettings.YPosition = 300;
        platform::WindowClass targetClass;
        targetClass.name = kTestClass;
        targetClass.procedure = &PlainProcedure;
        targetClass.instance = OwnModule();
        targetClass.background = platform::StockBrush::White;
        ASSERT_TRUE(platform::RegisterWindowClass(targetClass));

        ASSERT_EQ(program.Catalogue.AddBuiltInCharacters(OwnModule()), 1);
        mascot = CreateMascotWindow(OwnModule(), platform::Window{});
        ASSERT_FALSE(platform::IsNone(mascot));
        // As start-up selects the first character.
        FirstMascot().CharacterIndex = -1;
        platform::SendToWindow(mascot, platform::msg::Command, IDM_SELECTCHARACTER, 0);
        ASSERT_NE(program.Mascots.First().Character, nullptr);
    }
    static void TearDownTestSuite() {
        platform::DestroyWindowOf(mascot);
        DrainPending();
        ResetProgramValues();
    }
    // The suite's one mascot stays; what a case changed goes back.
    void TearDown() override {
        for (const platform::Window window : windows) platform::DestroyWindowOf(window);
        FirstMascot().TargetWindow = platform::Window{};
        FirstMascot().Modes = RuntimeModes{};
        DrainPending();
    }

    platform::Window AddWindow(const char* title, uint32_t windowStyle, uint32_t exStyle = 0,
                               Rect rect = {200, 150, 700, 450}) {
        const platform::Window window =
            platform::CreateWindowOf(exStyle, kTestClass, title, windowStyle, rect.left, rect.top,
                                     rect.Width(), rect.Height(), platform::Window{}, OwnModule());
        EXPECT_FALSE(platform::IsNone(window));
        windows.push_back(window);
        return window;
    }
    platform::Window AddTarget() {
        const platform::Window target = AddWindow("Target", style::Visible | style::OverlappedWindow);
        platform::BringToForeground(target);
        DrainPending();
        return target;
    }

    static platform::Window mascot;
    std::vector<platform::Window> windows;
};

platform::Window TrackingWin32Test::mascot{};

TEST_F(TrackingWin32Test, CreatedAsAPopupOfTheClassWithTheDragCursor) {
    char className[64] = {};
    GetClassNameA(Hwnd(mascot), className, sizeof className);
    EXPECT_STREQ(className, kMascotClassName);
    EXPECT_NE(platform::ReadWindowExStyle(mascot) & exstyle::Topmost, 0u);
    EXPECT_EQ(platform::ReadWindowStyle(mascot) & (style::Caption | style::Child), 0u);
    EXPECT_FALSE(platform::IsNone(App().DragCursor));
    EXPECT_FALSE(platform::IsNone(App().ArrowCursor));
    EXPECT_EQ(App().MascotTimer, kMascotTimerId);
}

TEST_F(TrackingWin32Test, EligibilityOfRealWindows) {
    struct Case {
        const char* name;
        const char* title;
        uint32_t style;
        uint32_t exStyle;
        bool eligible;
    };
    const Case cases[] = {
        {"overlapped window", "Document", style::Visible | style::OverlappedWindow, 0, true},
        {"border only", "Document", style::Visible | style::Popup | style::Border, 0, true},
        {"tool window", "Tool", style::Visible | style::OverlappedWindow, exstyle::ToolWindow, false},
        {"bare popup", "Popup", style::Visible | style::Popup, 0, false},
        {"empty title", "", style::Visible | style::OverlappedWindow, 0, false},
        {"invisible", "Hidden", style::OverlappedWindow, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsEligibleTarget(AddWindow(c.title, c.style, c.exStyle)), c.eligible);
    }
    EXPECT_FALSE(IsEligibleTarget(mascot));
}

TEST_F(TrackingWin32Test, PassPutsTheMascotOnTheTargetsCorner) {
    const platform::Window target = AddTarget();  // at (200, 150)-(700, 450)
    reposition(mascot);
    EXPECT_EQ(FirstMascot().TargetWindow, target);
    EXPECT_TRUE(FirstMascot().TargetCanMinimize);
    EXPECT_TRUE(FirstMascot().TargetCanMaximize);
    EXPECT_EQ(Origin(mascot), (Point{191, 81}));
    EXPECT_EQ(Origin(mascot), BuiltInPerchOn({200, 150, 700, 450}));
    EXPECT_NE(platform::ReadWindowExStyle(mascot) & exstyle::Topmost, 0u);
}

TEST_F(TrackingWin32Test, TimerDrivesPassesWhileTheLoopRuns) {
    const platform::Window target = AddTarget();
    ASSERT_TRUE(platform::MoveWindowTo(target, 260, 220, 400, 300, true));
    const Point expected = BuiltInPerchOn({260, 220, 660, 520});
    ASSERT_NE(Origin(mascot), expected);

    EXPECT_TRUE(PumpUntil([&] { return Origin(mascot) == expected; }));
    EXPECT_EQ(App().MascotTimer, kMascotTimerId);

    // Again after a second move: the timer keeps running.
    ASSERT_TRUE(platform::MoveWindowTo(target, 320, 260, 400, 300, true));
    const Point moved = BuiltInPerchOn({320, 260, 720, 560});
    EXPECT_TRUE(PumpUntil([&] { return Origin(mascot) == moved; }));
}

// --- A message box inside a pass ---------------------------------------------------------

// Watches this thread's message boxes from another thread: counts how many are open at
// once, and answers each with OK once a clock timer of this thread has ticked a while
// inside it, which shows that the box's own loop ran the thread's timers meanwhile.
class BoxWatcher {
public:
    static constexpr int kTicksPerBox = 20;
    static constexpr int kBoxes = 2;

    explicit BoxWatcher(DWORD thread) : thread_(thread), worker_([this] { Run(); }) {}
    ~BoxWatcher() { worker_.join(); }
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;

    void Tick() { ++ticks_; }
    bool Done() const { return done_; }
    // Set when more than one box was open at once: the program should stop reporting.
    bool Nested() const { return mostAtOnce_ > 1; }
    int MostAtOnce() const { return mostAtOnce_; }
    int Answered() const { return answered_; }
    int TicksInFirstBox() const { return ticksInFirstBox_; }

private:
    std::vector<HWND> OpenBoxes() const {
        std::vector<HWND> boxes;
        EnumThreadWindows(
            thread_,
            [](HWND window, LPARAM parameter) -> BOOL {
                wchar_t name[16] = {};
                GetClassNameW(window, name, 16);
                if (lstrcmpW(name, L"#32770") == 0 && IsWindowVisible(window)) {
                    reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&boxes));
        return boxes;
    }
    void Run() {
        int ticksAtOpen = -1;
        // The bound only limits how long a broken program is waited for.
        for (int round = 0; round < 3000 && answered_ < kBoxes; ++round) {
            Sleep(10);
            const std::vector<HWND> boxes = OpenBoxes();
            if (static_cast<int>(boxes.size()) > mostAtOnce_) mostAtOnce_ = static_cast<int>(boxes.size());
            if (boxes.empty()) {
                ticksAtOpen = -1;
                continue;
            }
            if (ticksAtOpen < 0) ticksAtOpen = ticks_;
            if (ticks_ - ticksAtOpen < kTicksPerBox && !Nested()) continue;
            if (answered_ == 0) ticksInFirstBox_ = ticks_ - ticksAtOpen;
            for (HWND box : boxes) PostMessageW(box, WM_COMMAND, IDOK, 0);
            ++answered_;
            ticksAtOpen = -1;
        }
        done_ = true;
    }

    DWORD thread_;
    std::atomic<int> ticks_{0};
    std::atomic<int> mostAtOnce_{0};
    std::atomic<int> answered_{0};
    std::atomic<int> ticksInFirstBox_{0};
    std::atomic<bool> done_{false};
    std::thread worker_;
};

BoxWatcher* clockWatcher = nullptr;
CharacterRecord* characterToRestore = nullptr;

// Runs on this thread, inside the boxes' loops: counts the ticks and, should boxes
// nest, gives the program its character back so that its passes stop reporting.
void CALLBACK ClockTick(HWND, UINT, UINT_PTR, DWORD) {
    if (clockWatcher == nullptr) return;
    clockWatcher->Tick();
    if (clockWatcher->Nested() && characterToRestore != nullptr) {
        FirstMascot().Character = characterToRestore;
    }
}

TEST_F(TrackingWin32Test, ABoxShownInsideAPassStartsNoSecondPass) {
    ASSERT_EQ(App().MascotTimer, kMascotTimerId);
    characterToRestore = FirstMascot().Character;
    FirstMascot().Character = nullptr;  // every pass reports in a message box
    const UINT_PTR clock = SetTimer(nullptr, 0, 10, &ClockTick);
    ASSERT_NE(clock, 0u);
    {
        BoxWatcher watcher(GetCurrentThreadId());
        clockWatcher = &watcher;
        PumpUntil([&] { return watcher.Done(); });
        // Boxes open meanwhile are answered by the watcher before it ends.
        EXPECT_EQ(watcher.MostAtOnce(), 1) << "a second pass ran inside the box";
        EXPECT_EQ(watcher.Answered(), BoxWatcher::kBoxes) << "the passes showed no box";
        EXPECT_GE(watcher.TicksInFirstBox(), BoxWatcher::kTicksPerBox) << "the box's loop ran no timer";
        while (!watcher.Done()) {
            DrainPending();
            Sleep(10);
        }
    }
    clockWatcher = nullptr;
    KillTimer(nullptr, clock);
    FirstMascot().Character = characterToRestore;
    characterToRestore = nullptr;
    EXPECT_EQ(App().MascotTimer, kMascotTimerId) << "the timer runs again after the boxes";
}

// --- Mouse and commands ------------------------------------------------------------------

// A point of the screen where the mascot's shape is, the one nearest its box's middle.
std::optional<POINT> PointOnTheMascot(platform::Window mascotWindow) {
    const HWND hwnd = Hwnd(mascotWindow);
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    RECT box = {};
    std::optional<POINT> found;
    if (GetWindowRgn(hwnd, shape) != ERROR && GetRgnBox(shape, &box) != ERROR) {
        RECT window = {};
        GetWindowRect(hwnd, &window);
        const LONG middleX = (box.left + box.right) / 2;
        const LONG middleY = (box.top + box.bottom) / 2;
        for (LONG reach = 0; reach < 40 && !found; ++reach) {
            for (LONG dy = -reach; dy <= reach && !found; ++dy) {
                for (LONG dx = -reach; dx <= reach && !found; ++dx) {
                    if (PtInRegion(shape, middleX + dx, middleY + dy)) {
                        found = POINT{window.left + middleX + dx, window.top + middleY + dy};
                    }
                }
            }
        }
    }
    DeleteObject(shape);
    return found;
}

// In free placement the character is a title bar, so a real double-click on it comes as
// a non-client double-click, which must carry out the double-click action.
TEST_F(TrackingWin32Test, ARealDoubleClickInFreePlacementCarriesOutTheAction) {
    const HWND hwnd = Hwnd(mascot);
    ASSERT_TRUE(IsWindowVisible(hwnd));
    ASSERT_TRUE(platform::PlaceWindow(mascot, platform::kInsertTopmost, 600, 400, 0, 0,
                                      platform::swp::NoSize | platform::swp::NoActivate));
    Rect rect;
    ASSERT_TRUE(platform::ReadWindowRect(mascot, rect));
    const LPARAM inside = MAKELPARAM(rect.left + 1, rect.top + 1);
    EXPECT_NE(SendMessageW(hwnd, WM_NCHITTEST, 0, inside), HTCAPTION);

    FirstMascot().Modes.FreeMode = true;
    EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, inside), HTCAPTION);
    Program().LiveSettings.DblClkAction = 4;  // hide the mascot
    const std::optional<POINT> point = PointOnTheMascot(mascot);
    ASSERT_TRUE(point.has_value()) << "the mascot has no shape";
    ASSERT_TRUE(SetCursorPos(point->x, point->y));
    INPUT clicks[4] = {};
    for (int i = 0; i < 4; ++i) {
        clicks[i].type = INPUT_MOUSE;
        clicks[i].mi.dwFlags = i % 2 == 0 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    }
    ASSERT_EQ(SendInput(4, clicks, sizeof clicks[0]), 4u);

    EXPECT_TRUE(PumpUntil([] { return FirstMascot().Modes.HiddenMode; })) << "the double-click did nothing";
    EXPECT_FALSE(IsWindowVisible(hwnd));

    if (FirstMascot().Modes.HiddenMode) HandleMascotCommand(mascot, IDM_HIDE);  // shown again
    Program().LiveSettings.DblClkAction = 0;
}

// The accelerator code marks a command that no menu of the program gives: whatever the
// id, it leaves the real target and the mascot alone, where the same id from the menu acts.
TEST_F(TrackingWin32Test, CommandsWithTheAcceleratorCodeLeaveTheRealTargetAlone) {
    const platform::Window target = AddTarget();
    reposition(mascot);
    ASSERT_EQ(FirstMascot().TargetWindow, target);
    const HWND hwnd = Hwnd(target);
    for (const WORD id : {IDM_MINIMIZETARGET, IDM_MAXIMIZETARGET, IDM_CLOSETARGET, IDM_SWAPSIDES,
                          IDM_HIDE, IDM_HOME}) {
        SendMessageW(Hwnd(mascot), WM_COMMAND, MAKEWPARAM(id, 1), 0);
    }
    DrainPending();
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(IsIconic(hwnd));
    EXPECT_FALSE(IsZoomed(hwnd));
    EXPECT_TRUE(IsWindowVisible(Hwnd(mascot)));
    const RuntimeModes& modes = FirstMascot().Modes;
    EXPECT_FALSE(modes.HomeMode || modes.HiddenMode || modes.SideReversedMode);

    SendMessageW(Hwnd(mascot), WM_COMMAND, MAKEWPARAM(IDM_MINIMIZETARGET, 0), 0);
    EXPECT_TRUE(IsIconic(hwnd));
}

TEST_F(TrackingWin32Test, MaximizeRestoreAndMinimizeTheRealTarget) {
    const platform::Window target = AddTarget();
    reposition(mascot);
    ASSERT_EQ(FirstMascot().TargetWindow, target);
    const HWND hwnd = Hwnd(target);

    HandleMascotCommand(mascot, IDM_MAXIMIZETARGET);
    EXPECT_TRUE(IsZoomed(hwnd));
    HandleMascotCommand(mascot, IDM_MAXIMIZETARGET);
    EXPECT_FALSE(IsZoomed(hwnd));

    HandleMascotCommand(mascot, IDM_MINIMIZETARGET);
    EXPECT_TRUE(IsIconic(hwnd));
    reposition(mascot);
    EXPECT_NE(FirstMascot().TargetWindow, target);
}

}  // namespace
