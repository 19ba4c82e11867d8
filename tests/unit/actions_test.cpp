// A character's actions on the in-memory desktop: each strip starts and stops on what
// the character does, its frames and outlines follow, and a character without actions
// runs and asks nothing new.
#include "app/actions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/animation.h"
#include "app/app_values.h"
#include "character/picture_scale.h"
#include "common/resource_ids.h"
#include "support/mascot_scene.h"
#include "tracking/action_motion.h"
#include "tracking/tracking_values.h"

namespace {

using mascot_scene::MascotScene;
namespace msg = platform::msg;

constexpr uint32_t kBack = 0x00FF00FF;
constexpr uint32_t kFigure = 0x00203040;
const char kDirectory[] = "C:\\mascots\\";
const char kModulePath[] = "C:\\mascots\\actors.dll";

// '.' background, '#' figure.
fake::PixelGrid Picture(const std::vector<std::string>& rows) {
    fake::PixelGrid grid = fake::FilledGrid(static_cast<int32_t>(rows[0].size()),
                                            static_cast<int32_t>(rows.size()), kBack);
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            if (rows[y][x] == '#') grid.pixels[y * rows[y].size() + x] = kFigure;
        }
    }
    return grid;
}

int32_t Kind(ActionKind kind) { return static_cast<int32_t>(kind); }

class ActionScene : public MascotScene {
protected:
    void SetUp() override {
        MascotScene::SetUp();
        std::snprintf(Program().ModuleDirectory, sizeof Program().ModuleDirectory, "%s", kDirectory);
        fake::AddModule(
            kModulePath,
            {{1, "2,3,4"},
             {2, "Actor/STILL///////HopFile:HOP/HopFrames:2/HopFrameTime:40/MoveFile:MOVE/"
                 "MoveFrames:2/DragFile:DRAG/DragFrames:1/ClickFile:CLICK/ClickFrames:2/"
                 "ClickFrameTime:50/SleepFile:SLEEP/SleepMinutes:1"},
             {3, "Plain/STILL"},
             {4, "Broken/STILL///////DragFile:WIDE/DragFrames:2/ClickFile:NONE/HopFile:HOP/"
                 "HopFrames:2"}},
            {{"STILL", Picture({"....", ".##.", "...."})},
             // Each strip's frames have outlines of their own; the hop's reach outside the
             // still picture's, so the window is sized to hold them all.
             {"HOP", Picture({".#....#.", "........", "#......."})},
             {"MOVE", Picture({"........", "#.......", "...#...."})},
             {"DRAG", Picture({"..#.", "..#.", "..#."})},
             {"CLICK", Picture({".#......", "........", "......#."})},
             {"SLEEP", Picture({"....", "....", "####"})},
             {"WIDE", Picture({"..........", "....#.....", ".........."})}});
        ASSERT_EQ(Program().Catalogue.AddModuleFile(kDirectory, "actors.dll"), 3);
        first = AddWindow("First", {100, 100, 400, 300});
        second = AddWindow("Second", {600, 400, 900, 700});
    }

    void Command(uint32_t id) { platform::SendToWindow(mascot, msg::Command, id, 0); }
    void Select(int32_t index) { Command(kSelectCharacterCommand + static_cast<uint32_t>(index)); }
    void Heartbeat() { ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId)); }
    void Send(uint32_t message) { platform::SendToWindow(mascot, message, 0, 0); }

    uint32_t FrameTimerInterval() const {
        for (const fake::TimerRecord& timer : fake::ActiveTimers()) {
            if (timer.window == mascot && timer.id == kFrameTimerId) return timer.interval;
        }
        return 0;
    }
    std::vector<Rect> ShapeRects() const { return MascotScene::ShapeRects(mascot); }
    const CharacterRecord& Current() const { return *FirstMascot().Character; }
    int32_t Playing() const { return FirstMascot().Actions.Playing; }

    // Where placement puts the mascot on window: the plain character, of the same
    // picture, is put there at once.
    Point SpotOn(platform::Window window) {
        const int32_t shown = FirstMascot().CharacterIndex;
        fake::SetForeground(window);
        Select(1);
        Heartbeat();
        const Point spot = Origin(mascot);
        Select(shown);
        return spot;
    }

    platform::Window first{};
    platform::Window second{};
};

