#pragma once
// A character's figure turned to face the other way: its picture mirrored in our own
// pixel buffers, never by a mirroring mode of the system's drawing.
#include <cstdint>
#include <vector>

#include "common/character_record.h"
#include "platform/geometry.h"

// Turns each frame of a picture of frames side by side (width a multiple of frameWidth)
// about its own middle, in place; the order of the frames stays.
void MirrorFramePixels(std::vector<uint32_t>& pixels, uint32_t width, uint32_t height, uint32_t frameWidth);

// An outline's banded rectangles, of one frame width wide, turned about the frame's
// middle: in the same bands, each band's rectangles again from left to right.
std::vector<Rect> MirroredRects(const std::vector<Rect>& rects, int32_t width);

// Turns the loaded picture of record the other way (record.Mirrored says which way it
// is now): every frame of the picture and its strips, the outlines, BoundingBox, BaseRect
// and ViewRect, made in the picture's own pixels and shown again at the scale it was
// shown at, so a later change of DPI or size keeps the turn. On failure, memory refused
// included, the record is left showing what it showed and false is returned.
bool MirrorPicture(CharacterRecord& record);
