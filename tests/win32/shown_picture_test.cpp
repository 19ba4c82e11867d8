// A loaded picture shown at other DPIs on the real GDI: the outline the system keeps is
// exactly the scaled one, the shown bitmap holds the nearest-neighbour pixels, and the
// way back to 96 gives the picture's own outline again.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "character/character_image.h"
#include "character/picture_scale.h"
#include "character/shown_picture.h"
#include "common/character_record.h"
#include "common/dpi_scale.h"
#include "platform/platform.h"
#include "support/outline_cases.h"
#include "support/outline_pictures.h"

namespace {

constexpr uint32_t kFigure = 0x00203040;
constexpr uint32_t kOther = 0x0000FF00;
constexpr uint32_t kDpis[] = {120, 144, 192, 288};

std::vector<uint32_t> Colors(const std::vector<std::string>& rows) {
    std::vector<uint32_t> pixels;
    for (const std::string& row : rows) {
        for (char c : row) {
            pixels.push_back(c == '#' ? kFigure : c == 'o' ? kOther : outline_pictures::kBackground);
        }
    }
    return pixels;
}

std::vector<Rect> RectsOf(platform::Region region) {
    std::vector<Rect> rects;
    EXPECT_TRUE(platform::ReadRegionRects(region, rects));
    return rects;
}

std::vector<uint32_t> ShownPixels(const CharacterRecord& record) {
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_TRUE(platform::ReadBitmapSize(record.ShownBitmap.get(), width, height));
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    EXPECT_TRUE(platform::ReadBitmapPixels(record.ImageSurface.get(), record.ShownBitmap.get(), width,
                                           height, pixels.data()));
    return pixels;
}

TEST(ShownPictureWin32, OutlineAndPixelsScaleExactlyAndComeBackAt96) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "perchling_shown_picture";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "picture.bmp").string();
    for (const OutlineCase& c : SharedOutlineCases()) {
        const int32_t width = static_cast<int32_t>(c.rows[0].size());
        const int32_t height = static_cast<int32_t>(c.rows.size());
        const std::vector<uint32_t> colors = Colors(c.rows);
        ASSERT_TRUE(outline_pictures::WriteBitmapFile24(path, width, height, colors));
        CharacterRecord record(0);
        std::strcpy(record.ImageName, path.c_str());
        record.TransColor = c.transColor;
        ASSERT_TRUE(LoadCharacterImage(record)) << c.name;
        const PixelPicture own{static_cast<uint32_t>(width), static_cast<uint32_t>(height), colors};
        for (const uint32_t dpi : kDpis) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dpi));
            ASSERT_TRUE(ShowPictureAt(record, dpi));
            EXPECT_EQ(RectsOf(record.ShapeRegion.get()), ScaleRects(c.rects, dpi));
            EXPECT_EQ(record.BoundingBox, ScaleRect(c.box, dpi));
            EXPECT_EQ(ShownPixels(record), ScalePixels(own.pixels.data(), own.width, own.height, dpi).pixels);
            EXPECT_EQ(platform::SelectBitmap(record.ImageSurface.get(), record.ShownBitmap.get()),
                      record.ShownBitmap.get());
        }
        ASSERT_TRUE(ShowPictureAt(record, kBaseDpi));
        EXPECT_EQ(RectsOf(record.ShapeRegion.get()), c.rects) << c.name;
        EXPECT_EQ(record.BoundingBox, c.box) << c.name;
        EXPECT_FALSE(record.ShownBitmap);
        EXPECT_TRUE(record.ReleaseImage());
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
