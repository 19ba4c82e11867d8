#include "tracking/placement.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The built-in character on a 1024 x 738 work area below a 500 x 300 target.
PlacementInput BaseInput() {
    PlacementInput in;
    in.HasTarget = true;
    in.Target = {100, 100, 600, 400};
    in.WorkArea = {0, 0, 1024, 738};
    in.BaseRect = {9, 69, 69, 76};
    in.ViewRect = {5, 3, 75, 74};
    in.DefCorner = 2;
    return in;
}

struct Case {
    const char* what;
    void (*change)(PlacementInput&);
    bool move;
    int32_t x, y;
};

const Case kCases[] = {
    // The worked examples, numbered as they are usually quoted.
    {"1 nothing differs", [](PlacementInput&) {}, true, 91, 31},
    {"2 corner 1 with offsets", [](PlacementInput& in) { in.CornerPosition = 1; in.XOffset = 10; in.YOffset = 5; }, true, 521, 319},
    {"3 loop from the top", [](PlacementInput& in) { in.Target = {100, 0, 600, 400}; }, true, 91, 324},
    {"4 as 3, no loop", [](PlacementInput& in) { in.Target = {100, 0, 600, 400}; in.AllowVirtChg = false; }, true, 91, -3},
    {"5 percent x 20", [](PlacementInput& in) { in.CornerPosition = 5; in.XOffset = 20; }, true, 179, 31},
    {"6 as 5, reversed", [](PlacementInput& in) { in.CornerPosition = 5; in.XOffset = 20; in.SideReversedMode = true; }, true, 443, 31},
    {"7 as 5, y 100", [](PlacementInput& in) { in.CornerPosition = 5; in.XOffset = 20; in.YOffset = 100; }, true, 179, 324},
    {"8 percent negative travel", [](PlacementInput& in) { in.CornerPosition = 5; in.XOffset = 33; in.Target = {100, 100, 150, 400}; }, true, 88, 31},
    {"9 loop from the bottom", [](PlacementInput& in) { in.CornerPosition = 3; in.Target = {100, 300, 600, 760}; }, true, 91, 231},
    {"10 as 9, no loop", [](PlacementInput& in) { in.CornerPosition = 3; in.Target = {100, 300, 600, 760}; in.AllowVirtChg = false; }, true, 91, 664},
    {"11 clamp right", [](PlacementInput& in) { in.CornerPosition = 2; in.Target = {950, 100, 1100, 300}; }, true, 949, 31},
    {"12 corner 4 reversed", [](PlacementInput& in) { in.CornerPosition = 4; in.SideReversedMode = true; }, true, 531, 31},
    {"13 as 12, no swap allowed", [](PlacementInput& in) { in.CornerPosition = 4; in.SideReversedMode = true; in.AllowHorzChg = false; }, true, 91, 31},
    {"14 home", [](PlacementInput& in) { in.HomeMode = true; }, true, -5, 664},
    {"15 home top-right", [](PlacementInput& in) { in.HomeMode = true; in.HomePosition = 2; }, true, 949, -3},
    {"16 no target", [](PlacementInput& in) { in.HasTarget = false; }, true, -5, 664},
    {"17 free", [](PlacementInput& in) { in.FreeMode = true; }, false, 0, 0},
    {"18 free, not allowed", [](PlacementInput& in) { in.FreeMode = true; in.FreeAllowed = false; }, true, 91, 31},

    // Corner values out of range and the default corners.
    {"corner 6 as 0", [](PlacementInput& in) { in.CornerPosition = 6; }, true, 91, 31},
    {"corner -1 as 0", [](PlacementInput& in) { in.CornerPosition = -1; }, true, 91, 31},
    {"default corner 0: right, top", [](PlacementInput& in) { in.DefCorner = 0; }, true, 531, 31},
    {"default corner 1: right, bottom", [](PlacementInput& in) { in.DefCorner = 1; }, true, 531, 324},
    {"default corner 3: left, bottom", [](PlacementInput& in) { in.DefCorner = 3; }, true, 91, 324},
    {"home default corner 0: bottom-right", [](PlacementInput& in) { in.HomeMode = true; in.DefCorner = 0; }, true, 949, 664},
    {"home default corner 1: top-right", [](PlacementInput& in) { in.HomeMode = true; in.DefCorner = 1; }, true, 949, -3},
    {"home default corner 3: top-left", [](PlacementInput& in) { in.HomeMode = true; in.DefCorner = 3; }, true, -5, -3},
    {"home position 1: bottom-right", [](PlacementInput& in) { in.HomeMode = true; in.HomePosition = 1; }, true, 949, 664},
    {"home position 9: left, top", [](PlacementInput& in) { in.HomeMode = true; in.HomePosition = 9; }, true, -5, -3},

    // Percent mode.
    {"percent 0, 0: base on the top-left corner", [](PlacementInput& in) { in.CornerPosition = 5; }, true, 91, 31},
    {"percent 100, 100: base on the bottom-right", [](PlacementInput& in) { in.CornerPosition = 5; in.XOffset = 100; in.YOffset = 100; }, true, 531, 324},
    {"percent never loops", [](PlacementInput& in) { in.CornerPosition = 5; in.Target = {100, 0, 600, 400}; }, true, 91, -3},
    {"percent reversed with swap off", [](PlacementInput& in) { in.CornerPosition = 5; in.XOffset = 20; in.SideReversedMode = true; in.AllowHorzChg = false; }, true, 179, 31},
    // A travel beyond 32 bits is computed exactly and the clamp still applies.
    {"percent, huge target", [](PlacementInput& in) { in.CornerPosition = 5; in.XOffset = 100; in.YOffset = 100; in.Target = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}; }, true, 949, 664},

    // Loop and swap details.
    {"loop drops the offset", [](PlacementInput& in) { in.Target = {100, 0, 600, 400}; in.YOffset = 5; }, true, 91, 324},
    {"bottom loop drops the offset", [](PlacementInput& in) { in.CornerPosition = 3; in.Target = {100, 300, 600, 760}; in.YOffset = 5; }, true, 91, 231},
    {"reversed, swap off, default corner", [](PlacementInput& in) { in.SideReversedMode = true; in.AllowHorzChg = false; }, true, 91, 31},
    {"reversed, default corner", [](PlacementInput& in) { in.SideReversedMode = true; }, true, 531, 31},

    // Home ignores offsets and the swap; free placement comes first.
    {"home ignores offsets", [](PlacementInput& in) { in.HomeMode = true; in.XOffset = 50; in.YOffset = 50; }, true, -5, 664},
    {"home ignores the swap", [](PlacementInput& in) { in.HomeMode = true; in.SideReversedMode = true; }, true, -5, 664},
    {"free before home", [](PlacementInput& in) { in.FreeMode = true; in.HomeMode = true; }, false, 0, 0},
    {"free without target", [](PlacementInput& in) { in.FreeMode = true; in.HasTarget = false; }, false, 0, 0},
    {"work area with a top task bar", [](PlacementInput& in) { in.HomeMode = true; in.HomePosition = 4; in.WorkArea = {0, 30, 1024, 768}; }, true, -5, 27},

    // A view wider or taller than the work area: the low edge wins.
    {"narrow area, right edge out", [](PlacementInput& in) { in.WorkArea = {0, 0, 50, 738}; }, true, -25, 31},
    {"narrow area, left edge out", [](PlacementInput& in) { in.WorkArea = {0, 0, 50, 738}; in.Target = {-100, 100, 400, 400}; }, true, -5, 31},
    {"low area, bottom edge out", [](PlacementInput& in) { in.WorkArea = {0, 0, 1024, 50}; }, true, 91, -24},
    {"low area, top edge out", [](PlacementInput& in) { in.WorkArea = {0, 0, 1024, 50}; in.Target = {100, 0, 600, 400}; in.AllowVirtChg = false; }, true, 91, -3},
    {"narrow area, both edges out", [](PlacementInput& in) { in.WorkArea = {0, 0, 50, 738}; in.Target = {-1, 100, 499, 400}; }, true, -5, 31},
    {"low area, both edges out", [](PlacementInput& in) { in.WorkArea = {0, 0, 1024, 50}; in.Target = {100, 59, 600, 400}; in.AllowVirtChg = false; }, true, 91, -3},
};

