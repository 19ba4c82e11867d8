// What the in-memory graphics promise beyond the layer checks: the rules of selection
// and deletion, leak counts, the program's own module and the
// controls tests use to make the platform fail.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "layer/support/test_files.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_refusals.h"
#include "platform/graphics.h"
#include "platform/resources.h"

namespace {

// ペル=オーブリン/IDB_CHRBITS//36,0,255/9,69+69,76/5,3+75,74/2
constexpr char kBuiltInDescriptionOfTheScript[] =
    "\x83y\x83\x8B=\x83I\x81[\x83u\x83\x8A\x83\x93/IDB_CHRBITS//36,0,255/9,69+69,76/5,3+75,74/2";

using platform::Bitmap;
using platform::Region;
using platform::Surface;

class FakeGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override { fake::ResetGraphics(); }
};

TEST_F(FakeGraphicsTest, ABitmapIsSelectedIntoOneSurfaceAndNotDeletedThere) {
    const Bitmap bitmap = fake::CreateBitmapFromGrid(fake::FilledGrid(2, 2, 0x00FF0000u));
    const Surface first = platform::CreateCompatibleSurface(Surface{});
    const Surface second = platform::CreateCompatibleSurface(Surface{});
    const Bitmap stock = platform::SelectBitmap(first, bitmap);
    ASSERT_FALSE(platform::IsNone(stock));
    EXPECT_TRUE(platform::IsNone(platform::SelectBitmap(second, bitmap)));
    EXPECT_FALSE(platform::DeleteBitmap(bitmap));

    // Deleting the surface lets the bitmap go.
    EXPECT_TRUE(platform::DeleteSurface(first));
    EXPECT_TRUE(platform::DeleteBitmap(bitmap));
    EXPECT_FALSE(platform::DeleteBitmap(bitmap));
    EXPECT_TRUE(platform::DeleteSurface(second));
    EXPECT_EQ(fake::LiveBitmapCount(), 0);
    EXPECT_EQ(fake::LiveSurfaceCount(), 0);
}

TEST_F(FakeGraphicsTest, HandlesAreReleasedOnlyByTheirOwnOperation) {
    const Region region = platform::CreateRectRegion(0, 0, 2, 2);
    const Surface screen = platform::AcquireWindowSurface(platform::Window{7});
    EXPECT_EQ(fake::LiveRegionCount(), 1);
    EXPECT_FALSE(platform::DeleteSurface(screen));  // borrowed: given back, not deleted
    EXPECT_FALSE(platform::ReleaseWindowSurface(platform::Window{8}, screen));
    EXPECT_TRUE(platform::ReleaseWindowSurface(platform::Window{7}, screen));
    EXPECT_FALSE(platform::DeleteRegion(Region{HandleValue(screen)}));
    EXPECT_TRUE(platform::DeleteRegion(region));
    EXPECT_EQ(fake::LiveRegionCount(), 0);
    EXPECT_EQ(fake::LiveSurfaceCount(), 0);
}

TEST_F(FakeGraphicsTest, CopiesToAWindowAreRecordedAndPainted) {
    const Bitmap bitmap = fake::CreateBitmapFromGrid(fake::FilledGrid(2, 1, 0x00112233u));
    const Surface memory = platform::CreateCompatibleSurface(Surface{});
    platform::SelectBitmap(memory, bitmap);
    const platform::Window window{42};
    const Surface screen = platform::AcquireWindowSurface(window);
    EXPECT_TRUE(platform::CopySurface(screen, 10, 20, 2, 1, memory, 0, 0));
    ASSERT_EQ(fake::Blits().size(), 1u);
    EXPECT_EQ(fake::Blits()[0].destinationWindow, window);
    EXPECT_EQ(fake::Blits()[0].sourceBitmap, bitmap);
    EXPECT_EQ(fake::WindowPixel(window, 11, 20), 0x00112233u);
    EXPECT_EQ(fake::WindowPixel(window, 12, 20), 0u);
    platform::ReleaseWindowSurface(window, screen);
    platform::DeleteSurface(memory);
    platform::DeleteBitmap(bitmap);
}

