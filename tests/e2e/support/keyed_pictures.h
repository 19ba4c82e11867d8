// Pictures the end-to-end runs put beside the program, and what the program makes of them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "layer/support/test_files.h"

namespace e2e {

// A colour-keyed bitmap of 20 x 16: magenta around a block at (3, 2)-(17, 14).
inline std::vector<uint8_t> KeyedBitmap() {
    layer::BmpImage image{20, 16, 24, {}, {}, false};
    for (LONG y = 0; y < 16; ++y) {
        for (LONG x = 0; x < 20; ++x) {
            const bool figure = x >= 3 && x < 17 && y >= 2 && y < 14;
            image.pixels.push_back(figure ? 0x00203040u : 0x00FF00FFu);
        }
    }
    return layer::BmpBytes(image);
}
inline constexpr RECT kKeyedBox = {3, 2, 17, 14};

// A colour-keyed bitmap of any size: magenta around a block one pixel in from each edge.
inline std::vector<uint8_t> BorderedKeyedBitmap(LONG width, LONG height) {
    layer::BmpImage image{width, height, 24, {}, {}, false};
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0x00FF00FFu);
    for (LONG y = 1; y + 1 < height; ++y) {
        for (LONG x = 1; x + 1 < width; ++x) image.pixels[static_cast<size_t>(y) * width + x] = 0x00203040u;
    }
    return layer::BmpBytes(image);
}

// A picture with alpha is shown on a layered window.
inline bool Layered(HWND window) { return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }

}  // namespace e2e