TEST(PlacementTest, Cases) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        PlacementInput in = BaseInput();
        c.change(in);
        const Placement p = ComputePlacement(in);
        EXPECT_EQ(p.Move, c.move);
        if (c.move) {
            EXPECT_EQ(p.X, c.x);
            EXPECT_EQ(p.Y, c.y);
        }
    }
}

// The side the seat lies on, as the corner placement chose it: the options' corner or
// the character's own, swapped when the sides are (and swaps are allowed), a place by
// percentage by the half it lies in, the home corner at home or without a target.
TEST(PlacementTest, SeatSides) {
    struct SideCase {
        const char* what;
        void (*change)(PlacementInput&);
        SeatSide side;
    };
    const SideCase cases[] = {
        {"own corner 2, top left", [](PlacementInput&) {}, SeatSide::Left},
        {"own corner 0, top right", [](PlacementInput& in) { in.DefCorner = 0; }, SeatSide::Right},
        {"own corner 1, bottom right", [](PlacementInput& in) { in.DefCorner = 1; }, SeatSide::Right},
        {"own corner 3, bottom left", [](PlacementInput& in) { in.DefCorner = 3; }, SeatSide::Left},
        {"corner 1", [](PlacementInput& in) { in.CornerPosition = 1; }, SeatSide::Right},
        {"corner 4", [](PlacementInput& in) { in.CornerPosition = 4; }, SeatSide::Left},
        {"swapped", [](PlacementInput& in) { in.SideReversedMode = true; }, SeatSide::Right},
        {"swapped, not allowed", [](PlacementInput& in) { in.SideReversedMode = true; in.AllowHorzChg = false; }, SeatSide::Left},
        {"corner 2 swapped", [](PlacementInput& in) { in.CornerPosition = 2; in.SideReversedMode = true; }, SeatSide::Left},
        {"percent 20", [](PlacementInput& in) { in.CornerPosition = 5; in.XOffset = 20; }, SeatSide::Left},
        {"percent 80", [](PlacementInput& in) { in.CornerPosition = 5; in.XOffset = 80; }, SeatSide::Right},
        {"percent 20 swapped", [](PlacementInput& in) { in.CornerPosition = 5; in.XOffset = 20; in.SideReversedMode = true; }, SeatSide::Right},
        {"home, own corner 2 (bottom left)", [](PlacementInput& in) { in.HomeMode = true; }, SeatSide::Left},
        {"home position 2 (top right)", [](PlacementInput& in) { in.HomeMode = true; in.HomePosition = 2; }, SeatSide::Right},
        {"no target, own corner 0", [](PlacementInput& in) { in.HasTarget = false; in.DefCorner = 0; }, SeatSide::Right},
        {"free", [](PlacementInput& in) { in.FreeMode = true; }, SeatSide::Free},
        {"free not allowed", [](PlacementInput& in) { in.FreeMode = true; in.FreeAllowed = false; }, SeatSide::Left},
    };
    for (const SideCase& c : cases) {
        SCOPED_TRACE(c.what);
        PlacementInput in = BaseInput();
        c.change(in);
        EXPECT_EQ(SeatSideOf(in), c.side);
    }
}

}  // namespace
