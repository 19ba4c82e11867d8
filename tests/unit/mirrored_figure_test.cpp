// A figure that says which way it faces, on the in-memory desktop: on a seat where it
// would face away from its window the pass shows it mirrored, every frame of every
// strip turned about its own middle, the layered picture and the keyed outline alike,
// its boxes turned with it, at every scale the system or the user's size gives; a swap
// of sides turns it back to the picture as drawn. Without the key nothing turns.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/animation.h"
#include "app/app_values.h"
#include "app/character_switch.h"
#include "app/mascot_window.h"
#include "character/mirrored_picture.h"
#include "common/dpi_scale.h"
#include "common/program_values.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_windows.h"
#include "platform/platform.h"
#include "support/character_sources.h"
#include "support/mascot_scene.h"
#include "support/outline_pictures.h"
#include "support/png_bytes.h"
#include "support/strip_pictures.h"
#include "support/strip_scene.h"
#include "tracking/figure_facing.h"
#include "tracking/target_selection.h"

namespace {

using strip_pictures::Covered;
using strip_pictures::ShownEdge;
using strip_pictures::StripFile;
using strip_pictures::Visible;

using strip_scene::Argb;
using strip_scene::kArea;
using strip_scene::kScreen;
using strip_scene::Scale;

constexpr Rect kTarget{300, 400, 1100, 900};

// Three main frames and two strips: seven frames of 7 x 5, whose odd width lands
// between pixels at every uneven scale, and whose clear first column in every other
// frame shows which way a frame is turned. No hop, so a pass lands where it places.
const std::vector<StripFile> kFiles = {{"", "main", 3}, {"Click", "click", 2}, {"Sleep", "sleep", 2}};
constexpr int32_t kFrameWidth = 7;
constexpr int32_t kFrameHeight = 5;
constexpr int32_t kFrames = 7;
// A base and a view off the middle, so a turn that forgets one shows.
constexpr Rect kBase{1, 3, 4, 5};
constexpr Rect kView{0, 1, 5, 5};

// Frame frame turned about its middle, then shown at scale, as premultiplied 0xAARRGGBB.
std::vector<uint32_t> ShownMirroredFrame(int32_t frame, uint32_t scale) {
    const std::vector<png_bytes::Rgba> own = strip_pictures::Frame(frame, kFrameWidth, kFrameHeight);
    const int32_t shownWidth = ShownEdge(kFrameWidth, scale);
    const int32_t shownHeight = ShownEdge(kFrameHeight, scale);
    std::vector<uint32_t> shown;
    for (int32_t y = 0; y < shownHeight; ++y) {
        const int64_t fromY = int64_t{y} * 96 / scale;
        for (int32_t x = 0; x < shownWidth; ++x) {
            const int64_t fromX = kFrameWidth - 1 - int64_t{x} * 96 / scale;
            shown.push_back(png_bytes::Premultiplied(own[static_cast<size_t>(fromY * kFrameWidth + fromX)]));
        }
    }
    return shown;
}

constexpr Scale kScales[] = {{96, 100},  {120, 100}, {144, 100}, {168, 100}, {192, 100}, {288, 100},
                             {96, 50},   {96, 125},  {96, 175},  {96, 400},  {144, 175}, {120, 150}};

class MirroredFigure : public strip_scene::StripScene {
protected:
    void WritePictures() { StripScene::WritePictures(kFiles, kFrameWidth, kFrameHeight); }
    // A character of these pictures on the target's top-left corner (DefCorner 2), with
    // the base and view above and facing as given ("" for none).
    std::string Description(const std::string& name, const char* extension, const std::string& facing) const {
        const std::string d = dir.Text();
        std::string text = name + "/" + d + "main" + extension + "//" +
                           (std::string(extension) == ".bmp" ? strip_pictures::kKeyText : "") +
                           "/1,3+4,5/0,1+5,5/2//Frames:3";
        for (size_t i = 1; i < kFiles.size(); ++i) {
            text += std::string("/") + kFiles[i].key + "File:" + d + kFiles[i].stem + extension + "/" +
                    kFiles[i].key + "Frames:" + std::to_string(kFiles[i].frames);
        }
        if (!facing.empty()) text += "/Facing:" + facing;
        return text;
    }
    void Add(const std::string& description) {
        ASSERT_NE(Program().Catalogue.AddCharacter(description.c_str(), platform::Module{}, ""), nullptr);
    }
    // One pass on the target, its sides swapped or not.
    void PassOnTarget(bool swapped) {
        FirstMascot().Modes.SideReversedMode = swapped;
        fake::SetForeground(target);
        reposition(mascot);
    }

