// An animated character's frames on the mascot window, against the in-memory desktop.
#include "app/animation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/app_values.h"
#include "character/picture_scale.h"
#include "common/dpi_scale.h"
#include "common/resource_ids.h"
#include "common/texts.h"
#include "support/mascot_scene.h"
#include "support/refusal_sweep.h"
#include "tracking/tracking_values.h"

namespace {

using mascot_scene::MascotScene;
namespace msg = platform::msg;
namespace style = platform::style;

constexpr uint32_t kBack = 0x00FF00FF;
constexpr uint32_t kFigure = 0x00203040;
const char kDirectory[] = "C:\\mascots\\";
const char kModulePath[] = "C:\\mascots\\chars.dll";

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

// Three frames of 4 x 3, each outline its own.
const std::vector<std::vector<Rect>> kFrameOutlines = {
    {{1, 0, 2, 1}, {1, 1, 3, 2}},
    {{2, 0, 3, 1}, {1, 1, 3, 2}},
    {{1, 1, 3, 2}, {3, 2, 4, 3}},
};

TEST(Animation, FramesRunOnlyForSeveralFramesWhileSeen) {
    struct Case {
        AnimationFacts facts;
        bool run;
    };
    const Case cases[] = {
        {{1, false, false}, false},
        {{2, false, false}, true},
        {{64, false, false}, true},
        {{3, true, false}, false},
        {{3, false, true}, false},
        {{3, true, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.facts.frameCount << c.facts.hidden
                                        << c.facts.hiddenForFullscreen);
        EXPECT_EQ(FramesShouldRun(c.facts), c.run);
    }
    EXPECT_EQ(NextFrame(0, 3), 1);
    EXPECT_EQ(NextFrame(1, 3), 2);
    EXPECT_EQ(NextFrame(2, 3), 0);
    EXPECT_EQ(NextFrame(0, 1), 0);
    EXPECT_EQ(NextFrame(7, 3), 0);
}

class AnimationScene : public MascotScene {
protected:
    void SetUp() override {
        MascotScene::SetUp();
        std::snprintf(Program().ModuleDirectory, sizeof Program().ModuleDirectory, "%s", kDirectory);
        fake::AddModule(kModulePath,
                        {{1, "2,3,4"},
                         {2, "Flier/STRIP///////Frames:3/FrameTime:100"},
                         {3, "Still/STILL"},
                         {4, "Glider/STRIP///////FrameTime:40/Frames:3"}},
                        {{"STRIP", Picture({".#....#.....", ".##..##..##.", "...........#"})},
                         {"STILL", Picture({"....", ".##.", "...."})}});
        ASSERT_EQ(Program().Catalogue.AddModuleFile(kDirectory, "chars.dll"), 3);
    }

    void Command(uint32_t id) { platform::SendToWindow(mascot, msg::Command, id, 0); }
    void Select(int32_t index) { Command(kSelectCharacterCommand + static_cast<uint32_t>(index)); }
    void Heartbeat() { ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId)); }

    // The frame timer's interval, 0 when it does not run.
    uint32_t FrameTimerInterval() const {
        for (const fake::TimerRecord& timer : fake::ActiveTimers()) {
            if (timer.window == mascot && timer.id == kFrameTimerId) return timer.interval;
        }
        return 0;
    }
    std::vector<Rect> ShapeRects() const {
        std::vector<Rect> rects;
        const platform::Region shape = fake::WindowShape(mascot);
        if (!platform::IsNone(shape)) platform::ReadRegionRects(shape, rects);
        return rects;
    }
    int32_t Frame() const { return FirstMascot().Character->CurrentFrame; }
};

TEST_F(AnimationScene, TheFrameTimerRunsOnlyWhileAnAnimatedCharacterIsShown) {
    Select(0);
    ASSERT_TRUE(fake::IsWindowVisible(mascot));
    EXPECT_EQ(FrameTimerInterval(), 100u);

    Command(IDM_HIDE);
    ASSERT_FALSE(fake::IsWindowVisible(mascot));
    EXPECT_EQ(FrameTimerInterval(), 0u);
    EXPECT_FALSE(fake::FireTimer(mascot, kFrameTimerId));
    Heartbeat();
    EXPECT_EQ(FrameTimerInterval(), 0u) << "the heartbeat does not start it while hidden";
    Command(IDM_HIDE);
    EXPECT_EQ(FrameTimerInterval(), 100u);

    // Another animated character brings its own frame time; a still one none at all.
    Select(2);
    EXPECT_EQ(FrameTimerInterval(), 40u);
    Select(1);
    EXPECT_EQ(FrameTimerInterval(), 0u);
    Heartbeat();
    EXPECT_EQ(fake::ActiveTimers().size(), 1u) << "only the heartbeat";
    Select(0);
    EXPECT_EQ(FrameTimerInterval(), 100u);

    platform::DestroyWindowOf(mascot);
    EXPECT_TRUE(fake::ActiveTimers().empty());
    EXPECT_EQ(FirstMascot().FrameTimer, 0u);
}

