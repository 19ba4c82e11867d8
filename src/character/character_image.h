#pragma once
// Loading the current character's picture and cutting its outline.
#include <cstdint>
#include <vector>

#include "common/character_record.h"
#include "platform/types.h"

bool LoadCharacterImage(CharacterRecord& record);
// One region of an outline's rectangles, built in slices; none on failure.
platform::Region RegionFromRects(const std::vector<Rect>& rects);
// With the picture's bitmap at hand its pixels are read in one pass; without it,
// pixel by pixel from the surface (BuildShapeRegionReference). Same outline either way.
bool BuildShapeRegion(CharacterRecord& record, platform::Surface surface, uint32_t width,
                      uint32_t height, uint32_t transparent, platform::Bitmap picture = {});
bool BuildShapeRegionReference(CharacterRecord& record, platform::Surface surface, uint32_t width,
                               uint32_t height, uint32_t transparent);
