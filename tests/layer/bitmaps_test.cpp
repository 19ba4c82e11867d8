// Bitmap files, memory surfaces and pixels: what a character's picture is loaded
// into and read back from.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layer/support/layer_platform.h"
#include "layer/support/test_files.h"
#include "platform/graphics.h"

namespace {

using platform::Bitmap;
using platform::kInvalidColor;
using platform::Surface;

constexpr std::uint32_t kRed = 0x000000FFu;
constexpr std::uint32_t kGreen = 0x0000FF00u;
constexpr std::uint32_t kBlue = 0x00FF0000u;
constexpr std::uint32_t kWhite = 0x00FFFFFFu;
constexpr std::uint32_t kDarkRed = 0x000000C8u;  // r 200

// 3 x 2: red green blue / white black dark red.
layer::BmpImage TrueColorImage(std::uint16_t bits, bool topDown) {
    return {3, 2, bits, {}, {kRed, kGreen, kBlue, kWhite, 0, kDarkRed}, topDown};
}

// 4 x 2, palette black, white, dark red: indices 0 1 2 1 / 2 2 0 0.
layer::BmpImage PalettedImage(std::uint16_t bits) {
    return {4, 2, bits, {0, kWhite, kDarkRed}, {0, 1, 2, 1, 2, 2, 0, 0}, false};
}

class BitmapsTest : public layer::LayerTest {
protected:
    void TearDown() override { ExpectNothingLeaked(); }

    // A file's bitmap selected into a fresh memory surface for the length of a test.
    struct Loaded {
        Surface surface{};
        Bitmap bitmap{};
        Bitmap previous{};
    };
    Loaded Load(const layer::BmpImage& image) {
        Loaded loaded;
        const std::string path = files_.Write("picture.bmp", layer::BmpBytes(image));
        loaded.bitmap = platform::LoadBitmapFile(path.c_str());
        EXPECT_FALSE(platform::IsNone(loaded.bitmap));
        loaded.surface = platform::CreateCompatibleSurface(Surface{});
        EXPECT_FALSE(platform::IsNone(loaded.surface));
        loaded.previous = platform::SelectBitmap(loaded.surface, loaded.bitmap);
        EXPECT_FALSE(platform::IsNone(loaded.previous));
        return loaded;
    }
    void Unload(const Loaded& loaded) {
        EXPECT_EQ(platform::SelectBitmap(loaded.surface, loaded.previous), loaded.bitmap);
        EXPECT_TRUE(platform::DeleteSurface(loaded.surface));
        EXPECT_TRUE(platform::DeleteBitmap(loaded.bitmap));
    }
    std::vector<std::uint32_t> PixelsOf(const Loaded& loaded, std::int32_t width, std::int32_t height) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), 0xDEADBEEFu);
        EXPECT_TRUE(platform::ReadBitmapPixels(loaded.surface, loaded.bitmap, width, height, pixels.data()));
        return pixels;
    }

    void ExpectTrueColorLoads(std::uint16_t bits, bool topDown) {
        const Loaded loaded = Load(TrueColorImage(bits, topDown));
        std::int32_t width = 0;
        std::int32_t height = 0;
        EXPECT_TRUE(platform::ReadBitmapSize(loaded.bitmap, width, height));
        EXPECT_EQ(width, 3);
        EXPECT_EQ(height, 2);
        EXPECT_EQ(platform::ReadPixel(loaded.surface, 0, 0), kRed);
        EXPECT_EQ(platform::ReadPixel(loaded.surface, 2, 0), kBlue);
        EXPECT_EQ(platform::ReadPixel(loaded.surface, 2, 1), kDarkRed);
        EXPECT_THAT(PixelsOf(loaded, 3, 2), ::testing::ElementsAre(kRed, kGreen, kBlue, kWhite, 0u, kDarkRed));
        Unload(loaded);
    }

    layer::TempDirectory files_;
};

TEST_F(BitmapsTest, TrueColorFilesLoadAtTheirOwnSize) {
    for (const std::uint16_t bits : {24, 32}) {
        SCOPED_TRACE(bits);
        ExpectTrueColorLoads(bits, false);
    }
}

TEST_F(BitmapsTest, TopDownFilesLoadTheRightWayUp) {
    for (const std::uint16_t bits : {24, 32}) {
        SCOPED_TRACE(bits);
        ExpectTrueColorLoads(bits, true);
    }
}

