// Pictures for the in-memory bitmaps come through the program's own bitmap reader, so
// whatever the tests and the fuzzers feed the fake is checked exactly as the real
// program checks it.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/bitmap_reader.h"
#include "platform/fake/fake_graphics.h"

namespace fake {

bool DecodeBitmapBytes(const std::uint8_t* data, std::size_t size, platform::BitmapForm form,
                       PixelGrid& grid) {
    platform::BitmapLayout layout;
    if (!platform::ReadBitmapLayout(data, size, form, layout)) return false;
    PixelGrid decoded;
    decoded.width = layout.width;
    decoded.height = layout.height;
    decoded.bitsPerPixel = layout.bitsPerPixel;
    decoded.palette = layout.palette;
    decoded.pixels = platform::DecodeBitmapPixels(data, layout);
    grid = std::move(decoded);
    return true;
}

}  // namespace fake
