#pragma once
// Characters of frames laid side by side, main frames and action strips, made of one
// figure that changes from frame to frame: each frame has its own colour, its own hole
// and, in every other frame, a clear first column, so a frame shown from the wrong
// column, row or scale shows. The same frames come as PNGs with alpha and colour-keyed.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/outline_pictures.h"
#include "support/png_bytes.h"

namespace strip_pictures {

using png_bytes::Rgba;

// The key of the colour-keyed twin: 0x00BBGGRR of magenta, which no frame uses.
inline constexpr std::uint32_t kKey = 0x00FF00FF;
inline constexpr char kKeyText[] = "255,0,255";

// Frame number frame (0 to 41) of width x height (at least 4 x 4): a clear top row, a
// half-transparent fringe below it whose channels are 0 or 255 only (so that no
// decoder's rounding shows), a solid body and one clear hole inside.
inline std::vector<Rgba> Frame(std::int32_t frame, std::int32_t width, std::int32_t height) {
    const Rgba clear{0, 0, 0, 0};
    const Rgba fringe{0, 255, 255, 128};
    const Rgba body{static_cast<std::uint8_t>(3 + 6 * frame), 90, static_cast<std::uint8_t>(250 - 5 * frame), 255};
    const std::int32_t holeX = 1 + frame % (width - 2);
    const std::int32_t holeY = 2 + frame % (height - 2 > 1 ? height - 3 : 1);
    std::vector<Rgba> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const bool clearColumn = x == 0 && frame % 2 == 0;
            if (y == 0 || clearColumn || (x == holeX && y == holeY)) {
                pixels.push_back(clear);
            } else {
                pixels.push_back(y == 1 ? fringe : body);
            }
        }
    }
    return pixels;
}

// Frames first to first + count - 1, side by side.
inline std::vector<Rgba> Strip(std::int32_t first, std::int32_t count, std::int32_t width, std::int32_t height) {
    std::vector<std::vector<Rgba>> frames;
    for (std::int32_t i = 0; i < count; ++i) frames.push_back(Frame(first + i, width, height));
    std::vector<Rgba> strip;
    strip.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * frames.size());
    for (std::int32_t y = 0; y < height; ++y) {
        for (const std::vector<Rgba>& frame : frames) {
            const auto row = frame.begin() + static_cast<std::ptrdiff_t>(y) * width;
            strip.insert(strip.end(), row, row + width);
        }
    }
    return strip;
}

// The colour-keyed twin's colours, 0x00BBGGRR: the key where the alpha is zero, the
// colour as it is elsewhere.
inline std::vector<std::uint32_t> Keyed(const std::vector<Rgba>& pixels) {
    std::vector<std::uint32_t> keyed;
    keyed.reserve(pixels.size());
    for (const Rgba& p : pixels) {
        keyed.push_back(p.a == 0 ? kKey
                                 : (std::uint32_t{p.b} << 16) | (std::uint32_t{p.g} << 8) | p.r);
    }
    return keyed;
}

// An edge of the picture at scale: ceil(edge * scale / 96), worked out here on its own.
inline std::int32_t ShownEdge(std::int32_t edge, std::uint32_t scale) {
    return static_cast<std::int32_t>((std::int64_t{edge} * scale + 95) / 96);
}

// Frame frame at scale, nearest-neighbour, as premultiplied 0xAARRGGBB: each shown pixel
// is the frame's pixel under it, floor(x * 96 / scale).
inline std::vector<std::uint32_t> ShownFrame(std::int32_t frame, std::int32_t width, std::int32_t height,
                                             std::uint32_t scale) {
    const std::vector<Rgba> own = Frame(frame, width, height);
    const std::int32_t shownWidth = ShownEdge(width, scale);
    const std::int32_t shownHeight = ShownEdge(height, scale);
    std::vector<std::uint32_t> shown;
    shown.reserve(static_cast<std::size_t>(shownWidth) * static_cast<std::size_t>(shownHeight));
    for (std::int32_t y = 0; y < shownHeight; ++y) {
        const std::int64_t fromY = std::int64_t{y} * 96 / scale;
        for (std::int32_t x = 0; x < shownWidth; ++x) {
            const std::int64_t fromX = std::int64_t{x} * 96 / scale;
            shown.push_back(png_bytes::Premultiplied(own[static_cast<std::size_t>(fromY * width + fromX)]));
        }
    }
    return shown;
}

