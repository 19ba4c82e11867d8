#include "app/mascot_window.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "app/app_values.h"
#include "common/resource_ids.h"
#include "platform/fake/fake_refusals.h"
#include "support/mascot_scene.h"

namespace {

using mascot_scene::MascotScene;
namespace msg = platform::msg;

using MascotWindowTest = MascotScene;

TEST_F(MascotWindowTest, CreatedHiddenAndEmptyAtTheStoredPointWithItsTimer) {
    EXPECT_EQ(FirstMascot().Window, mascot);
    EXPECT_EQ(Program().ControllerWindow, controller);
    EXPECT_EQ(fake::WindowClassName(mascot), "PerchlingWindow");
    EXPECT_EQ(fake::WindowOwner(mascot), controller);
    EXPECT_EQ(platform::ReadWindowStyle(mascot), platform::style::Popup);
    // Topmost, and taking a pack dropped on it.
    EXPECT_EQ(platform::ReadWindowExStyle(mascot), platform::exstyle::Topmost | platform::exstyle::AcceptFiles);
    EXPECT_EQ(RectOf(mascot), (Rect{400, 200, 400, 200}));
    EXPECT_FALSE(fake::IsWindowVisible(mascot));

    ASSERT_EQ(fake::ActiveTimers().size(), 1u);
    EXPECT_EQ(fake::ActiveTimers()[0].window, mascot);
    EXPECT_EQ(fake::ActiveTimers()[0].id, kMascotTimerId);
    EXPECT_EQ(fake::ActiveTimers()[0].interval, 1u);
    EXPECT_EQ(App().MascotTimer, kMascotTimerId);
    EXPECT_FALSE(platform::IsNone(App().DragCursor));
    EXPECT_FALSE(platform::IsNone(App().ArrowCursor));
    EXPECT_NE(App().DragCursor, App().ArrowCursor);
}

TEST_F(MascotWindowTest, ClassThatCannotBeRegisteredGivesNoWindow) {
    // The class is taken already by the first window, which the mascot window of a new
    // start registers as no further mascot does.
    ASSERT_TRUE(platform::DestroyWindowOf(mascot));
    EXPECT_TRUE(platform::IsNone(CreateMascotWindow(App().Instance, controller)));
}

TEST_F(MascotWindowTest, OwnTimerRunsOnePassAndStartsAgainOtherTimersRunNone) {
    // Without a character a pass shows itself by its message box.
    ASSERT_EQ(platform::StartTimer(mascot, 7, 100), 7u);
    ASSERT_TRUE(fake::FireTimer(mascot, 7));
    EXPECT_TRUE(fake::MessageBoxes().empty());

    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    EXPECT_EQ(fake::MessageBoxes().size(), 1u);
    EXPECT_EQ(App().MascotTimer, kMascotTimerId);
    bool running = false;
    for (const fake::TimerRecord& timer : fake::ActiveTimers()) {
        running = running || (timer.window == mascot && timer.id == kMascotTimerId && timer.interval == 1);
    }
    EXPECT_TRUE(running);
}

// A box shown inside a pass runs its own message loop, which dispatches the ticks of
// running timers: the mascot's own is stopped meanwhile, so no second pass starts.
TEST_F(MascotWindowTest, ABoxShownInsideAPassStartsNoSecondPass) {
    const platform::Window clock = AddWindow("Clock");
    ASSERT_EQ(platform::StartTimer(clock, 3, 10), 3u);

    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));  // no character: the pass reports

    ASSERT_EQ(fake::ForeignMessages(clock).size(), 1u) << "the box's loop ran during the pass";
    EXPECT_EQ(fake::ForeignMessages(clock)[0].message, msg::Timer);
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    EXPECT_EQ(fake::MessageBoxes()[0].openBoxes, 0);
    // After the box the timer runs again, and the next tick shows the next box.
    EXPECT_EQ(App().MascotTimer, kMascotTimerId);
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    EXPECT_EQ(fake::MessageBoxes().size(), 2u);
}

// The mascot's timer is stopped for the whole length of a pass, so no tick waits in the
// queue behind a box shown inside it.
TEST_F(MascotWindowTest, TheTimerIsStoppedWhileAPassRuns) {
    int32_t mascotTimersDuringTheBox = -1;
    fake::SetMessageBoxHandler([&](const fake::MessageBoxRecord&) {
        mascotTimersDuringTheBox = 0;
        for (const fake::TimerRecord& timer : fake::ActiveTimers()) {
            if (timer.window == mascot) ++mascotTimersDuringTheBox;
        }
    });
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));  // no character: the pass reports
    fake::SetMessageBoxHandler(nullptr);
    EXPECT_EQ(mascotTimersDuringTheBox, 0);
    EXPECT_EQ(fake::ActiveTimers().size(), 1u) << "running again after the pass";
}