TEST_F(ActionScene, StripsJoinThePictureAndOneThatDoesNotFitIsLeftOut) {
    Select(0);
    const CharacterRecord& actor = Current();
    // The still frame, then hop 2, move 2, drag 1, click 2, sleep 1.
    EXPECT_EQ(actor.PictureFrames, 9);
    const int32_t firsts[] = {1, 3, 5, 6, 8};
    for (int32_t kind = 0; kind < kActionKinds; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(actor.Actions[kind].FirstFrame, firsts[kind]);
        EXPECT_EQ(actor.Actions[kind].Fault, ActionFault::None);
    }
    EXPECT_EQ(actor.Action(ActionKind::Sleep).Frames, 1) << "a strip without a count has one frame";
    EXPECT_EQ(actor.FrameRegions.size(), 9u);
    EXPECT_EQ(actor.BoundingBox, (Rect{0, 0, 4, 3})) << "the union of every strip's outlines";
    EXPECT_EQ(RectOf(mascot).Width(), 4);
    EXPECT_EQ(actor.HopTime, kDefaultHopTime);
    EXPECT_EQ(actor.SleepMinutes, 1);

    Select(2);
    const CharacterRecord& broken = Current();
    EXPECT_EQ(broken.Action(ActionKind::Drag).Fault, ActionFault::FrameSize);
    EXPECT_EQ(broken.Action(ActionKind::Click).Fault, ActionFault::Unreadable);
    EXPECT_EQ(broken.Action(ActionKind::Drag).Frames, 0);
    EXPECT_TRUE(broken.Shows(ActionKind::Hop));
    EXPECT_EQ(broken.PictureFrames, 3);
    EXPECT_EQ(broken.Action(ActionKind::Hop).FirstFrame, 1);
}

TEST_F(ActionScene, ACharacterWithoutActionsRunsNoTimerAndAsksNothingNew) {
    fake::SetForeground(first);
    Select(1);
    Heartbeat();
    const Point onFirst = Origin(mascot);
    fake::WindowCalls() = fake::WindowCallCounts{};
    fake::SetForeground(second);
    Heartbeat();
    EXPECT_NE(Origin(mascot), onFirst);
    const Point onSecond = Origin(mascot);
    Heartbeat();
    EXPECT_EQ(Origin(mascot), onSecond) << "there at once, as ever";
    platform::MoveWindowTo(second, 620, 420, 300, 300, true);
    Heartbeat();
    Send(msg::LButtonUp);
    Send(msg::EnterSizeMove);
    Send(msg::ExitSizeMove);
    fake::AdvanceClock(10 * 60000);
    Heartbeat();
    EXPECT_EQ(fake::WindowCalls().clock, 0);
    EXPECT_EQ(fake::WindowCalls().lastInput, 0);
    EXPECT_EQ(fake::ActiveTimers().size(), 1u) << "only the heartbeat";
    EXPECT_EQ(Playing(), -1);
}

TEST_F(ActionScene, AHopTravelsAnArcPlayingItsStripAndLandsOnTheSpot) {
    const Point spotFirst = SpotOn(first);
    const Point spotSecond = SpotOn(second);
    fake::SetForeground(first);
    Select(0);
    Heartbeat();
    ASSERT_EQ(Origin(mascot), spotFirst) << "the first placement is no hop";
    EXPECT_EQ(FrameTimerInterval(), 0u);

    fake::SetForeground(second);
    Heartbeat();
    EXPECT_EQ(Playing(), Kind(ActionKind::Hop));
    EXPECT_EQ(FrameTimerInterval(), 40u);
    EXPECT_EQ(ShapeRects(), (std::vector<Rect>{{1, 0, 2, 1}, {0, 2, 1, 3}})) << "the hop's first frame";
    ASSERT_TRUE(fake::FireTimer(mascot, kFrameTimerId));
    EXPECT_EQ(Current().CurrentFrame, 2);
    ASSERT_TRUE(fake::FireTimer(mascot, kFrameTimerId));
    EXPECT_EQ(Current().CurrentFrame, 1) << "the strip loops while the hop lasts";

    const uint32_t duration = FirstMascot().Motion.HopDuration;
    EXPECT_EQ(duration, static_cast<uint32_t>(kDefaultHopTime)) << "a long way takes the whole time";
    fake::AdvanceClock(duration / 2);
    Heartbeat();
    const Point halfway = Origin(mascot);
    EXPECT_GT(halfway.x, spotFirst.x);
    EXPECT_LT(halfway.x, spotSecond.x);
    EXPECT_LT(halfway.y, spotFirst.y + (spotSecond.y - spotFirst.y) / 2) << "lifted by the arc";

    fake::AdvanceClock(duration);
    Heartbeat();
    EXPECT_EQ(Origin(mascot), spotSecond);
    EXPECT_EQ(Playing(), -1);
    EXPECT_EQ(FrameTimerInterval(), 0u) << "a still character's timer ends with the hop";
    EXPECT_EQ(ShapeRects(), (std::vector<Rect>{{1, 1, 3, 2}}));

    // Home and back hop too.
    Command(IDM_HOME);
    Heartbeat();
    EXPECT_TRUE(FirstMascot().Motion.Hopping);
}

