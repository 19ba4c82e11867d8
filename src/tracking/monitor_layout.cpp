/*
 * Chooses among a given list of monitors and moves boxes onto their work areas, without asking the
 * system anything. BroughtOntoWorkArea ties the rest together: LiesOnWorkAreas tells whether a box
 * may stay, NearestMonitor picks where it goes otherwise, and ClampAxis moves it along each axis
 * on its own. Listed counts are capped at kMaxMonitors before the array is walked.
 */
#include "tracking/monitor_layout.h"

#include <algorithm>
#include <cstdint>

namespace {

using platform::MonitorFacts;
using platform::MonitorList;

// Wide arithmetic throughout: a stored position may lie anywhere in 32 bits.
int64_t Overlap(const Rect& a, const Rect& b) {
    // Negative when the rectangles lie apart on this axis. Both extents are tested before
    // multiplying, because two negative ones would give a positive area.
    const int64_t w = int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
    const int64_t h = int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// The gap between two rectangles along one axis, 0 when they meet or overlap there.
int64_t Gap(int32_t lowA, int32_t highA, int32_t lowB, int32_t highB) {
    // For ordered edges at most one difference is positive: 0 to 100 against 130 to 200 gives 130
    // - 100 = 30, whichever comes first.
    return std::max<int64_t>({0, int64_t{lowB} - highA, int64_t{lowA} - highB});
}

// Squared, so no root is taken; in floating point, since a gap may reach 2^32. Exact
// for every gap a real desktop has (below 2^26 pixels).
double Distance(const Rect& a, const Rect& b) {
    const auto dx = static_cast<double>(Gap(a.left, a.right, b.left, b.right));
    const auto dy = static_cast<double>(Gap(a.top, a.bottom, b.top, b.bottom));
    return dx * dx + dy * dy;
}

// Left and top edges belong to the area, right and bottom ones do not, so a point on an edge
// shared by two adjoining areas counts for one of them only.
bool Contains(const Rect& area, int64_t x, int64_t y) {
    return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
}

// With an area from 0 to 1920, a box at 1900 of size 100 goes to 1820. One of size 2000 would go
// to -80, and the max holds it at 0.
int64_t ClampAxis(int64_t low, int64_t size, int64_t areaLow, int64_t areaHigh) {
    if (low < areaLow) return areaLow;
    if (low + size > areaHigh) return std::max(areaLow, areaHigh - size);
    return low;
}

}  // namespace

const MonitorFacts* NearestMonitor(const MonitorList& monitors, const Rect& rect) {
    if (monitors.count <= 0) return nullptr;
    const int32_t count = std::min(monitors.count, platform::kMaxMonitors);
    const MonitorFacts* best = &monitors.monitors[0];
    int64_t bestOverlap = Overlap(rect, best->rect);
    double bestDistance = Distance(rect, best->rect);
    for (int32_t i = 1; i < count; ++i) {
        const MonitorFacts& monitor = monitors.monitors[i];
        const int64_t overlap = Overlap(rect, monitor.rect);
        const double distance = Distance(rect, monitor.rect);
        // Distance decides only while neither monitor overlaps the rectangle. Strict comparisons
        // leave the earlier monitor in place on a tie.
        if (overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && distance < bestDistance)) {
            best = &monitor;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    return best;
}

const MonitorFacts* PrimaryMonitor(const MonitorList& monitors) {
    if (monitors.count <= 0) return nullptr;
    const int32_t count = std::min(monitors.count, platform::kMaxMonitors);
    for (int32_t i = 0; i < count; ++i) {
        if (monitors.monitors[i].primary) return &monitors.monitors[i];
    }
    return &monitors.monitors[0];
}

bool LiesOnWorkAreas(const MonitorList& monitors, const Rect& box) {
    if (box.right <= box.left || box.bottom <= box.top) return false;
    const int32_t count = std::max(0, std::min(monitors.count, platform::kMaxMonitors));
    // The work areas' edges cut the box into cells that each lie wholly on a work area
    // or wholly off every one; one point of each cell tells which.
    int32_t xs[2 * platform::kMaxMonitors + 2];
    // Room for the box's own two edges and at most two more from each monitor, which is also what
    // xs needs.
    int32_t ys[2 * platform::kMaxMonitors + 2];
    int32_t nx = 0;
    int32_t ny = 0;
    xs[nx++] = box.left;
    xs[nx++] = box.right;
    ys[ny++] = box.top;
    ys[ny++] = box.bottom;
    for (int32_t i = 0; i < count; ++i) {
        const Rect& area = monitors.monitors[i].workArea;
        // Only edges strictly inside the box are added, so after sorting the box's own edges stay
        // the outermost cuts.
        if (area.left > box.left && area.left < box.right) xs[nx++] = area.left;
        if (area.right > box.left && area.right < box.right) xs[nx++] = area.right;
        if (area.top > box.top && area.top < box.bottom) ys[ny++] = area.top;
        if (area.bottom > box.top && area.bottom < box.bottom) ys[ny++] = area.bottom;
    }
    std::sort(xs, xs + nx);
    std::sort(ys, ys + ny);
    for (int32_t i = 0; i + 1 < nx; ++i) {
        // Adjoining monitors add the same edge twice; the cell between the two copies is empty and
        // has no pixel to test.
        if (xs[i] == xs[i + 1]) continue;
        for (int32_t j = 0; j + 1 < ny; ++j) {
            if (ys[j] == ys[j + 1]) continue;
            bool covered = false;
            for (int32_t k = 0; k < count && !covered; ++k) {
                // The cell's top-left pixel speaks for all of it. A box from 0 to 10 cut by an
                // area's edge at 4 is tested at 0 and at 4.
                covered = Contains(monitors.monitors[k].workArea, xs[i], ys[j]);
            }
            if (!covered) return false;
        }
    }
    return true;
}

Point BroughtOntoWorkArea(const MonitorList& monitors, const Rect& box) {
    const Point now{box.left, box.top};
    if (LiesOnWorkAreas(monitors, box)) return now;
    const MonitorFacts* nearest = NearestMonitor(monitors, box);
    if (nearest == nullptr) return now;
    // The monitor was chosen by its whole rectangle, but the box is clamped to its work area, so a
    // box over a reserved strip of the screen is moved off it.
    const Rect& area = nearest->workArea;
    const int64_t x = ClampAxis(box.left, int64_t{box.right} - box.left, area.left, area.right);
    const int64_t y = ClampAxis(box.top, int64_t{box.bottom} - box.top, area.top, area.bottom);
    // Narrowing loses nothing: each result lies between the area's low edge and the box's own,
    // both 32-bit values.
    return Point{static_cast<int32_t>(x), static_cast<int32_t>(y)};
}
