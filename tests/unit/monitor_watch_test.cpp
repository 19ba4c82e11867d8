// The monitors as the mascot keeps them: read when the system says they changed, never
// on a pass, and a change followed at once.
#include "tracking/monitor_watch.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/mascot_scene.h"
#include "tracking/target_selection.h"
#include "tracking/tracking_values.h"

namespace {

using mascot_scene::MascotScene;

// A primary of 1024 x 768 with its task bar, and a second one to its right.
const fake::Monitor kPrimary{{0, 0, 1024, 768}, {0, 0, 1024, 738}, 96};
const fake::Monitor kSecond{{1024, 0, 2048, 768}, {1024, 0, 2048, 738}, 96};

class MonitorWatchTest : public MascotScene {
protected:
    void SetUp() override {
        MascotScene::SetUp();
        fake::SetMonitors({kPrimary, kSecond});
        ShowBuiltIn();
    }
    // Where the character's box lies on the screen.
    Rect ShownBox() const {
        const Rect window = RectOf(mascot);
        const Rect& b = FirstMascot().Character->BoundingBox;
        return Rect{window.left + b.left, window.top + b.top, window.left + b.right,
                    window.top + b.bottom};
    }
    // Placed freely, as the user drags it, with its box at (x, y).
    void DragTo(int32_t x, int32_t y) {
        FirstMascot().Modes.FreeMode = true;
        const Rect& b = FirstMascot().Character->BoundingBox;
        platform::PlaceWindow(mascot, platform::kInsertTopmost, x - b.left, y - b.top, 0, 0,
                              platform::swp::NoSize | platform::swp::NoZOrder);
    }
};

// Perched on a target on the second monitor, as the placement's first example there.
constexpr Point kOnSecond{1491, 31};

TEST_F(MonitorWatchTest, APassAsksNothingAboutMonitorsAndANoticeIsFollowedAtOnce) {
    const platform::Window target = AddWindow("Target", {1500, 100, 2000, 400});
    fake::SetForeground(target);
    fake::WindowCalls() = {};
    for (int pass = 0; pass < 5; ++pass) reposition(mascot);
    EXPECT_EQ(Origin(mascot), kOnSecond);
    EXPECT_EQ(fake::WindowCalls().monitors, 0) << "the kept monitors serve every pass";

    struct Case {
        const char* what;
        std::vector<fake::Monitor> monitors;
        Point mascot;
    };
    const Case cases[] = {
        // The target now lies off every monitor, nearest the primary: the mascot is kept
        // inside the primary's right edge.
        {"the second monitor unplugged", {kPrimary}, {949, 31}},
        {"plugged in again", {kPrimary, kSecond}, kOnSecond},
        // The second one now lies lower: the target's top is above it, so the character
        // loops to the target's bottom edge.
        {"the second one set 200 pixels lower",
         {kPrimary, {{1024, 200, 2048, 968}, {1024, 200, 2048, 938}, 96}}, {1491, 324}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake::WindowCalls() = {};
        fake::SetMonitors(c.monitors);  // no tick: the notice alone moves the mascot
        EXPECT_EQ(Origin(mascot), c.mascot);
        EXPECT_EQ(fake::WindowCalls().monitors, 1);
    }
}

// A new work area (the task bar grown, moved or hidden) comes as a setting change.
TEST_F(MonitorWatchTest, ANewWorkAreaIsFollowedAtOnce) {
    reposition(mascot);
    ASSERT_EQ(Origin(mascot), (Point{-5, 664})) << "home: bottom-left of the primary's work area";
    fake::SetWorkArea({0, 0, 1024, 700});
    EXPECT_EQ(Origin(mascot), (Point{-5, 626}));
    fake::SetWorkArea({0, 40, 1024, 768});
    EXPECT_EQ(Origin(mascot), (Point{-5, 694}));
}

// A freely placed mascot goes nowhere by itself; on a monitor that is gone, or under a
// task bar that grew, it is brought back onto the nearest work area, and only then.
TEST_F(MonitorWatchTest, AFreelyPlacedMascotOffTheMonitorsComesBack) {
    DragTo(1800, 300);
    const Rect before = ShownBox();
    reposition(mascot);
    ASSERT_EQ(ShownBox(), before);

    fake::SetMonitors({kPrimary});
    const Rect back = ShownBox();
    EXPECT_EQ(back.right, 1024) << "inside the primary's right edge";
    EXPECT_EQ(back.top, before.top);

    DragTo(500, 600);
    fake::SetMonitors({kPrimary, kSecond});
    EXPECT_EQ(ShownBox().top, 600) << "still on a work area: left where the user put it";
    fake::SetWorkArea({0, 0, 1024, 650});
    EXPECT_EQ(ShownBox().bottom, 650) << "the task bar grew over it";
    EXPECT_EQ(ShownBox().left, 500);

    // Across the two monitors' edge it lies on work areas all the same.
    DragTo(1000, 300);
    const Rect across = ShownBox();
    fake::SetWorkArea({0, 0, 1024, 700});
    EXPECT_EQ(ShownBox(), across);
}

// Coming onto a monitor of another DPI the window hears of it first, maybe inside a
// move of a pass: the monitors are read again there, and nothing else moves.
TEST_F(MonitorWatchTest, ADpiChangeHasTheMonitorsReadAgainWithoutAPass) {
    fake::SetMonitors({kPrimary, {kSecond.rect, kSecond.workArea, 192}});
    const platform::Window target = AddWindow("Target", {1500, 100, 2000, 400});
    fake::SetForeground(target);
    fake::WindowCalls() = {};
    ASSERT_TRUE(fake::SendDpiChanged(mascot));
    EXPECT_EQ(fake::WindowCalls().monitors, 1);
    EXPECT_EQ(Tracking().Monitors.monitors[1].dpi, 192u);
    EXPECT_EQ(FirstMascot().TargetWindow, platform::Window{}) << "no pass ran";
}

}  // namespace
