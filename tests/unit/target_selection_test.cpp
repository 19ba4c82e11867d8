#include "tracking/target_selection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/texts.h"
#include "support/mascot_scene.h"
#include "support/refusal_sweep.h"
#include "tracking/tracking_values.h"

namespace {

using mascot_scene::MascotScene;
namespace style = platform::style;
namespace exstyle = platform::exstyle;

constexpr uint32_t kOrdinary = style::Visible | style::OverlappedWindow;

// The built-in character on target (100, 100)-(600, 400): left side, top edge.
constexpr Point kOnTarget{91, 31};
// Its home corner, bottom-left of the work area.
constexpr Point kHome{-5, 664};

using TargetSelectionTest = MascotScene;

TEST_F(TargetSelectionTest, EligibilityByStyleAndTitle) {
    struct Case {
        const char* name;
        const char* title;
        uint32_t style;
        uint32_t exStyle;
        bool eligible;
    };
    const Case cases[] = {
        {"ordinary window", "Document", kOrdinary, 0, true},
        {"topmost window", "Document", kOrdinary, exstyle::Topmost, true},
        {"border only", "Document", style::Visible | style::Border, 0, true},
        {"dialog frame only", "Document", style::Visible | style::DlgFrame, 0, true},
        {"neither border nor dialog frame", "Document", style::Visible | style::Popup, 0, false},
        {"empty title", "", kOrdinary, 0, false},
        {"tool window", "Document", kOrdinary, exstyle::ToolWindow, false},
        {"minimized", "Document", kOrdinary | style::Minimize, 0, false},
        {"invisible", "Document", style::OverlappedWindow, 0, false},
        {"child", "Document", kOrdinary | style::Child, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsEligibleTarget(AddWindow(c.title, {0, 0, 10, 10}, c.style, c.exStyle)),
                  c.eligible);
    }
}

TEST_F(TargetSelectionTest, EligibilityOfTheProgramsOwnAndDeadWindows) {
    EXPECT_FALSE(IsEligibleTarget(platform::Window{}));
    EXPECT_FALSE(IsEligibleTarget(mascot));
    EXPECT_FALSE(IsEligibleTarget(controller));

    const platform::Window gone = AddWindow();
    ASSERT_TRUE(platform::DestroyWindowOf(gone));
    EXPECT_FALSE(IsEligibleTarget(gone));

    // The two dialogs qualify by their looks but are never the target while open.
    const platform::Window dialog = AddWindow("Dialog");
    for (platform::Window* slot : {&Program().AboutDialog, &Program().SettingsDialog}) {
        *slot = dialog;
        EXPECT_FALSE(IsEligibleTarget(dialog));
        *slot = platform::Window{};
        EXPECT_TRUE(IsEligibleTarget(dialog));
    }
}

TEST_F(TargetSelectionTest, QualifyingForegroundWindowIsTheTarget) {
    ShowBuiltIn();
    const platform::Window previous = AddWindow("Previous", {300, 300, 700, 600});
    const platform::Window foreground = AddWindow("Foreground");
    FirstMascot().TargetWindow = previous;
    fake::SetForeground(foreground);

    reposition(mascot);

    EXPECT_EQ(FirstMascot().TargetWindow, foreground);
    EXPECT_EQ(Origin(mascot), kOnTarget);
}

TEST_F(TargetSelectionTest, ForegroundThatDoesNotQualifyKeepsThePreviousTarget) {
    ShowBuiltIn();
    const platform::Window target = AddWindow();
    // A higher qualifying window, which the walk would pick.
    AddWindow("Above", {300, 300, 700, 600});
    fake::SetForeground(target);
    reposition(mascot);
    ASSERT_EQ(FirstMascot().TargetWindow, target);

    for (const platform::Window other :
         {AddWindow("Tool", {0, 0, 10, 10}, kOrdinary, exstyle::ToolWindow),
          AddWindow("", {0, 0, 10, 10}), mascot, platform::Window{}}) {
        fake::SetForeground(other);
        reposition(mascot);
        EXPECT_EQ(FirstMascot().TargetWindow, target);
        EXPECT_EQ(Origin(mascot), kOnTarget);
    }
}

TEST_F(TargetSelectionTest, WithoutForegroundOrPreviousTheHighestQualifyingWindowBelowTheTop) {
    ShowBuiltIn();
    // Top of the z-order is the mascot; below it, highest first: tool, high, low.
    AddWindow("Low", {300, 300, 700, 600});
    const platform::Window high = AddWindow("High");
    AddWindow("Tool", {0, 0, 10, 10}, kOrdinary, exstyle::ToolWindow);
    ASSERT_EQ(Depth(mascot), 0);

    reposition(mascot);

    EXPECT_EQ(FirstMascot().TargetWindow, high);
    EXPECT_EQ(Origin(mascot), kOnTarget);
}

TEST_F(TargetSelectionTest, TopWindowIsNeverExaminedByTheWalk) {
    ShowBuiltIn();
    // The only qualifying window lies at the very top, above the mascot.
    const platform::Window top = AddTopmost();
    ASSERT_EQ(Depth(top), 0);

    reposition(mascot);
    EXPECT_TRUE(platform::IsNone(FirstMascot().TargetWindow));
    EXPECT_EQ(Origin(mascot), kHome);

    // As the foreground window it is found without the walk.
    fake::SetForeground(top);
    reposition(mascot);
    EXPECT_EQ(FirstMascot().TargetWindow, top);
}

TEST_F(TargetSelectionTest, MinimizedTargetGivesWayOnTheNextPass) {
    ShowBuiltIn();
    const platform::Window other = AddWindow("Other", {200, 200, 700, 500});
    const platform::Window target = AddWindow();
    fake::SetForeground(target);
    reposition(mascot);
    ASSERT_EQ(FirstMascot().TargetWindow, target);

    platform::ShowWindowAs(target, platform::show::Minimize);
    reposition(mascot);
    EXPECT_EQ(FirstMascot().TargetWindow, other);

    platform::ShowWindowAs(other, platform::show::Minimize);
    reposition(mascot);
    EXPECT_TRUE(platform::IsNone(FirstMascot().TargetWindow));
    EXPECT_EQ(Origin(mascot), kHome);
}

TEST_F(TargetSelectionTest, TargetsBoxesAreNotedAndClearedWithoutTarget) {
    ShowBuiltIn();
    const platform::Window target =
        AddWindow("Document", {100, 100, 600, 400},
                  style::Visible | style::Caption | style::SysMenu | style::MinimizeBox);
    fake::SetForeground(target);
    reposition(mascot);
    EXPECT_TRUE(FirstMascot().TargetCanMinimize);
    EXPECT_FALSE(FirstMascot().TargetCanMaximize);

    platform::DestroyWindowOf(target);
    reposition(mascot);
    EXPECT_TRUE(platform::IsNone(FirstMascot().TargetWindow));
    EXPECT_FALSE(FirstMascot().TargetCanMinimize);
    EXPECT_FALSE(FirstMascot().TargetCanMaximize);
}

// --- The mascot's place in the z-order ------------------------------------------------

TEST_F(TargetSelectionTest, MascotAsTopWindowIsRaisedEveryPass) {
    ShowBuiltIn();
    // Visible, so that a move that activated it would take the foreground.
    platform::ShowWindowAs(mascot, platform::show::Show);
    const platform::Window target = AddWindow();
    fake::SetForeground(target);
    // Out of the topmost band but still the top window: the walk never meets it.
    DropMascotTopmost();
    ASSERT_EQ(Depth(mascot), 0);

    reposition(mascot);

    EXPECT_TRUE(MascotTopmost());
    EXPECT_EQ(Depth(mascot), 0);
    EXPECT_EQ(FirstMascot().TargetWindow, target);
    // Raised but never activated: the user keeps working in the target.
    EXPECT_EQ(platform::ForegroundWindow(), target);
}

TEST_F(TargetSelectionTest, ForegroundOnTopWithMascotFurtherDownKeepsTheMascotBelowIt) {
    ShowBuiltIn();
    platform::ShowWindowAs(mascot, platform::show::Show);
    const platform::Window foreground = AddTopmost("Foreground");
    fake::SetForeground(foreground);
    ASSERT_EQ(Depth(mascot), 1);

    reposition(mascot);

    EXPECT_EQ(FirstMascot().TargetWindow, foreground);
    EXPECT_EQ(Depth(mascot), 1);
    EXPECT_EQ(platform::ForegroundWindow(), foreground);
}

TEST_F(TargetSelectionTest, AnotherTopmostAboveTheMascotStaysAboveItWhenTheTargetIsBelow) {
    ShowBuiltIn();
    const platform::Window target = AddWindow();
    fake::SetForeground(target);
    AddTopmost("Other", exstyle::Topmost | exstyle::ToolWindow);
    AddTopmost("Top", exstyle::Topmost | exstyle::ToolWindow);
    ASSERT_EQ(Depth(mascot), 2);

    reposition(mascot);

    EXPECT_EQ(FirstMascot().TargetWindow, target);
    EXPECT_EQ(Depth(mascot), 2);
    EXPECT_EQ(Origin(mascot), kOnTarget);
}

TEST_F(TargetSelectionTest, TargetAboveTheMascotBelowTheTopRaisesTheMascot) {
    ShowBuiltIn();
    const platform::Window target = AddTopmost("Target");
    AddTopmost("Top", exstyle::Topmost | exstyle::ToolWindow);
    fake::SetForeground(target);
    ASSERT_EQ(Depth(mascot), 2);

    reposition(mascot);

    EXPECT_EQ(FirstMascot().TargetWindow, target);
    EXPECT_EQ(Depth(mascot), 0);
}

// The z-order is left unread while the target lies outside the topmost band; a target
// made topmost and put above the mascot is seen by the next pass all the same.
TEST_F(TargetSelectionTest, ATargetMadeTopmostAboveTheMascotRaisesItOnTheNextPass) {
    ShowBuiltIn();
    const platform::Window target = AddWindow();
    fake::SetForeground(target);
    reposition(mascot);
    ASSERT_EQ(Depth(mascot), 0);

    platform::PlaceWindow(target, platform::kInsertTopmost, 0, 0, 0, 0,
                          platform::swp::NoMove | platform::swp::NoSize | platform::swp::NoActivate);
    // Below the top window, which the walk never examines.
    AddTopmost("Top", exstyle::Topmost | exstyle::ToolWindow);
    ASSERT_EQ(Depth(target), 1);
    ASSERT_EQ(Depth(mascot), 2);

    reposition(mascot);

    EXPECT_EQ(FirstMascot().TargetWindow, target);
    EXPECT_EQ(Depth(mascot), 0);
    EXPECT_TRUE(MascotTopmost());
}

TEST_F(TargetSelectionTest, PreviousTargetAndHighestWindowDecideTheOrderTheSameWay) {
    ShowBuiltIn();
    // Below the mascot: the highest qualifying window; the mascot keeps its place.
    const platform::Window below = AddWindow("Below");
    AddTopmost("Top", exstyle::Topmost | exstyle::ToolWindow);
    reposition(mascot);
    EXPECT_EQ(FirstMascot().TargetWindow, below);
    EXPECT_EQ(Depth(mascot), 1);

    // A previous target above the mascot raises it.
    const platform::Window previous = AddTopmost("Previous");
    AddTopmost("Top", exstyle::Topmost | exstyle::ToolWindow);
    FirstMascot().TargetWindow = previous;
    ASSERT_EQ(Depth(mascot), 3);
    reposition(mascot);
    EXPECT_EQ(FirstMascot().TargetWindow, previous);
    EXPECT_EQ(Depth(mascot), 0);
}

// --- Placement and its limits --------------------------------------------------------

TEST_F(TargetSelectionTest, HomeModeAndFreePlacement) {
    ShowBuiltIn();
    const platform::Window target = AddWindow();
    fake::SetForeground(target);

    FirstMascot().Modes.HomeMode = true;
    reposition(mascot);
    EXPECT_EQ(FirstMascot().TargetWindow, target);
    EXPECT_EQ(Origin(mascot), kHome);

    // Free placement leaves the window where the user put it, but still raises it.
    FirstMascot().Modes.HomeMode = false;
    FirstMascot().Modes.FreeMode = true;
    platform::PlaceWindow(mascot, platform::kInsertTopmost, 500, 60, 0, 0,
                          platform::swp::NoSize | platform::swp::NoZOrder);
    DropMascotTopmost();
    reposition(mascot);
    EXPECT_EQ(Origin(mascot), (Point{500, 60}));
    EXPECT_TRUE(MascotTopmost());
    EXPECT_EQ(RectOf(mascot).Width(), FirstMascot().Character->BoundingBox.right);

    // A character that may not be placed freely follows its target in free mode.
    FirstMascot().Character->FreeAllowed = 0;
    reposition(mascot);
    EXPECT_EQ(Origin(mascot), kOnTarget);
}

TEST_F(TargetSelectionTest, WithoutCharacterEveryPassReportsAndNothingMoves) {
    const platform::Window stale = AddWindow("Stale");
    FirstMascot().TargetWindow = stale;
    FirstMascot().TargetCanMinimize = true;
    fake::SetForeground(AddWindow());
    platform::ShowWindowAs(stale, platform::show::Minimize);
    const Rect before = RectOf(mascot);

    // Each tick's pass shows its box; the timer is stopped while the box is open.
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));

    // The report's own default caption, the same for both.
    ASSERT_EQ(fake::MessageBoxes().size(), 2u);
    for (const fake::MessageBoxRecord& box : fake::MessageBoxes()) {
        EXPECT_EQ(box.text, texts::kMascotDataSelectFailed);
        EXPECT_EQ(box.caption, fake::MessageBoxes().front().caption);
    }
    // The stale target is dropped, the chosen one not stored.
    EXPECT_TRUE(platform::IsNone(FirstMascot().TargetWindow));
    EXPECT_TRUE(FirstMascot().TargetCanMinimize);
    EXPECT_EQ(RectOf(mascot), before);
}

}  // namespace

