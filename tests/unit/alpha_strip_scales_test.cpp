// A character with alpha and action strips at every scale the system or the user's
// size gives, on the in-memory desktop: the layered window is given every frame of
// every strip scaled nearest-neighbour from the picture's own pixels, alpha and all, and
// its window and box are exactly those of the same frames colour-keyed. A strip of
// frames side by side wider than any picture may be still loads and scales.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/animation.h"
#include "app/app_values.h"
#include "app/character_switch.h"
#include "common/dpi_scale.h"
#include "common/program_values.h"
#include "platform/alpha_bitmaps.h"
#include "platform/bitmap_reader.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_windows.h"
#include "platform/platform.h"
#include "support/character_sources.h"
#include "support/mascot_scene.h"
#include "support/outline_pictures.h"
#include "support/png_bytes.h"
#include "support/strip_pictures.h"
#include "support/strip_scene.h"

namespace {

using strip_pictures::ShownEdge;
using strip_pictures::Covered;
using strip_pictures::Visible;
using strip_pictures::StripFile;

using strip_scene::Argb;
using strip_scene::kArea;
using strip_scene::kScreen;
using strip_scene::Scale;

class AlphaStripScales : public strip_scene::StripScene {
protected:
    void AddBoth(const std::vector<StripFile>& files) {
        CharacterCatalogue& catalogue = Program().Catalogue;
        ASSERT_NE(catalogue.AddCharacter(strip_pictures::Description("Glass", dir.Text(), files, ".png").c_str(),
                                         platform::Module{}, ""),
                  nullptr);
        ASSERT_NE(catalogue.AddCharacter(strip_pictures::Description("Keyed", dir.Text(), files, ".bmp").c_str(),
                                         platform::Module{}, ""),
                  nullptr);
    }
    bool Layered() const { return (platform::ReadWindowExStyle(mascot) & platform::exstyle::Layered) != 0; }
};

// Three main frames, a hop of one, a click of two and a sleep of three, in the order the
// strips join the picture (hop, move, drag, click, sleep): nine frames of 7 x 5, whose
// odd sides land between pixels at every uneven scale.
const std::vector<StripFile> kFiles = {
    {"", "main", 3}, {"Hop", "hop", 1}, {"Click", "click", 2}, {"Sleep", "sleep", 3}};
constexpr int32_t kFrameWidth = 7;
constexpr int32_t kFrameHeight = 5;
constexpr int32_t kFrames = 9;

// The system's DPIs from 125 % to 300 %, the user's sizes from 50 % to 400 % on a
// monitor at 96, and sizes on top of an uneven DPI.
constexpr Scale kScales[] = {{120, 100}, {144, 100}, {168, 100}, {192, 100}, {288, 100},
                             {96, 50},   {96, 125},  {96, 150},  {96, 175},  {96, 200},
                             {96, 400},  {144, 175}, {120, 150}, {288, 400}};

TEST_F(AlphaStripScales, EveryFrameOfEveryStripShowsScaledAsTheKeyedTwinIsCut) {
    for (const Scale& scale : kScales) {
        const uint32_t shownScale = ScaleByPercent(scale.dpi, static_cast<uint32_t>(scale.percent));
        SCOPED_TRACE(std::to_string(scale.dpi) + " dpi at " + std::to_string(scale.percent) + " %");
        StartOverAt(scale);
        WritePictures(kFiles, kFrameWidth, kFrameHeight);
        AddBoth(kFiles);
        const int32_t shownWidth = ShownEdge(kFrameWidth, shownScale);
        const int32_t shownHeight = ShownEdge(kFrameHeight, shownScale);

        Select(0);
        CharacterRecord& glass = *FirstMascot().Character;
        ASSERT_TRUE(Layered());
        ASSERT_EQ(glass.Dpi, shownScale) << "held back by the memory bound";
        ASSERT_EQ(glass.PictureFrames, kFrames);
        const Rect glassBox = glass.BoundingBox;
        const Rect glassWindow = RectOf(mascot);
        EXPECT_EQ(glassWindow.Width(), glassBox.right);
        EXPECT_EQ(glassWindow.Height(), glassBox.bottom);
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            ASSERT_TRUE(ShowFrame(mascot, glass, frame));
            const fake::LayeredUpdate& update = fake::LastLayeredUpdate();
            EXPECT_EQ(update.sourceX, frame * shownWidth);
            ASSERT_EQ(update.picture.width, kFrames * shownWidth);
            ASSERT_EQ(update.picture.height, shownHeight);
            EXPECT_EQ(strip_pictures::Columns(Argb(update.picture), update.picture.width, frame * shownWidth, shownWidth),
                      strip_pictures::ShownFrame(frame, kFrameWidth, kFrameHeight, shownScale));
        }

        Select(1);
        CharacterRecord& keyed = *FirstMascot().Character;
        ASSERT_FALSE(Layered());
        EXPECT_EQ(keyed.Dpi, shownScale);
        EXPECT_EQ(keyed.BoundingBox, glassBox);
        EXPECT_EQ(RectOf(mascot).Width(), glassWindow.Width());
        EXPECT_EQ(RectOf(mascot).Height(), glassWindow.Height());
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            SCOPED_TRACE("keyed frame " + std::to_string(frame));
            ASSERT_TRUE(ShowFrame(mascot, keyed, frame));
            EXPECT_EQ(Covered(ShapeRects(mascot), shownWidth, shownHeight),
                      Visible(strip_pictures::ShownFrame(frame, kFrameWidth, kFrameHeight, shownScale)));
        }
    }
}

