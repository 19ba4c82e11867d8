#include "character/picture_scale.h"

#include <cstddef>
#include <limits>

#include "common/dpi_scale.h"

namespace {

// Shown pictures larger than this many pixels are refused rather than allocated: far
// beyond any character, and the product still fits in size_t on every target.
constexpr uint64_t kMaxShownPixels = uint64_t{1} << 28;

// For each shown column (or row), the source column it samples.
std::vector<uint32_t> SourceIndices(uint32_t shownLength, uint32_t dpi) {
    std::vector<uint32_t> sources(shownLength);
    for (uint32_t at = 0; at < shownLength; ++at) {
        sources[at] = static_cast<uint32_t>(uint64_t{at} * kBaseDpi / dpi);
    }
    return sources;
}

}  // namespace

PixelPicture ScalePixels(const uint32_t* pixels, uint32_t width, uint32_t height, uint32_t dpi) {
    return ScaleFramePixels(pixels, width, height, 1, dpi);
}

PixelPicture ScaleFramePixels(const uint32_t* pixels, uint32_t width, uint32_t height,
                              uint32_t frames, uint32_t dpi) {
    PixelPicture shown;
    if (pixels == nullptr || width == 0 || height == 0) return shown;
    if (width > INT32_MAX || height > INT32_MAX) return shown;
    if (frames == 0 || width % frames != 0) return shown;
    if (dpi == 0) dpi = kBaseDpi;
    const uint32_t frameWidth = width / frames;
    const int32_t shownFrameWidth = ScaleCoordinate(static_cast<int32_t>(frameWidth), dpi);
    if (shownFrameWidth <= 0 ||
        uint64_t{static_cast<uint32_t>(shownFrameWidth)} * frames > static_cast<uint64_t>(INT32_MAX) - 1) {
        return shown;
    }
    const int32_t shownWidth = shownFrameWidth * static_cast<int32_t>(frames);
    const int32_t shownHeight = ScaleCoordinate(static_cast<int32_t>(height), dpi);
    if (shownWidth <= 0 || shownHeight <= 0 || shownWidth == std::numeric_limits<int32_t>::max() ||
        shownHeight == std::numeric_limits<int32_t>::max() ||
        uint64_t{static_cast<uint32_t>(shownWidth)} * static_cast<uint32_t>(shownHeight) >
            kMaxShownPixels) {
        return shown;
    }
    shown.width = static_cast<uint32_t>(shownWidth);
    shown.height = static_cast<uint32_t>(shownHeight);
    // Within each frame the columns sample that frame's own pixels.
    const std::vector<uint32_t> frameColumns = SourceIndices(static_cast<uint32_t>(shownFrameWidth), dpi);
    std::vector<uint32_t> columns(shown.width);
    for (uint32_t x = 0; x < shown.width; ++x) {
        const uint32_t frame = x / static_cast<uint32_t>(shownFrameWidth);
        columns[x] = frame * frameWidth + frameColumns[x % static_cast<uint32_t>(shownFrameWidth)];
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
