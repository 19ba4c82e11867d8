#pragma once
// Where each mascot of a flock sits, as plain values: the windows the user worked in,
// which mascot takes which of them, and mascots that would cover one another standing
// side by side instead. The first mascot follows the target exactly as a lone one does;
// these computations only seat the others around it.
#include <cstdint>

#include "common/flock_size.h"
#include "platform/geometry.h"
#include "platform/types.h"

// The windows that were the target, most recent first, each at most once; as many as
// there can be mascots, the oldest forgotten first.
class RecentWindows {
public:
    // window became the target: it moves to the front.
    void Touch(platform::Window window);
    // window no longer qualifies (closed, hidden, retitled, restyled): it leaves.
    void Drop(platform::Window window);
    int32_t Count() const { return count_; }
    platform::Window At(int32_t index) const;
    bool Holds(platform::Window window) const;

private:
    platform::Window windows_[kMaxMascots]{};
    int32_t count_ = 0;
};

// What one mascot sits on: a window, or a corner of the work area.
struct FlockSeat {
    bool OnWindow = false;
    platform::Window Window{};
    // With no window: the corner of the work area, numbered as HomePosition's corners
    // (0 bottom right, 1 top right, 2 bottom left, 3 top left).
    int32_t HomeCorner = 0;
};

// The seats of count mascots (at most kMaxMascots). The first takes target when it has
// one and is not sent home, else homeCorner. Each further one takes the next most recent
// window that is not already taken (the target too, while the first is sent home); when windows run out, the rest take the corners of
// the work area in turn, the first one free first (homeCorner, then the others in their
// order), and once every corner holds one they begin again, to stand side by side.
void AssignSeats(const RecentWindows& recent, platform::Window target, bool firstAtHome,
                 int32_t homeCorner, int32_t count, FlockSeat* seats);

// Mascots whose boxes would meet stand side by side: each box, in the flock's order,
// that meets one before it moves along the edge it sits on, away from the side of the
// corner it was put at (rightAligned: it was put at a right corner, so it moves left),
// just far enough to meet none; the first box never moves. Returns how far each moved.
void StandSideBySide(Rect* boxes, const bool* rightAligned, int32_t count, int32_t* shifts);