namespace {

// On a still desktop a pass reads what it must and moves nothing; every change of the
// target's place, title or the foreground is still seen by the next pass.
TEST_F(TargetSelectionTest, APassOnAStillDesktopMovesNothingYetSeesEveryChange) {
    ShowBuiltIn();
    const platform::Window target = AddWindow();
    fake::SetForeground(target);
    reposition(mascot);
    ASSERT_EQ(Origin(mascot), kOnTarget);

    for (int pass = 0; pass < 2; ++pass) {
        fake::WindowCalls() = {};
        const int32_t topReads = fake::CallCount(fake::Call::TopChildWindow);
        reposition(mascot);
        EXPECT_EQ(fake::WindowCalls().place, 0) << "pass " << pass;
        // A topmost mascot lies above a target outside the topmost band: the z-order
        // is not read at all.
        EXPECT_EQ(fake::CallCount(fake::Call::TopChildWindow), topReads) << "pass " << pass;
        EXPECT_EQ(fake::WindowCalls().below, 0) << "pass " << pass;
        EXPECT_EQ(Origin(mascot), kOnTarget);
    }

    platform::PlaceWindow(target, platform::Window{}, 200, 150, 0, 0,
                          platform::swp::NoSize | platform::swp::NoZOrder | platform::swp::NoActivate);
    fake::WindowCalls() = {};
    reposition(mascot);
    EXPECT_EQ(fake::WindowCalls().place, 1);
    EXPECT_EQ(Origin(mascot), (Point{kOnTarget.x + 100, kOnTarget.y + 50}));

    // A title that empties makes the target no target: the mascot goes home.
    platform::WriteWindowTitle(target, "");
    reposition(mascot);
    EXPECT_EQ(Origin(mascot), kHome);
    EXPECT_EQ(FirstMascot().TargetWindow, platform::Window{});
}

TEST_F(TargetSelectionTest, APassJudgesEachWindowOnceAndWalksNoFurtherThanItMust) {
    ShowBuiltIn();
    const platform::Window highest = AddWindow("Highest");
    std::vector<platform::Window> tools;
    for (int i = 0; i < 3; ++i) tools.push_back(AddWindow("Tool", {0, 0, 50, 50}, kOrdinary, exstyle::ToolWindow));
    for (int i = 0; i < 20; ++i) AddWindow("Below", {0, 0, 50, 50});
    // The twenty lie below the tools only once the tools are raised above them.
    for (platform::Window tool : tools) {
        platform::PlaceWindow(tool, platform::Window{}, 0, 0, 0, 0,
                              platform::swp::NoMove | platform::swp::NoSize | platform::swp::NoActivate);
    }
    platform::PlaceWindow(highest, tools.front(), 0, 0, 0, 0,
                          platform::swp::NoMove | platform::swp::NoSize | platform::swp::NoActivate);
    // A tool window in front: judged once before the walk, and not again in it.
    fake::SetForeground(tools[1]);
    ASSERT_EQ(Depth(mascot), 0);

    fake::WindowCalls() = {};
    reposition(mascot);

    EXPECT_EQ(FirstMascot().TargetWindow, highest);
    const fake::WindowCallCounts calls = fake::WindowCalls();
    EXPECT_EQ(calls.style, 4) << "three tool windows and the highest, each once";
    EXPECT_EQ(calls.title, 1) << "only a window that passes the style tests has its title read";
    EXPECT_LE(calls.below, 4) << "the walk ends at the first qualifying window";
}

// The mascot at the top of the z-order is where every pass leaves it; from there it lies
// above any target, so a pass needs no walk, however many windows lie between, and the
// z-order comes out the same.
TEST_F(TargetSelectionTest, WithTheMascotOnTopAPassDoesNotWalk) {
    ShowBuiltIn();
    const platform::Window target = AddWindow();
    // Windows between the mascot and the target: hidden ones, as every program has.
    for (int i = 0; i < 5; ++i) AddWindow("Hidden", {0, 0, 10, 10}, style::OverlappedWindow);
    const platform::Window tool = AddWindow("Tool", {0, 0, 10, 10}, kOrdinary, exstyle::ToolWindow);
    fake::SetForeground(target);
    reposition(mascot);
    ASSERT_EQ(Depth(mascot), 0);

    struct Case {
        const char* name;
        platform::Window foreground;
    };
    const Case cases[] = {
        {"the foreground window is the target", target},
        {"the previous target is kept under a tool window in front", tool},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::SetForeground(c.foreground);
        fake::WindowCalls() = {};
        reposition(mascot);
        EXPECT_EQ(FirstMascot().TargetWindow, target);
        EXPECT_EQ(fake::WindowCalls().below, 0);
        EXPECT_EQ(fake::WindowCalls().place, 0);
        EXPECT_EQ(Depth(mascot), 0);
        EXPECT_TRUE(MascotTopmost());
        EXPECT_EQ(Origin(mascot), kOnTarget);
    }
}

}  // namespace

