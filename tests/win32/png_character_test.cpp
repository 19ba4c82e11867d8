// A character's PNG picture on the real system: checked by our reader, decoded by the
// imaging component, its outline cut from the alpha on real GDI; and, with its strips,
// shown at every scale from its own pixels read back from the sections the program made.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "character/character_image.h"
#include "character/shown_picture.h"
#include "common/character_record.h"
#include "common/dpi_scale.h"
#include "platform/bitmap_reader.h"
#include "platform/platform.h"
#include "support/outline_pictures.h"
#include "support/png_bytes.h"
#include "support/strip_pictures.h"

namespace {

using png_bytes::Rgba;
using strip_pictures::Covered;
using strip_pictures::Visible;

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kSolid{200, 100, 50, 255};
constexpr Rgba kHalf{255, 0, 255, 128};

// 5 x 4: a clear top row and left column, a half-transparent corner, a clear pixel inside.
std::vector<Rgba> Figure() {
    const Rgba c = kClear, s = kSolid, h = kHalf;
    return {
        c, c, c, c, c,
        c, h, s, s, s,
        c, s, c, s, s,
        c, s, s, s, h,
    };
}

class PngCharacterWin32Test : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("perchling_png_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string Write(const char* name, const std::vector<std::uint8_t>& bytes) const {
        const std::string path = (dir_ / name).string();
        EXPECT_TRUE(outline_pictures::WriteBytes(path, bytes));
        return path;
    }
    static std::vector<Rect> RectsOf(platform::Region region) {
        std::vector<Rect> rects;
        EXPECT_TRUE(platform::ReadRegionRects(region, rects));
        return rects;
    }

    // Each picture of files as a PNG with alpha and colour-keyed in a bitmap file.
    void WritePictures(const std::vector<strip_pictures::StripFile>& files, int32_t width, int32_t height) const {
        EXPECT_TRUE(strip_pictures::WritePictures(dir_, files, width, height));
    }
    std::string Directory() const { return dir_.string() + "\\"; }

    std::filesystem::path dir_;
};

TEST_F(PngCharacterWin32Test, TheOutlineOfAPictureWithAlphaIsWhereTheAlphaIsNotZero) {
    const std::string path = Write("glass.png", png_bytes::RgbaPng(5, 4, Figure()));
    CharacterRecord record(0);
    // The colour of the figure as the key: it does not apply to a picture with alpha.
    ASSERT_TRUE(record.ParseDescription(("Glass/" + path + "//200,100,50").c_str()));
    ASSERT_TRUE(LoadCharacterImage(record));
    EXPECT_EQ(record.PerPixelAlpha, 1);
    EXPECT_EQ(RectsOf(record.ShapeRegion.get()),
              (std::vector<Rect>{{1, 1, 5, 2}, {1, 2, 2, 3}, {3, 2, 5, 3}, {1, 3, 5, 4}}));
    EXPECT_EQ(record.BoundingBox, (Rect{1, 1, 5, 4}));
    // The surface holds the premultiplied picture the layered window is given.
    EXPECT_EQ(platform::ReadPixel(record.ImageSurface.get(), 1, 1), 0x00800080u);
    EXPECT_EQ(platform::ReadPixel(record.ImageSurface.get(), 2, 1), 0x003264C8u);
    record.ReleaseImage();
}

TEST_F(PngCharacterWin32Test, APictureWithoutAlphaIsKeyedByItsColour) {
    std::vector<Rgba> pixels(5 * 4, kHalf);
    pixels[2 * 5 + 1] = pixels[2 * 5 + 2] = kSolid;
    const std::string path = Write("keyed.png", png_bytes::RgbPng(5, 4, pixels));
    CharacterRecord record(0);
    ASSERT_TRUE(record.ParseDescription(("Keyed/" + path).c_str()));
    ASSERT_TRUE(LoadCharacterImage(record));
    EXPECT_EQ(record.PerPixelAlpha, 0);
    EXPECT_EQ(RectsOf(record.ShapeRegion.get()), (std::vector<Rect>{{1, 2, 3, 3}}));
    record.ReleaseImage();
}

// The shown picture's pixels, premultiplied 0xAARRGGBB: colours as the system hands
// them out (GetDIBits), alpha as the section the program made holds it.
std::vector<uint32_t> ShownArgb(const CharacterRecord& record, int32_t& width) {
    platform::AlphaPicture picture;
    EXPECT_TRUE(platform::ReadAlphaPixels(record.ShownBitmap.get(), picture));
    width = picture.width;
    std::vector<uint32_t> colours(picture.pixels.size());
    EXPECT_TRUE(platform::ReadBitmapPixels(record.ImageSurface.get(), record.ShownBitmap.get(), picture.width,
                                           picture.height, colours.data()));
    std::vector<uint32_t> argb;
    for (size_t i = 0; i < colours.size(); ++i) {
        const uint32_t c = colours[i];
        argb.push_back((picture.pixels[i] & 0xFF000000u) | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu));
    }
    EXPECT_EQ(argb, picture.pixels) << "the colours read back differ from the section's";
    return argb;
}

