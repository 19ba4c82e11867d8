// Where the system reports other programs' window changes as they happen, the mascot
// follows at once instead of at the next tick. (Wine delivers no such events across
// programs, so there the timer alone follows: the end-to-end runs show that path.)
#include "tracking/window_events.h"

#include <gtest/gtest.h>

#include "app/mascot_window.h"
#include "support/mascot_scene.h"
#include "tracking/tracking_values.h"

namespace {

using mascot_scene::MascotScene;
using platform::WindowEvent;

TEST(WindowEvents, ThoseThatCanMoveTheMascotCallForAPass) {
    const platform::Window target{42};
    const platform::Window other{43};
    struct Case {
        WindowEvent event;
        platform::Window window;
        platform::Window target;
        bool pass;
    };
    const Case cases[] = {
        {WindowEvent::ForegroundChanged, other, target, true},
        {WindowEvent::ForegroundChanged, other, platform::Window{}, true},
        {WindowEvent::MovedOrSized, target, target, true},
        {WindowEvent::MinimizeStarted, target, target, true},
        {WindowEvent::MinimizeEnded, target, target, true},
        {WindowEvent::Destroyed, target, target, true},
        {WindowEvent::MovedOrSized, other, target, false},
        {WindowEvent::Destroyed, other, target, false},
        {WindowEvent::MovedOrSized, other, platform::Window{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.event));
        EXPECT_EQ(EventCallsForPass(c.event, c.window, c.target), c.pass);
    }
}

class WindowEventsScene : public MascotScene {
protected:
    void SetUp() override {
        MascotScene::SetUp();
        Program().Mascots.Add(mascot);
        StartFollowingWindowEvents();
    }
};

TEST_F(WindowEventsScene, AMoveOfTheTargetIsFollowedBeforeTheNextTick) {
    ShowBuiltIn();
    const platform::Window target = AddWindow();
    fake::SetForeground(target);
    ASSERT_TRUE(fake::RaiseWindowEvent(WindowEvent::ForegroundChanged, target));
    ASSERT_EQ(Origin(mascot), (Point{91, 31}));

    platform::PlaceWindow(target, platform::Window{}, 200, 150, 0, 0,
                          platform::swp::NoSize | platform::swp::NoZOrder | platform::swp::NoActivate);
    fake::RaiseWindowEvent(WindowEvent::MovedOrSized, target);
    EXPECT_EQ(Origin(mascot), (Point{191, 81}));

    // Another window's move cannot change anything: no pass.
    const platform::Window other = AddWindow("Other", {700, 500, 900, 700});
    fake::WindowCalls() = {};
    fake::RaiseWindowEvent(WindowEvent::MovedOrSized, other);
    EXPECT_EQ(fake::WindowCalls().style, 0);
}

TEST_F(WindowEventsScene, NoPassStartsInsideAPassAndTheWatchEndsWithTheProgram) {
    ShowBuiltIn();
    const platform::Window target = AddWindow();
    fake::SetForeground(target);
    Tracking().PassRunning = true;
    fake::RaiseWindowEvent(WindowEvent::ForegroundChanged, target);
    EXPECT_NE(Origin(mascot), (Point{91, 31})) << "a pass ran inside a pass";
    Tracking().PassRunning = false;

    StopFollowingWindowEvents();
    EXPECT_FALSE(fake::RaiseWindowEvent(WindowEvent::ForegroundChanged, target)) << "still watching";
}

}  // namespace
