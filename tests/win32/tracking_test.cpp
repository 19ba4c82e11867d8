// The mascot window on the real window system: eligibility of real windows, a pass
// that puts the mascot on a real target, and the timer driving passes while the
// message loop runs.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "app/program_values.h"
#include "app/resource_ids.h"
#include "platform/platform.h"
#include "tracking/mascot_commands.h"
#include "tracking/mascot_window.h"
#include "tracking/placement.h"
#include "tracking/target_selection.h"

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

// Where a pass puts the current character on target, by the same computation.
Point ExpectedOn(platform::Window target) {
    const CharacterRecord& character = *Program().Catalogue.Current;
    PlacementInput input;
    EXPECT_TRUE(platform::ReadWorkArea(input.WorkArea));
    input.HasTarget = true;
    EXPECT_TRUE(platform::ReadWindowRect(target, input.Target));
    input.BaseRect = character.BaseRect;
    input.ViewRect = character.ViewRect;
    input.DefCorner = character.DefCorner;
    input.FreeAllowed = character.FreeAllowed != 0;
    input.AllowVirtChg = Program().LiveSettings.AllowVirtChg != 0;
    input.AllowHorzChg = Program().LiveSettings.AllowHorzChg != 0;
    const Placement placement = ComputePlacement(input);
    EXPECT_TRUE(placement.Move);
    return Point{placement.X, placement.Y};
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
        ProgramValues& program = Program();
        program.Instance = OwnModule();
        program.LiveSettings = Settings{};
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
        program.CurrentIndex = -1;
        platform::SendToWindow(mascot, platform::msg::Command, IDM_SELECTCHARACTER, 0);
        ASSERT_NE(program.Catalogue.Current, nullptr);
    }
    static void TearDownTestSuite() {
        platform::DestroyWindowOf(mascot);
        DrainPending();
        Program().Catalogue.ClearCatalogue();
        Program().TargetWindow = platform::Window{};
    }
    void TearDown() override {
        for (const platform::Window window : windows) platform::DestroyWindowOf(window);
        Program().TargetWindow = platform::Window{};
        Program().Modes = RuntimeModes{};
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
    GetClassNameA(reinterpret_cast<HWND>(platform::HandleValue(mascot)), className, sizeof className);
    EXPECT_STREQ(className, kMascotClassName);
    EXPECT_NE(platform::ReadWindowExStyle(mascot) & exstyle::Topmost, 0u);
    EXPECT_EQ(platform::ReadWindowStyle(mascot) & (style::Caption | style::Child), 0u);
    EXPECT_FALSE(platform::IsNone(Program().DragCursor));
    EXPECT_FALSE(platform::IsNone(Program().ArrowCursor));
    EXPECT_EQ(Program().MascotTimer, kMascotTimerId);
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
    const platform::Window target = AddTarget();
    reposition(mascot);
    EXPECT_EQ(Program().TargetWindow, target);
    EXPECT_TRUE(Program().TargetCanMinimize);
    EXPECT_TRUE(Program().TargetCanMaximize);
    EXPECT_EQ(Origin(mascot), ExpectedOn(target));
    EXPECT_NE(platform::ReadWindowExStyle(mascot) & exstyle::Topmost, 0u);
}

TEST_F(TrackingWin32Test, TimerDrivesPassesWhileTheLoopRuns) {
    const platform::Window target = AddTarget();
    ASSERT_TRUE(platform::MoveWindowTo(target, 260, 220, 400, 300, true));
    const Point expected = ExpectedOn(target);
    ASSERT_NE(Origin(mascot), expected);

    EXPECT_TRUE(PumpUntil([&] { return Origin(mascot) == expected; }));
    EXPECT_EQ(Program().MascotTimer, kMascotTimerId);

    // Again after a second move: the timer keeps running.
    ASSERT_TRUE(platform::MoveWindowTo(target, 320, 260, 400, 300, true));
    const Point moved = ExpectedOn(target);
    EXPECT_TRUE(PumpUntil([&] { return Origin(mascot) == moved; }));
}

TEST_F(TrackingWin32Test, FreePlacementMakesTheCharacterATitleBarThatDoubleClicksDoNotMaximize) {
    const HWND hwnd = reinterpret_cast<HWND>(platform::HandleValue(mascot));
    Rect rect;
    ASSERT_TRUE(platform::ReadWindowRect(mascot, rect));
    const LPARAM inside = MAKELPARAM(rect.left + 1, rect.top + 1);
    EXPECT_NE(SendMessageW(hwnd, WM_NCHITTEST, 0, inside), HTCAPTION);

    Program().Modes.FreeMode = true;
    EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, inside), HTCAPTION);
    Program().LiveSettings.DblClkAction = 0;
    SendMessageW(hwnd, WM_NCLBUTTONDBLCLK, HTCAPTION, inside);
    DrainPending();
    EXPECT_FALSE(IsZoomed(hwnd));
    ASSERT_TRUE(platform::ReadWindowRect(mascot, rect));
    EXPECT_EQ(rect.Width(), Program().Catalogue.Current->BoundingBox.right);
}

TEST_F(TrackingWin32Test, MaximizeRestoreAndMinimizeTheRealTarget) {
    const platform::Window target = AddTarget();
    reposition(mascot);
    ASSERT_EQ(Program().TargetWindow, target);
    const HWND hwnd = reinterpret_cast<HWND>(platform::HandleValue(target));

    HandleMascotCommand(mascot, IDM_MAXIMIZETARGET);
    EXPECT_TRUE(IsZoomed(hwnd));
    HandleMascotCommand(mascot, IDM_MAXIMIZETARGET);
    EXPECT_FALSE(IsZoomed(hwnd));

    HandleMascotCommand(mascot, IDM_MINIMIZETARGET);
    EXPECT_TRUE(IsIconic(hwnd));
    reposition(mascot);
    EXPECT_NE(Program().TargetWindow, target);
}

}  // namespace
