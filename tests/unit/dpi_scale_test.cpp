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

constexpr int kEdgeCount = 7;

struct ScaleCase {
    uint32_t dpi;
    int32_t edges[kEdgeCount];   // the edges -3, 0, 1, 2, 3, 74, 77 as shown
};

// 100, 125, 150, 175, 200 and 300 %: an edge lands on the first shown pixel whose source
// lies at or past it.
const ScaleCase kScales[] = {
    {96, {-3, 0, 1, 2, 3, 74, 77}},
    {120, {-3, 0, 2, 3, 4, 93, 97}},
    {144, {-4, 0, 2, 3, 5, 111, 116}},
    {168, {-5, 0, 2, 4, 6, 130, 135}},
    {192, {-6, 0, 2, 4, 6, 148, 154}},
    {288, {-9, 0, 3, 6, 9, 222, 231}},
};
const int32_t kEdges[kEdgeCount] = {-3, 0, 1, 2, 3, 74, 77};

TEST(ScaleCoordinate, EdgesAtEachScale) {
    for (const ScaleCase& c : kScales) {
        for (int i = 0; i < kEdgeCount; ++i) {
            EXPECT_EQ(ScaleCoordinate(kEdges[i], c.dpi), c.edges[i]) << c.dpi << " dpi, edge " << kEdges[i];
        }
        EXPECT_EQ(ScaleRect(Rect{kEdges[0], kEdges[1], kEdges[4], kEdges[5]}, c.dpi),
                  (Rect{c.edges[0], c.edges[1], c.edges[4], c.edges[5]}));
        EXPECT_EQ(ScaleRect(Rect{kEdges[2], kEdges[4], kEdges[6], kEdges[6]}, c.dpi),
                  (Rect{c.edges[2], c.edges[4], c.edges[6], c.edges[6]}));
    }
}