TEST_F(AnimationScene, AStartInTheHiddenModeRunsNoFrames) {
    FirstMascot().Modes.HiddenMode = true;
    Select(0);
    ASSERT_FALSE(fake::IsWindowVisible(mascot));
    EXPECT_EQ(FrameTimerInterval(), 0u);
    Command(IDM_HIDE);
    EXPECT_EQ(FrameTimerInterval(), 100u);
}

TEST_F(AnimationScene, AFrameChangeSwitchesTheShapeAndRepaintsOnlyTheMascot) {
    fake::SetForeground(AddWindow());
    Select(0);
    ASSERT_EQ(ShapeRects(), kFrameOutlines[0]);
    const Rect placed = RectOf(mascot);
    platform::UpdateWindowNow(mascot);
    ASSERT_FALSE(fake::NeedsPaint(mascot));
    const int32_t regions = fake::LiveRegionCount();

    for (size_t tick = 1; tick <= 4; ++tick) {
        SCOPED_TRACE(tick);
        const int32_t invalidations = fake::WindowCalls().invalidate;
        const size_t blits = fake::Blits().size();
        ASSERT_TRUE(fake::FireTimer(mascot, kFrameTimerId));
        const size_t frame = tick % 3;
        EXPECT_EQ(Frame(), static_cast<int32_t>(frame));
        EXPECT_EQ(ShapeRects(), kFrameOutlines[frame]);
        // One window marked for painting, and it is the mascot.
        EXPECT_EQ(fake::WindowCalls().invalidate, invalidations + 1);
        EXPECT_TRUE(fake::NeedsPaint(mascot));
        EXPECT_EQ(fake::Blits().size(), blits) << "painted when the window asks, not before";
        EXPECT_EQ(RectOf(mascot), placed) << "the mascot stays where it is";
        EXPECT_EQ(fake::LiveRegionCount(), regions) << "the shape given up goes with the window";

        platform::UpdateWindowNow(mascot);
        ASSERT_EQ(fake::Blits().size(), blits + 1);
        const fake::Blit& blit = fake::Blits().back();
        const Rect& box = FirstMascot().Character->BoundingBox;
        EXPECT_EQ(blit.destinationWindow, mascot);
        EXPECT_EQ((Rect{blit.x, blit.y, blit.x + blit.width, blit.y + blit.height}), box);
        EXPECT_EQ(blit.sourceX, box.left + 4 * static_cast<int32_t>(frame));
        EXPECT_EQ(blit.sourceY, box.top);
    }
}

// At 125, 175 and 200 % every frame's outline and the frame's place in the picture scale
// with it: frames 4 wide and 3 high become 5 x 4, 7 x 6 and 8 x 6, each on its own.
TEST_F(AnimationScene, AtEachScaleEachFrameShowsItsOwnOutlineScaled) {
    for (const uint32_t dpi : {120u, 168u, 192u}) {
        SCOPED_TRACE(dpi);
        TearDown();
        SetUp();
        fake::SetMonitors({{Rect{0, 0, 1024, 768}, mascot_scene::kWorkArea, dpi}});
        fake::SetForeground(AddWindow());
        Select(0);
        ASSERT_EQ(FirstMascot().Character->Dpi, dpi);
        for (size_t tick = 0; tick <= 3; ++tick) {
            SCOPED_TRACE(tick);
            if (tick > 0) {
                ASSERT_TRUE(fake::FireTimer(mascot, kFrameTimerId));
            }
            const size_t frame = tick % 3;
            EXPECT_EQ(ShapeRects(), ScaleRects(kFrameOutlines[frame], dpi));
            if (tick == 0) continue;
            platform::UpdateWindowNow(mascot);
            const Rect& box = FirstMascot().Character->BoundingBox;
            ASSERT_FALSE(fake::Blits().empty());
            EXPECT_EQ(fake::Blits().back().sourceX,
                      box.left + ScaleCoordinate(4, dpi) * static_cast<int32_t>(frame));
        }
    }
}

TEST_F(AnimationScene, FullscreenWorkStopsTheFramesUntilItEnds) {
    const platform::Window document = AddWindow();
    fake::SetForeground(document);
    Select(0);
    Heartbeat();
    ASSERT_TRUE(fake::IsWindowVisible(mascot));
    ASSERT_EQ(FrameTimerInterval(), 100u);
    ASSERT_TRUE(fake::FireTimer(mascot, kFrameTimerId));
    ASSERT_EQ(Frame(), 1);

    const platform::Window game =
        fake::AddForeignWindow({"Game", style::Visible | style::Popup, 0, {0, 0, 1920, 1080}});
    fake::SetForeground(game);
    Heartbeat();
    ASSERT_FALSE(fake::IsWindowVisible(mascot));
    EXPECT_EQ(FrameTimerInterval(), 0u);
    EXPECT_FALSE(fake::FireTimer(mascot, kFrameTimerId));
    EXPECT_EQ(Frame(), 1);

    fake::SetForeground(document);
    Heartbeat();
    ASSERT_TRUE(fake::IsWindowVisible(mascot));
    EXPECT_EQ(FrameTimerInterval(), 100u);
    ASSERT_TRUE(fake::FireTimer(mascot, kFrameTimerId));
    EXPECT_EQ(Frame(), 2);
}

