#pragma once
// What differs between the two builds of a layer test: the in-memory platform is
// reset before each test and can be asked about leaks; the real one cannot.
#include <gtest/gtest.h>

#if !PERCHLING_PLATFORM_WIN32
#include "platform/fake/fake_graphics.h"
#endif

namespace layer {

#if PERCHLING_PLATFORM_WIN32
inline constexpr bool kRealSystem = true;
#else
inline constexpr bool kRealSystem = false;
#endif

// Questions to the platform under test itself, asked before a test relies on what it
// offers (tests/win32/support/layer_probes.cpp answers them for the real system).
#if PERCHLING_PLATFORM_WIN32
bool RunsOnWine();           // the system's own library names Wine's version
bool HasNotificationArea();  // a shell's notification area takes tray icons
#else
inline bool RunsOnWine() { return false; }
inline bool HasNotificationArea() { return true; }
#endif

// Wine stands in for Windows in our runs; where it is known to differ, a test says
// so by name instead of passing on a gap.
#define LAYER_SKIP_ON_WINE(gap)                                  \
    if (::layer::RunsOnWine()) {                                 \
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
