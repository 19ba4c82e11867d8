// Loading a character's picture and cutting its outline on the real GDI.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "character/character_image.h"
#include "common/character_record.h"
#include "common/program_values.h"
#include "platform/platform.h"
#include "support/outline_cases.h"
#include "support/outline_pictures.h"

namespace {

// Writes small bitmaps to a temporary directory, loads them through LoadCharacterImage and
// compares the resulting region, boxes and GDI handles with expected values. Pictures are typed as
// rows of characters, which Colors turns into pixels and Write24 into a file whose path goes into
// a CharacterRecord. Later tests select one bitmap into a memory DC and build its outline twice,
// with BuildShapeRegionReference and BuildShapeRegion, expecting identical rectangle lists. The
// tests share the fixture's directory and Program().ModuleDirectory, which TearDown clears.
constexpr std::uint32_t kBack = outline_pictures::kBackground;
constexpr std::uint32_t kFigure = 0x00203040;
constexpr std::uint32_t kOther = 0x0000FF00;

std::vector<std::uint32_t> Colors(const std::vector<std::string>& rows) {
    std::vector<std::uint32_t> pixels;
    for (const std::string& row : rows) {
        // Any character other than '#' and 'o' becomes background, so ".#" gives kBack, kFigure.
        // Rows are appended top to bottom.
        for (char c : row) pixels.push_back(c == '#' ? kFigure : c == 'o' ? kOther : kBack);
    }
    return pixels;
}

std::vector<Rect> OutlineRects(platform::Region region) {
    std::vector<Rect> rects;
    // EXPECT rather than ASSERT, because an ASSERT cannot return from a function with a result; a
    // failed read is reported and the caller goes on.
    EXPECT_TRUE(platform::ReadRegionRects(region, rects));
    return rects;
}

Rect BoxOf(platform::Region region) {
    Rect box;
    EXPECT_NE(platform::ReadRegionBox(region, box), platform::rgn::KindError);
    return box;
}

class CharacterImageWin32Test : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests with different names never share picture
        // files.
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("perchling_image_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // The overload taking an error code does not throw for a file system error, so a leftover
        // file cannot fail a test.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        Program().ModuleDirectory[0] = '\0';
    }
    std::string PathOf(const char* name) const { return (dir_ / name).string(); }
    std::string Write24(const char* name, const std::vector<std::string>& rows) const {
        const std::string path = PathOf(name);
        // The first row sets the width, so rows must not be empty and must all be equally long:
        // "....", ".##.", "...." is 4 x 3 with 12 pixels.
        EXPECT_TRUE(outline_pictures::WriteBitmapFile24(
            path, static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()),
            Colors(rows)));
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(CharacterImageWin32Test, OutlineBoxAndDefaultGeometryFollowThePicture) {
    for (const OutlineCase& c : SharedOutlineCases()) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so a load must not leave it locked against writing.
        const std::string path = Write24("picture.bmp", c.rows);
        CharacterRecord record(0);
        std::strcpy(record.ImageName, path.c_str());
        record.TransColor = c.transColor;
        ASSERT_TRUE(LoadCharacterImage(record));
        EXPECT_EQ(OutlineRects(record.ShapeRegion.get()), c.rects);
        EXPECT_EQ(record.BoundingBox, c.box);
        EXPECT_EQ(record.BaseRect, c.base);
        EXPECT_EQ(record.ViewRect, c.box);
        EXPECT_EQ(record.LoadFailed, 0);
        // The surface holds the picture, pixel (0, 0) restored.
        const std::vector<std::uint32_t> colors = Colors(c.rows);
        EXPECT_EQ(platform::ReadPixel(record.ImageSurface.get(), 0, 0), colors[0]);

        // The raw handles are copied before the release, because afterwards the record can no
        // longer supply them for the checks below.
        const HGDIOBJ surface = reinterpret_cast<HGDIOBJ>(record.ImageSurface.get());
        const HGDIOBJ bitmap = reinterpret_cast<HGDIOBJ>(record.Bitmap.get());
        const HGDIOBJ region = reinterpret_cast<HGDIOBJ>(record.ShapeRegion.get());
        EXPECT_EQ(GetCurrentObject(reinterpret_cast<HDC>(surface), OBJ_BITMAP), bitmap);
        record.ReleaseImage();
        // GetObjectType gives 0 for a handle that is no longer a GDI object, so these three checks
        // prove the objects were really deleted and not just dropped from the record.
        EXPECT_EQ(GetObjectType(surface), 0u);
        EXPECT_EQ(GetObjectType(bitmap), 0u);
        EXPECT_EQ(GetObjectType(region), 0u);
    }
}

