#pragma once
// Screen geometry at a monitor's DPI: a pure computation shared by the character's
// picture and the placement. 96 DPI is 100 %, where every value stays as it is.
#include <cstdint>

#include "platform/geometry.h"

inline constexpr uint32_t kBaseDpi = 96;

// The edge that a picture edge lands on when the picture is scaled by dpi / 96 with
// nearest-neighbour sampling: the first shown pixel whose source lies at or past the
// edge, ceil(value * dpi / 96). So scaled rectangles cover exactly the shown pixels that
// the scaled picture takes from the rectangle. A dpi of 0 counts as 96.
int32_t ScaleCoordinate(int32_t value, uint32_t dpi);
Rect ScaleRect(const Rect& rect, uint32_t dpi);
