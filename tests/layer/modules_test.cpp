// Character modules opened as resource files: their string tables and bitmaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "layer/support/layer_platform.h"
#include "layer/support/module_fixture.h"
#include "platform/graphics.h"
#include "platform/resources.h"

namespace {

using platform::Bitmap;
using platform::Module;

class ModulesTest : public layer::LayerTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        path_ = layer::SampleModulePath(GetParam());
        if (path_.empty()) {
            GTEST_SKIP() << "no " << GetParam() << "-bit sample module in this build";
        }
        module_ = platform::OpenResourceModule(path_.c_str());
        ASSERT_FALSE(platform::IsNone(module_)) << path_;
    }
    void TearDown() override {
        if (!platform::IsNone(module_)) {
            EXPECT_TRUE(platform::CloseResourceModule(module_));
        }
        ExpectNothingLeaked();
    }
    std::uint32_t PixelOf(Bitmap bitmap, std::int32_t x, std::int32_t y) {
        const platform::Surface surface = platform::CreateCompatibleSurface(platform::Surface{});
        const Bitmap previous = platform::SelectBitmap(surface, bitmap);
        const std::uint32_t color = platform::ReadPixel(surface, x, y);
        platform::SelectBitmap(surface, previous);
        platform::DeleteSurface(surface);
        return color;
    }

    std::string path_;
    Module module_{};
};

TEST_P(ModulesTest, StringsAreReadAndCutLikeLoadString) {
    struct Case {
        std::uint32_t id;
        std::int32_t size;
        const char* text;
    };
    const Case cases[] = {
        {1, 260, layer::kSampleList},
        {2, 260, layer::kSampleFirst},
        {3, 260, layer::kSampleSecond},
        {4, 260, layer::kSampleKana},
        {4, 6, "\x82\xA0\x82\xA2"},  // あい: five bytes would split the third character
        {4, 5, "\x82\xA0\x82\xA2"},  // あい
        {4, 4, "\x82\xA0"},          // あ
        {1, 4, "2,0"},
        {4, 1, ""},
        {5, 260, layer::kSampleBeyond},
        {5, 9, "Caf\x7F\xC3\xA9 "},  // the owl's escape would not fit whole
        {5, 5, "Caf"},
        {99, 260, ""},               // no such string
        {0, 260, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id) + " size " + std::to_string(c.size));
        char buffer[261];
        std::fill(std::begin(buffer), std::end(buffer), '#');
        const std::int32_t length = platform::LoadModuleString(module_, c.id, buffer, c.size);
        EXPECT_EQ(length, static_cast<std::int32_t>(std::string(c.text).size()));
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(buffer[c.size], '#');  // nothing written past the buffer's size
    }
}

TEST_P(ModulesTest, BitmapResourcesAreFoundByNameOrNumber) {
    for (const char* name : {"IDB_SAMPLE", "idb_sample", "IDB_SAMPLEMASK", "#12"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(platform::HasBitmapResource(module_, name));
    }
    for (const char* name : {"IDB_MISSING", "#13", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(platform::HasBitmapResource(module_, name));
        EXPECT_TRUE(platform::IsNone(platform::LoadBitmapResource(module_, name)));
    }
}

TEST_P(ModulesTest, ABitmapResourceHoldsItsPicture) {
    const Bitmap image = platform::LoadBitmapResource(module_, "IDB_SAMPLE");
    ASSERT_FALSE(platform::IsNone(image));
    std::int32_t width = 0;
    std::int32_t height = 0;
    EXPECT_TRUE(platform::ReadBitmapSize(image, width, height));
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 4);
    EXPECT_EQ(PixelOf(image, 0, 0), layer::kSampleMagenta);
    EXPECT_EQ(PixelOf(image, 1, 1), layer::kSampleRed);
    EXPECT_EQ(PixelOf(image, 2, 2), layer::kSampleGreen);
    EXPECT_EQ(PixelOf(image, 5, 3), layer::kSampleBlue);
    EXPECT_TRUE(platform::DeleteBitmap(image));

    const Bitmap mask = platform::LoadBitmapResource(module_, "#12");
    ASSERT_FALSE(platform::IsNone(mask));
    EXPECT_EQ(PixelOf(mask, 0, 0), 0x00FFFFFFu);
    EXPECT_EQ(PixelOf(mask, 1, 1), 0u);
    EXPECT_TRUE(platform::DeleteBitmap(mask));
}

// A character's picture is kept after its module is closed again.
TEST_P(ModulesTest, ABitmapOutlivesItsModule) {
    const Bitmap image = platform::LoadBitmapResource(module_, "IDB_SAMPLE");
    ASSERT_FALSE(platform::IsNone(image));
    EXPECT_TRUE(platform::CloseResourceModule(std::exchange(module_, Module{})));
    EXPECT_EQ(PixelOf(image, 1, 1), layer::kSampleRed);
    EXPECT_TRUE(platform::DeleteBitmap(image));
}

INSTANTIATE_TEST_SUITE_P(WordSizes, ModulesTest, ::testing::Values(64, 32),
                         [](const auto& info) { return std::to_string(info.param) + "bit"; });

class MissingModuleTest : public layer::LayerTest {};

TEST_F(MissingModuleTest, AModuleThatIsNotThereDoesNotOpen) {
    const std::string missing = layer::NativePath(
        (std::filesystem::temp_directory_path() / "perchling_no_such_module.dll").string());
    EXPECT_TRUE(platform::IsNone(platform::OpenResourceModule(missing.c_str())));
    ExpectNothingLeaked();
}

}  // namespace