TEST_F(FakeGraphicsTest, RefusedCallsStopRegionsAndPixelReads) {
    fake::RefuseCallsFrom(fake::Call::CreateRectRegion, 2);
    fake::RefuseCall(fake::Call::CombineRegions);
    const Region region = platform::CreateRectRegion(0, 0, 1, 1);
    ASSERT_FALSE(platform::IsNone(region));
    EXPECT_TRUE(platform::IsNone(platform::CreateRectRegion(0, 0, 1, 1)));
    EXPECT_TRUE(platform::IsNone(platform::CreateRectRegion(0, 0, 1, 1))) << "from then on";
    EXPECT_EQ(platform::CombineRegions(region, region, region, platform::rgn::Or),
              platform::rgn::KindError);
    EXPECT_EQ(platform::CombineRegions(region, region, region, platform::rgn::Or),
              platform::rgn::KindSimple) << "once";
    EXPECT_EQ(fake::CallCount(fake::Call::CreateRectRegion), 3);
    EXPECT_EQ(fake::RefusedCount(fake::Call::CreateRectRegion), 2);
    EXPECT_EQ(fake::LiveRegionCount(), 1);
    platform::DeleteRegion(region);

    const Bitmap bitmap = fake::CreateBitmapFromGrid(fake::FilledGrid(2, 1, 0x00112233u));
    const Surface memory = platform::CreateCompatibleSurface(Surface{});
    platform::SelectBitmap(memory, bitmap);
    fake::RefuseCallsFrom(fake::Call::ReadPixel, 2);
    EXPECT_EQ(platform::ReadPixel(memory, 0, 0), 0x00112233u);
    EXPECT_EQ(platform::ReadPixel(memory, 1, 0), platform::kInvalidColor);
    fake::ClearRefusals();
    EXPECT_EQ(platform::ReadPixel(memory, 1, 0), 0x00112233u);
    platform::DeleteSurface(memory);
    platform::DeleteBitmap(bitmap);
}

TEST_F(FakeGraphicsTest, ModulesOpenByPathInAnyCaseAndCanRefuseToClose) {
    fake::AddModule("C:\\Chars\\Bird.dll", {{1, "2"}});
    const platform::Module module = platform::OpenResourceModule("c:\\chars\\BIRD.DLL");
    ASSERT_FALSE(platform::IsNone(module));
    EXPECT_TRUE(platform::IsNone(platform::OpenResourceModule("C:\\Chars\\Other.dll")));
    EXPECT_EQ(fake::OpenModuleCount(), 1);
    fake::RefuseCall(fake::Call::CloseResourceModule);
    EXPECT_FALSE(platform::CloseResourceModule(module));
    EXPECT_EQ(fake::OpenModuleCount(), 1);
    EXPECT_TRUE(platform::CloseResourceModule(module));
    EXPECT_FALSE(platform::CloseResourceModule(module));
    EXPECT_EQ(fake::OpenModuleCount(), 0);
}

TEST_F(FakeGraphicsTest, TheProgramModuleHoldsTheBuiltInCharacter) {
    const platform::Module program = fake::ProgramModule();
    char text[260];
    EXPECT_EQ(platform::LoadModuleString(program, 1, text, sizeof text), 1);
    EXPECT_STREQ(text, "2");
    ASSERT_GT(platform::LoadModuleString(program, 2, text, sizeof text), 0);
    EXPECT_STREQ(text, kBuiltInDescriptionOfTheScript);

    const Bitmap picture = platform::LoadBitmapResource(program, "IDB_CHRBITS");
    ASSERT_FALSE(platform::IsNone(picture));
    const fake::PixelGrid grid = fake::BitmapGrid(picture);
    ASSERT_EQ(grid.width, 185);
    ASSERT_EQ(grid.height, 130);
    constexpr std::uint32_t kBackground = 0x00FF0024u;
    EXPECT_EQ(grid.pixels[0], kBackground);
    // The figure keeps to the columns of the built-in view rectangle, stands on the
    // rows of its base rectangle and reaches no lower.
    bool standsOnBase = false;
    for (std::int32_t y = 0; y < grid.height; ++y) {
        for (std::int32_t x = 0; x < grid.width; ++x) {
            if (grid.pixels[static_cast<std::size_t>(y * grid.width + x)] == kBackground) continue;
            EXPECT_TRUE(x >= 5 && x < 75 && y >= 3 && y < 76) << x << "," << y;
            standsOnBase = standsOnBase || (y >= 69 && y < 76 && x >= 9 && x < 69);
        }
    }
    EXPECT_TRUE(standsOnBase);
    platform::DeleteBitmap(picture);
    EXPECT_TRUE(platform::CloseResourceModule(program));
    EXPECT_EQ(fake::LiveBitmapCount(), 0);
}

}  // namespace
