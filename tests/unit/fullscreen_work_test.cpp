// Fullscreen work in front hides the mascot until it ends, and never touches the
// user's own hidden mode.
#include "tracking/fullscreen_work.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_refusals.h"
#include "support/mascot_scene.h"
#include "tracking/tracking_values.h"

namespace {

using mascot_scene::MascotScene;
namespace style = platform::style;

constexpr Rect kMonitor{0, 0, 1920, 1080};

TEST(FullscreenWork, IsACaptionlessVisibleWindowCoveringItsMonitor) {
    struct Case {
        const char* name;
        FrontWindowFacts front;
        bool fullscreen;
    };
    const uint32_t popup = style::Visible | style::Popup;
    const Case cases[] = {
        {"a popup covering the monitor", {true, false, false, popup, kMonitor, kMonitor}, true},
        {"reaching past every edge", {true, false, false, popup, {-8, -8, 1928, 1088}, kMonitor}, true},
        {"a window with a caption", {true, false, false, popup | style::Caption, kMonitor, kMonitor}, false},
        {"a border alone is no caption", {true, false, false, popup | style::Border, kMonitor, kMonitor}, true},
        {"one pixel short", {true, false, false, popup, {0, 0, 1920, 1079}, kMonitor}, false},
        {"invisible", {true, false, false, style::Popup, kMonitor, kMonitor}, false},
        {"one of ours", {true, true, false, popup, kMonitor, kMonitor}, false},
        {"the desktop's background", {true, false, true, popup, kMonitor, kMonitor}, false},
        {"no window in front", {false, false, false, popup, kMonitor, kMonitor}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsFullscreenWork(c.front), c.fullscreen);
    }
}

class FullscreenWorkScene : public MascotScene {
protected:
    void Tick() { ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId)); }
    // The system's own report is asked for on one tick in a few; a second is plenty.
    void TickWhile(bool shown) {
        for (int tick = 0; tick < 100 && Shown() == shown; ++tick) Tick();
    }
    bool Shown() const { return fake::IsWindowVisible(mascot); }
};

TEST_F(FullscreenWorkScene, HidesTheMascotWhileItLastsAndShowsItAfter) {
    ShowBuiltIn();
    platform::ShowWindowAs(mascot, platform::show::Show);
    const platform::Window document = AddWindow();
    fake::SetForeground(document);
    Tick();
    ASSERT_TRUE(Shown());

    const platform::Window game =
        fake::AddForeignWindow({"Game", style::Visible | style::Popup, 0, {0, 0, 1920, 1080}});
    fake::SetForeground(game);
    Tick();
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(FirstMascot().Modes.HiddenMode);
    EXPECT_EQ(fake::ActiveTimers().size(), 1u) << "the heartbeat goes on";
    // A character switch shows the window again (without activating it); the next tick
    // puts it away once more.
    platform::PlaceWindow(mascot, platform::kInsertTopmost, 0, 0, 0, 0,
                          platform::swp::NoMove | platform::swp::NoSize | platform::swp::NoActivate |
                              platform::swp::ShowWindow);
    ASSERT_TRUE(Shown());
    Tick();
    EXPECT_FALSE(Shown());

    fake::SetForeground(document);
    Tick();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(platform::ForegroundWindow(), document) << "shown without taking the foreground";

    // The system's own report counts too, whatever window is in front.
    fake::SystemFullscreenState() = true;
    TickWhile(true);
    EXPECT_FALSE(Shown());
    fake::SystemFullscreenState() = false;
    TickWhile(false);
    EXPECT_TRUE(Shown());
}

TEST_F(FullscreenWorkScene, AMascotTheUserHidMeanwhileStaysHidden) {
    ShowBuiltIn();
    platform::ShowWindowAs(mascot, platform::show::Show);
    const platform::Window game =
        fake::AddForeignWindow({"Game", style::Visible | style::Popup, 0, {0, 0, 1920, 1080}});
    fake::SetForeground(game);
    Tick();
    ASSERT_FALSE(Shown());
    FirstMascot().Modes.HiddenMode = true;
    fake::SetForeground(AddWindow());
    Tick();
    EXPECT_FALSE(Shown());
}

TEST_F(FullscreenWorkScene, TheDesktopsBackgroundInFrontIsNoFullscreenWork) {
    ShowBuiltIn();
    platform::ShowWindowAs(mascot, platform::show::Show);
    for (const char* className : {"Progman", "WorkerW"}) {
        SCOPED_TRACE(className);
        const platform::Window background = fake::AddForeignWindow(
            {"", style::Visible | style::Popup, 0, {0, 0, 1920, 1080}, className});
        fake::SetForeground(background);
        Tick();
        EXPECT_TRUE(Shown());
    }
}

// When the system cannot tell the window in front's place, that window is not taken
// for fullscreen work and the mascot stays (its monitor comes from the kept list, which
// needs no call); one whose class cannot be read
// is judged as any other window, so a captionless one covering its monitor puts the
// mascot away.
TEST_F(FullscreenWorkScene, AFrontWindowTheSystemCannotDescribeIsJudgedByWhatItTells) {
    struct Case {
        const char* name;
        fake::Call call;
        const char* className;
        bool shown;
    };
    const Case cases[] = {
        {"the window's place", fake::Call::ReadWindowRect, "Game", true},
        {"the class of a desktop-sized window", fake::Call::ReadWindowClass, "Progman", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ShowBuiltIn();
        platform::ShowWindowAs(mascot, platform::show::Show);
        const platform::Window front = fake::AddForeignWindow(
            {"", style::Visible | style::Popup, 0, {0, 0, 1920, 1080}, c.className});
        fake::SetForeground(front);
        fake::RefuseCall(c.call);
        Tick();
        EXPECT_EQ(fake::RefusedCount(c.call), 1);
        fake::ClearRefusals();
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(FirstMascot().HiddenForFullscreen, !c.shown);
    }
}

}  // namespace