TEST_F(BitmapsTest, PalettedFilesLoadTheirColours) {
    for (const std::uint16_t bits : {4, 8}) {
        SCOPED_TRACE(bits);
        const Loaded loaded = Load(PalettedImage(bits));
        EXPECT_THAT(PixelsOf(loaded, 4, 2), ::testing::ElementsAre(0u, kWhite, kDarkRed, kWhite,
                                                                  kDarkRed, kDarkRed, 0u, 0u));
        Unload(loaded);
    }
    const Loaded mono = Load({3, 1, 1, {0, kWhite}, {1, 0, 1}, false});
    EXPECT_THAT(PixelsOf(mono, 3, 1), ::testing::ElementsAre(kWhite, 0u, kWhite));
    Unload(mono);
}

TEST_F(BitmapsTest, WritingAPixelReportsTheColourStored) {
    const Loaded loaded = Load(TrueColorImage(24, false));
    EXPECT_EQ(platform::WritePixel(loaded.surface, 1, 1, 0x00123456u), 0x00123456u);
    EXPECT_EQ(platform::ReadPixel(loaded.surface, 1, 1), 0x00123456u);
    Unload(loaded);
}

// The transparent colour is whatever a paletted picture can actually hold.
TEST_F(BitmapsTest, APalettedBitmapStoresTheNearestPaletteColour) {
    const Loaded loaded = Load(PalettedImage(8));
    EXPECT_EQ(platform::WritePixel(loaded.surface, 0, 0, 0x001010B4u), kDarkRed);  // r 180, g 16, b 16
    EXPECT_EQ(platform::ReadPixel(loaded.surface, 0, 0), kDarkRed);
    EXPECT_EQ(platform::WritePixel(loaded.surface, 1, 0, 0x00F0F0F0u), kWhite);
    EXPECT_EQ(platform::WritePixel(loaded.surface, 1, 0, 0x00FF0024u), 0u);  // the built-in key colour
    Unload(loaded);
}

TEST_F(BitmapsTest, PixelsOutsideTheBitmapCannotBeRead) {
    const Loaded loaded = Load(TrueColorImage(24, false));
    const std::vector<Point> outside = {{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {100, 100}};
    for (const Point& p : outside) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(platform::ReadPixel(loaded.surface, p.x, p.y), kInvalidColor);
    }
    Unload(loaded);
}

