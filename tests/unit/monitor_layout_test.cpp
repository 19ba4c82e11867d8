/*
 * Checks the pure geometry that picks a monitor for a rectangle and moves a box onto a work area,
 * with no window or system call. Small monitor lists are built by hand, and the results are
 * compared as indexes or points against tables of cases. Most cases share one desk whose monitors
 * leave gaps between them, so that overlap, distance and uncovered ground each decide some result.
 * Rectangles are half-open: right and bottom lie just outside.
 */
#include "tracking/monitor_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>

namespace {

using platform::MonitorFacts;
using platform::MonitorList;

// Order matters: an entry's place here is the index the tests expect and what settles ties. The
// entries must fit the list's array, as the copy does not check.
MonitorList Layout(std::initializer_list<MonitorFacts> monitors) {
    MonitorList list;
    for (const MonitorFacts& m : monitors) list.monitors[list.count++] = m;
    return list;
}

// A primary of 1280 x 800 with a task bar at its bottom, a second one of 1024 x 768 to
// its right starting 32 pixels lower, and a third one above the primary's left half.
const MonitorList kDesk = Layout({
    {{0, 0, 1280, 800}, {0, 0, 1280, 770}, 96, true},
    {{1280, 32, 2304, 800}, {1280, 32, 2304, 800}, 144, false},
    {{0, -600, 800, 0}, {0, -600, 800, 0}, 96, false},
});

// The pointer must point into this very list, not a copy, or the subtraction means nothing; -1
// stands for no monitor.
int32_t IndexOf(const MonitorList& list, const MonitorFacts* monitor) {
    return monitor == nullptr ? -1 : static_cast<int32_t>(monitor - list.monitors);
}

TEST(MonitorLayout, TheNearestMonitorIsTheOneOverlappedMostElseTheClosest) {
    struct Case {
        const char* what;
        Rect rect;
        int32_t monitor;
    };
    // The even split has 100 x 300 pixels on each side of x = 1280. Above the primary's right half
    // the primary is 200 pixels down, the third 300 to the left. The point has no area to overlap,
    // so its distance of 0 decides. The rows at the ends of 32 bits need distances computed in a
    // wider type.
    const Case cases[] = {
        {"inside the primary", {100, 100, 600, 400}, 0},
        {"inside the second", {1500, 100, 2000, 400}, 1},
        {"mostly on the second", {1200, 100, 1900, 400}, 1},
        {"mostly on the primary", {700, 100, 1400, 400}, 0},
        {"an even split goes to the earlier", {1180, 100, 1380, 400}, 0},
        {"above the primary's right half, closer to the primary than to the third",
         {1100, -300, 1200, -200}, 0},
        {"above the third", {100, -900, 200, -700}, 2},
        {"in the gap above the second", {1400, 0, 1410, 10}, 1},
        {"far right of everything", {3000, 258, 3078, 336}, 1},
        {"far below the primary", {300, 5000, 301, 5001}, 0},
        {"a point on the second", {1500, 500, 1500, 500}, 1},
        {"at the far end of 32 bits", {INT32_MAX - 1, INT32_MAX - 1, INT32_MAX, INT32_MAX}, 1},
        {"at the near end of 32 bits", {INT32_MIN, INT32_MIN, INT32_MIN + 1, INT32_MIN + 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IndexOf(kDesk, NearestMonitor(kDesk, c.rect)), c.monitor);
    }
    EXPECT_EQ(NearestMonitor(MonitorList{}, {0, 0, 1, 1}), nullptr);
}

TEST(MonitorLayout, ThePrimaryIsTheOneMarkedSoElseTheFirst) {
    EXPECT_EQ(IndexOf(kDesk, PrimaryMonitor(kDesk)), 0);
    // The mark sits on the second entry, so taking simply the first would fail here; on the shared
    // desk both rules give 0.
    const MonitorList marked = Layout({{{0, 0, 10, 10}, {}, 96, false}, {{10, 0, 20, 10}, {}, 96, true}});
    EXPECT_EQ(IndexOf(marked, PrimaryMonitor(marked)), 1);
    const MonitorList unmarked = Layout({{{0, 0, 10, 10}, {}, 96, false}});
    EXPECT_EQ(IndexOf(unmarked, PrimaryMonitor(unmarked)), 0);
    EXPECT_EQ(PrimaryMonitor(MonitorList{}), nullptr);
}

// The character's box of 78 x 78 pixels as a stored position or a monitor change leaves
// it, and where it goes.
TEST(MonitorLayout, ABoxOffTheWorkAreasComesOntoTheNearestMonitorsWorkArea) {
    struct Case {
        const char* what;
        Rect box;
        // Whether work areas together cover the whole box, even if no single one does.
        bool lies;
        Point to;
    };
    // The size is kept and only the top-left moves: 770 - 78 = 692 above the task bar, 2304 - 78 =
    // 2226 at the second's right edge. For the box too large, the left and top edges win over the
    // right and bottom.
    const Case cases[] = {
        {"inside the primary's work area stays", {100, 100, 178, 178}, true, {100, 100}},
        {"across the primary and the second stays", {1250, 100, 1328, 178}, true, {1250, 100}},
        {"across the primary and the third stays", {100, -40, 178, 38}, true, {100, -40}},
        {"on the primary's task bar comes up above it", {100, 740, 178, 818}, false, {100, 692}},
        {"far right, as a stored 3000 leaves it, comes onto the second", {2961, 258, 3039, 336},
         false, {2226, 258}},
        {"above the second, where no monitor is, comes down onto it", {1400, -50, 1478, 28}, false,
         {1400, 32}},
        {"half across the second's top edge comes down onto it", {1400, 0, 1478, 78}, false,
         {1400, 32}},
        {"above the primary's right half comes down onto the primary", {1100, -300, 1178, -222},
         false, {1100, 0}},
        {"far left comes onto the primary's left edge", {-5000, 100, -4922, 178}, false, {0, 100}},
        {"at the end of 32 bits comes onto the second's corner",
         {INT32_MAX - 78, INT32_MAX - 78, INT32_MAX, INT32_MAX}, false, {2226, 722}},
        {"larger than the second keeps its top-left inside", {1300, 40, 2400, 900}, false,
         {1280, 32}},
        {"an empty box is on no work area", {100, 100, 100, 100}, false, {100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LiesOnWorkAreas(kDesk, c.box), c.lies);
        EXPECT_EQ(BroughtOntoWorkArea(kDesk, c.box), c.to);
    }
}

TEST(MonitorLayout, WithoutMonitorsNothingMoves) {
    EXPECT_FALSE(LiesOnWorkAreas(MonitorList{}, {0, 0, 10, 10}));
    // The box's own corner comes back, so a caller acting on the false above still moves nothing.
    EXPECT_EQ(BroughtOntoWorkArea(MonitorList{}, {3000, 258, 3078, 336}), (Point{3000, 258}));
}

// A work area that only touches another leaves a gap of no pixels: the cells that cut
// the box must not count a column twice or leave one out.
TEST(MonitorLayout, AWorkAreaEdgeInsideTheBoxIsCoveredFromBothSides) {
    const MonitorList side = Layout({{{0, 0, 100, 100}, {0, 0, 100, 100}, 96, true},
                                     {{100, 0, 200, 100}, {100, 0, 200, 90}, 96, false}});
    EXPECT_TRUE(LiesOnWorkAreas(side, {90, 10, 110, 90}));
    // One row more than above: 10 pixels at y = 90 lie on no work area.
    EXPECT_FALSE(LiesOnWorkAreas(side, {90, 10, 110, 91})) << "the second's task bar row";
    // Ending at x = 100 the box has no column on the second, whose shorter work area then does not
    // count.
    EXPECT_TRUE(LiesOnWorkAreas(side, {90, 10, 100, 100}));
}

}  // namespace
