#pragma once
// Pictures for outline checks: a figure of realistic shape, and .bmp files of it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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

inline void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline std::vector<std::uint8_t> Headers(std::int32_t width, std::int32_t height, int bits,
                                         std::uint32_t paletteCount, std::uint32_t imageSize) {
    const std::uint32_t offset = 14 + 40 + paletteCount * 4;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutLe(out, offset + imageSize, 4);
    PutLe(out, 0, 4);
    PutLe(out, offset, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<std::uint32_t>(width), 4);
    PutLe(out, static_cast<std::uint32_t>(height), 4);  // bottom-up
    PutLe(out, 1, 2);
    PutLe(out, static_cast<std::uint32_t>(bits), 2);
    PutLe(out, 0, 4);  // uncompressed
    PutLe(out, imageSize, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, paletteCount, 4);
    PutLe(out, 0, 4);
    return out;
}

inline bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// A 24-bit bitmap file of the colours.
inline bool WriteBitmapFile24(const std::string& path, std::int32_t width, std::int32_t height,
                              const std::vector<std::uint32_t>& pixels) {
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    std::vector<std::uint8_t> out = Headers(width, height, 24, 0, stride * height);
    for (std::int32_t y = height - 1; y >= 0; --y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t c = pixels[static_cast<size_t>(y) * width + x];
            out.push_back(static_cast<std::uint8_t>(c >> 16));
            out.push_back(static_cast<std::uint8_t>(c >> 8));
            out.push_back(static_cast<std::uint8_t>(c));
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < stride; ++pad)
            out.push_back(0);
    }
    return WriteBytes(path, out);
}

// An 8-bit palettised bitmap file: indexes into palette (0x00BBGGRR entries).
inline bool WriteBitmapFile8(const std::string& path, std::int32_t width, std::int32_t height,
                             const std::vector<std::uint32_t>& palette,
                             const std::vector<std::uint8_t>& indexes) {
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) + 3) & ~3u;
    std::vector<std::uint8_t> out =
        Headers(width, height, 8, static_cast<std::uint32_t>(palette.size()), stride * height);
    for (std::uint32_t c : palette) {
        out.push_back(static_cast<std::uint8_t>(c >> 16));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
        out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(0);
    }
    for (std::int32_t y = height - 1; y >= 0; --y) {
        for (std::int32_t x = 0; x < width; ++x)
            out.push_back(indexes[static_cast<size_t>(y) * width + x]);
        for (std::uint32_t pad = static_cast<std::uint32_t>(width); pad < stride; ++pad)
            out.push_back(0);
    }
    return WriteBytes(path, out);
}

}  // namespace outline_pictures