TEST_F(MascotWindowTest, TimerPassMovesTheMascotOntoTheTarget) {
    ShowBuiltIn();
    fake::SetForeground(AddWindow());
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    EXPECT_EQ(Origin(mascot), (Point{91, 31}));
}

TEST_F(MascotWindowTest, PaintCopiesTheBoundingBoxFromThePicture) {
    platform::SendToWindow(mascot, msg::Paint, 0, 0);
    EXPECT_TRUE(fake::Blits().empty());

    const CharacterRecord& character = ShowBuiltIn();
    const size_t before = fake::Blits().size();
    platform::SendToWindow(mascot, msg::Paint, 0, 0);
    ASSERT_EQ(fake::Blits().size(), before + 1);
    const fake::Blit& blit = fake::Blits().back();
    const Rect& box = character.BoundingBox;
    EXPECT_EQ(blit.destinationWindow, mascot);
    EXPECT_EQ(blit.source, character.ImageSurface.get());
    EXPECT_EQ((Rect{blit.x, blit.y, blit.x + blit.width, blit.y + blit.height}), box);
    EXPECT_EQ(blit.sourceX, box.left);
    EXPECT_EQ(blit.sourceY, box.top);
}

TEST_F(MascotWindowTest, CursorAndHitTestFollowFreePlacement) {
    struct Case {
        const char* name;
        bool character;
        bool freeMode;
        bool freeAllowed;
        bool free;
    };
    const Case cases[] = {
        {"no character, free mode", false, true, true, true},
        {"no character, no free mode", false, false, true, false},
        {"free mode, character allows it", true, true, true, true},
        {"free mode, character does not allow it", true, true, false, false},
        {"no free mode", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.character && FirstMascot().Character == nullptr) ShowBuiltIn();
        if (FirstMascot().Character != nullptr) {
            FirstMascot().Character->FreeAllowed = c.freeAllowed ? 1 : 0;
        }
        FirstMascot().Modes.FreeMode = c.freeMode;

        EXPECT_EQ(platform::SendToWindow(mascot, msg::SetCursor, 0, 0), 0);
        EXPECT_EQ(fake::CurrentCursor(), c.free ? App().DragCursor : App().ArrowCursor);
        const std::intptr_t hit = platform::SendToWindow(mascot, msg::NcHitTest, 0, 0);
        if (c.free) {
            EXPECT_EQ(hit, platform::kHitCaption);
        } else {
            EXPECT_EQ(hit, platform::CallDefaultProcedure(mascot, msg::NcHitTest, 0, 0));
        }
    }
}

TEST_F(MascotWindowTest, DoubleClickPostsTheActionsCommand) {
    struct Case {
        int32_t action;
        uint32_t command;
    };
    const Case cases[] = {
        {-1, 0},
        {0, 0},
        {1, IDM_SWAPSIDES},
        {2, IDM_HOME},
        {3, IDM_FREE},
        {4, IDM_HIDE},
        {5, IDM_MINIMIZETARGET},
        {6, IDM_MAXIMIZETARGET},
        {7, IDM_CLOSETARGET},
        {8, IDM_SETTINGS},
        {9, IDM_ABOUT},
        {10, IDM_EXIT},
        {11, 0},
    };
    for (const Case& c : cases) {
        for (const uint32_t message : {msg::LButtonDblClk, msg::NcLButtonDblClk}) {
            SCOPED_TRACE(testing::Message() << "action " << c.action << ", message " << message);
            fake::ResetWindows();
            ResetProgramValues();
            ASSERT_FALSE(platform::IsNone(mascot = CreateMascotWindow(platform::Module{}, {})));
            Program().LiveSettings.DblClkAction = c.action;

            EXPECT_EQ(platform::SendToWindow(mascot, message, 0, 0), 0);

            const auto posted = QueuedFor(mascot);
            if (c.command == 0) {
                EXPECT_TRUE(posted.empty());
            } else {
                ASSERT_EQ(posted.size(), 1u);
                EXPECT_EQ(posted[0].message, msg::Command);
                EXPECT_EQ(posted[0].wParam, c.command);
                EXPECT_EQ(posted[0].lParam, 0);
            }
        }
    }
}

TEST_F(MascotWindowTest, RightClickAsksTheControllerForTheMenu) {
    for (const uint32_t message : {msg::RButtonDown, msg::NcRButtonDown}) {
        SCOPED_TRACE(message);
        platform::SendToWindow(mascot, message, 0, 0x00500060);
        const auto posted = QueuedFor(controller);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].message, msg::RButtonDown);
        EXPECT_EQ(posted[0].wParam, 0u);
        EXPECT_EQ(posted[0].lParam, 0);
        EXPECT_TRUE(QueuedFor(mascot).empty());
        fake::PumpMessages();
    }
}