TEST_F(ActionScene, ANewTargetDuringAHopReAimsItFromWhereItIs) {
    const Point spotFirst = SpotOn(first);
    fake::SetForeground(first);
    Select(0);
    Heartbeat();
    fake::SetForeground(second);
    Heartbeat();
    fake::AdvanceClock(150);
    Heartbeat();
    const Point between = Origin(mascot);
    ASSERT_NE(between, spotFirst);

    fake::SetForeground(first);
    Heartbeat();
    EXPECT_TRUE(FirstMascot().Motion.Hopping);
    EXPECT_EQ(FirstMascot().Motion.HopFrom, between);
    EXPECT_EQ(FirstMascot().Motion.HopTo, spotFirst);
    fake::AdvanceClock(kMaxHopTime);
    Heartbeat();
    EXPECT_EQ(Origin(mascot), spotFirst);
}

TEST_F(ActionScene, StripsRunOnlyWhileTheMascotIsShown) {
    const Point spotSecond = SpotOn(second);
    fake::SetForeground(first);
    Select(0);
    Heartbeat();
    fake::SetForeground(second);
    Heartbeat();
    ASSERT_EQ(FrameTimerInterval(), 40u);
    Command(IDM_HIDE);
    EXPECT_EQ(FrameTimerInterval(), 0u);
    Heartbeat();
    EXPECT_EQ(Origin(mascot), spotSecond) << "hidden, it goes there at once";
    EXPECT_EQ(FrameTimerInterval(), 0u);
    Command(IDM_HIDE);
    EXPECT_EQ(FrameTimerInterval(), 0u) << "nothing plays any more";
}

TEST_F(ActionScene, TheMoveStripPlaysWhileTheTargetMoves) {
    fake::SetForeground(first);
    Select(0);
    Heartbeat();
    const Point before = Origin(mascot);
    platform::MoveWindowTo(first, 130, 110, 300, 200, true);
    Heartbeat();
    EXPECT_EQ(Playing(), Kind(ActionKind::Move));
    EXPECT_EQ(Origin(mascot), (Point{before.x + 30, before.y + 10})) << "it follows within the tick";
    EXPECT_FALSE(FirstMascot().Motion.Hopping);
    EXPECT_EQ(FrameTimerInterval(), static_cast<uint32_t>(kDefaultFrameTime));
    fake::AdvanceClock(kTargetQuietTime / 2);
    Heartbeat();
    EXPECT_EQ(Playing(), Kind(ActionKind::Move));
    fake::AdvanceClock(kTargetQuietTime);
    Heartbeat();
    EXPECT_EQ(Playing(), -1);
    EXPECT_EQ(FrameTimerInterval(), 0u);
}

TEST_F(ActionScene, AClickPlaysOnceAndADoubleClickKeepsItsCommand) {
    fake::SetForeground(first);
    Select(0);
    Heartbeat();
    Send(msg::LButtonUp);
    EXPECT_EQ(Playing(), Kind(ActionKind::Click));
    EXPECT_EQ(Current().CurrentFrame, 6);
    EXPECT_EQ(ShapeRects(), (std::vector<Rect>{{1, 0, 2, 1}}));
    EXPECT_EQ(FrameTimerInterval(), 50u);
    ASSERT_TRUE(fake::FireTimer(mascot, kFrameTimerId));
    EXPECT_EQ(Current().CurrentFrame, 7);
    EXPECT_EQ(ShapeRects(), (std::vector<Rect>{{2, 2, 3, 3}}));
    ASSERT_TRUE(fake::FireTimer(mascot, kFrameTimerId));
    EXPECT_EQ(Playing(), -1);
    EXPECT_EQ(Current().CurrentFrame, 0);
    EXPECT_EQ(FrameTimerInterval(), 0u);

    Program().LiveSettings.DblClkAction = 9;  // the About box
    Send(msg::LButtonUp);
    Send(msg::LButtonDblClk);
    EXPECT_EQ(Playing(), -1) << "the double click overrides the first click's strip";
    Send(msg::LButtonUp);
    EXPECT_EQ(Playing(), -1) << "its release is no click";
    const std::vector<platform::Message> posted = QueuedFor(mascot);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, static_cast<std::uintptr_t>(IDM_ABOUT));
    Send(msg::LButtonUp);
    EXPECT_EQ(Playing(), Kind(ActionKind::Click));
}

