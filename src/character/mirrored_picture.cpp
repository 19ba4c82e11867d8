#include "character/mirrored_picture.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "character/character_image.h"
#include "character/shown_picture.h"
#include "common/dpi_scale.h"
#include "common/memory_check.h"
#include "platform/platform.h"

void MirrorFramePixels(std::vector<uint32_t>& pixels, uint32_t width, uint32_t height, uint32_t frameWidth) {
    if (frameWidth == 0 || width % frameWidth != 0 ||
        pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) {
        return;
    }
    for (size_t y = 0; y < height; ++y) {
        const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(y * width);
        for (size_t left = 0; left < width; left += frameWidth) {
            std::reverse(row + static_cast<std::ptrdiff_t>(left),
                         row + static_cast<std::ptrdiff_t>(left + frameWidth));
        }
    }
}

// A band is a run of rectangles of one top and bottom; turned, its order reverses.
std::vector<Rect> MirroredRects(const std::vector<Rect>& rects, int32_t width) {
    std::vector<Rect> turned;
    turned.reserve(rects.size());
    size_t band = 0;
    while (band < rects.size()) {
        size_t end = band + 1;
        while (end < rects.size() && rects[end].top == rects[band].top &&
               rects[end].bottom == rects[band].bottom) {
            ++end;
        }
        for (size_t i = end; i > band; --i) turned.push_back(MirroredRect(rects[i - 1], width));
        band = end;
    }
    return turned;
}

namespace {

platform::Bitmap MirroredBitmap(const CharacterRecord& record) {
    const uint32_t frameWidth = static_cast<uint32_t>(record.FrameWidth);
    if (record.PerPixelAlpha) {
        platform::AlphaPicture picture;
        if (!platform::ReadAlphaPixels(record.Bitmap.get(), picture) || picture.width <= 0 ||
            picture.height <= 0) {
            return {};
        }
        MirrorFramePixels(picture.pixels, static_cast<uint32_t>(picture.width),
                          static_cast<uint32_t>(picture.height), frameWidth);
        return platform::CreateAlphaBitmap(picture);
    }
    int32_t width = 0;
    int32_t height = 0;
    if (!platform::ReadBitmapSize(record.Bitmap.get(), width, height) || width <= 0 || height <= 0) {
        return {};
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (!platform::ReadBitmapPixels(record.ImageSurface.get(), record.Bitmap.get(), width, height,
                                    pixels.data())) {
        return {};
    }
    MirrorFramePixels(pixels, static_cast<uint32_t>(width), static_cast<uint32_t>(height), frameWidth);
    return platform::CreatePixelBitmap(width, height, pixels.data());
}

platform::Region MirroredRegion(platform::Region region, int32_t width) {
    std::vector<Rect> rects;
    if (!platform::ReadRegionRects(region, rects)) return {};
    return RegionFromRects(MirroredRects(rects, width));
}

// At the picture's own size, where the picture, its outlines and its box are the
// picture's own; everything is made before anything of the record changes.
bool MirrorOwnSize(CharacterRecord& record) {
    const int32_t width = record.FrameWidth;
    if (width <= 0) return false;
    platform::BitmapHandle bitmap(MirroredBitmap(record));
    if (!bitmap) return false;
    platform::RegionHandle shape(MirroredRegion(record.ShapeRegion.get(), width));
    if (!shape) return false;
    std::vector<platform::RegionHandle> frames;
    frames.reserve(record.FrameRegions.size());
    for (const platform::RegionHandle& frame : record.FrameRegions) {
        frames.emplace_back(MirroredRegion(frame.get(), width));
        if (!frames.back()) return false;
    }
    if (platform::IsNone(platform::SelectBitmap(record.ImageSurface.get(), bitmap.get()))) return false;
    // The picture shown before is no longer selected, so it can go.
    record.Bitmap = std::move(bitmap);
    record.ShapeRegion = std::move(shape);
    record.FrameRegions = std::move(frames);
    record.BoundingBox = MirroredRect(record.BoundingBox, width);
    record.BaseRect = MirroredRect(record.BaseRect, width);
    record.ViewRect = MirroredRect(record.ViewRect, width);
    record.Mirrored = record.Mirrored != 0 ? 0 : 1;
    return true;
}

}  // namespace

bool MirrorPicture(CharacterRecord& record) {
    if (!record.ImageSurface || !record.Bitmap || !record.ShapeRegion) return false;
    const uint32_t shown = record.Dpi;
    // The turn is made from the picture's own pixels, as every scale is.
    if (shown != kBaseDpi && !ShowPictureAt(record, kBaseDpi)) return false;
    if (!CompletesInMemory([&] { return MirrorOwnSize(record); })) {
        ShowPictureAt(record, shown);
        return false;
    }
    // Back at the scale it was shown at; where that can no longer be had the picture
    // stays turned at its own size, whole and matching its outline.
    if (shown != kBaseDpi) ShowPictureAt(record, shown);
    // The window takes frame 0's outline with the turned shape; the frames go on from there.
    record.CurrentFrame = 0;
    return true;
}