    platform::Window target{};
};

// At every scale, for a picture with alpha and its keyed twin: the right-hand corner of
// a swap shows every frame turned, the outline and the boxes with it; the swap undone
// shows the picture as drawn again, exactly as before the turn.
TEST_F(MirroredFigure, EveryFrameOutlineAndBoxTurnsOnTheRightHandCornerAndBackAfterASwap) {
    for (const Scale& scale : kScales) {
        const uint32_t shownScale = ScaleByPercent(scale.dpi, static_cast<uint32_t>(scale.percent));
        SCOPED_TRACE(std::to_string(scale.dpi) + " dpi at " + std::to_string(scale.percent) + " %");
        StartOverAt(scale);
        target = AddWindow("Target", kTarget);
        WritePictures();
        Add(Description("Glass", ".png", "right"));
        Add(Description("Keyed", ".bmp", "right"));
        const int32_t shownWidth = ShownEdge(kFrameWidth, shownScale);
        const int32_t shownHeight = ShownEdge(kFrameHeight, shownScale);

        for (int32_t index = 0; index < 2; ++index) {
            const bool alpha = index == 0;
            SCOPED_TRACE(alpha ? "with alpha" : "keyed");
            Select(index);
            CharacterRecord& record = *FirstMascot().Character;
            ASSERT_EQ(record.Dpi, shownScale);
            PassOnTarget(false);
            ASSERT_EQ(record.Mirrored, 0) << "on the left-hand corner it faces the window as drawn";
            const Rect asDrawnBox = record.BoundingBox;
            const Rect asDrawnWindow = RectOf(mascot);

            PassOnTarget(true);
            ASSERT_EQ(record.Mirrored, 1);
            EXPECT_EQ(record.Dpi, shownScale);
            EXPECT_EQ(record.BaseRect, MirroredRect(kBase, kFrameWidth));
            EXPECT_EQ(record.ViewRect, MirroredRect(kView, kFrameWidth));
            const Rect ownBox = record.PictureShape ? record.PictureBox : record.BoundingBox;
            EXPECT_EQ(record.BoundingBox, ScaleRect(ownBox, shownScale));
            EXPECT_EQ(RectOf(mascot).Width(), record.BoundingBox.right);
            EXPECT_EQ(RectOf(mascot).Height(), record.BoundingBox.bottom);
            // The turned box's base rests on the target's right-hand top corner.
            const Rect base = ScaleRect(record.BaseRect, shownScale);
            EXPECT_EQ(RectOf(mascot).left + base.right, kTarget.right);
            for (int32_t frame = 0; frame < kFrames; ++frame) {
                SCOPED_TRACE("frame " + std::to_string(frame));
                ASSERT_TRUE(ShowFrame(mascot, record, frame));
                if (alpha) {
                    const fake::LayeredUpdate& update = fake::LastLayeredUpdate();
                    ASSERT_EQ(update.picture.width, kFrames * shownWidth);
                    ASSERT_EQ(update.picture.height, shownHeight);
                    EXPECT_EQ(strip_pictures::Columns(Argb(update.picture), update.picture.width,
                                                      frame * shownWidth, shownWidth),
                              ShownMirroredFrame(frame, shownScale));
                } else {
                    EXPECT_EQ(Covered(ShapeRects(mascot), shownWidth, shownHeight),
                              Visible(ShownMirroredFrame(frame, shownScale)));
                }
            }

            PassOnTarget(false);
            ASSERT_EQ(record.Mirrored, 0);
            EXPECT_EQ(record.BaseRect, kBase);
            EXPECT_EQ(record.ViewRect, kView);
            EXPECT_EQ(record.BoundingBox, asDrawnBox);
            EXPECT_EQ(RectOf(mascot).Width(), asDrawnWindow.Width());
            for (int32_t frame = 0; frame < kFrames; ++frame) {
                SCOPED_TRACE("as drawn, frame " + std::to_string(frame));
                ASSERT_TRUE(ShowFrame(mascot, record, frame));
                const std::vector<uint32_t> drawn = strip_pictures::ShownFrame(frame, kFrameWidth, kFrameHeight, shownScale);
                if (alpha) {
                    const fake::LayeredUpdate& update = fake::LastLayeredUpdate();
                    EXPECT_EQ(strip_pictures::Columns(Argb(update.picture), update.picture.width,
                                                      frame * shownWidth, shownWidth),
                              drawn);
                } else {
                    EXPECT_EQ(Covered(ShapeRects(mascot), shownWidth, shownHeight), Visible(drawn));
                }
            }
        }
    }
}

// A turned figure keeps its turn through a change of DPI and of the user's size: the
// new scale is made from the turned picture's own pixels.
TEST_F(MirroredFigure, AChangeOfScaleKeepsTheTurn) {
    fake::SetMonitors({{kScreen, kArea, 120}});
    target = AddWindow("Target", kTarget);
    WritePictures();
    Add(Description("Glass", ".png", "right"));
    Select(0);
    CharacterRecord& record = *FirstMascot().Character;
    PassOnTarget(true);
    ASSERT_EQ(record.Mirrored, 1);
    for (const int32_t percent : {175, 50, 100}) {
        SCOPED_TRACE(percent);
        const uint32_t scale = ScaleByPercent(120, static_cast<uint32_t>(percent));
        Program().LiveSettings.SizePercent = percent;
        RefitToSize(mascot);
        ASSERT_EQ(record.Dpi, scale);
        EXPECT_EQ(record.Mirrored, 1);
        ASSERT_TRUE(ShowFrame(mascot, record, 4));
        const fake::LayeredUpdate& update = fake::LastLayeredUpdate();
        const int32_t shownWidth = ShownEdge(kFrameWidth, scale);
        EXPECT_EQ(strip_pictures::Columns(Argb(update.picture), update.picture.width, 4 * shownWidth, shownWidth),
                  ShownMirroredFrame(4, scale));
    }
}

// A figure drawn facing left turns on the left-hand corner and faces the window as
// drawn on the right; one that says nothing, or says something else, never turns.
TEST_F(MirroredFigure, OnlyAFigureThatSaysWhichWayItFacesTurns) {
    struct Case {
        const char* facing;
        bool turnedOnLeft;
        bool turnedOnRight;
    };
    const Case cases[] = {{"left", true, false}, {"RIGHT", false, true}, {"", false, false}, {"up", false, false}};
    target = AddWindow("Target", kTarget);
    WritePictures();
    for (const Case& c : cases) Add(Description(std::string("Bird ") + c.facing, ".png", c.facing));
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].facing);
        Select(i);
        PassOnTarget(false);
        EXPECT_EQ(FirstMascot().Character->Mirrored != 0, cases[i].turnedOnLeft);
        PassOnTarget(true);
        EXPECT_EQ(FirstMascot().Character->Mirrored != 0, cases[i].turnedOnRight);
        PassOnTarget(false);
    }
}

