#pragma once
// A character's picture as a gallery shows it: its first frame, as the mascot would
// show it, at a scale, made by the same bounded readers and load as the mascot's.
#include <cstdint>
#include <vector>

#include "common/character_record.h"

// Premultiplied 0xAARRGGBB pixels, top row first: alpha 0 where the mascot shows
// nothing (outside a keyed picture's outline, or where a picture's own alpha is zero).
struct PreviewPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> argb;
    bool ownAlpha = false;  // a picture with its own alpha, shown layered
    uint32_t scale = 96;    // the scale it was made at
};

// The largest scale up to wanted at which a picture of width x height fits within
// maxWidth x maxHeight once scaled (ScaleCoordinate of each side); at least 1.
uint32_t PreviewScale(int32_t width, int32_t height, uint32_t wanted, int32_t maxWidth, int32_t maxHeight);

// Loads record's picture as a pick of it would (the pack's bounds and the memory bound
// hold), takes its first frame and scales it by PreviewScale; the picture is released
// again, so the record holds nothing after. False, out empty, when it does not load.
bool MakePreview(CharacterRecord& record, uint32_t scale, int32_t maxWidth, int32_t maxHeight,
                 PreviewPicture& out);

// The preview over what shows behind it, as 0x00BBGGRR colours: a picture with its own
// alpha over a checkerboard of squares side pixels (light and dark), a keyed one over
// background, as the mascot stands over whatever lies below it.
std::vector<uint32_t> ComposePreview(const PreviewPicture& preview, uint32_t background, uint32_t light,
                                     uint32_t dark, int32_t side);
