#include "character/picture_scale.h"

#include <cstddef>
#include <limits>

#include "common/dpi_scale.h"

namespace {

// Each scaled pixel is held twice at the most (the picture scaled and its section), each
// outline rectangle three times (read, scaled, made a region).
constexpr uint64_t kBytesPerScaledPixel = 2 * sizeof(uint32_t);
constexpr uint64_t kBytesPerOutlineRect = 3 * sizeof(Rect);

// A picture of frames side by side as shown at dpi.
struct ShownSize {
    uint32_t frameWidth = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// False when the picture is no picture of frames, or cannot be shown at dpi in 32-bit
// coordinates.
bool ShownSizeOf(uint32_t width, uint32_t height, uint32_t frames, uint32_t dpi, ShownSize& shown) {
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return false;
    if (frames == 0 || width % frames != 0) return false;
    const int32_t frameWidth = ScaleCoordinate(static_cast<int32_t>(width / frames), dpi);
    if (frameWidth <= 0 ||
        uint64_t{static_cast<uint32_t>(frameWidth)} * frames > static_cast<uint64_t>(INT32_MAX) - 1) {
        return false;
    }
    const int32_t shownHeight = ScaleCoordinate(static_cast<int32_t>(height), dpi);
    if (shownHeight <= 0 || shownHeight == std::numeric_limits<int32_t>::max()) return false;
    shown.frameWidth = static_cast<uint32_t>(frameWidth);
    shown.width = shown.frameWidth * frames;
    shown.height = static_cast<uint32_t>(shownHeight);
    return true;
}

// For each shown column (or row), the source column it samples.
std::vector<uint32_t> SourceIndices(uint32_t shownLength, uint32_t dpi) {
    std::vector<uint32_t> sources(shownLength);
    for (uint32_t at = 0; at < shownLength; ++at) {
        sources[at] = static_cast<uint32_t>(uint64_t{at} * kBaseDpi / dpi);
    }
    return sources;
}

}  // namespace

uint64_t ScaledCharacterBytes(uint32_t width, uint32_t height, uint32_t frames,
                              uint64_t outlineRects, uint32_t dpi) {
    if (dpi == 0) dpi = kBaseDpi;
    ShownSize shown;
    if (!ShownSizeOf(width, height, frames, dpi, shown)) return UINT64_MAX;
    if (outlineRects > UINT64_MAX / kBytesPerOutlineRect) return UINT64_MAX;
    const uint64_t outlineBytes = outlineRects * kBytesPerOutlineRect;
    // Below 2^62 pixels, as each side is below 2^31.
    const uint64_t pixels = uint64_t{shown.width} * shown.height;
    if (pixels > (UINT64_MAX - outlineBytes) / kBytesPerScaledPixel) return UINT64_MAX;
    return pixels * kBytesPerScaledPixel + outlineBytes;
}

uint32_t FittingScale(uint32_t width, uint32_t height, uint32_t frames, uint64_t outlineRects,
                      uint32_t dpi) {
    if (dpi == 0 || dpi == kBaseDpi) return kBaseDpi;
    auto fits = [&](uint32_t scale) {
        return ScaledCharacterBytes(width, height, frames, outlineRects, scale) <=
               kMaxScaledCharacterBytes;
    };
    if (fits(dpi)) return dpi;
    // What a scale takes grows with it: the largest that fits lies between the own size
    // (which takes nothing scaled) and dpi. Below 96, 0 stands for none found.
    uint32_t fitting = dpi > kBaseDpi ? kBaseDpi : 0;
    uint32_t tooLarge = dpi;
    while (tooLarge - fitting > 1) {
        const uint32_t middle = fitting + (tooLarge - fitting) / 2;
        if (fits(middle)) {
            fitting = middle;
        } else {
            tooLarge = middle;
        }
    }
    return fitting == 0 ? kBaseDpi : fitting;
}

PixelPicture ScalePixels(const uint32_t* pixels, uint32_t width, uint32_t height, uint32_t dpi) {
    return ScaleFramePixels(pixels, width, height, 1, dpi);
}

PixelPicture ScaleFramePixels(const uint32_t* pixels, uint32_t width, uint32_t height,
                              uint32_t frames, uint32_t dpi) {
    PixelPicture shown;
    if (pixels == nullptr) return shown;
    if (dpi == 0) dpi = kBaseDpi;
    ShownSize size;
    if (!ShownSizeOf(width, height, frames, dpi, size) ||
        uint64_t{size.width} * size.height > kMaxScaledCharacterBytes / kBytesPerScaledPixel) {
        return shown;
    }
    shown.width = size.width;
    shown.height = size.height;
    const uint32_t frameWidth = width / frames;
    // Within each frame the columns sample that frame's own pixels.
    const std::vector<uint32_t> frameColumns = SourceIndices(size.frameWidth, dpi);
    std::vector<uint32_t> columns(shown.width);
    for (uint32_t x = 0; x < shown.width; ++x) {
        const uint32_t frame = x / size.frameWidth;
        columns[x] = frame * frameWidth + frameColumns[x % size.frameWidth];
    }
    const std::vector<uint32_t> rows = SourceIndices(shown.height, dpi);
    shown.pixels.resize(static_cast<size_t>(shown.width) * shown.height);
    for (uint32_t y = 0; y < shown.height; ++y) {
        const uint32_t* sourceRow = pixels + static_cast<size_t>(rows[y]) * width;
        uint32_t* shownRow = shown.pixels.data() + static_cast<size_t>(y) * shown.width;
        for (uint32_t x = 0; x < shown.width; ++x) shownRow[x] = sourceRow[columns[x]];
    }
    return shown;
}

std::vector<Rect> ScaleRects(const std::vector<Rect>& rects, uint32_t dpi) {
    std::vector<Rect> shown;
    shown.reserve(rects.size());
    for (const Rect& rect : rects) {
        const Rect scaled = ScaleRect(rect, dpi);
        if (scaled.left < scaled.right && scaled.top < scaled.bottom) shown.push_back(scaled);
    }
    return shown;
}
