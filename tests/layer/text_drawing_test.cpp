// Text in the system's fonts: how wrapped text measures, at every scale, must behave
// the same here and on the real system, since a balloon is sized by it; fills and frames
// must land where they were asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layer/support/layer_platform.h"
#include "platform/graphics.h"
#include "platform/handles.h"
#include "platform/text_drawing.h"
#if !PERCHLING_PLATFORM_WIN32
#include "platform/fake/fake_text.h"
#endif

namespace {

using platform::Font;
using platform::FontHandle;

// The interface fonts of the program's dialogs in each language.
struct Face {
    const char* name;
    int32_t points;
    uint8_t charset;
};
const Face kFaces[] = {{"MS Shell Dlg", 8, 1}, {"\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", 9, 0x80}};

class TextDrawingTest : public layer::LayerTest {
protected:
    void SetUp() override {
        layer::LayerTest::SetUp();
        screen_ = platform::AcquireWindowSurface(platform::Window{});
        ASSERT_FALSE(platform::IsNone(screen_));
        surface_.reset(platform::CreateCompatibleSurface(screen_));
        ASSERT_TRUE(surface_);
    }
    void TearDown() override {
        surface_.reset();
        platform::ReleaseWindowSurface(platform::Window{}, screen_);
    }
    struct Size {
        int32_t width = 0;
        int32_t height = 0;
    };
    Size Measure(Font font, const char* text, int32_t width) {
        Size size;
        EXPECT_TRUE(platform::MeasureWrappedText(surface_.get(), font, text, width, size.width, size.height));
        return size;
    }

    platform::Surface screen_{};
    platform::SurfaceHandle surface_;
};

TEST_F(TextDrawingTest, WrappedTextGrowsDownwardWithinItsWidthAtEveryScale) {
    const std::string shortText = "Hello!";
    const std::string longText =
        "Perchling sits on the corner of the window you work in and follows it wherever it goes.";
    const std::string unbroken(200, 'W');
    for (const Face& face : kFaces) {
        int32_t previousLine = 0;
        for (const uint32_t dpi : {96u, 120u, 144u, 168u, 192u, 288u}) {
            SCOPED_TRACE(std::string(face.name) + " at " + std::to_string(dpi));
            FontHandle font(platform::CreateTextFont(face.name, face.points, face.charset, dpi));
            ASSERT_TRUE(font);
            const int32_t width = 200 * static_cast<int32_t>(dpi) / 96;
            const Size one = Measure(font.get(), shortText.c_str(), width);
            EXPECT_GT(one.width, 0);
            EXPECT_LE(one.width, width);
            EXPECT_GT(one.height, previousLine) << "a larger scale takes taller lines";
            previousLine = one.height;
            const Size many = Measure(font.get(), longText.c_str(), width);
            EXPECT_LE(many.width, width);
            EXPECT_GE(many.height, 2 * one.height) << "the long text wraps";
            // A word wider than the width breaks inside it instead of running past.
            const Size word = Measure(font.get(), unbroken.c_str(), width);
            EXPECT_LE(word.width, width);
            EXPECT_GE(word.height, 2 * one.height);
            // Nothing still measures as one line.
            EXPECT_EQ(Measure(font.get(), "", width).height, one.height);
        }
    }
}

TEST_F(TextDrawingTest, FillsLandWhereAskedAndTextIsDrawn) {
    platform::BitmapHandle bitmap;
    const std::vector<uint32_t> white(64 * 32, 0x00FFFFFF);
    bitmap.reset(platform::CreatePixelBitmap(64, 32, white.data()));
    ASSERT_TRUE(bitmap);
    const platform::SelectionScope selected(surface_.get(), bitmap.get());
    ASSERT_TRUE(selected.selected());
    EXPECT_TRUE(platform::FillSurfaceRect(surface_.get(), {10, 4, 20, 8}, 0x00336699));
    EXPECT_EQ(platform::ReadPixel(surface_.get(), 10, 4), 0x00336699u);
    EXPECT_EQ(platform::ReadPixel(surface_.get(), 19, 7), 0x00336699u);
    EXPECT_EQ(platform::ReadPixel(surface_.get(), 20, 7), 0x00FFFFFFu);
    EXPECT_EQ(platform::ReadPixel(surface_.get(), 9, 4), 0x00FFFFFFu);

    platform::RegionHandle region(platform::CreateRectRegion(30, 2, 60, 30));
    ASSERT_TRUE(region);
    EXPECT_TRUE(platform::FrameSurfaceRegion(surface_.get(), region.get(), 0x00000000, 1));
    EXPECT_EQ(platform::ReadPixel(surface_.get(), 30, 10), 0x00000000u) << "the left edge";
    EXPECT_EQ(platform::ReadPixel(surface_.get(), 59, 10), 0x00000000u) << "the right edge";
    EXPECT_EQ(platform::ReadPixel(surface_.get(), 45, 2), 0x00000000u) << "the top edge";
    EXPECT_EQ(platform::ReadPixel(surface_.get(), 45, 15), 0x00FFFFFFu) << "inside stays";

    FontHandle font(platform::CreateTextFont(kFaces[0].name, kFaces[0].points, kFaces[0].charset, 96));
    ASSERT_TRUE(font);
    EXPECT_TRUE(platform::DrawWrappedText(surface_.get(), font.get(), "Hi", {0, 0, 64, 32}, 0x00000000));
#if PERCHLING_PLATFORM_WIN32
    bool inked = false;
    for (int32_t y = 0; y < 20 && !inked; ++y) {
        for (int32_t x = 0; x < 30 && !inked; ++x) {
            inked = platform::ReadPixel(surface_.get(), x, y) != 0x00FFFFFFu && !(x >= 10 && x < 20 && y >= 4 && y < 8);
        }
    }
    EXPECT_TRUE(inked) << "the text left ink on the picture";
#else
    ASSERT_EQ(fake::DrawnTexts().size(), 1u);
    EXPECT_EQ(fake::DrawnTexts()[0].text, "Hi");
    EXPECT_EQ(fake::DrawnTexts()[0].box, (Rect{0, 0, 64, 32}));
#endif
}

TEST_F(TextDrawingTest, AFontIsReleasedOnceAndAFaceTooLongIsRefused) {
    const Font font = platform::CreateTextFont(kFaces[0].name, 8, 1, 96);
    ASSERT_FALSE(platform::IsNone(font));
    EXPECT_TRUE(platform::DeleteTextFont(font));
    EXPECT_TRUE(platform::IsNone(platform::CreateTextFont(std::string(40, 'F').c_str(), 8, 1, 96)));
    EXPECT_TRUE(platform::IsNone(platform::CreateTextFont(kFaces[0].name, 0, 1, 96)));
#if !PERCHLING_PLATFORM_WIN32
    EXPECT_EQ(fake::LiveFontCount(), 0);
#endif
}

}  // namespace