// A further factor multiplies into the monitor's scale, and the product is a scale
// like any other.
TEST(ScaleByPercent, MultipliesIntoTheScale) {
    EXPECT_EQ(ScaleByPercent(96, 150), 144u);
    EXPECT_EQ(ScaleByPercent(120, 175), 210u);
    EXPECT_EQ(ScaleByPercent(144, 100), 144u);
    EXPECT_EQ(ScaleByPercent(0, 200), 192u) << "no DPI counts as 96";
    EXPECT_EQ(ScaleByPercent(96, 0), 1u) << "never nothing";
    EXPECT_EQ(ScaleByPercent(UINT32_MAX, 200), UINT32_MAX);
    EXPECT_EQ(ScaleCoordinate(77, ScaleByPercent(120, 175)), ScaleCoordinate(77, 210));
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
    {168, 7, 4, {1, 1, 2, 2, 3, 3, 4}, {0, 0, 1, 1}},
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

// A picture of odd width and height at scales that do not divide it: its last column and
// row still show, and no source pixel is skipped.
struct OddCase {
    uint32_t dpi;
    std::vector<uint32_t> columns;  // the source column under each shown column
    std::vector<uint32_t> rows;     // the source row under each shown row
};

const OddCase kOddCases[] = {
    {120, {0, 0, 1, 2}, {0, 0, 1, 2, 3, 4, 4}},
    {144, {0, 0, 1, 2, 2}, {0, 0, 1, 2, 2, 3, 4, 4}},
    {168, {0, 0, 1, 1, 2, 2}, {0, 0, 1, 1, 2, 2, 3, 4, 4}},
};

TEST(ScalePixels, OddSizesAtScalesThatDoNotDivideThem) {
    const uint32_t width = 3;
    const uint32_t height = 5;
    std::vector<uint32_t> picture(width * height);
    for (uint32_t i = 0; i < picture.size(); ++i) picture[i] = 100 + i;
    for (const OddCase& c : kOddCases) {
        const PixelPicture shown = ScalePixels(picture.data(), width, height, c.dpi);
        ASSERT_EQ(shown.width, c.columns.size()) << c.dpi;
        ASSERT_EQ(shown.height, c.rows.size()) << c.dpi;
        EXPECT_EQ(static_cast<int32_t>(shown.width), ScaleCoordinate(3, c.dpi));
        EXPECT_EQ(static_cast<int32_t>(shown.height), ScaleCoordinate(5, c.dpi));
        for (uint32_t y = 0; y < shown.height; ++y) {
            for (uint32_t x = 0; x < shown.width; ++x) {
                EXPECT_EQ(shown.pixels[y * shown.width + x], picture[c.rows[y] * width + c.columns[x]])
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

// The scale a character is shown at: its monitor's while what that takes fits the bound,
// else the largest that fits, down to the picture's own size. Each side is the largest
// the picture reader takes, or near it; scales toward it are found from either side.
struct FitCase {
    const char* name;
    uint32_t width, height, frames;
    uint64_t outlineRects;
    uint32_t dpi;
    uint32_t shown;
};

const FitCase kFitCases[] = {
    {"the built-in bird at 300 %", 80, 80, 1, 80, 288, 288},
    {"sixteen frames at 300 %", 1280, 80, 16, 16 * 80, 288, 288},
    {"odd sides at 175 %", 1023, 1021, 1, 1021, 168, 168},
    {"1024 square at 300 %: 2891 pixels a side", 1024, 1024, 1, 1024, 288, 271},
    {"2048 square at 300 %: 2880 a side", 2048, 2048, 1, 2048, 288, 135},
    {"2048 square at 125 %", 2048, 2048, 1, 2048, 120, 120},
    {"the largest picture at 300 %: its own size", 4096, 4096, 1, 4096, 288, 96},
    {"the largest picture at 125 %: its own size", 4096, 4096, 1, 4096, 120, 96},
    {"64 frames of 64 x 4096 at 200 %", 4096, 4096, 64, 64 * 4096, 192, 96},
    {"the largest picture at 75 %: smaller still", 4096, 4096, 1, 4096, 72, 67},
    {"outlines alone beyond the bound: its own size", 100, 100, 1, uint64_t{3} << 20, 192, 96},
    {"a scale beyond 32-bit coordinates", 80, 80, 1, 0, UINT32_MAX, 3475},
    {"no DPI is the own size", 80, 80, 1, 80, 0, 96},
};

TEST(FittingScale, TheLargestScaleWithinTheBound) {
    for (const FitCase& c : kFitCases) {
        SCOPED_TRACE(c.name);
        const uint32_t shown = FittingScale(c.width, c.height, c.frames, c.outlineRects, c.dpi);
        EXPECT_EQ(shown, c.shown);
        if (shown == kBaseDpi) continue;
        EXPECT_LE(ScaledCharacterBytes(c.width, c.height, c.frames, c.outlineRects, shown),
                  kMaxScaledCharacterBytes);
        if (shown != c.dpi) {
            EXPECT_GT(ScaledCharacterBytes(c.width, c.height, c.frames, c.outlineRects, shown + 1),
                      kMaxScaledCharacterBytes) << "one step larger would fit too";
        }
    }
}

TEST(ScaledCharacterBytes, PixelsTwiceOutlinesThriceOrNothingThatCannotBeShown) {
    // 80 x 80 at 150 %: 120 x 120, each pixel 4 bytes in the picture and its section.
    EXPECT_EQ(ScaledCharacterBytes(80, 80, 1, 0, 144), uint64_t{120} * 120 * 8);
    EXPECT_EQ(ScaledCharacterBytes(80, 80, 1, 10, 144), uint64_t{120} * 120 * 8 + 10 * 3 * sizeof(Rect));
    // Frames scale one by one: 3 of 5 wide at 150 % are 3 of 8.
    EXPECT_EQ(ScaledCharacterBytes(15, 2, 3, 0, 144), uint64_t{24} * 3 * 8);
    EXPECT_EQ(ScaledCharacterBytes(15, 2, 4, 0, 144), UINT64_MAX) << "15 is no 4 frames";
    EXPECT_EQ(ScaledCharacterBytes(0, 2, 1, 0, 144), UINT64_MAX);
    EXPECT_EQ(ScaledCharacterBytes(80, 80, 1, UINT64_MAX, 144), UINT64_MAX);
}

// The scaler itself never makes a picture the bound does not hold.
TEST(ScalePixels, RefusesAPictureBeyondTheBound) {
    const std::vector<uint32_t> picture(1024 * 1024, 5);
    EXPECT_TRUE(ScalePixels(picture.data(), 1024, 1024, 288).pixels.empty());
    const PixelPicture fitting = ScalePixels(picture.data(), 1024, 1024, 271);
    EXPECT_EQ(fitting.width, 2891u);
    EXPECT_EQ(fitting.pixels.size(), size_t{2891} * 2891);
}

// A strip of three frames 3 pixels wide and 5 high, each with its own figure: at every
// scale each frame of the scaled strip is that frame scaled alone, and its outline is the
// frame's outline scaled, so no frame shows a column of its neighbour.
TEST(ScaleFramePixels, EachFrameAndItsOutlineAtUnevenScales) {
    const uint32_t o = 0;
    const std::vector<uint32_t> strip = {
        1, o, o,   o, 4, o,   o, o, 7,
        1, 2, o,   o, 4, o,   o, 8, 7,
        o, 2, 3,   5, 4, 6,   9, 8, o,
        o, o, 3,   o, 4, o,   9, o, o,
        1, o, 3,   5, o, 6,   9, o, 7,
    };
    const uint32_t frames = 3;
    const uint32_t frameWidth = 3;
    const uint32_t height = 5;
    for (const ScaleCase& c : kScales) {
        const PixelPicture shown = ScaleFramePixels(strip.data(), frameWidth * frames, height, frames, c.dpi);
        const uint32_t shownFrameWidth = static_cast<uint32_t>(ScaleCoordinate(frameWidth, c.dpi));
        ASSERT_EQ(shown.width, frames * shownFrameWidth) << c.dpi;
        ASSERT_EQ(shown.height, static_cast<uint32_t>(ScaleCoordinate(height, c.dpi))) << c.dpi;
        for (uint32_t frame = 0; frame < frames; ++frame) {
            SCOPED_TRACE(testing::Message() << c.dpi << " dpi, frame " << frame);
            std::vector<uint32_t> alone;
            for (uint32_t y = 0; y < height; ++y) {
                for (uint32_t x = 0; x < frameWidth; ++x) alone.push_back(strip[y * frameWidth * frames + frame * frameWidth + x]);
            }
            const PixelPicture expected = ScalePixels(alone.data(), frameWidth, height, c.dpi);
            std::vector<uint32_t> seen;
            for (uint32_t y = 0; y < shown.height; ++y) {
                const auto row = shown.pixels.begin() + static_cast<std::ptrdiff_t>(y * shown.width + frame * shownFrameWidth);
                seen.insert(seen.end(), row, row + shownFrameWidth);
            }
            EXPECT_EQ(seen, expected.pixels);

            std::vector<Rect> outline;
            CollectFrameOutlineRects(strip.data(), frameWidth * frames, height, frameWidth, frame, o, outline);
            std::vector<Rect> shownOutline;
            CollectFrameOutlineRects(shown.pixels.data(), shown.width, shown.height, shownFrameWidth, frame,
                                     o, shownOutline);
            EXPECT_EQ(ScaleRects(outline, c.dpi), shownOutline);
        }
    }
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
