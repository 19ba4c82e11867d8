// The picture, its outline and the placement's boxes at the DPI of a monitor.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "character/picture_scale.h"
#include "character/shape_outline.h"
#include "common/dpi_scale.h"
#include "tracking/placement.h"
#include "tracking/placement_scale.h"

namespace {

struct ScaleCase {
    uint32_t dpi;
    int32_t edges[6];   // the edges -3, 0, 1, 2, 3, 74 as shown
};

// 100, 125, 150, 200 and 300 %: an edge lands on the first shown pixel whose source
// lies at or past it.
const ScaleCase kScales[] = {
    {96, {-3, 0, 1, 2, 3, 74}},
    {120, {-3, 0, 2, 3, 4, 93}},
    {144, {-4, 0, 2, 3, 5, 111}},
    {192, {-6, 0, 2, 4, 6, 148}},
    {288, {-9, 0, 3, 6, 9, 222}},
};
const int32_t kEdges[6] = {-3, 0, 1, 2, 3, 74};

TEST(ScaleCoordinate, EdgesAtEachScale) {
    for (const ScaleCase& c : kScales) {
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(ScaleCoordinate(kEdges[i], c.dpi), c.edges[i]) << c.dpi << " dpi, edge " << kEdges[i];
        }
        EXPECT_EQ(ScaleRect(Rect{kEdges[0], kEdges[1], kEdges[4], kEdges[5]}, c.dpi),
                  (Rect{c.edges[0], c.edges[1], c.edges[4], c.edges[5]}));
    }
}

TEST(ScaleCoordinate, SaturatesAndTakesNoDpiAsTheBase) {
    EXPECT_EQ(ScaleCoordinate(INT32_MAX, 288), INT32_MAX);
    EXPECT_EQ(ScaleCoordinate(INT32_MIN, 288), INT32_MIN);
    EXPECT_EQ(ScaleCoordinate(37, 0), 37);
}

// One row of four colours and a second of four others.
const std::vector<uint32_t> kTwoRows = {1, 2, 3, 4, 5, 6, 7, 8};

struct PixelCase {
    uint32_t dpi;
    uint32_t width, height;
    std::vector<uint32_t> firstRow;  // the shown first row
    std::vector<uint32_t> sourceRows;  // the source row under each shown row
};

const PixelCase kPixelCases[] = {
    {96, 4, 2, {1, 2, 3, 4}, {0, 1}},
    {120, 5, 3, {1, 1, 2, 3, 4}, {0, 0, 1}},
    {144, 6, 3, {1, 1, 2, 3, 3, 4}, {0, 0, 1}},
    {192, 8, 4, {1, 1, 2, 2, 3, 3, 4, 4}, {0, 0, 1, 1}},
    {288, 12, 6, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}, {0, 0, 0, 1, 1, 1}},
};

TEST(ScalePixels, NearestNeighbourAtEachScale) {
    for (const PixelCase& c : kPixelCases) {
        const PixelPicture shown = ScalePixels(kTwoRows.data(), 4, 2, c.dpi);
        ASSERT_EQ(shown.width, c.width) << c.dpi;
        ASSERT_EQ(shown.height, c.height) << c.dpi;
        for (uint32_t y = 0; y < shown.height; ++y) {
            for (uint32_t x = 0; x < shown.width; ++x) {
                EXPECT_EQ(shown.pixels[y * shown.width + x], c.firstRow[x] + 4 * c.sourceRows[y])
                    << c.dpi << " dpi at " << x << ", " << y;
            }
        }
    }
}

TEST(ScalePixels, NothingFromNothingOrFromTooLarge) {
    EXPECT_TRUE(ScalePixels(nullptr, 4, 2, 192).pixels.empty());
    EXPECT_TRUE(ScalePixels(kTwoRows.data(), 0, 2, 192).pixels.empty());
    // Refused on its size alone, before a pixel is read.
    EXPECT_TRUE(ScalePixels(kTwoRows.data(), 1u << 20, 1u << 10, 288).pixels.empty());
    const uint32_t one = 7;
    EXPECT_EQ(ScalePixels(&one, 1, 1, 288).pixels, std::vector<uint32_t>(9, 7));
}

