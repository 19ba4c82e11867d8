#pragma once
// Pictures for outline checks: a figure of realistic shape, and .bmp files of it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Relative, so that targets without the tests folder on their include path find it too.
#include "../layer/support/test_files.h"

namespace outline_pictures {

inline constexpr std::uint32_t kBackground = 0x00FF0024;  // r 36, g 0, b 255

// A figure on kBackground, as 0x00BBGGRR colours, top row first: a blob with a
// ragged rim, a hole through it, a detached ear, stripes of several colours and a
// few stray background-coloured pixels inside; scales with the picture.
inline std::vector<std::uint32_t> Figure(std::int32_t width, std::int32_t height) {
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height, kBackground);
    const double cx = width * 0.5;
    const double cy = height * 0.55;
    const double rx = width * 0.38;
    const double ry = height * 0.36;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const double dx = (x - cx) / rx;
            const double dy = (y - cy) / ry;
            const double angle = std::atan2(dy, dx);
            const double rim = 1.0 + 0.08 * std::sin(angle * 7.0) + 0.04 * std::sin(angle * 23.0) +
                               0.015 * std::sin(angle * 61.0);
            const double d = std::sqrt(dx * dx + dy * dy);
            const double hx = (x - cx * 1.1) / (rx * 0.22);
            const double hy = (y - cy * 0.95) / (ry * 0.18);
            const bool hole = hx * hx + hy * hy < 1.0;
            const double ex = (x - width * 0.2) / (width * 0.08 + 1);
            const double ey = (y - height * 0.12) / (height * 0.08 + 1);
            const bool ear = ex * ex + ey * ey < 1.0;
            const bool stray = (x * 31 + y * 17) % 997 == 0;
            if ((d < rim && !hole && !stray) || ear) {
                const std::uint32_t shades[] = {0x00203040, 0x00FFFFFF, 0x00102080, 0x00FF0025};
                pixels[static_cast<size_t>(y) * width + x] = shades[(y / 3 + x / 11) % 4];
            }
        }
    }
    return pixels;
}

inline bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// A 24-bit bottom-up bitmap file of the colours.
inline bool WriteBitmapFile24(const std::string& path, std::int32_t width, std::int32_t height,
                              const std::vector<std::uint32_t>& pixels) {
    layer::BmpImage image;
    image.width = width;
    image.height = height;
    image.bitsPerPixel = 24;
    image.pixels = pixels;
    return WriteBytes(path, layer::BmpBytes(image));
}

// An 8-bit palettised bottom-up bitmap file: indexes into palette (0x00BBGGRR entries).
inline bool WriteBitmapFile8(const std::string& path, std::int32_t width, std::int32_t height,
                             const std::vector<std::uint32_t>& palette,
                             const std::vector<std::uint8_t>& indexes) {
    layer::BmpImage image;
    image.width = width;
    image.height = height;
    image.bitsPerPixel = 8;
    image.palette = palette;
    image.pixels.assign(indexes.begin(), indexes.end());
    return WriteBytes(path, layer::BmpBytes(image));
}

}  // namespace outline_pictures
