/*
 * Checks the settings record without any window or registry: its initial values, what
 * ApplyDefaults resets, how ClampSettings limits the ranged fields, and which runtime modes follow
 * from the saved flags. Each test builds its own record and passes it to the function under test,
 * so they share no state and can run in any order. The two functions that change a record do so in
 * place, while StartRuntimeModes returns a separate value.
 */
#include "common/settings.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

TEST(SettingsTest, FreshRecordHoldsBoundsAndDefaults) {
    const Settings s;
    EXPECT_EQ(s.XOffsetMax, 100);
    EXPECT_EQ(s.XOffsetMin, 0);
    EXPECT_EQ(s.YOffsetMax, 100);
    EXPECT_EQ(s.YOffsetMin, 0);
    EXPECT_STREQ(s.TargetDll, "");
    EXPECT_STREQ(s.TargetCharacter, "");
    EXPECT_EQ(s.AllowVirtChg, 1);
    EXPECT_EQ(s.AllowHorzChg, 1);
    // The fields are copied into one list, so a failure shows the wrong value but not which field
    // held it.
    for (int32_t value : {s.SaveStatus, s.HomePosition, s.CornerPosition, s.DblClkAction, s.XOffset,
                          s.YOffset, s.HomeChecked, s.FreeChecked, s.SideReversed, s.HideMascot,
                          s.XPosition, s.YPosition}) {
        EXPECT_EQ(value, 0);
    }
}

TEST(SettingsTest, ApplyDefaultsResetsOptionsButKeepsBoundsAndHideMascot) {
    // Each option is moved off its default first, so one that ApplyDefaults forgets keeps its odd
    // value and fails below. The changed bounds and HideMascot are the opposite check: they must
    // survive.
    Settings s;
    s.XOffsetMax = 50;
    s.YOffsetMin = -7;
    s.HideMascot = 1;
    s.TargetDll[0] = 'x';
    s.TargetCharacter[0] = 'y';
    s.AllowVirtChg = 0;
    s.AllowHorzChg = 0;
    s.SaveStatus = s.HomePosition = s.CornerPosition = s.DblClkAction = 3;
    s.XOffset = s.YOffset = s.HomeChecked = s.FreeChecked = s.SideReversed = 1;
    s.XPosition = s.YPosition = 400;

    ApplyDefaults(s);

    const Settings fresh;
    EXPECT_EQ(s.XOffsetMax, 50);
    EXPECT_EQ(s.YOffsetMin, -7);
    EXPECT_EQ(s.HideMascot, 1);
    EXPECT_STREQ(s.TargetDll, "");
    EXPECT_STREQ(s.TargetCharacter, "");
    // Compared with a new record rather than with 1, so that ApplyDefaults and the initial values
    // cannot drift apart.
    EXPECT_EQ(s.AllowVirtChg, fresh.AllowVirtChg);
    EXPECT_EQ(s.AllowHorzChg, fresh.AllowHorzChg);
    for (int32_t value : {s.SaveStatus, s.HomePosition, s.CornerPosition, s.DblClkAction, s.XOffset,
                          s.YOffset, s.HomeChecked, s.FreeChecked, s.SideReversed, s.XPosition,
                          s.YPosition}) {
        EXPECT_EQ(value, 0);
    }
}

TEST(SettingsTest, ClampBringsRangedFieldsIntoRange) {
    struct Case {
        int32_t home, corner, action, x, y;
        int32_t wantHome, wantCorner, wantAction, wantX, wantY;
    };
    // The first row goes past a limit in each field: 7 becomes 4, -2 becomes 0, 11 becomes 10, 250
    // becomes 100 and -5 becomes 0. The next two sit exactly on the limits and stay. The last uses
    // the extreme integers, where a limit found by subtraction could overflow.
    const Case cases[] = {
        {7, -2, 11, 250, -5, 4, 0, 10, 100, 0},
        {4, 5, 10, 100, 100, 4, 5, 10, 100, 100},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {-1, 6, -1, -1, 101, 0, 5, 0, 0, 100},
        {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MAX, 0, 5, 10, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.home << " " << c.corner << " " << c.action << " "
                                        << c.x << " " << c.y);
        Settings s;
        s.HomePosition = c.home;
        s.CornerPosition = c.corner;
        s.DblClkAction = c.action;
        s.XOffset = c.x;
        s.YOffset = c.y;
        ClampSettings(s);
        EXPECT_EQ(s.HomePosition, c.wantHome);
        EXPECT_EQ(s.CornerPosition, c.wantCorner);
        EXPECT_EQ(s.DblClkAction, c.wantAction);
        EXPECT_EQ(s.XOffset, c.wantX);
        EXPECT_EQ(s.YOffset, c.wantY);
    }
}

TEST(SettingsTest, ClampTestsTheUpperBoundFirst) {
    // Only crossed bounds show the order: a value between them meets the upper bound
    // first, and a value below both then meets the lower one.
    Settings s;
    s.XOffsetMax = 10;
    s.XOffsetMin = 20;
    s.XOffset = 15;
    s.YOffsetMax = 10;
    s.YOffsetMin = 20;
    s.YOffset = 5;
    // XOffset 15 is above the maximum 10 and becomes 10; the minimum 20 is not tested after that.
    // YOffset 5 is not above 10, so it meets the minimum and becomes 20. Testing the minimum first
    // would give 20 and 20.
    ClampSettings(s);
    EXPECT_EQ(s.XOffset, 10);
    EXPECT_EQ(s.YOffset, 20);
}

// Flags may hold any non-zero value for on, and positions may be negative on a desktop with
// several monitors, so neither is forced into a range.
TEST(SettingsTest, ClampLeavesFlagsAndPositionsAlone) {
    Settings s;
    s.AllowVirtChg = 7;
    s.SaveStatus = -3;
    s.XPosition = -5000;
    s.YPosition = 90000;
    ClampSettings(s);
    EXPECT_EQ(s.AllowVirtChg, 7);
    EXPECT_EQ(s.SaveStatus, -3);
    EXPECT_EQ(s.XPosition, -5000);
    EXPECT_EQ(s.YPosition, 90000);
}

TEST(SettingsTest, RuntimeModesStartFromTheSavedFlags) {
    Settings s;
    EXPECT_FALSE(StartRuntimeModes(s).HomeMode || StartRuntimeModes(s).FreeMode ||
                 StartRuntimeModes(s).HiddenMode || StartRuntimeModes(s).SideReversedMode);

    s.FreeChecked = 1;
    s.HideMascot = 5;  // any non-zero value is on
    s.SideReversed = 1;
    RuntimeModes modes = StartRuntimeModes(s);
    EXPECT_FALSE(modes.HomeMode);
    EXPECT_TRUE(modes.FreeMode);
    EXPECT_TRUE(modes.HiddenMode);
    EXPECT_TRUE(modes.SideReversedMode);

    // Home wins, so the two placement modes never run together.
    s.HomeChecked = 1;
    // The modes are a separate value and do not follow the record, so they are computed again
    // after the change. FreeChecked is still 1 here, which makes this the case where both flags
    // are set.
    modes = StartRuntimeModes(s);
    EXPECT_TRUE(modes.HomeMode);
    EXPECT_FALSE(modes.FreeMode);
}

// The dialog's snapshot copies the record whole, bounds, texts and positions included.
static_assert(std::is_trivially_copyable_v<Settings>);

}  // namespace