// Frames side by side scale one by one: at 150 % a 3-pixel frame becomes 5 pixels and
// each samples only its own columns, where scaling the strip whole would let frame 1
// start inside frame 0's last column.
TEST(ScaleFramePixels, EachFrameScalesOnItsOwn) {
    const std::vector<uint32_t> columns = {0, 1, 2, 3, 4, 5};
    const PixelPicture two = ScaleFramePixels(columns.data(), 6, 1, 2, 144);
    EXPECT_EQ(two.width, 10u);
    ASSERT_EQ(two.height, 2u);  // the one row becomes two
    EXPECT_EQ(std::vector<uint32_t>(two.pixels.begin(), two.pixels.begin() + 10),
              (std::vector<uint32_t>{0, 0, 1, 2, 2, 3, 3, 4, 5, 5}));
    EXPECT_EQ(ScaleFramePixels(columns.data(), 6, 1, 1, 144).pixels,
              ScalePixels(columns.data(), 6, 1, 144).pixels);
    EXPECT_TRUE(ScaleFramePixels(columns.data(), 6, 1, 4, 144).pixels.empty()) << "6 is no 4 frames";
    EXPECT_TRUE(ScaleFramePixels(columns.data(), 6, 1, 0, 144).pixels.empty());
}

// A figure with a hole, a diagonal and runs of odd lengths: the outline of the scaled
// picture is exactly the scaled outline, at every scale.
TEST(ScaleRects, TheScaledOutlineIsTheOutlineOfTheScaledPicture) {
    const uint32_t o = 0;  // transparent
    const uint32_t f = 9;
    const std::vector<uint32_t> picture = {
        o, f, f, f, o, o, o,
        o, f, o, f, o, f, o,
        f, f, f, f, f, f, o,
        o, o, o, f, o, o, f,
        o, o, f, o, o, o, f,
    };
    std::vector<Rect> outline;
    CollectOutlineRects(picture.data(), 7, 5, o, outline);
    for (const ScaleCase& c : kScales) {
        const PixelPicture shown = ScalePixels(picture.data(), 7, 5, c.dpi);
        std::vector<Rect> shownOutline;
        CollectOutlineRects(shown.pixels.data(), shown.width, shown.height, o, shownOutline);
        EXPECT_EQ(ScaleRects(outline, c.dpi), shownOutline) << c.dpi;
    }
}

// The built-in character's boxes below a target.
PlacementInput BuiltInInput() {
    PlacementInput in;
    in.HasTarget = true;
    in.Target = {200, 200, 1200, 800};
    in.WorkArea = {0, 0, 2048, 1476};
    in.BaseRect = {9, 69, 69, 76};
    in.ViewRect = {5, 3, 75, 74};
    in.DefCorner = 2;
    in.CornerPosition = 1;
    in.XOffset = 10;
    in.YOffset = 6;
    return in;
}

TEST(ScalePlacementInput, BoxesAndPixelOffsetsScaleScreenRectanglesStay) {
    for (const ScaleCase& c : kScales) {
        const PlacementInput in = BuiltInInput();
        const PlacementInput scaled = ScalePlacementInput(in, c.dpi);
        EXPECT_EQ(scaled.BaseRect, ScaleRect(in.BaseRect, c.dpi));
        EXPECT_EQ(scaled.ViewRect, ScaleRect(in.ViewRect, c.dpi));
        EXPECT_EQ(scaled.XOffset, ScaleCoordinate(10, c.dpi));
        EXPECT_EQ(scaled.YOffset, ScaleCoordinate(6, c.dpi));
        EXPECT_EQ(scaled.Target, in.Target);
        EXPECT_EQ(scaled.WorkArea, in.WorkArea);
    }
    PlacementInput percent = BuiltInInput();
    percent.CornerPosition = kPercentCorner;
    percent.XOffset = 40;
    EXPECT_EQ(ScalePlacementInput(percent, 192).XOffset, 40);
}

TEST(ScalePlacementInput, At200PercentTheCharacterSitsTwiceAsFarFromTheTargetsCorner) {
    const PlacementInput in = BuiltInInput();
    const Placement plain = ComputePlacement(in);
    const Placement doubled = ComputePlacement(ScalePlacementInput(in, 192));
    ASSERT_TRUE(plain.Move && doubled.Move);
    EXPECT_EQ(in.Target.right - doubled.X, 2 * (in.Target.right - plain.X));
    EXPECT_EQ(in.Target.bottom - doubled.Y, 2 * (in.Target.bottom - plain.Y));
}

}  // namespace
