#pragma once
// The outline of a picture as plain rectangles, computed from its pixels alone.
#include <cstdint>
#include <vector>

#include "platform/geometry.h"

// One rectangle per maximal run of pixels other than transparent in each row, in the
// banded order a region keeps its rectangles in: rows whose runs lie exactly below
// the runs of the row above are merged into one band. So the list is already the
// region's own, and a region built from it in one call equals the union of the runs.
// pixels holds width*height colours, top row first.
void CollectOutlineRects(const uint32_t* pixels, uint32_t width, uint32_t height,
                         uint32_t transparent, std::vector<Rect>& rects);

// The same for one frame of a picture that holds its frames side by side, each
// frameWidth wide: the rectangles are in the frame's own coordinates.
void CollectFrameOutlineRects(const uint32_t* pixels, uint32_t width, uint32_t height,
                              uint32_t frameWidth, uint32_t frame, uint32_t transparent,
                              std::vector<Rect>& rects);

// The smallest rectangle holding all of rects; (0, 0, 0, 0) when there are none.
Rect BoundsOfRects(const std::vector<Rect>& rects);
// The smallest rectangle holding both; an empty one adds nothing.
Rect UniteBoxes(const Rect& a, const Rect& b);