// Two mascots showing one character: each shows a copy of its own, which faces that
// mascot's seat; the first on the target's left-hand corner, the second at home on the
// right-hand corner of the screen.
TEST_F(MirroredFigure, EachMascotOfAFlockFacesItsOwnSeat) {
    target = AddWindow("Target", kTarget);
    WritePictures();
    Add(Description("Glass", ".png", "right"));
    Add(Description("Other", ".png", "right"));
    Select(0);
    const platform::Window second = CreateMascotWindow(App().Instance, controller);
    ASSERT_FALSE(platform::IsNone(second));
    ASSERT_TRUE(SwitchCharacter(second, 0));
    Mascot& other = *Program().Mascots.Of(second);
    ASSERT_NE(other.Character, nullptr);
    Program().LiveSettings.HomePosition = 2;  // top right
    other.Modes.HomeMode = true;

    PassOnTarget(false);
    reposition(second);
    EXPECT_EQ(FirstMascot().Character->Mirrored, 0);
    EXPECT_EQ(other.Character->Mirrored, 1);
    // Its turned base stands in the work area's top right-hand corner.
    const Rect view = ScaleRect(other.Character->ViewRect, other.Character->Dpi);
    EXPECT_EQ(RectOf(second).left + view.right, mascot_scene::kWorkArea.right);

    other.Modes.HomeMode = false;
    PassOnTarget(true);
    EXPECT_EQ(FirstMascot().Character->Mirrored, 1);

    // A copy made of a turned picture's record starts as drawn, its rectangles too.
    ASSERT_TRUE(SwitchCharacter(second, 1));
    ASSERT_TRUE(SwitchCharacter(second, 0));
    EXPECT_EQ(other.Character->Mirrored, 0);
    EXPECT_EQ(other.Character->BaseRect, kBase);
    EXPECT_EQ(other.Character->ViewRect, kView);
}

// Which seat turns which figure: a table of the pure decision.
TEST(FigureFacing, ItFacesTheMiddleOfWhatItSitsOn) {
    struct Case {
        FigureFacing facing;
        SeatSide side;
        bool now;
        bool mirrored;
    };
    const Case cases[] = {
        {FigureFacing::Right, SeatSide::Left, false, false}, {FigureFacing::Right, SeatSide::Right, false, true},
        {FigureFacing::Left, SeatSide::Left, false, true},   {FigureFacing::Left, SeatSide::Right, true, false},
        {FigureFacing::Unsaid, SeatSide::Right, false, false}, {FigureFacing::Unsaid, SeatSide::Left, true, false},
        // A free place keeps the way it shows.
        {FigureFacing::Right, SeatSide::Free, true, true},   {FigureFacing::Right, SeatSide::Free, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShowsMirrored(c.facing, c.side, c.now), c.mirrored)
            << static_cast<int>(c.facing) << " on " << static_cast<int>(c.side);
    }
}

}  // namespace
