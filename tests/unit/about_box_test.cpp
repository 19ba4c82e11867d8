#include "app/about_box.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/app_values.h"
#include "common/resource_ids.h"
#include "platform/fake/fake_refusals.h"
#include "platform/message_words.h"
#include "support/mascot_scene.h"
#include "support/refusal_sweep.h"

namespace {

using mascot_scene::MascotScene;
namespace msg = platform::msg;

TEST(DialogCentring, WithinTheAreaTowardZero) {
    EXPECT_EQ(CentredOrigin({0, 0, 275, 155}, {0, 0, 1920, 1080}), (Point{822, 462}));
    // A monitor left of and below the primary: its corner counts.
    EXPECT_EQ(CentredOrigin({7, 9, 282, 164}, {-1920, 100, 0, 1180}), (Point{-1098, 562}));
    // Larger than the area: a negative half, cut toward zero.
    EXPECT_EQ(CentredOrigin({0, 0, 301, 101}, {0, 0, 100, 100}), (Point{-100, 0}));
}

class AboutBoxTest : public MascotScene {
protected:
    platform::Window Open() {
        const platform::Window dialog =
            platform::CreateDialogFrom(App().Instance, IDD_ABOUT, {}, &AboutDialogProcedure, 0);
        EXPECT_FALSE(platform::IsNone(dialog));
        return dialog;
    }
};

TEST_F(AboutBoxTest, OpensCentredAndShown) {
    fake::SetDesktopRect({0, 0, 1600, 900});
    const platform::Window dialog = Open();
    EXPECT_EQ(Program().AboutDialog, dialog);
    EXPECT_TRUE(fake::IsWindowVisible(dialog));
    const Rect rect = RectOf(dialog);
    EXPECT_EQ(rect.left, (1600 - rect.Width()) / 2);
    EXPECT_EQ(rect.top, (900 - rect.Height()) / 2);
}

TEST_F(AboutBoxTest, OkCancelAndCloseEndItOtherCommandsDoNot) {
    platform::Window dialog = Open();
    EXPECT_EQ(platform::SendToWindow(dialog, msg::Command, 3, 0), 0);
    EXPECT_TRUE(platform::IsLiveWindow(dialog));
    EXPECT_NE(platform::SendToWindow(dialog, msg::Command, platform::kIdOk, 0), 0);
    EXPECT_FALSE(platform::IsLiveWindow(dialog));
    EXPECT_TRUE(platform::IsNone(Program().AboutDialog));

    // OK by its id alone, whatever the notification code.
    dialog = Open();
    EXPECT_NE(platform::SendToWindow(dialog, msg::Command, platform::MakeWords(platform::kIdOk, 1), 0), 0);
    EXPECT_FALSE(platform::IsLiveWindow(dialog));

    // Cancel is what Esc gives: the box has nothing to undo and closes.
    dialog = Open();
    EXPECT_NE(platform::SendToWindow(dialog, msg::Command, platform::kIdCancel, 0), 0);
    EXPECT_FALSE(platform::IsLiveWindow(dialog));

    dialog = Open();
    EXPECT_NE(platform::SendToWindow(dialog, msg::Close, 0, 0), 0);
    EXPECT_FALSE(platform::IsLiveWindow(dialog));
    EXPECT_TRUE(platform::IsNone(Program().AboutDialog));
}

}  // namespace

namespace {

class AboutBoxMonitors : public MascotScene {};

// The dialog opens on the monitor the mascot is on, not on the primary.
TEST_F(AboutBoxMonitors, OpensCentredOnTheMascotsMonitor) {
    fake::SetMonitors({{{0, 0, 1600, 900}, {0, 0, 1600, 860}},
                       {{-1280, 100, 0, 1124}, {-1280, 100, 0, 1084}}});
    platform::MoveWindowTo(mascot, -700, 500, 80, 80, false);
    platform::PostToWindow(mascot, msg::Command, IDM_ABOUT, 0);
    fake::PumpMessages();
    const platform::Window dialog = Program().AboutDialog;
    ASSERT_FALSE(platform::IsNone(dialog));
    const Rect rect = RectOf(dialog);
    EXPECT_EQ(rect.left, -1280 + (1280 - rect.Width()) / 2);
    EXPECT_EQ(rect.top, 100 + (1024 - rect.Height()) / 2);
}

// When the system cannot say where the mascot's monitor is, the box opens centred on
// the desktop; when it cannot say where the box or the desktop is either, it opens
// where its template puts it. It opens and shows in every case.
TEST_F(AboutBoxMonitors, OpensWhereTheSystemCanTellOrWhereItsTemplatePutsIt) {
    using refusal_sweep::Refusal;
    struct Case {
        const char* name;
        std::vector<Refusal> refusals;
        bool centredOnDesktop;  // else not moved at all
    };
    const Case cases[] = {
        {"the box's place", {{fake::Call::ReadWindowRect, 1}}, false},
        {"the mascot's monitor", {{fake::Call::ReadMonitorRect, 1}}, true},
        {"the monitor and the desktop",
         {{fake::Call::ReadMonitorRect, 1}, {fake::Call::ReadWindowRect, 2}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        fake::SetMonitors({{{0, 0, 1600, 900}, {0, 0, 1600, 860}},
                           {{-1280, 100, 0, 1124}, {-1280, 100, 0, 1084}}});
        platform::MoveWindowTo(mascot, -700, 500, 80, 80, false);
        fake::ClearRefusals();
        refusal_sweep::RefuseAll(c.refusals);
        const platform::Window dialog =
            platform::CreateDialogFrom(App().Instance, IDD_ABOUT, {}, &AboutDialogProcedure, 0);
        refusal_sweep::ExpectAllRefused(c.refusals);
        ASSERT_FALSE(platform::IsNone(dialog));
        EXPECT_TRUE(fake::IsWindowVisible(dialog));
        const Rect rect = RectOf(dialog);
        if (c.centredOnDesktop) {
            EXPECT_EQ(rect.left, (1600 - rect.Width()) / 2);
            EXPECT_EQ(rect.top, (900 - rect.Height()) / 2);
        } else {
            EXPECT_EQ(fake::CallCount(fake::Call::MoveWindowTo), 0);
        }
        platform::DestroyWindowOf(dialog);
    }
}

}  // namespace