// One frame's part, columns left to left + width - 1, of a picture width wide rows.
inline std::vector<std::uint32_t> Columns(const std::vector<std::uint32_t>& picture, std::int32_t pictureWidth,
                                          std::int32_t left, std::int32_t width) {
    std::vector<std::uint32_t> part;
    if (pictureWidth <= 0) return part;
    const std::size_t rows = picture.size() / static_cast<std::size_t>(pictureWidth);
    for (std::size_t y = 0; y < rows; ++y) {
        const auto row = picture.begin() + static_cast<std::ptrdiff_t>(y * static_cast<std::size_t>(pictureWidth));
        part.insert(part.end(), row + left, row + left + width);
    }
    return part;
}

// A character's pictures: the main frames and each action's strip, one after the other
// in the joined picture. Files are named by stem: stem.png / stem.bmp.
struct StripFile {
    const char* key;   // the description's key before "File:", "" for the main picture
    const char* stem;
    std::int32_t frames;
};

// The description of a character whose main picture and strips are these files in
// directory (with its final separator), of extension ".png" or ".bmp"; a keyed one
// names its key colour.
inline std::string Description(const std::string& name, const std::string& directory,
                               const std::vector<StripFile>& files, const std::string& extension) {
    std::string description = name + "/" + directory + files[0].stem + extension + "/";
    if (extension == ".bmp") description += std::string("/") + kKeyText;
    else description += "/";
    description += "/////Frames:" + std::to_string(files[0].frames);
    for (std::size_t i = 1; i < files.size(); ++i) {
        description += std::string("/") + files[i].key + "File:" + directory + files[i].stem + extension + "/" +
                       files[i].key + "Frames:" + std::to_string(files[i].frames);
    }
    return description;
}

// Each picture of files twice in directory, frames of width x height: stem.png with
// alpha and stem.bmp the same colour-keyed. False at the first file not written whole.
inline bool WritePictures(const std::filesystem::path& directory, const std::vector<StripFile>& files,
                          std::int32_t width, std::int32_t height) {
    std::int32_t first = 0;
    for (const StripFile& file : files) {
        const std::vector<Rgba> strip = Strip(first, file.frames, width, height);
        const std::int32_t stripWidth = width * file.frames;
        if (!outline_pictures::WriteBytes((directory / (std::string(file.stem) + ".png")).string(),
                                          png_bytes::RgbaPng(static_cast<std::uint32_t>(stripWidth),
                                                             static_cast<std::uint32_t>(height), strip))) {
            return false;
        }
        if (!outline_pictures::WriteBitmapFile24((directory / (std::string(file.stem) + ".bmp")).string(),
                                                 stripWidth, height, Keyed(strip))) {
            return false;
        }
        first += file.frames;
    }
    return true;
}

// Which pixels of a width x height frame the rectangles (an outline's, of any rectangle
// type with left, top, right and bottom) cover.
template <typename Rects>
std::vector<bool> Covered(const Rects& rects, std::int32_t width, std::int32_t height) {
    std::vector<bool> covered(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false);
    for (const auto& r : rects) {
        for (std::int32_t y = r.top; y < r.bottom; ++y) {
            for (std::int32_t x = r.left; x < r.right; ++x) {
                if (x >= 0 && y >= 0 && x < width && y < height) {
                    covered[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = true;
                }
            }
        }
    }
    return covered;
}

// Which pixels of 0xAARRGGBB pixels show: those whose alpha is not zero.
inline std::vector<bool> Visible(const std::vector<std::uint32_t>& argb) {
    std::vector<bool> visible;
    for (const std::uint32_t pixel : argb) visible.push_back((pixel >> 24) != 0);
    return visible;
}

}  // namespace strip_pictures