// The mask is 8 bits per pixel: the given colour is not in its palette, so the
// colour it really stores for it decides, and GetPixel reports palette colours.
TEST_F(CharacterImageWin32Test, PalettisedMaskGivesTheOutlineWithTheColourItCanHold) {
    // The picture is one flat colour that differs from TransColor, so the two-part outline
    // expected below can only come from the mask.
    const std::string image = Write24("image.bmp", {"oooo", "oooo", "oooo"});
    const std::string mask = PathOf("mask.bmp");
    ASSERT_TRUE(outline_pictures::WriteBitmapFile8(mask, 4, 3, {0x000000FF, 0x00FF0000},
                                                   {0, 0, 0, 0, /**/ 0, 1, 1, 1, /**/ 1, 0, 0, 0}));
    CharacterRecord record(0);
    std::strcpy(record.ImageName, image.c_str());
    std::strcpy(record.MaskName, mask.c_str());
    // Red 0xF0 and green 0x10 lie much nearer to palette entry 0 (red 0xFF) than to entry 1 (blue
    // 0xFF), so index 0 is transparent. Index 1 then covers x 1 to 3 in row 1 and x 0 in row 2,
    // giving {1, 1, 4, 2} and {0, 2, 1, 3}, with right and bottom exclusive.
    record.TransColor = 0x000010F0;
    ASSERT_TRUE(LoadCharacterImage(record));
    EXPECT_EQ(OutlineRects(record.ShapeRegion.get()),
              (std::vector<Rect>{{1, 1, 4, 2}, {0, 2, 1, 3}}));
    EXPECT_EQ(record.BoundingBox, (Rect{0, 1, 4, 3}));
    // After the mask has been used, the surface must hold the picture, not the mask.
    EXPECT_EQ(GetCurrentObject(reinterpret_cast<HDC>(record.ImageSurface.get()), OBJ_BITMAP),
              reinterpret_cast<HGDIOBJ>(record.Bitmap.get()));
    EXPECT_EQ(platform::ReadPixel(record.ImageSurface.get(), 0, 0), kOther);
    record.ReleaseImage();
}

TEST_F(CharacterImageWin32Test, ReloadRebuildsAndDefaultsFollowTheNewBox) {
    const std::string path = Write24("picture.bmp", {"....", ".##.", "...."});
    // TransColor is not set here, so the expected outlines rely on the value a new record starts
    // with.
    CharacterRecord record(0);
    std::strcpy(record.ImageName, path.c_str());
    ASSERT_TRUE(LoadCharacterImage(record));
    // The default base lies directly under the box {1, 1, 3, 2}: its top is the box's bottom, 2,
    // and it is one pixel high. For a figure two pixels wide its left and right coincide.
    EXPECT_EQ(record.BaseRect, (Rect{2, 2, 2, 3}));

    Write24("picture.bmp", {"......", "#####.", "......", "......"});
    // The same record is loaded again with no release in between, so the load itself has to
    // replace the earlier image and region.
    ASSERT_TRUE(LoadCharacterImage(record));
    EXPECT_EQ(OutlineRects(record.ShapeRegion.get()), (std::vector<Rect>{{0, 1, 5, 2}}));
    EXPECT_EQ(record.BoundingBox, (Rect{0, 1, 5, 2}));
    // The base computed by the first load, {2, 2, 2, 3}, must not be mistaken for one that was set
    // explicitly and kept.
    EXPECT_EQ(record.BaseRect, (Rect{3, 2, 4, 3}));
    EXPECT_EQ(record.ViewRect, (Rect{0, 1, 5, 2}));
    record.ReleaseRecord();
}

