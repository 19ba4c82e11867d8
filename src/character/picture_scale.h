#pragma once
// A picture and its outline at a monitor's DPI, nearest-neighbour: a pure computation,
// so pixel art stays crisp (every source pixel becomes a whole block at 200 % and 300 %,
// and blocks of one or two pixels alternate at 150 %).
#include <cstdint>
#include <vector>

#include "platform/geometry.h"

struct PixelPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;  // width*height colours, top row first
};

// What a picture of frames side by side (width a multiple of frames) takes to be shown at
// dpi, as counted against kMaxScaledCharacterBytes: the scaled pixels twice (the picture
// scaled and the section it is copied into, both held while it is copied), and each of
// outlineRects three times (the rectangles read, the same scaled, the region made of
// them). UINT64_MAX for a picture the scale cannot show in 32-bit coordinates.
uint64_t ScaledCharacterBytes(uint32_t width, uint32_t height, uint32_t frames,
                              uint64_t outlineRects, uint32_t dpi);

// The scale a character is shown at on a monitor of dpi: dpi itself when what it takes
// there fits kMaxScaledCharacterBytes, else the largest scale toward the picture's own
// size that fits, else its own size (96), which holds nothing scaled.
uint32_t FittingScale(uint32_t width, uint32_t height, uint32_t frames, uint64_t outlineRects,
                      uint32_t dpi);

// The picture scaled by dpi / 96: each shown pixel takes the colour of the source pixel
// under it, floor(x * 96 / dpi). Its size is ScaleCoordinate of the source size, so it
// matches the scaled outline exactly. Empty when the source is empty, the result would
// not fit in 32-bit coordinates, or its pixels alone would take more than half of
// kMaxScaledCharacterBytes (the other half is for the section they are copied into).
PixelPicture ScalePixels(const uint32_t* pixels, uint32_t width, uint32_t height, uint32_t dpi);

// The same for a picture of frames side by side (width a multiple of frames): each frame
// is scaled on its own to ScaleCoordinate of the frame width, so a frame's outline,
// scaled as a frame, matches its pixels at every DPI. One frame is ScalePixels.
PixelPicture ScaleFramePixels(const uint32_t* pixels, uint32_t width, uint32_t height,
                              uint32_t frames, uint32_t dpi);

// An outline's rectangles scaled by dpi / 96, in the same banded order; rectangles that
// shrink to nothing (below 96 DPI) are dropped.
std::vector<Rect> ScaleRects(const std::vector<Rect>& rects, uint32_t dpi);