TEST_F(ActionScene, TheDragStripPlaysWhileDraggedInFreePlacement) {
    fake::SetForeground(first);
    Select(0);
    Heartbeat();
    Send(msg::EnterSizeMove);
    EXPECT_EQ(Playing(), -1) << "perched, the mascot is not dragged";
    Command(IDM_FREE);
    Send(msg::EnterSizeMove);
    EXPECT_EQ(Playing(), Kind(ActionKind::Drag));
    EXPECT_EQ(ShapeRects(), (std::vector<Rect>{{2, 0, 3, 3}}));
    Heartbeat();
    EXPECT_EQ(Playing(), Kind(ActionKind::Drag));
    const Point at = Origin(mascot);
    platform::MoveWindowTo(mascot, at.x + 40, at.y + 20, RectOf(mascot).Width(), RectOf(mascot).Height(), true);
    Send(msg::ExitSizeMove);
    EXPECT_EQ(Playing(), -1);
    EXPECT_EQ(FrameTimerInterval(), 0u);

    // In free placement the system takes the button at once: a drag that ends where it
    // began was a click.
    Send(msg::EnterSizeMove);
    Send(msg::ExitSizeMove);
    EXPECT_EQ(Playing(), Kind(ActionKind::Click));
}

TEST_F(ActionScene, SleepComesAfterTheIdleMinutesAndEndsOnInput) {
    fake::SetForeground(first);
    Select(0);
    // Showing it asked once already.
    fake::WindowCalls() = fake::WindowCallCounts{};
    for (int32_t tick = 0; tick < 9; ++tick) {
        fake::AdvanceClock(100);
        Heartbeat();
    }
    EXPECT_EQ(fake::WindowCalls().lastInput, 0) << "asked at most once a second";
    EXPECT_EQ(Playing(), -1);
    fake::AdvanceClock(60000);
    Heartbeat();
    EXPECT_EQ(fake::WindowCalls().lastInput, 1);
    EXPECT_EQ(Playing(), Kind(ActionKind::Sleep));
    EXPECT_EQ(ShapeRects(), (std::vector<Rect>{{0, 2, 4, 3}}));
    EXPECT_EQ(FrameTimerInterval(), 0u) << "a strip of one frame needs no timer";
    fake::GiveInput();
    fake::AdvanceClock(kInputQueryInterval);
    Heartbeat();
    EXPECT_EQ(Playing(), -1);
    EXPECT_EQ(FrameTimerInterval(), 0u);
}

// At 200 % each strip's frame shows its own outline scaled, and the window holds them all.
TEST_F(ActionScene, AtAnotherScaleTheStripsOutlinesScaleWithIt) {
    fake::SetMonitors({{Rect{0, 0, 1024, 768}, mascot_scene::kWorkArea, 192}});
    fake::SetForeground(first);
    Select(0);
    ASSERT_EQ(Current().Dpi, 192u);
    EXPECT_EQ(Current().BoundingBox, (Rect{0, 0, 8, 6}));
    Send(msg::LButtonUp);
    EXPECT_EQ(ShapeRects(), ScaleRects({{1, 0, 2, 1}}, 192));
    ASSERT_TRUE(fake::FireTimer(mascot, kFrameTimerId));
    EXPECT_EQ(ShapeRects(), ScaleRects({{2, 2, 3, 3}}, 192));
    platform::UpdateWindowNow(mascot);
    EXPECT_EQ(fake::Blits().back().sourceX, 7 * 8) << "the strip's frame in the scaled picture";
}

TEST(HopMotion, ShortHopsAreFasterAndEveryHopEndsOnItsSpot) {
    EXPECT_EQ(HopDuration({0, 0}, {1000, 0}, 400, 96), 400u);
    EXPECT_EQ(HopDuration({0, 0}, {0, 0}, 400, 96), 80u);
    EXPECT_LT(HopDuration({0, 0}, {100, 0}, 400, 96), HopDuration({0, 0}, {200, 0}, 400, 96));
    EXPECT_EQ(HopDuration({0, 0}, {320, 0}, 400, 192), HopDuration({0, 0}, {160, 0}, 400, 96))
        << "distances count at 96 DPI";
    EXPECT_EQ(HopPoint({0, 0}, {100, 50}, 0, 200, 96), (Point{0, 0}));
    EXPECT_EQ(HopPoint({0, 0}, {100, 50}, 200, 200, 96), (Point{100, 50}));
    EXPECT_EQ(HopPoint({0, 0}, {100, 50}, 999, 200, 96), (Point{100, 50}));
    const Point half = HopPoint({0, 0}, {100, 0}, 100, 200, 96);
    EXPECT_EQ(half.x, 50);
    EXPECT_LT(half.y, 0) << "up by the arc";
}

}  // namespace
