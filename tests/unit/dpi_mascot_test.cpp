// The mascot at the DPI of its monitor, on the in-memory desktop: the window, its shape,
// the painted picture and the perch all scale by DPI / 96; a move onto a monitor of
// another DPI re-fits the window from the picture's own pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/character_switch.h"
#include "app/mascot_window.h"
#include "character/picture_scale.h"
#include "common/program_values.h"
#include "common/dpi_scale.h"
#include "support/mascot_scene.h"
#include "support/refusal_sweep.h"

namespace {

using mascot_scene::kWorkArea;
using mascot_scene::MascotScene;
using mascot_scene::Shown;

constexpr Rect kLeftScreen{0, 0, 1024, 768};
constexpr Rect kRightScreen{1024, 0, 2048, 768};
constexpr Rect kRightWorkArea{1024, 0, 2048, 738};
const char kDirectory[] = "C:\\Perchling\\";
const char kModulePath[] = "C:\\Perchling\\large.dll";

class DpiMascotTest : public MascotScene {
protected:
    // A fresh desktop with one monitor of this DPI, the built-in character shown on it
    // and perched once on a target.
    Shown ShowOneMonitorAt(uint32_t dpi) {
        TearDown();
        SetUp();
        fake::SetMonitors({{kLeftScreen, kWorkArea, dpi}});
        Settings& settings = Program().LiveSettings;
        settings.CornerPosition = 1;
        settings.XOffset = 10;
        settings.YOffset = 6;
        ShowBuiltIn();
        // Corner 1 with the offsets: measured from the target's bottom-right corner.
        const Rect target{200, 150, 700, 450};
        fake::SetForeground(AddWindow("Document", target));
        EXPECT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
        return Measure(mascot, target);
    }

    // A character of one picture from a module, shown as the first selection shows it.
    CharacterRecord& ShowPicture(fake::PixelGrid picture) {
        std::snprintf(Program().ModuleDirectory, sizeof Program().ModuleDirectory, "%s", kDirectory);
        fake::AddModule(kModulePath, {{1, "2"}, {2, "Large/LARGE"}}, {{"LARGE", std::move(picture)}});
        CharacterCatalogue& catalogue = Program().Catalogue;
        EXPECT_EQ(catalogue.AddModuleFile(kDirectory, "large.dll"), 1);
        EXPECT_TRUE(SwitchCharacter(mascot, 0));
        EXPECT_NE(FirstMascot().Character, nullptr);
        return *FirstMascot().Character;
    }

