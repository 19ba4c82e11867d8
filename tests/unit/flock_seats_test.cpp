/*
 * Checks how mascots are given seats and kept apart, using plain window numbers and rectangles
 * with no desktop behind them. A RecentWindows history goes into AssignSeats with the current
 * target, and the seats that come out are flattened to text, so a row of a table can state a whole
 * flock in one string. StandSideBySide is checked separately, on the boxes it moves and the shifts
 * it reports.
 */
#include "tracking/flock_seats.h"

#include <gtest/gtest.h>

#include <string>

namespace {

platform::Window W(std::uintptr_t n) { return platform::Window{n}; }

// The seats as a line of text, "w3 w1 c2": window 3, window 1, home corner 2.
std::string Seats(const RecentWindows& recent, platform::Window target, bool firstAtHome,
                  int32_t homeCorner, int32_t count) {
    FlockSeat seats[kMaxMascots];
    AssignSeats(recent, target, firstAtHome, homeCorner, count, seats);
    std::string text;
    // Stops at the array's end as well as at count, so a count above kMaxMascots cannot read past
    // seats.
    for (int32_t m = 0; m < count && m < kMaxMascots; ++m) {
        if (!text.empty()) text += ' ';
        text += seats[m].OnWindow ? "w" + std::to_string(platform::HandleValue(seats[m].Window))
                                  : "c" + std::to_string(seats[m].HomeCorner);
    }
    return text;
}

TEST(FlockSeats, ThreeMascotsFollowTheUserThroughFiveWindows) {
    struct Step {
        const char* what;
        std::uintptr_t activated;  // 0: the target is gone, nothing qualifies in front
        std::uintptr_t dropped;
        const char* seats;
    };
    // The rows are one continuous story, not separate cases: each starts from the history the rows
    // before it left, so moving or inserting one changes the seats expected after it.
    const Step steps[] = {
        {"one window: the others at the corners from home", 1, 0, "w1 c0 c1"},
        {"a second", 2, 0, "w2 w1 c0"},
        {"a third: each on its own", 3, 0, "w3 w2 w1"},
        {"a fourth: the oldest is left", 4, 0, "w4 w3 w2"},
        {"a fifth", 5, 0, "w5 w4 w3"},
        {"back to the third mascot's window", 3, 0, "w3 w5 w4"},
        {"back to the second's: the two trade", 5, 0, "w5 w3 w4"},
        {"the second's window closes", 5, 3, "w5 w4 w2"},
        {"the target itself closes: the first goes home", 0, 5, "c0 w4 w2"},
    };
    RecentWindows recent;
    platform::Window target{};
    for (const Step& step : steps) {
        // Dropping comes before touching and seating. In the row that closes window 3 the history
        // goes from 5 3 4 2 1 to 5 4 2 1, which gives w5 w4 w2.
        if (step.dropped != 0) recent.Drop(W(step.dropped));
        if (step.activated != 0) {
            target = W(step.activated);
            recent.Touch(target);
        } else {
            target = {};
        }
        EXPECT_EQ(Seats(recent, target, false, 0, 3), step.seats) << step.what;
    }
}

TEST(FlockSeats, CornersInTurnFromTheHomeCornerAndNeverTheTargetTwice) {
    struct Case {
        const char* what;
        bool firstAtHome;
        bool hasTarget;  // window 1, the only one the user worked in
        int32_t homeCorner;
        int32_t count;
        const char* seats;
    };
    const Case cases[] = {
        {"one mascot is the lone one", false, true, 0, 1, "w1"},
        {"no windows: every corner in turn from home", false, false, 2, 4, "c2 c3 c0 c1"},
        {"more than four: the corners again", false, false, 0, 6, "c0 c1 c2 c3 c0 c1"},
        {"the first sent home keeps its corner, the target goes to the next",
         true, true, 1, 3, "c1 w1 c2"},
        {"a corner out of range counts as the first", false, false, 9, 2, "c0 c1"},
        {"home mode with a window: the first home, the second on it, the third on the next corner",
         true, true, 0, 3, "c0 w1 c1"},
    };
    for (const Case& c : cases) {
        // A new history for each case, so unlike the steps above these rows can be reordered
        // freely.
        RecentWindows recent;
        if (c.hasTarget) recent.Touch(W(1));
        EXPECT_EQ(Seats(recent, c.hasTarget ? W(1) : platform::Window{}, c.firstAtHome,
                        c.homeCorner, c.count), c.seats) << c.what;
    }
}

TEST(FlockSeats, RecentWindowsKeepsEachOnceAndForgetsTheOldest) {
    RecentWindows recent;
    recent.Touch(platform::Window{});
    EXPECT_EQ(recent.Count(), 0);
    // Two more than fit: windows 1 and 2 fall off the end, which leaves window 3 as the oldest.
    for (std::uintptr_t n = 1; n <= kMaxMascots + 2; ++n) recent.Touch(W(n));
    // Touching the window already in front must neither add a second entry nor push window 3 out.
    recent.Touch(W(kMaxMascots + 2));
    ASSERT_EQ(recent.Count(), kMaxMascots);
    EXPECT_EQ(recent.At(0), W(kMaxMascots + 2));
    EXPECT_EQ(recent.At(kMaxMascots - 1), W(3));
    EXPECT_FALSE(recent.Holds(W(2)));
    EXPECT_EQ(recent.At(kMaxMascots), platform::Window{});
    EXPECT_EQ(recent.At(-1), platform::Window{});
    recent.Drop(W(5));
    EXPECT_EQ(recent.Count(), kMaxMascots - 1);
    EXPECT_FALSE(recent.Holds(W(5)));
}

TEST(FlockSeats, MascotsOnOneSpotStandSideBySide) {
    struct Case {
        const char* what;
        int32_t count;
        Rect boxes[3];
        bool right[3];
        Rect expected[3];
    };
    // A true flag moves a box left, a false one right, and only as far as needed: 40 to 110 meets
    // 0 to 80, so it shifts by 40 to 80 to 150 and keeps its top at 10.
    const Case cases[] = {
        {"apart: nobody moves", 2,
         {{0, 0, 80, 80}, {200, 0, 280, 80}}, {true, true},
         {{0, 0, 80, 80}, {200, 0, 280, 80}}},
        {"three on one right corner line up to the left", 3,
         {{920, 600, 1000, 680}, {920, 600, 1000, 680}, {920, 600, 1000, 680}}, {true, true, true},
         {{920, 600, 1000, 680}, {840, 600, 920, 680}, {760, 600, 840, 680}}},
        {"on a left corner to the right, by the overlap alone", 2,
         {{0, 0, 80, 80}, {40, 10, 110, 90}}, {false, false},
         {{0, 0, 80, 80}, {80, 10, 150, 90}}},
        {"touching edges do not meet", 2,
         {{0, 0, 80, 80}, {80, 0, 160, 80}}, {false, false},
         {{0, 0, 80, 80}, {80, 0, 160, 80}}},
    };
    for (const Case& c : cases) {
        // StandSideBySide moves the boxes in place, so it gets a copy; the originals are needed
        // below to work out the shifts.
        Rect boxes[3] = {c.boxes[0], c.boxes[1], c.boxes[2]};
        int32_t shifts[3] = {};
        StandSideBySide(boxes, c.right, c.count, shifts);
        for (int32_t m = 0; m < c.count; ++m) {
            EXPECT_EQ(boxes[m], c.expected[m]) << c.what << ", mascot " << m;
            // Shifts are signed and measured from the mascot's own start: the third on the right
            // corner goes from 920 to 760, so -160.
            EXPECT_EQ(shifts[m], c.expected[m].left - c.boxes[m].left) << c.what << ", mascot " << m;
        }
    }
}

}  // namespace
