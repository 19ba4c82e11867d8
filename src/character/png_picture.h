#pragma once
// Picture files that are PNGs, told by their signature rather than their name.
#include <cstdint>
#include <vector>

#include "common/character_record.h"
#include "platform/graphics.h"
#include "platform/types.h"

struct PngPicture {
    bool isPng = false;
    bool hasAlpha = false;
    platform::AlphaPicture pixels;  // premultiplied
};

// Reads the file and, when it is a PNG, checks and decodes it. False when the file
// cannot be read or is a PNG that the checker or the decoder refuses; any other file
// comes back with isPng false, for the bitmap reader to judge.
bool ReadPngPicture(const char* path, PngPicture& picture);

// A picture file as a bitmap: a PNG as a 32-bit bitmap of its decoded pixels, any
// other file through the bitmap reader. ownAlpha, when given, tells whether the picture
// brings its own alpha (a PNG with an alpha channel or a transparency chunk), which
// takes neither a transparent colour nor a mask.
platform::Bitmap LoadPictureFile(const char* path, bool* ownAlpha = nullptr);

// The outline of a picture with its own alpha: the pixels whose alpha is not zero, as
// rectangles in the same banded order as a colour-keyed outline.
void CollectAlphaOutlineRects(const platform::AlphaPicture& picture, std::vector<Rect>& rects);
