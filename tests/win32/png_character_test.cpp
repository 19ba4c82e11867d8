// A character's PNG picture on the real system: checked by our reader, decoded by the
// imaging component, its outline cut from the alpha on real GDI.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "character/character_image.h"
#include "common/character_record.h"
#include "platform/platform.h"
#include "support/outline_pictures.h"
#include "support/png_bytes.h"

namespace {

using png_bytes::Rgba;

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

}  // namespace