// A pass outside the heartbeat (one started by a window event) may step aside for
// fullscreen work: the next frame tick finds the mascot hidden and stops the timer.
TEST_F(AnimationScene, AFrameTickWhileSteppedAsideStopsTheTimer) {
    Select(0);
    ASSERT_EQ(FrameTimerInterval(), 100u);
    FirstMascot().HiddenForFullscreen = true;
    ASSERT_TRUE(fake::FireTimer(mascot, kFrameTimerId));
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(FrameTimerInterval(), 0u);
}

// Each call of a frame step refused in turn: the mascot shows the next frame with its
// outline, or stays on the frame it showed with that frame's outline; the frames run on.
TEST_F(AnimationScene, EachRefusedCallOfAFrameStepKeepsAFrameAndItsOutlineTogether) {
    int32_t regions = 0;
    const auto arrange = [&] {
        TearDown();
        SetUp();
        Select(0);
        ASSERT_EQ(Frame(), 0);
        ASSERT_EQ(ShapeRects(), kFrameOutlines[0]);
        regions = fake::LiveRegionCount();
    };
    const auto act = [&] { fake::FireTimer(mascot, kFrameTimerId); };
    const int32_t refused = refusal_sweep::Sweep(arrange, act, [&](const refusal_sweep::Refused& r) {
        ASSERT_TRUE(Frame() == 0 || Frame() == 1);
        EXPECT_EQ(ShapeRects(), kFrameOutlines[static_cast<size_t>(Frame())]);
        EXPECT_EQ(Frame() == 0, r.happened && r.call != fake::Call::InvalidateWindow);
        if (!refusal_sweep::IsRelease(r.call)) {
            EXPECT_EQ(fake::LiveRegionCount(), regions);
        }
        if (r.call != fake::Call::StartTimer) {
            EXPECT_EQ(FrameTimerInterval(), 100u);
        }
    });
    EXPECT_GE(refused, 3);
}

// Each call of a pick of an animated character at 200 % refused in turn: it is shown
// with frame 0's outline at 200 %, or at its own size when its picture could not be
// scaled, or the still character stays with its own outline and the pick is reported.
TEST_F(AnimationScene, EachRefusedCallOfAnAnimatedPickAt200PercentShowsAFrameWhole) {
    std::vector<Rect> stillShape;
    int32_t bitmaps = 0;
    const auto arrange = [&] {
        TearDown();
        SetUp();
        fake::SetMonitors({{Rect{0, 0, 1024, 768}, mascot_scene::kWorkArea, 192}});
        Select(1);
        ASSERT_EQ(FirstMascot().CharacterIndex, 1);
        stillShape = ShapeRects();
        fake::ClearMessageBoxes();
        bitmaps = fake::LiveBitmapCount();
    };
    const int32_t refused = refusal_sweep::Sweep(arrange, [&] { Select(0); }, [&](const refusal_sweep::Refused& r) {
        const bool release = refusal_sweep::IsRelease(r.call);
        if (FirstMascot().CharacterIndex == 0) {
            const CharacterRecord& flier = *FirstMascot().Character;
            EXPECT_EQ(Frame(), 0);
            if (flier.Dpi == 192u) {
                EXPECT_EQ(ShapeRects(), ScaleRects(kFrameOutlines[0], 192));
            } else {
                EXPECT_EQ(flier.Dpi, 96u);
                EXPECT_EQ(ShapeRects(), kFrameOutlines[0]);
            }
            EXPECT_LE(fake::MessageBoxes().size(), release ? 2u : 0u);
            return;
        }
        ASSERT_EQ(FirstMascot().CharacterIndex, 1);
        // No region could be made for the new outline: the old one is gone already.
        EXPECT_TRUE(ShapeRects() == stillShape || ShapeRects().empty());
        if (!release) {
            EXPECT_EQ(fake::LiveBitmapCount(), bitmaps);
        }
        if (r.call != fake::Call::ShowMessageBox) {
            ASSERT_FALSE(fake::MessageBoxes().empty());
            EXPECT_EQ(fake::MessageBoxes().back().text.rfind(texts::kMascotSelectFailed, 0), 0u);
        }
    });
    EXPECT_GT(refused, 20);
}

}  // namespace
