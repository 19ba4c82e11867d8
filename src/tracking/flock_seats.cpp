/*
 * Keeps a bounded list of recent target windows and computes from plain values where each mascot
 * of a flock sits. AssignSeats reads that list to deal out windows and then corners;
 * StandSideBySide works later, on the boxes those seats led to, and pushes apart the ones that
 * overlap. Neither calls the system, and both cut the count to 0..kMaxMascots, so the caller's
 * arrays need room for that many.
 */
#include "tracking/flock_seats.h"

namespace {

// The comparisons are strict, so boxes that merely share an edge do not meet. StandSideBySide
// relies on this: it moves a box exactly up to its neighbour's edge.
bool Meet(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int32_t ClampCount(int32_t count) {
    if (count < 0) return 0;
    return count > kMaxMascots ? kMaxMascots : count;
}

}  // namespace

void RecentWindows::Touch(platform::Window window) {
    if (platform::IsNone(window)) return;
    // Taking the window out first keeps it from standing in the list twice, and frees its slot so
    // that touching a listed window pushes no other one out.
    Drop(window);
    // With a full list one entry fewer is kept, and the shift below overwrites the oldest.
    const int32_t kept = count_ < kMaxMascots ? count_ : kMaxMascots - 1;
    for (int32_t i = kept; i > 0; --i) windows_[i] = windows_[i - 1];
    windows_[0] = window;
    count_ = kept + 1;
}

void RecentWindows::Drop(platform::Window window) {
    int32_t kept = 0;
    for (int32_t i = 0; i < count_; ++i) {
        if (windows_[i] != window) windows_[kept++] = windows_[i];
    }
    // The vacated slots are cleared while count_ still holds the old length, so this has to come
    // before count_ is lowered.
    for (int32_t i = kept; i < count_; ++i) windows_[i] = {};
    count_ = kept;
}

platform::Window RecentWindows::At(int32_t index) const {
    return index >= 0 && index < count_ ? windows_[index] : platform::Window{};
}

bool RecentWindows::Holds(platform::Window window) const {
    for (int32_t i = 0; i < count_; ++i) {
        if (windows_[i] == window) return true;
    }
    return false;
}

void AssignSeats(const RecentWindows& recent, platform::Window target, bool firstAtHome,
                 int32_t homeCorner, int32_t count, FlockSeat* seats) {
    count = ClampCount(count);
    if (count == 0) return;
    if (homeCorner < 0 || homeCorner > 3) homeCorner = 0;
    const bool firstOnTarget = !firstAtHome && !platform::IsNone(target);

    seats[0] = FlockSeat{};
    if (firstOnTarget) {
        seats[0].OnWindow = true;
        seats[0].Window = target;
    } else {
        seats[0].HomeCorner = homeCorner;
    }
    // Corners are handed out in turn after the one the first mascot may hold already.
    int32_t cornersUsed = firstOnTarget ? 0 : 1;
    int32_t next = 0;
    for (int32_t m = 1; m < count; ++m) {
        while (firstOnTarget && next < recent.Count() && recent.At(next) == target) ++next;
        seats[m] = FlockSeat{};
        if (next < recent.Count()) {
            seats[m].OnWindow = true;
            seats[m].Window = recent.At(next++);
            continue;
        }
        // With homeCorner 2 and the first mascot at home, the next ones without a window get 3, 0,
        // 1 and then 2 again.
        seats[m].HomeCorner = (homeCorner + cornersUsed) % 4;
        ++cornersUsed;
    }
}

void StandSideBySide(Rect* boxes, const bool* rightAligned, int32_t count, int32_t* shifts) {
    count = ClampCount(count);
    for (int32_t m = 0; m < count; ++m) shifts[m] = 0;
    for (int32_t m = 1; m < count; ++m) {
        // Each step clears the box it met; boxes on one edge settle within count steps,
        // and the bound keeps a crowd of mixed corners from looping.
        for (int32_t step = 0; step < count; ++step) {
            int32_t met = -1;
            for (int32_t earlier = 0; earlier < m; ++earlier) {
                if (Meet(boxes[m], boxes[earlier])) {
                    met = earlier;
                    break;
                }
            }
            if (met < 0) break;
            const int32_t width = boxes[m].Width();
            // A left-aligned box spanning 100 to 150 that meets one spanning 80 to 130 moves by
            // 130 - 100 = 30, to 130 to 180, and then just touches it.
            const int32_t shift = rightAligned[m] ? boxes[met].left - boxes[m].right
                                                  : boxes[met].right - boxes[m].left;
            boxes[m].left += shift;
            boxes[m].right = boxes[m].left + width;
            // Summed over the steps, since clearing one box may run into another; the caller gets
            // the whole distance from the starting place.
            shifts[m] += shift;
        }
    }
}