TEST_F(CharacterImageWin32Test, FailedLoadsAreQuietAndLeaveNoImage) {
    char system[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryA(system, MAX_PATH), 0u);
    // A valid picture, so the last case fails at the mask, after the picture itself could be
    // loaded.
    const std::string picture = Write24("picture.bmp", {"....", ".##.", "...."});
    struct Case {
        const char* name;
        std::string directory;
        const char* moduleFile;
        std::string image;
        std::string mask;
    } cases[] = {
        {"module missing", dir_.string() + "\\", "absent.dll", "IMAGE", ""},
        // A real module without such a bitmap resource.
        {"resource missing", std::string(system) + "\\", "user32.dll", "NOSUCHBITMAP", ""},
        {"file missing", "", "", PathOf("absent.bmp"), ""},
        {"mask file missing", "", "", picture, PathOf("absent.bmp")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The module directories in the cases end in a backslash; the file cases leave both
        // directory and module empty and give a full path as the image.
        std::strcpy(Program().ModuleDirectory, c.directory.c_str());
        CharacterRecord record(0);
        std::strcpy(record.ModuleFile, c.moduleFile);
        std::strcpy(record.ImageName, c.image.c_str());
        std::strcpy(record.MaskName, c.mask.c_str());
        EXPECT_FALSE(LoadCharacterImage(record));
        EXPECT_EQ(record.LoadFailed, 1);
        // This matters most for the resource case: user32.dll exists, so a module opened for the
        // lookup must not remain in the record.
        EXPECT_TRUE(platform::IsNone(record.ModuleHandle));
        EXPECT_FALSE(record.ImageSurface);
        EXPECT_FALSE(record.Bitmap);
        EXPECT_FALSE(record.ShapeRegion);
    }
}

// Both builds from the same selected picture; the rectangle lists must be identical.
void ExpectOnePassEqualsReference(HBITMAP picture, int32_t width, int32_t height,
                                  std::uint32_t transparent) {
    // The screen DC only serves as the model for the memory DC and can be released at once.
    HDC screen = GetDC(nullptr);
    HDC surface = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    ASSERT_NE(surface, nullptr);
    // A bitmap can be selected into only one DC at a time, so callers must pass one that is not
    // selected elsewhere. The former bitmap is kept to be put back at the end.
    HGDIOBJ previous = SelectObject(surface, picture);
    ASSERT_NE(previous, nullptr);
    {
        const platform::Surface s = platform::Surface{reinterpret_cast<std::uintptr_t>(surface)};
        CharacterRecord reference(0);
        CharacterRecord onePass(1);
        // Both builds read the same surface in turn, so a pixel left changed by the first would
        // show up as a difference in the second.
        ASSERT_TRUE(BuildShapeRegionReference(reference, s, width, height, transparent));
        ASSERT_TRUE(BuildShapeRegion(
            onePass, s, width, height, transparent,
            platform::Bitmap{reinterpret_cast<std::uintptr_t>(picture)}));
        const std::vector<Rect> expected = OutlineRects(reference.ShapeRegion.get());
        EXPECT_EQ(OutlineRects(onePass.ShapeRegion.get()), expected);
        EXPECT_EQ(BoxOf(onePass.ShapeRegion.get()), BoxOf(reference.ShapeRegion.get()));
        // Two empty or single-rectangle outlines would match trivially; this makes sure the
        // picture is complex enough for the comparison to mean something.
        EXPECT_GT(expected.size(), 10u);
        std::printf("    %dx%d: %zu rectangles\n", width, height, expected.size());
    }
    // Deselecting the picture lets the caller, which owns it, delete it afterwards.
    SelectObject(surface, previous);
    DeleteDC(surface);
}

TEST_F(CharacterImageWin32Test, OnePassOutlineEqualsTheReferenceOnRealPictures) {
    // Both widths need row padding in a bitmap: at 24 bits, 185 pixels take 555 bytes stored as
    // 556, and at 8 bits 185 stored as 188. Code that ignores the stride would drift from row to
    // row.
    const struct { int32_t width, height; } sizes[] = {{185, 130}, {301, 257}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const std::vector<std::uint32_t> figure = outline_pictures::Figure(size.width, size.height);

        // A device-independent section from a file, as files are loaded.
        const std::string path = PathOf("figure.bmp");
        ASSERT_TRUE(outline_pictures::WriteBitmapFile24(path, size.width, size.height, figure));
        platform::BitmapHandle section(platform::LoadBitmapFile(path.c_str()));
        ASSERT_TRUE(section);
        ExpectOnePassEqualsReference(reinterpret_cast<HBITMAP>(section.get()), size.width,
                                     size.height, kBack);

        // A screen-compatible bitmap, as bitmap resources are loaded.
        HDC screen = GetDC(nullptr);
        // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would
        // give a monochrome result.
        HBITMAP compatible = CreateCompatibleBitmap(screen, size.width, size.height);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = size.width;
        // A negative height means top-down rows, the order in which the figure's pixels are
        // stored.
        info.bmiHeader.biHeight = -size.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        std::vector<std::uint32_t> bgra(figure.size());
        for (size_t i = 0; i < figure.size(); ++i) {
            const std::uint32_t c = figure[i];
            // Swaps red and blue, since a COLORREF keeps red in the low byte and a 32-bit DIB
            // keeps blue there: 0x00203040 becomes 0x00403020.
            bgra[i] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        }
        // SetDIBits returns the number of lines copied, and the bitmap must not be selected into a
        // DC at this point, so this comes before the comparison.
        ASSERT_EQ(SetDIBits(screen, compatible, 0, size.height, bgra.data(), &info, DIB_RGB_COLORS),
                  size.height);
        ReleaseDC(nullptr, screen);
        ExpectOnePassEqualsReference(compatible, size.width, size.height, kBack);
        DeleteObject(compatible);

        // A palettised section: the colours compared are the palette's.
        std::vector<std::uint32_t> palette = {kBack, 0x00203040, 0x00FFFFFF, 0x00102080, 0x00FF0025};
        std::vector<std::uint8_t> indexes(figure.size());
        for (size_t i = 0; i < figure.size(); ++i) {
            for (size_t p = 0; p < palette.size(); ++p) {
                // Indexes start at 0, so a colour absent from the palette would silently become
                // kBack.
                if (palette[p] == figure[i]) indexes[i] = static_cast<std::uint8_t>(p);
            }
        }
        const std::string path8 = PathOf("figure8.bmp");
        ASSERT_TRUE(outline_pictures::WriteBitmapFile8(path8, size.width, size.height, palette, indexes));
        platform::BitmapHandle section8(platform::LoadBitmapFile(path8.c_str()));
        ASSERT_TRUE(section8);
        ExpectOnePassEqualsReference(reinterpret_cast<HBITMAP>(section8.get()), size.width,
                                     size.height, kBack);
    }
}

TEST_F(CharacterImageWin32Test, OnePassOutlineEqualsTheReferenceOnTheBuiltInArt) {
    const char* fixtures = std::getenv("PERCHLING_FIXTURES");
    if (fixtures == nullptr) GTEST_SKIP() << "PERCHLING_FIXTURES not set";
    std::string art = std::string(fixtures) + "/../../resources/chrbits.bmp";
    if (!art.empty() && art[0] == '/') art = "Z:" + art;  // a Unix path, seen through Wine
    platform::BitmapHandle bitmap(platform::LoadBitmapFile(art.c_str()));
    if (!bitmap) GTEST_SKIP() << "no built-in art at " << art;
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(platform::ReadBitmapSize(bitmap.get(), width, height));
    // The key is red 0x24, green 0, blue 0xFF, written out because this picture does not come from
    // the test's own palette of colours.
    ExpectOnePassEqualsReference(reinterpret_cast<HBITMAP>(bitmap.get()), width, height,
                                 0x00FF0024);
}

}  // namespace