TEST_F(BitmapsTest, PixelsOutsideTheBitmapCannotBeWritten) {
    LAYER_SKIP_ON_WINE("SetPixel outside the bitmap reports the colour as stored");
    const Loaded loaded = Load(TrueColorImage(24, false));
    for (const Point& p : std::vector<Point>{{-1, 0}, {0, -1}, {3, 0}, {0, 2}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(platform::WritePixel(loaded.surface, p.x, p.y, kRed), kInvalidColor);
    }
    Unload(loaded);
}

TEST_F(BitmapsTest, AFreshMemorySurfaceHoldsAOnePixelBitmap) {
    const Surface surface = platform::CreateCompatibleSurface(Surface{});
    ASSERT_FALSE(platform::IsNone(surface));
    EXPECT_EQ(platform::ReadPixel(surface, 1, 0), kInvalidColor);

    const std::string path = files_.Write("picture.bmp", layer::BmpBytes(TrueColorImage(24, false)));
    const Bitmap bitmap = platform::LoadBitmapFile(path.c_str());
    const Bitmap stock = platform::SelectBitmap(surface, bitmap);
    std::int32_t width = 0;
    std::int32_t height = 0;
    EXPECT_TRUE(platform::ReadBitmapSize(stock, width, height));
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(platform::SelectBitmap(surface, stock), bitmap);
    EXPECT_TRUE(platform::DeleteSurface(surface));
    EXPECT_TRUE(platform::DeleteBitmap(bitmap));
}

TEST_F(BitmapsTest, CopyingBetweenSurfacesCarriesThePixels) {
    const Loaded from = Load(TrueColorImage(24, false));
    const Loaded to = [&] {
        const std::string path = files_.Write("blank.bmp", layer::BmpBytes({3, 2, 24, {}, std::vector<std::uint32_t>(6, kWhite), false}));
        Loaded blank;
        blank.bitmap = platform::LoadBitmapFile(path.c_str());
        blank.surface = platform::CreateCompatibleSurface(Surface{});
        blank.previous = platform::SelectBitmap(blank.surface, blank.bitmap);
        return blank;
    }();
    EXPECT_TRUE(platform::CopySurface(to.surface, 1, 0, 2, 2, from.surface, 0, 0));
    EXPECT_THAT(PixelsOf(to, 3, 2), ::testing::ElementsAre(kWhite, kRed, kGreen, kWhite, kWhite, 0u));
    Unload(to);
    Unload(from);
}

// The shown picture at another DPI is made from our own colours: they come back as
// given, and the bitmap paints like a loaded one.
TEST_F(BitmapsTest, APixelBitmapHoldsTheColoursGiven) {
    const std::vector<std::uint32_t> colours = {kRed, kGreen, kBlue, kWhite, 0, kDarkRed};
    const Bitmap bitmap = platform::CreatePixelBitmap(3, 2, colours.data());
    ASSERT_FALSE(platform::IsNone(bitmap));
    std::int32_t width = 0;
    std::int32_t height = 0;
    EXPECT_TRUE(platform::ReadBitmapSize(bitmap, width, height));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    const Surface surface = platform::CreateCompatibleSurface(Surface{});
    const Bitmap previous = platform::SelectBitmap(surface, bitmap);
    ASSERT_FALSE(platform::IsNone(previous));
    EXPECT_EQ(platform::ReadPixel(surface, 2, 1), kDarkRed);
    std::vector<std::uint32_t> read(6, kInvalidColor);
    EXPECT_TRUE(platform::ReadBitmapPixels(surface, bitmap, 3, 2, read.data()));
    EXPECT_EQ(read, colours);
    EXPECT_EQ(platform::SelectBitmap(surface, previous), bitmap);
    EXPECT_TRUE(platform::DeleteSurface(surface));
    EXPECT_TRUE(platform::DeleteBitmap(bitmap));
    EXPECT_TRUE(platform::IsNone(platform::CreatePixelBitmap(0, 2, colours.data())));
}

TEST_F(BitmapsTest, TheScreenSurfaceIsBorrowedAndGivenBack) {
    const Surface screen = platform::AcquireWindowSurface(platform::Window{});
    ASSERT_FALSE(platform::IsNone(screen));
    const Surface memory = platform::CreateCompatibleSurface(screen);
    EXPECT_FALSE(platform::IsNone(memory));
    EXPECT_TRUE(platform::DeleteSurface(memory));
    EXPECT_TRUE(platform::ReleaseWindowSurface(platform::Window{}, screen));
}

TEST_F(BitmapsTest, BrokenFilesFailToLoad) {
    std::vector<std::uint8_t> good = layer::BmpBytes(TrueColorImage(24, false));
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // A 40 x 40 picture whose file ends after 70 bytes: the system's own loader reads
    // past such a file's end.
    std::vector<std::uint8_t> promising = layer::BmpBytes({40, 40, 24, {}, std::vector<std::uint32_t>(1600, kRed), false});
    promising.resize(70);
    std::vector<Case> cases = {
        {"empty", {}},
        {"garbage", std::vector<std::uint8_t>(200, 0x5A)},
        {"file header only", {good.begin(), good.begin() + 14}},
        {"not a bitmap", good},
        {"zero width", good},
        {"40 x 40 promised, 70 bytes given", promising},
        {"info header cut", {good.begin(), good.begin() + 40}},
        {"last pixel row cut", {good.begin(), good.end() - 1}},
        {"100000 x 100000", good},
    };
    cases[3].bytes[0] = 'X';
    cases[4].bytes[18] = 0;
    for (std::size_t at : {18, 22}) layer::PutLeAt(cases[8].bytes, at, 100000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = files_.Write("broken.bmp", c.bytes);
        const Bitmap bitmap = platform::LoadBitmapFile(path.c_str());
        EXPECT_TRUE(platform::IsNone(bitmap));
        if (!platform::IsNone(bitmap)) platform::DeleteBitmap(bitmap);
    }
    const std::string missing = files_.Write("x.bmp", {}) + ".missing";
    EXPECT_TRUE(platform::IsNone(platform::LoadBitmapFile(missing.c_str())));
    EXPECT_TRUE(platform::IsNone(platform::LoadBitmapFile(files_.MakeDirectory("folder.bmp").c_str())));
}

}  // namespace
