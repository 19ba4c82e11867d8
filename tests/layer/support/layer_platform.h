#pragma once
// What differs between the two builds of a layer test: the in-memory platform is
// reset before each test and can be asked about leaks; the real one cannot.
#include <gtest/gtest.h>

#include <cstdlib>

#if !PERCHLING_PLATFORM_WIN32
#include "platform/fake/fake_graphics.h"
#endif

namespace layer {

#if PERCHLING_PLATFORM_WIN32
inline constexpr bool kRealSystem = true;
#else
inline constexpr bool kRealSystem = false;
#endif

// Wine stands in for Windows in our runs; where it is known to differ, a test says
// so by name instead of passing on a gap. Wine hands its prefix to the programs it runs.
inline bool UnderWine() { return kRealSystem && std::getenv("WINEPREFIX") != nullptr; }
#define LAYER_SKIP_ON_WINE(gap)                                  \
    if (::layer::UnderWine()) {                                  \
        GTEST_SKIP() << "known gap of Wine: " << (gap);          \
    }

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
#if !PERCHLING_PLATFORM_WIN32
        fake::ResetGraphics();
#endif
    }
    // Every region, surface and bitmap a test made was released again.
    void ExpectNothingLeaked() const {
#if !PERCHLING_PLATFORM_WIN32
        EXPECT_EQ(fake::LiveRegionCount(), 0);
        EXPECT_EQ(fake::LiveSurfaceCount(), 0);
        EXPECT_EQ(fake::LiveBitmapCount(), 0);
        EXPECT_EQ(fake::OpenModuleCount(), 0);
#endif
    }
};

}  // namespace layer