// 40 frames of 128 pixels across the picture and its strips join to 5,120 pixels, wider
// than any one picture may be: the character loads at its own size and at each scale,
// up to 15,360 pixels at 300 %, and its last frame is the last strip's last.
TEST_F(AlphaStripScales, AStripWiderThanAnyPictureLoadsAndShowsAtEveryScale) {
    const std::vector<StripFile> files = {{"", "main", 16}, {"Hop", "hop", 8},    {"Move", "move", 4},
                                          {"Drag", "drag", 4}, {"Click", "click", 4}, {"Sleep", "sleep", 4}};
    constexpr int32_t kSide = 128;
    constexpr int32_t kAll = 40;
    static_assert(kAll * kSide > platform::kMaxPictureSide);
    for (const uint32_t dpi : {96u, 144u, 168u, 288u}) {
        SCOPED_TRACE(dpi);
        TearDown();
        SetUp();
        fake::SetMonitors({{kScreen, kArea, dpi}});
        WritePictures(files, kSide, kSide);
        AddBoth(files);
        const int32_t shown = ShownEdge(kSide, dpi);
        for (int32_t index = 0; index < 2; ++index) {
            SCOPED_TRACE(index == 0 ? "with alpha" : "keyed");
            Select(index);
            CharacterRecord& record = *FirstMascot().Character;
            ASSERT_EQ(record.PictureFrames, kAll);
            EXPECT_EQ(record.Dpi, dpi);
            for (const int32_t frame : {0, 15, 16, 39}) {
                SCOPED_TRACE("frame " + std::to_string(frame));
                ASSERT_TRUE(ShowFrame(mascot, record, frame));
                if (index == 0) {
                    const fake::LayeredUpdate& update = fake::LastLayeredUpdate();
                    ASSERT_EQ(update.picture.width, kAll * shown);
                    EXPECT_EQ(update.sourceX, frame * shown);
                    EXPECT_EQ(strip_pictures::Columns(Argb(update.picture), update.picture.width, frame * shown, shown),
                              strip_pictures::ShownFrame(frame, kSide, kSide, dpi));
                } else {
                    EXPECT_EQ(Covered(ShapeRects(mascot), shown, shown),
                              Visible(strip_pictures::ShownFrame(frame, kSide, kSide, dpi)));
                }
            }
        }
    }
}