// Three main frames, a hop of one, a click of two and a sleep of three (the order the
// strips join in), 7 x 5 each: at the system's DPIs and the user's sizes every frame of
// the shown picture is the frame scaled, alpha and all, and the box, the outline of
// every frame, is the colour-keyed twin's.
TEST_F(PngCharacterWin32Test, EveryFrameOfAPictureWithStripsScalesAsItsKeyedTwin) {
    const std::vector<strip_pictures::StripFile> files = {
        {"", "main", 3}, {"Hop", "hop", 1}, {"Click", "click", 2}, {"Sleep", "sleep", 3}};
    constexpr int32_t kFrameWidth = 7;
    constexpr int32_t kFrameHeight = 5;
    constexpr int32_t kFrames = 9;
    WritePictures(files, kFrameWidth, kFrameHeight);
    CharacterRecord glass(0);
    CharacterRecord keyed(1);
    ASSERT_TRUE(glass.ParseDescription(strip_pictures::Description("Glass", Directory(), files, ".png").c_str()));
    ASSERT_TRUE(keyed.ParseDescription(strip_pictures::Description("Keyed", Directory(), files, ".bmp").c_str()));
    ASSERT_TRUE(LoadCharacterImage(glass));
    ASSERT_TRUE(LoadCharacterImage(keyed));
    ASSERT_EQ(glass.PerPixelAlpha, 1);
    ASSERT_EQ(glass.PictureFrames, kFrames);
    ASSERT_EQ(keyed.PictureFrames, kFrames);
    struct Scale {
        uint32_t dpi;
        uint32_t percent;
    };
    for (const Scale scale : {Scale{120, 100}, Scale{144, 100}, Scale{168, 100}, Scale{192, 100}, Scale{288, 100},
                              Scale{96, 50}, Scale{96, 125}, Scale{96, 150}, Scale{96, 175}, Scale{96, 400},
                              Scale{144, 175}}) {
        const uint32_t shown = ScaleByPercent(scale.dpi, scale.percent);
        SCOPED_TRACE(std::to_string(scale.dpi) + " dpi at " + std::to_string(scale.percent) + " %");
        ASSERT_TRUE(ShowPictureAt(glass, shown));
        ASSERT_TRUE(ShowPictureAt(keyed, shown));
        ASSERT_EQ(glass.Dpi, shown);
        EXPECT_EQ(glass.BoundingBox, keyed.BoundingBox);
        const int32_t frameWidth = strip_pictures::ShownEdge(kFrameWidth, shown);
        const int32_t frameHeight = strip_pictures::ShownEdge(kFrameHeight, shown);
        int32_t width = 0;
        const std::vector<uint32_t> pixels = ShownArgb(glass, width);
        ASSERT_EQ(width, kFrames * frameWidth);
        ASSERT_EQ(keyed.FrameRegions.size(), static_cast<size_t>(kFrames));
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            const std::vector<uint32_t> expected =
                strip_pictures::ShownFrame(frame, kFrameWidth, kFrameHeight, shown);
            EXPECT_EQ(strip_pictures::Columns(pixels, width, frame * frameWidth, frameWidth), expected);
            EXPECT_EQ(Covered(RectsOf(keyed.FrameRegions[static_cast<size_t>(frame)].get()), frameWidth, frameHeight),
                      Visible(expected));
        }
        EXPECT_EQ(Covered(RectsOf(glass.ShapeRegion.get()), frameWidth, frameHeight),
                  Visible(strip_pictures::ShownFrame(0, kFrameWidth, kFrameHeight, shown)));
    }
    ASSERT_TRUE(ShowPictureAt(glass, kBaseDpi));
    EXPECT_FALSE(glass.ShownBitmap);
    glass.ReleaseImage();
    keyed.ReleaseImage();
}

// 40 frames of 128 pixels across the picture and its strips join to 5,120 pixels, wider
// than any one picture may be: the character loads and shows at 150 % (7,680 pixels)
// and 300 % (15,360), its last frame the last strip's last.
TEST_F(PngCharacterWin32Test, AStripWiderThanAnyPictureLoadsAndScales) {
    const std::vector<strip_pictures::StripFile> files = {{"", "main", 16}, {"Hop", "hop", 8},
                                                          {"Move", "move", 4}, {"Drag", "drag", 4},
                                                          {"Click", "click", 4}, {"Sleep", "sleep", 4}};
    constexpr int32_t kSide = 128;
    constexpr int32_t kAll = 40;
    static_assert(kAll * kSide > platform::kMaxPictureSide);
    WritePictures(files, kSide, kSide);
    CharacterRecord glass(0);
    ASSERT_TRUE(glass.ParseDescription(strip_pictures::Description("Glass", Directory(), files, ".png").c_str()));
    ASSERT_TRUE(LoadCharacterImage(glass));
    ASSERT_EQ(glass.PictureFrames, kAll);
    for (const uint32_t dpi : {144u, 288u}) {
        SCOPED_TRACE(dpi);
        ASSERT_TRUE(ShowPictureAt(glass, dpi));
        ASSERT_EQ(glass.Dpi, dpi);
        const int32_t shown = strip_pictures::ShownEdge(kSide, dpi);
        int32_t width = 0;
        const std::vector<uint32_t> pixels = ShownArgb(glass, width);
        ASSERT_EQ(width, kAll * shown);
        for (const int32_t frame : {0, 16, 39}) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            EXPECT_EQ(strip_pictures::Columns(pixels, width, frame * shown, shown),
                      strip_pictures::ShownFrame(frame, kSide, kSide, dpi));
        }
    }
    glass.ReleaseImage();
}

}  // namespace
