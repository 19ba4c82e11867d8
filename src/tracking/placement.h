#pragma once
// Where the mascot window goes on one reposition pass: a pure computation.
#include <cstdint>

#include "common/settings.h"
#include "platform/geometry.h"

struct PlacementInput {
    bool HasTarget = false;
    Rect Target;      // screen rectangle of the target window, when HasTarget
    Rect WorkArea;
    Rect BaseRect;    // picture coordinates of the strip resting on the target's edge
    Rect ViewRect;    // picture coordinates of the part kept inside the work area
    int32_t DefCorner = 0;
    bool FreeAllowed = true;
    int32_t HomePosition = 0;
    int32_t CornerPosition = 0;
    int32_t XOffset = 0;
    int32_t YOffset = 0;
    bool AllowVirtChg = true;
    bool AllowHorzChg = true;
    bool HomeMode = false;
    bool FreeMode = false;
    bool SideReversedMode = false;
};

struct Placement {
    bool Move = false;  // false: leave the window where it is; X and Y carry nothing
    int32_t X = 0;
    int32_t Y = 0;
};


Placement ComputePlacement(const PlacementInput& input);

// Whether placement puts the character at a right-hand corner, of its target or of the
// work area: the side a mascot standing beside it moves away from.
bool PlacedAtRight(const PlacementInput& in);

// Which side of what it sits on the placement seats the mascot: the right-hand corners of
// the target, or of the work area at home, or the left-hand ones (a place by percentage
// by the half it lies in); Free while free placement leaves it where the user put it.
enum class SeatSide : int32_t { Free, Left, Right };
SeatSide SeatSideOf(const PlacementInput& input);
