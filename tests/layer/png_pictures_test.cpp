// PNG pictures decoded by the platform (the system's imaging component on Win32) into
// premultiplied pixels, the 32-bit bitmaps that hold them, and the layered window that
// shows them: the same checks against the fake and against Win32.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "layer/support/layer_platform.h"
#include "platform/bitmap_reader.h"
#include "platform/graphics.h"
#include "platform/types.h"
#include "platform/window_system.h"
#include "support/png_bytes.h"
#include "support/png_kinds.h"

#if !PERCHLING_PLATFORM_WIN32
#include "platform/fake/fake_windows.h"
#endif

namespace {

using png_bytes::Rgba;

// Channels of 0, 255 and alphas of 0, 128 and 255 only, so that the premultiplied values
// do not depend on how a decoder rounds; 200 only at full alpha.
const std::vector<Rgba> kPixels = {
    {255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0},
    {255, 255, 255, 128}, {200, 200, 200, 255}, {0, 0, 0, 255},
};
const std::vector<std::uint32_t> kPremultiplied = {
    0xFFFF0000u, 0x80008000u, 0x00000000u, 0x80808080u, 0xFFC8C8C8u, 0xFF000000u,
};

std::intptr_t PlainProcedure(platform::Window window, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam) {
    return platform::CallDefaultProcedure(window, message, wParam, lParam);
}

class PngPictures : public layer::LayerTest {
protected:
    void SetUp() override {
        layer::LayerTest::SetUp();
#if !PERCHLING_PLATFORM_WIN32
        fake::ResetWindows();
#endif
    }
};

TEST_F(PngPictures, DecodeToPremultipliedPixels) {
    const std::vector<std::uint8_t> bytes = png_bytes::RgbaPng(3, 2, kPixels);
    platform::AlphaPicture picture;
    ASSERT_TRUE(platform::DecodePngPicture(bytes.data(), bytes.size(), picture));
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(picture.height, 2);
    EXPECT_THAT(picture.pixels, ::testing::ElementsAreArray(kPremultiplied));
}

TEST_F(PngPictures, APictureWithoutAlphaDecodesOpaque) {
    const std::vector<std::uint8_t> bytes = png_bytes::RgbPng(3, 2, kPixels);
    platform::AlphaPicture picture;
    ASSERT_TRUE(platform::DecodePngPicture(bytes.data(), bytes.size(), picture));
    EXPECT_THAT(picture.pixels, ::testing::ElementsAre(0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                                       0xFFFFFFFFu, 0xFFC8C8C8u, 0xFF000000u));
}

// What gathering calls usable is what the decoder shows: every kind of PNG the checker
// takes (tests/unit/png_kinds_test.cpp) decodes, to its own pixels, and no other kind
// reaches the decoder.
TEST_F(PngPictures, EveryKindTheCheckerTakesDecodesAndNoOther) {
    for (const png_kinds::Kind& kind : png_kinds::AllKinds()) {
        SCOPED_TRACE(kind.name);
        platform::AlphaPicture picture;
        ASSERT_EQ(platform::DecodePngPicture(kind.bytes.data(), kind.bytes.size(), picture), kind.Accepted());
        if (!kind.Accepted()) continue;
        EXPECT_EQ(picture.width, static_cast<std::int32_t>(png_kinds::kWidth));
        EXPECT_EQ(picture.height, static_cast<std::int32_t>(png_kinds::kHeight));
        EXPECT_THAT(picture.pixels, ::testing::ElementsAreArray(kind.pixels));
    }
}

// Bytes the checker refuses never reach the decoder, however well it might cope.
TEST_F(PngPictures, BytesTheCheckerRefusesAreNotDecoded) {
    std::vector<std::uint8_t> bytes = png_bytes::RgbaPng(3, 2, kPixels);
    bytes[bytes.size() - 13] ^= 0x01;  // the image data's checksum
    platform::AlphaPicture picture;
    EXPECT_FALSE(platform::DecodePngPicture(bytes.data(), bytes.size(), picture));
    EXPECT_TRUE(picture.pixels.empty());
}

// An empty image data chunk is well formed and carries nothing: alone, there is no
// picture to decode; before the data, the picture decodes as without it.
TEST_F(PngPictures, EmptyImageDataChunksCarryNothing) {
    std::vector<png_bytes::Chunk> chunks = png_bytes::RgbaChunks(3, 2, kPixels);
    chunks.insert(chunks.begin() + 1, png_bytes::Chunk{"IDAT", {}});
    platform::AlphaPicture picture;
    std::vector<std::uint8_t> bytes = png_bytes::Assemble(chunks);
    ASSERT_TRUE(platform::DecodePngPicture(bytes.data(), bytes.size(), picture));
    EXPECT_THAT(picture.pixels, ::testing::ElementsAreArray(kPremultiplied));

    // The fuzzers' seed: 198 x 8, one bit of grey, one empty image data chunk.
    bytes = png_bytes::Assemble({png_bytes::Header(198, 8, 1, 0), {"IDAT", {}}, png_bytes::End()});
    ASSERT_EQ(bytes.size(), 57u);
    picture = {};
    EXPECT_FALSE(platform::DecodePngPicture(bytes.data(), bytes.size(), picture));
    EXPECT_TRUE(picture.pixels.empty());
}

TEST_F(PngPictures, AnAlphaBitmapHoldsThePixelsAndALayeredWindowShowsIt) {
    platform::AlphaPicture picture{3, 2, kPremultiplied};
    const platform::Bitmap bitmap = platform::CreateAlphaBitmap(picture);
    ASSERT_FALSE(platform::IsNone(bitmap));
    const platform::Surface surface = platform::CreateCompatibleSurface(platform::Surface{});
    ASSERT_FALSE(platform::IsNone(surface));
    const platform::Bitmap previous = platform::SelectBitmap(surface, bitmap);
    ASSERT_FALSE(platform::IsNone(previous));
    // Read back as colours 0x00BBGGRR: the premultiplied ones.
    EXPECT_EQ(platform::ReadPixel(surface, 0, 0), 0x000000FFu);
    EXPECT_EQ(platform::ReadPixel(surface, 1, 0), 0x00008000u);
    EXPECT_EQ(platform::ReadPixel(surface, 1, 1), 0x00C8C8C8u);

    platform::WindowClass windowClass;
    windowClass.name = "PerchlingLayeredTest";
    windowClass.procedure = &PlainProcedure;
    platform::RegisterWindowClass(windowClass);  // an earlier test may have registered it
    const platform::Window window = platform::CreateWindowOf(
        platform::exstyle::Topmost, "PerchlingLayeredTest", "layered", platform::style::Popup, 10, 10,
        0, 0, platform::Window{}, platform::Module{});
    ASSERT_FALSE(platform::IsNone(window));
    EXPECT_FALSE(platform::ShowLayeredPicture(window, 40, 30, 3, 2, surface))
        << "only a layered window takes a picture";

    ASSERT_TRUE(platform::SetWindowLayered(window, true));
    EXPECT_NE(platform::ReadWindowExStyle(window) & platform::exstyle::Layered, 0u);
    ASSERT_TRUE(platform::ShowLayeredPicture(window, 40, 30, 3, 2, surface));
    Rect rect;
    ASSERT_TRUE(platform::ReadWindowRect(window, rect));
    EXPECT_EQ(rect, (Rect{40, 30, 43, 32})) << "the picture moves and sizes the window";
#if !PERCHLING_PLATFORM_WIN32
    EXPECT_EQ(fake::LastLayeredUpdate().window, window);
    EXPECT_EQ(fake::LastLayeredUpdate().picture.alpha, (std::vector<std::uint8_t>{255, 128, 0, 128, 255, 255}));
#endif

    ASSERT_TRUE(platform::SetWindowLayered(window, false));
    EXPECT_EQ(platform::ReadWindowExStyle(window) & platform::exstyle::Layered, 0u);
    EXPECT_NE(platform::ReadWindowExStyle(window) & platform::exstyle::Topmost, 0u)
        << "the other extended styles stay";

    EXPECT_TRUE(platform::DestroyWindowOf(window));
    EXPECT_EQ(platform::SelectBitmap(surface, previous), bitmap);
    EXPECT_TRUE(platform::DeleteSurface(surface));
    EXPECT_TRUE(platform::DeleteBitmap(bitmap));
    ExpectNothingLeaked();
}

// The read-back gives the rows in the order they were given, top row first, for a
// picture wider than any one picture may be as for a small one; the system's report of
// the section is not what tells the order.
TEST_F(PngPictures, AnAlphaBitmapReadsBackAsItWasMadeAtAnyWidth) {
    for (const std::int32_t width : {3, platform::kMaxPictureSide + 904}) {
        SCOPED_TRACE(width);
        platform::AlphaPicture picture{width, 3, {}};
        for (std::int32_t i = 0; i < width * 3; ++i) {
            // Each row its own alpha and each column its own colour.
            picture.pixels.push_back((static_cast<std::uint32_t>(0x40 * (i / width + 1)) << 24) |
                                     static_cast<std::uint32_t>(i % width % 0x40));
        }
        const platform::Bitmap bitmap = platform::CreateAlphaBitmap(picture);
        ASSERT_FALSE(platform::IsNone(bitmap));
        platform::AlphaPicture read;
        ASSERT_TRUE(platform::ReadAlphaPixels(bitmap, read));
        EXPECT_EQ(read.width, width);
        EXPECT_EQ(read.height, 3);
        EXPECT_EQ(read.pixels, picture.pixels);
        EXPECT_TRUE(platform::DeleteBitmap(bitmap));
    }
    ExpectNothingLeaked();
}

// Only a bitmap made for a picture with alpha reads back as one, and only while it lives.
TEST_F(PngPictures, OnlyAnAlphaBitmapReadsBackAsOne) {
    const std::vector<std::uint32_t> colours(6, 0x00203040u);
    const platform::Bitmap plain = platform::CreatePixelBitmap(3, 2, colours.data());
    ASSERT_FALSE(platform::IsNone(plain));
    platform::AlphaPicture read;
    EXPECT_FALSE(platform::ReadAlphaPixels(plain, read));
    EXPECT_TRUE(platform::DeleteBitmap(plain));
    const platform::Bitmap alpha = platform::CreateAlphaBitmap({3, 2, kPremultiplied});
    ASSERT_FALSE(platform::IsNone(alpha));
    EXPECT_TRUE(platform::DeleteBitmap(alpha));
    EXPECT_FALSE(platform::ReadAlphaPixels(alpha, read));
    ExpectNothingLeaked();
}

TEST_F(PngPictures, AnInconsistentPictureMakesNoBitmap) {
    EXPECT_TRUE(platform::IsNone(platform::CreateAlphaBitmap({3, 2, {1, 2, 3}})));
    EXPECT_TRUE(platform::IsNone(platform::CreateAlphaBitmap({0, 0, {}})));
    ExpectNothingLeaked();
}

}  // namespace