    // The character's middle on the screen, as the program stores it.
    static Point CharacterCentre(platform::Window window) {
        return StoredCentre(RectOf(window), &FirstMascot().Character->BoundingBox);
    }
};

TEST_F(DpiMascotTest, At200PercentEverythingIsExactlyTwiceAsLarge) {
    const Shown plain = ShowOneMonitorAt(96);
    const Shown doubled = ShowOneMonitorAt(192);
    EXPECT_EQ(doubled.width, 2 * plain.width);
    EXPECT_EQ(doubled.height, 2 * plain.height);
    std::vector<Rect> twice;
    for (const Rect& r : plain.shape) twice.push_back({2 * r.left, 2 * r.top, 2 * r.right, 2 * r.bottom});
    EXPECT_EQ(doubled.shape, twice);
    EXPECT_EQ(doubled.fromRight, 2 * plain.fromRight);
    EXPECT_EQ(doubled.fromBottom, 2 * plain.fromBottom);
}

// At 125, 150 and 175 % the built-in character's odd edges (its box, its base 9, 69,
// 69, 76 and its outline's runs) land between pixels and round up to whole ones.
TEST_F(DpiMascotTest, AtUnevenScalesTheScaledBoxesRoundUpToWholePixels) {
    const Shown plain = ShowOneMonitorAt(96);
    for (const uint32_t dpi : {120u, 144u, 168u}) {
        SCOPED_TRACE(dpi);
        const double factor = dpi / 96.0;
        const Shown shown = ShowOneMonitorAt(dpi);
        EXPECT_EQ(shown.width, ScaleCoordinate(plain.width, dpi));
        EXPECT_EQ(shown.height, ScaleCoordinate(plain.height, dpi));
        EXPECT_NEAR(shown.width, factor * plain.width, 1.0);
        EXPECT_EQ(shown.shape, ScaleRects(plain.shape, dpi));
        // The base's edge and the offset (10 and 6 pixels) each round on their own.
        EXPECT_EQ(shown.fromRight, ScaleCoordinate(plain.fromRight - 10, dpi) + ScaleCoordinate(10, dpi));
        EXPECT_EQ(shown.fromBottom, ScaleCoordinate(plain.fromBottom - 6, dpi) + ScaleCoordinate(6, dpi));
        EXPECT_NEAR(shown.fromRight, factor * plain.fromRight, 2.0);
    }
}

TEST_F(DpiMascotTest, At96NothingIsScaledAndNothingMoreIsHeld) {
    fake::SetMonitors({{kLeftScreen, kWorkArea, 96}});
    const int32_t bitmapsBefore = fake::LiveBitmapCount();
    const int32_t regionsBefore = fake::LiveRegionCount();
    const CharacterRecord& character = ShowBuiltIn();
    EXPECT_EQ(character.Dpi, 96u);
    EXPECT_FALSE(character.ShownBitmap);
    EXPECT_FALSE(character.PictureShape);
    EXPECT_EQ(fake::SelectedBitmap(character.ImageSurface.get()), character.Bitmap.get());
    // The picture, the record's outline and the window's copy of it.
    EXPECT_EQ(fake::LiveBitmapCount(), bitmapsBefore + 1);
    EXPECT_EQ(fake::LiveRegionCount(), regionsBefore + 2);
}

// The stored point is where the character's middle is on the screen, in screen
// pixels: a start at 200 % puts the middle there, and the exit stores it again.
TEST_F(DpiMascotTest, StoredPositionsStayScreenPixelsAt200Percent) {
    fake::SetMonitors({{kLeftScreen, kWorkArea, 192}});
    ShowBuiltIn();
    const Point centre = CharacterCentre(mascot);
    EXPECT_LE(std::abs(centre.x - 400), 1);
    EXPECT_LE(std::abs(centre.y - 200), 1);
    platform::PlaceWindow(mascot, platform::kInsertTopmost, 300, 250, 0, 0,
                          platform::swp::NoSize | platform::swp::NoZOrder);
    const Point moved = CharacterCentre(mascot);
    ASSERT_TRUE(platform::DestroyWindowOf(mascot));
    EXPECT_EQ(Program().LiveSettings.XPosition, moved.x);
    EXPECT_EQ(Program().LiveSettings.YPosition, moved.y);
}

// Each shown pixel is the picture's pixel under it: 2 x 2 blocks of one colour.
TEST_F(DpiMascotTest, PaintingAt200PercentDoublesEveryPixel) {
    fake::SetMonitors({{kLeftScreen, kWorkArea, 192}});
    const CharacterRecord& character = ShowBuiltIn();
    platform::SendToWindow(mascot, platform::msg::Paint, 0, 0);
    const fake::PixelGrid picture = fake::BitmapGrid(character.Bitmap.get());
    const Rect& box = character.BoundingBox;
    int32_t mismatches = 0;
    for (int32_t y = box.top; y < box.bottom; ++y) {
        for (int32_t x = box.left; x < box.right; ++x) {
            const uint32_t source = picture.pixels[static_cast<size_t>(y / 2) * picture.width + x / 2];
            if (fake::WindowPixel(mascot, x, y) != source) ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(box, ScaleRect(character.PictureBox, 192));
}

// The mascot starts on a 96-DPI monitor and is moved onto a 192-DPI one: the system's
// message re-fits it about its middle, the next pass perches it at the new scale, and
// the way back gives exactly the first window and shape again.
TEST_F(DpiMascotTest, MovingOntoAMonitorOfAnotherDpiReFitsTheWindow) {
    fake::SetMonitors({{kLeftScreen, kWorkArea, 96}, {kRightScreen, kRightWorkArea, 192}});
    const int32_t bitmapsBefore = fake::LiveBitmapCount();
    const int32_t regionsBefore = fake::LiveRegionCount();
    const CharacterRecord& character = ShowBuiltIn();
    const Rect first = RectOf(mascot);
    const std::vector<Rect> firstShape = ShapeRects(mascot);

    platform::PlaceWindow(mascot, platform::kInsertTopmost, 1400, 300, 0, 0,
                          platform::swp::NoSize | platform::swp::NoZOrder);
    const Point centre = CharacterCentre(mascot);
    ASSERT_TRUE(fake::SendDpiChanged(mascot));
    EXPECT_EQ(character.Dpi, 192u);
    EXPECT_EQ(RectOf(mascot).Width(), 2 * first.Width());
    EXPECT_EQ(RectOf(mascot).Height(), 2 * first.Height());
    EXPECT_EQ(ShapeRects(mascot), ScaleRects(firstShape, 192));
    const Point refitted = CharacterCentre(mascot);
    EXPECT_LE(std::abs(refitted.x - centre.x), 1);
    EXPECT_LE(std::abs(refitted.y - centre.y), 1);

    // Perched on a target of that monitor with the built-in character's boxes doubled.
    const Rect target{1300, 150, 1800, 450};
    fake::SetForeground(AddWindow("Document", target));
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    EXPECT_EQ(Origin(mascot), (Point{target.left - 2 * 9, target.top - 2 * 69}));

    platform::PlaceWindow(mascot, platform::kInsertTopmost, first.left, first.top, 0, 0,
                          platform::swp::NoSize | platform::swp::NoZOrder);
    ASSERT_TRUE(fake::SendDpiChanged(mascot));
    EXPECT_EQ(character.Dpi, 96u);
    EXPECT_EQ(RectOf(mascot).Width(), first.Width());
    EXPECT_EQ(ShapeRects(mascot), firstShape);
    EXPECT_EQ(fake::LiveBitmapCount(), bitmapsBefore + 1);
    EXPECT_EQ(fake::LiveRegionCount(), regionsBefore + 2);
}

TEST_F(DpiMascotTest, AReFitThatCannotBeMadeKeepsTheWindowAsItWas) {
    fake::SetMonitors({{kLeftScreen, kWorkArea, 96}, {kRightScreen, kRightWorkArea, 192}});
    const CharacterRecord& character = ShowBuiltIn();
    platform::PlaceWindow(mascot, platform::kInsertTopmost, 1400, 300, 0, 0,
                          platform::swp::NoSize | platform::swp::NoZOrder);
    const Rect before = RectOf(mascot);
    const std::vector<Rect> shape = ShapeRects(mascot);
    for (const fake::Call call : {fake::Call::CreateRectRegion, fake::Call::CombineRegions,
                                  fake::Call::CreateRegionFromRects}) {
        fake::RefuseCallsFrom(call);
    }
    ASSERT_TRUE(fake::SendDpiChanged(mascot));
    fake::ClearRefusals();
    EXPECT_EQ(character.Dpi, 96u);
    EXPECT_EQ(RectOf(mascot), before);
    EXPECT_EQ(ShapeRects(mascot), shape);
    EXPECT_EQ(fake::SelectedBitmap(character.ImageSurface.get()), character.Bitmap.get());
}

// A picture of 1024 x 1024 (the reader takes up to 4096) on a 300 % monitor would take
// 3072 x 3072 pixels, twice over with its section: more than the bound. It is shown at
// the largest scale that fits, 271 DPI, with the window, its shape and its painting of
// that scale, also when it comes onto that monitor from one of 96 DPI.
TEST_F(DpiMascotTest, AHugePictureAtHighDpiIsShownAtTheLargestScaleThatFits) {
    constexpr Rect kFigure{3, 5, 1021, 1019};
    fake::PixelGrid picture = fake::FilledGrid(1024, 1024, 0x00FF00FF);
    for (int32_t y = kFigure.top; y < kFigure.bottom; ++y) {
        for (int32_t x = kFigure.left; x < kFigure.right; ++x) picture.pixels[static_cast<size_t>(y) * 1024 + x] = 0x00203040;
    }
    fake::SetMonitors({{kLeftScreen, kWorkArea, 96}, {kRightScreen, kRightWorkArea, 288}});
    // The mascot starts on the 300 % monitor.
    platform::PlaceWindow(mascot, platform::kInsertTopmost, 1500, 300, 0, 0,
                          platform::swp::NoSize | platform::swp::NoZOrder);
    const CharacterRecord& large = ShowPicture(picture);
    const uint32_t scale = large.Dpi;
    EXPECT_EQ(scale, 271u);
    ASSERT_TRUE(large.PictureShape);
    std::vector<Rect> outline;
    ASSERT_TRUE(platform::ReadRegionRects(large.PictureShape.get(), outline));
    EXPECT_EQ(scale, FittingScale(1024, 1024, 1, outline.size(), 288));
    EXPECT_LE(ScaledCharacterBytes(1024, 1024, 1, outline.size(), scale), kMaxScaledCharacterBytes);
    auto expectShownAtScale = [&] {
        EXPECT_EQ(large.BoundingBox, ScaleRect(kFigure, scale));
        EXPECT_EQ(RectOf(mascot).Width(), ScaleCoordinate(kFigure.right, scale));
        EXPECT_EQ(RectOf(mascot).Height(), ScaleCoordinate(kFigure.bottom, scale));
        EXPECT_EQ(ShapeRects(mascot), ScaleRects(outline, scale));
        const fake::PixelGrid shown = fake::BitmapGrid(large.ShownBitmap.get());
        EXPECT_EQ(shown.width, ScaleCoordinate(1024, scale));
        EXPECT_EQ(shown.height, ScaleCoordinate(1024, scale));
        EXPECT_EQ(fake::SelectedBitmap(large.ImageSurface.get()), large.ShownBitmap.get());
    };
    expectShownAtScale();

    // The system says the same DPI again: the window, fitted already, stays as it is.
    const Rect fitted = RectOf(mascot);
    ASSERT_TRUE(fake::SendDpiChanged(mascot));
    EXPECT_EQ(RectOf(mascot), fitted);
    EXPECT_EQ(large.Dpi, scale);

    // Onto the 96-DPI monitor (its own size) and back: the re-fit holds the same bound.
    platform::PlaceWindow(mascot, platform::kInsertTopmost, 0, 0, 0, 0,
                          platform::swp::NoSize | platform::swp::NoZOrder);
    ASSERT_TRUE(fake::SendDpiChanged(mascot));
    ASSERT_EQ(large.Dpi, 96u);
    EXPECT_EQ(RectOf(mascot).Width(), kFigure.right);
    platform::PlaceWindow(mascot, platform::kInsertTopmost, 1500, 300, 0, 0,
                          platform::swp::NoSize | platform::swp::NoZOrder);
    ASSERT_TRUE(fake::SendDpiChanged(mascot));
    EXPECT_EQ(large.Dpi, scale);
    expectShownAtScale();
}

// Each call of a re-fit refused in turn: the mascot is either re-fitted whole or left
// at the old scale with the window and outline it had, and holds nothing more.
TEST_F(DpiMascotTest, EachRefusedCallOfAReFitKeepsTheOldScaleOrFitsTheNew) {
    struct Way {
        Point from;  // on the 96-DPI monitor, or on the 192-DPI one
        uint32_t oldDpi;
        uint32_t newDpi;
    };
    for (const Way way : {Way{{1400, 300}, 96, 192}, Way{{300, 300}, 192, 96}}) {
        SCOPED_TRACE(way.newDpi);
        Rect before;
        std::vector<Rect> shape;
        std::vector<Rect> newShape;
        int32_t bitmaps = 0;
        int32_t regions = 0;
        const auto arrange = [&] {
            TearDown();
            SetUp();
            fake::SetMonitors({{kLeftScreen, kWorkArea, 96}, {kRightScreen, kRightWorkArea, 192}});
            ShowBuiltIn();
            if (way.oldDpi != 96) {
                platform::PlaceWindow(mascot, platform::kInsertTopmost, 1400, 300, 0, 0,
                                      platform::swp::NoSize | platform::swp::NoZOrder);
                ASSERT_TRUE(fake::SendDpiChanged(mascot));
                ASSERT_EQ(FirstMascot().Character->Dpi, way.oldDpi);
            }
            platform::PlaceWindow(mascot, platform::kInsertTopmost, way.from.x, way.from.y, 0, 0,
                                  platform::swp::NoSize | platform::swp::NoZOrder);
            // No pass moves it while a report waits for the user.
            platform::StopTimer(mascot, kMascotTimerId);
            before = RectOf(mascot);
            shape = ShapeRects(mascot);
            newShape = way.newDpi == 192 ? ScaleRects(shape, 192) : std::vector<Rect>{};
            bitmaps = fake::LiveBitmapCount();
            regions = fake::LiveRegionCount();
        };
        const auto act = [&] { fake::SendDpiChanged(mascot); };
        const int32_t refused = refusal_sweep::Sweep(arrange, act, [&](const refusal_sweep::Refused& r) {
            const CharacterRecord& character = *FirstMascot().Character;
            if (character.Dpi == way.newDpi) {
                if (way.newDpi == 192) {
                    EXPECT_EQ(ShapeRects(mascot), newShape);
                }
                if (r.call != fake::Call::PlaceWindow) {
                    EXPECT_EQ(RectOf(mascot).Width() * static_cast<int32_t>(way.oldDpi),
                              before.Width() * static_cast<int32_t>(way.newDpi));
                }
                return;
            }
            EXPECT_EQ(character.Dpi, way.oldDpi);
            EXPECT_EQ(RectOf(mascot), before);
            EXPECT_EQ(ShapeRects(mascot), shape);
            if (!refusal_sweep::IsRelease(r.call)) {
                EXPECT_EQ(fake::LiveBitmapCount(), bitmaps);
                EXPECT_EQ(fake::LiveRegionCount(), regions);
            }
        });
        EXPECT_GE(refused, 8);
    }
}

}  // namespace
