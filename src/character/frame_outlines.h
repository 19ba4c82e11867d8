#pragma once
// The outlines of an animated character: its picture holds the frames side by side,
// each its own outline, all built once per load.
#include <cstdint>

#include "common/character_record.h"
#include "platform/types.h"

// Fills record.FrameRegions with every frame's outline (pixels read in one pass from
// picture, selected into surface), ShapeRegion with a copy of frame 0's and BoundingBox
// with the union of all frames' outlines, in a frame's own coordinates: the window is
// sized to it once, so it keeps its size and place whatever frame shows.
bool BuildFrameRegions(CharacterRecord& record, platform::Surface surface, uint32_t width,
                       uint32_t height, uint32_t transparent, platform::Bitmap picture);