TEST_F(MascotWindowTest, StoredCentreOfTheCharactersBox) {
    const Rect box{10, 20, 81, 91};
    EXPECT_EQ(StoredCentre({100, 300, 200, 400}, &box), (Point{145, 355}));
    EXPECT_EQ(StoredCentre({100, 300, 200, 401}, nullptr), (Point{150, 350}));
    // Toward zero on the left of the screen.
    EXPECT_EQ(StoredCentre({-101, -101, -100, -100}, nullptr), (Point{-101, -101}));
    // A box whose right edge on the screen would not fit 32 bits, though its middle does.
    const Rect wide{0, 0, 2000000000, 10};
    EXPECT_EQ(StoredCentre({1000000000, 0, 1000000000, 0}, &wide), (Point{2000000000, 5}));
}

TEST_F(MascotWindowTest, DestroyStoresTheCentreRemovesShapeAndTimerAndClosesTheController) {
    const CharacterRecord& character = ShowBuiltIn();
    platform::PlaceWindow(mascot, platform::kInsertTopmost, 100, 300, 0, 0,
                          platform::swp::NoSize | platform::swp::NoZOrder);
    const Rect& box = character.BoundingBox;
    ASSERT_FALSE(platform::IsNone(fake::WindowShape(mascot)));

    ASSERT_TRUE(platform::DestroyWindowOf(mascot));

    EXPECT_EQ(Program().LiveSettings.XPosition, 100 + box.left + (box.right - box.left) / 2);
    EXPECT_EQ(Program().LiveSettings.YPosition, 300 + box.top + (box.bottom - box.top) / 2);
    EXPECT_EQ(App().MascotTimer, 0u);
    EXPECT_TRUE(platform::IsNone(FirstMascot().WindowRegion));
    EXPECT_EQ(fake::LiveRegionCount(), 1);  // the character's own outline only
    const auto posted = QueuedFor(controller);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, msg::Close);
}

TEST_F(MascotWindowTest, DestroyWithoutCharacterStoresTheWindowsCentre) {
    platform::PlaceWindow(mascot, platform::kInsertTopmost, 100, 300, 71, 41,
                          platform::swp::NoZOrder);
    Program().ControllerWindow = platform::Window{};

    ASSERT_TRUE(platform::DestroyWindowOf(mascot));

    EXPECT_EQ(Program().LiveSettings.XPosition, 135);
    EXPECT_EQ(Program().LiveSettings.YPosition, 320);
    EXPECT_TRUE(fake::QueuedMessages().empty());
}

// What the mascot window does when the system refuses it: a paint without a surface
// draws nothing; a cursor that could not be loaded leaves the one shown; a destroyed
// window whose place cannot be read keeps the stored position it had.
TEST_F(MascotWindowTest, RefusedPaintCursorAndPlaceLeaveWhatWasThere) {
    ShowBuiltIn();
    fake::RefuseCall(fake::Call::PaintScope);
    const size_t blits = fake::Blits().size();
    platform::SendToWindow(mascot, msg::Paint, 0, 0);
    EXPECT_EQ(fake::RefusedCount(fake::Call::PaintScope), 1);
    EXPECT_EQ(fake::Blits().size(), blits);
    EXPECT_EQ(fake::LiveSurfaceCount(), 1) << "the picture's own surface only";

    // The drag cursor of a mascot window made while cursors could not be loaded.
    ASSERT_TRUE(platform::DestroyWindowOf(mascot));
    Program().LiveSettings.XPosition = 400;
    Program().LiveSettings.YPosition = 200;
    fake::ResetWindows();  // the mascot's class goes too
    controller = fake::AddForeignWindow({"", 0, 0, {0, 0, 0, 0}});
    fake::RefuseCall(fake::Call::LoadProgramCursor);
    fake::RefuseCall(fake::Call::LoadArrowCursor);
    mascot = CreateMascotWindow(App().Instance, controller);
    ASSERT_FALSE(platform::IsNone(mascot));
    EXPECT_TRUE(platform::IsNone(App().DragCursor));
    const platform::Cursor shown = fake::CurrentCursor();
    for (const bool freeMode : {true, false}) {
        FirstMascot().Modes.FreeMode = freeMode;
        EXPECT_EQ(platform::SendToWindow(mascot, msg::SetCursor, 0, 0), 0);
        EXPECT_EQ(fake::CurrentCursor(), shown);
    }

    platform::PlaceWindow(mascot, platform::kInsertTopmost, 100, 300, 71, 41, platform::swp::NoZOrder);
    fake::RefuseCall(fake::Call::ReadWindowRect);
    ASSERT_TRUE(platform::DestroyWindowOf(mascot));
    EXPECT_EQ(fake::RefusedCount(fake::Call::ReadWindowRect), 1);
    EXPECT_EQ(Program().LiveSettings.XPosition, 400);
    EXPECT_EQ(Program().LiveSettings.YPosition, 200);
    EXPECT_EQ(App().MascotTimer, 0u);
}

}  // namespace
