#pragma once
// Screen geometry at a monitor's DPI: a pure computation shared by the character's
// picture and the placement. 96 DPI is 100 %, where every value stays as it is.
//
// A scale is written as the DPI it shows at: shown pixels per 96 of the picture's own.
// A monitor's DPI is one; a further factor (a size the user picks) multiplies into it
// with ScaleByPercent, and everything that takes a scale takes the product alike, the
// memory bound below included.
#include <cstdint>

#include "platform/geometry.h"

inline constexpr uint32_t kBaseDpi = 96;

// The most memory one character takes to be shown at a scale other than its own: the
// picture scaled, the section it is copied into, and its outlines scaled (the window's
// and each frame's). A character that would need more is shown at the largest scale
// within it, down to its own size, where nothing scaled is held at all.
inline constexpr uint64_t kMaxScaledCharacterBytes = uint64_t{64} << 20;

// scale times percent / 100, rounded down, at least 1 and at most UINT32_MAX.
uint32_t ScaleByPercent(uint32_t scale, uint32_t percent);

// The edge that a picture edge lands on when the picture is scaled by dpi / 96 with
// nearest-neighbour sampling: the first shown pixel whose source lies at or past the
// edge, ceil(value * dpi / 96). So scaled rectangles cover exactly the shown pixels that
// the scaled picture takes from the rectangle. A dpi of 0 counts as 96.
int32_t ScaleCoordinate(int32_t value, uint32_t dpi);
Rect ScaleRect(const Rect& rect, uint32_t dpi);