namespace {

// Where the window manager says a window's visible frame lies inside its rectangle
// (invisible resize borders), the mascot perches on what the user sees; without that
// it perches on the rectangle.
TEST_F(TargetSelectionTest, TheMascotPerchesOnTheVisibleFrame) {
    ShowBuiltIn();
    const platform::Window target = AddWindow();
    fake::SetForeground(target);
    reposition(mascot);
    EXPECT_EQ(Origin(mascot), kOnTarget);

    fake::SetFrameInsets(target, {7, 0, 7, 7});
    reposition(mascot);
    EXPECT_EQ(Origin(mascot), (Point{kOnTarget.x + 7, kOnTarget.y}));
}

}  // namespace

namespace {

// Several monitors: perched on a target, the mascot keeps to the work area of the
// monitor that holds the target (the one it overlaps most); at home it sits on the
// primary monitor.
TEST_F(TargetSelectionTest, OnSeveralMonitorsTheTargetsMonitorKeepsTheMascot) {
    fake::SetMonitors({{{0, 0, 1024, 768}, {0, 0, 1024, 738}},
                       {{1024, 0, 2048, 768}, {1024, 0, 2048, 738}},
                       {{-1280, -200, 0, 824}, {-1280, -200, 0, 794}}});
    ShowBuiltIn();
    struct Case {
        const char* name;
        Rect target;
        Point mascot;
    };
    const Case cases[] = {
        // The same place as on a single monitor: the offsets from the target.
        {"on the second monitor", {1500, 100, 2000, 400}, {1491, 31}},
        // The primary's work area would push it right of x 0 and loop it to the bottom.
        {"on a monitor at negative coordinates", {-1000, -100, -500, 300}, {-1009, -169}},
        // Mostly on the second monitor: kept inside the second one's left edge.
        {"spanning two monitors", {900, 100, 1900, 400}, {1019, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::Window target = AddWindow("Target", c.target);
        fake::SetForeground(target);
        reposition(mascot);
        EXPECT_EQ(Origin(mascot), c.mascot);
        platform::DestroyWindowOf(target);
    }
    fake::SetForeground(platform::Window{});
    reposition(mascot);
    EXPECT_EQ(Origin(mascot), kHome) << "home is on the primary monitor";
}

// Each call of a pass refused in turn: the mascot perches on the window the user works
// in, or stays where it was, or (when no window could be found) sits at home; nothing
// else. A read of the target that fails never sends it to a place computed from nothing.
TEST_F(TargetSelectionTest, EachRefusedCallOfAPassPerchesStaysOrGoesHome) {
    const Point before{300, 300};
    const auto arrange = [&] {
        TearDown();
        SetUp();
        ShowBuiltIn();
        fake::SetForeground(AddWindow("Document", {100, 100, 600, 400}));
        platform::PlaceWindow(mascot, platform::kInsertTopmost, before.x, before.y, 0, 0,
                              platform::swp::NoSize | platform::swp::NoZOrder);
    };
    const int32_t refused = refusal_sweep::Sweep(arrange, [&] { reposition(mascot); }, [&](const refusal_sweep::Refused& r) {
        const Point now = Origin(mascot);
        EXPECT_TRUE(now == kOnTarget || now == before || now == kHome)
            << now.x << "," << now.y;
        if (!r.happened) {
            EXPECT_EQ(now, kOnTarget);
        }
        if (r.call == fake::Call::ReadVisibleFrame) {
            EXPECT_EQ(now, before) << "stays put";
        }
        EXPECT_TRUE(fake::MessageBoxes().empty());
    });
    EXPECT_GT(refused, 5);
}

}  // namespace