// The user's size changed while the character is shown, on a monitor at 120: each
// change re-fits the layered window from the picture's own pixels, the frame playing
// kept; back at 100 % it holds the scaled picture of the monitor's DPI again.
TEST_F(AlphaStripScales, ASizeChangedWhileShownRefitsTheLayeredPicture) {
    fake::SetMonitors({{kScreen, kArea, 120}});
    WritePictures(kFiles, kFrameWidth, kFrameHeight);
    AddBoth(kFiles);
    Select(0);
    CharacterRecord& glass = *FirstMascot().Character;
    const Rect box = glass.PictureShape ? glass.PictureBox : glass.BoundingBox;
    for (const int32_t percent : {150, 175, 50, 400, 100}) {
        SCOPED_TRACE(percent);
        const uint32_t scale = ScaleByPercent(120, static_cast<uint32_t>(percent));
        Program().LiveSettings.SizePercent = percent;
        RefitToSize(mascot);
        ASSERT_EQ(glass.Dpi, scale);
        EXPECT_EQ(RectOf(mascot).Width(), ScaleRect(box, scale).right);
        EXPECT_EQ(RectOf(mascot).Height(), ScaleRect(box, scale).bottom);
        ASSERT_TRUE(ShowFrame(mascot, glass, 4));
        const fake::LayeredUpdate& update = fake::LastLayeredUpdate();
        const int32_t shownWidth = ShownEdge(kFrameWidth, scale);
        ASSERT_EQ(update.picture.width, kFrames * shownWidth);
        EXPECT_EQ(strip_pictures::Columns(Argb(update.picture), update.picture.width, 4 * shownWidth, shownWidth),
                  strip_pictures::ShownFrame(4, kFrameWidth, kFrameHeight, scale));
    }
}

// A first frame with nothing to show, the figure appearing in the next: the character
// loads and scales as its colour-keyed twin does, its box the other frame's.
TEST_F(AlphaStripScales, AFirstFrameThatShowsNothingLoadsAsTheKeyedTwinDoes) {
    std::vector<png_bytes::Rgba> strip = strip_pictures::Strip(0, 2, kFrameWidth, kFrameHeight);
    for (int32_t y = 0; y < kFrameHeight; ++y) {
        for (int32_t x = 0; x < kFrameWidth; ++x) strip[static_cast<size_t>(y) * 2 * kFrameWidth + x] = {0, 0, 0, 0};
    }
    ASSERT_TRUE(outline_pictures::WriteBytes(HostPath("main", ".png"),
                                             png_bytes::RgbaPng(2 * kFrameWidth, kFrameHeight, strip)));
    ASSERT_TRUE(outline_pictures::WriteBitmapFile24(HostPath("main", ".bmp"), 2 * kFrameWidth, kFrameHeight,
                                                    strip_pictures::Keyed(strip)));
    AddBoth({{"", "main", 2}});
    for (const uint32_t dpi : {96u, 144u}) {
        SCOPED_TRACE(dpi);
        fake::SetMonitors({{kScreen, kArea, dpi}});
        Select(0);
        ASSERT_TRUE(Layered());
        const Rect glassBox = FirstMascot().Character->BoundingBox;
        const Rect glassWindow = RectOf(mascot);
        Select(1);
        EXPECT_EQ(FirstMascot().Character->BoundingBox, glassBox);
        EXPECT_EQ(RectOf(mascot).Width(), glassWindow.Width());
        EXPECT_EQ(RectOf(mascot).Height(), glassWindow.Height());
        EXPECT_EQ(glassBox, ScaleRect(Rect{0, 1, kFrameWidth, kFrameHeight}, dpi)) << "frame 1's box";
        FirstMascot().Character->ReleaseImage();
        FirstMascot().Character = nullptr;
        FirstMascot().CharacterIndex = -1;
    }
}

// A bitmap for a picture with alpha is bounded by its pixels, never by a side alone.
TEST(AlphaPictureFits, BoundsThePixelsNotASide) {
    constexpr int32_t kSide = platform::kMaxPictureSide;
    constexpr int32_t kLong = static_cast<int32_t>(platform::kMaxAlphaBitmapPixels / 2);
    auto picture = [](int32_t width, int32_t height) {
        return platform::AlphaPicture{width, height,
                                      std::vector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height))};
    };
    EXPECT_TRUE(platform::AlphaPictureFits(picture(1, 1)));
    EXPECT_TRUE(platform::AlphaPictureFits(picture(4 * kSide, 2)));
    EXPECT_TRUE(platform::AlphaPictureFits(picture(2, 4 * kSide)));
    EXPECT_TRUE(platform::AlphaPictureFits(picture(kLong, 2)));
    EXPECT_FALSE(platform::AlphaPictureFits(picture(kLong + 1, 2)));
    EXPECT_FALSE(platform::AlphaPictureFits({3, 2, std::vector<uint32_t>(5)}));
    EXPECT_FALSE(platform::AlphaPictureFits({0, 2, {}}));
    EXPECT_FALSE(platform::AlphaPictureFits({-3, -2, std::vector<uint32_t>(6)}));
}

}  // namespace
