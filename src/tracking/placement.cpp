#include "tracking/placement.h"

#include <limits>

namespace {

// Every step works in 64 bits so that no input, however far off screen, can overflow;
// for real screen coordinates the results are exactly those of 32-bit arithmetic.
using Wide = int64_t;

struct WideRect {
    Wide left, top, right, bottom;
};

WideRect Widen(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

int32_t Saturate(Wide value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

struct Spot {
    Wide x = 0;
    Wide y = 0;
};

Wide HomeCornerOf(const PlacementInput& in) {
    return in.HomePosition == 0 ? Wide{in.DefCorner} : Wide{in.HomePosition} - 1;
}

Spot HomeSpot(const PlacementInput& in) {
    const WideRect w = Widen(in.WorkArea);
    const WideRect v = Widen(in.ViewRect);
    const Wide corner = HomeCornerOf(in);
    const bool right = corner == 0 || corner == 1;
    const bool bottom = corner == 0 || corner == 2;
    return {right ? w.right - v.right : w.left - v.left,
            bottom ? w.bottom - v.bottom : w.top - v.top};
}

// The corner of the target the character sits at, as the options and its modes ask.
struct TargetCorner {
    bool right = false;
    bool top = false;
};

TargetCorner CornerOnTarget(const PlacementInput& in) {
    TargetCorner corner;
    switch (in.CornerPosition) {
    case 1: corner = {true, false}; break;
    case 2: corner = {true, true}; break;
    case 3: corner = {false, false}; break;
    case 4: corner = {false, true}; break;
    case kPercentCorner: corner = {false, true}; break;
    default: corner = {in.DefCorner < 2, in.DefCorner % 2 == 0}; break;
    }
    if (in.SideReversedMode && in.AllowHorzChg) corner.right = !corner.right;
    return corner;
}

Spot TargetSpot(const PlacementInput& in) {
    const WideRect t = Widen(in.Target);
    const WideRect b = Widen(in.BaseRect);
    const WideRect v = Widen(in.ViewRect);
    const WideRect w = Widen(in.WorkArea);

    const TargetCorner corner = CornerOnTarget(in);
    const bool right = corner.right;
    const bool top = corner.top;
    Wide dx = in.XOffset;
    Wide dy = in.YOffset;
    bool loop = in.AllowVirtChg;
    if (in.CornerPosition == kPercentCorner) {
        // A target smaller than the base strip gives a negative travel; the division
        // truncates it toward zero, so -3.3 pixels is -3, not -4.
        dx = ((t.right - t.left) - (b.right - b.left)) * Wide{in.XOffset} / 100;
        dy = ((t.bottom - t.top) - (b.bottom - b.top)) * Wide{in.YOffset} / 100;
        loop = false;
    }

    Spot spot;
    spot.x = right ? t.right - b.right - dx : t.left - b.left + dx;
    if (top) {
        spot.y = t.top - b.top + dy;
        // The offset belongs to the edge that was asked for, not to the one looped to.
        if (loop && spot.y + v.top < w.top) spot.y = t.bottom - b.bottom;
    } else {
        spot.y = t.bottom - b.bottom - dy;
        if (loop && spot.y + v.bottom > w.bottom) spot.y = t.top - b.top;
    }
    return spot;
}

// The low edge wins when the view is larger than the work area, so the character's
// left and top stay reachable.
Wide ClampAxis(Wide position, Wide viewLow, Wide viewHigh, Wide areaLow, Wide areaHigh) {
    if (position + viewLow < areaLow) return areaLow - viewLow;
    if (position + viewHigh > areaHigh) return areaHigh - viewHigh;
    return position;
}

}  // namespace

Placement ComputePlacement(const PlacementInput& in) {
    if (in.FreeAllowed && in.FreeMode) return {};

    Spot spot = (in.HomeMode || !in.HasTarget) ? HomeSpot(in) : TargetSpot(in);
    const WideRect v = Widen(in.ViewRect);
    const WideRect w = Widen(in.WorkArea);
    spot.x = ClampAxis(spot.x, v.left, v.right, w.left, w.right);
    spot.y = ClampAxis(spot.y, v.top, v.bottom, w.top, w.bottom);
    return {true, Saturate(spot.x), Saturate(spot.y)};
}

bool PlacedAtRight(const PlacementInput& in) {
    if (in.HomeMode || !in.HasTarget) {
        const Wide corner = HomeCornerOf(in);
        return corner == 0 || corner == 1;
    }
    return CornerOnTarget(in).right;
}

SeatSide SeatSideOf(const PlacementInput& in) {
    if (in.FreeAllowed && in.FreeMode) return SeatSide::Free;
    bool right = PlacedAtRight(in);
    // Past the middle of its travel a place by percentage sits on the right half, counted
    // from the other side once the sides are swapped.
    const bool perched = !in.HomeMode && in.HasTarget;
    if (perched && in.CornerPosition == kPercentCorner && in.XOffset > 50) right = !right;
    return right ? SeatSide::Right : SeatSide::Left;
}
