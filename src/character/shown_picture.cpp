#include "character/shown_picture.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "character/character_image.h"
#include "character/picture_scale.h"
#include "common/dpi_scale.h"
#include "common/memory_check.h"
#include "platform/platform.h"

namespace {

// Back to the picture as loaded.
bool ShowOwnSize(CharacterRecord& record) {
    if (platform::IsNone(platform::SelectBitmap(record.ImageSurface.get(), record.Bitmap.get()))) {
        return false;
    }
    record.ShownBitmap.reset();
    record.ShapeRegion = std::move(record.PictureShape);
    if (!record.PictureFrameRegions.empty()) record.FrameRegions = std::move(record.PictureFrameRegions);
    record.PictureFrameRegions.clear();
    record.CurrentFrame = 0;
    record.BoundingBox = record.PictureBox;
    record.PictureBox = Rect{};
    record.Dpi = kBaseDpi;
    return true;
}

// A picture with its own alpha keeps it: the pixels scale as they are, alpha and all.
platform::Bitmap ScaledAlphaBitmap(const CharacterRecord& record, uint32_t dpi) {
    platform::AlphaPicture picture;
    if (!platform::ReadAlphaPixels(record.Bitmap.get(), picture)) return {};
    PixelPicture shown = ScaleFramePixels(picture.pixels.data(), static_cast<uint32_t>(picture.width),
                                          static_cast<uint32_t>(picture.height),
                                          static_cast<uint32_t>(record.PictureFrames), dpi);
    if (shown.pixels.empty()) return {};
    picture.width = static_cast<int32_t>(shown.width);
    picture.height = static_cast<int32_t>(shown.height);
    picture.pixels = std::move(shown.pixels);
    return platform::CreateAlphaBitmap(picture);
}

platform::Bitmap ScaledBitmap(const CharacterRecord& record, uint32_t dpi) {
    if (record.PerPixelAlpha) return ScaledAlphaBitmap(record, dpi);
    int32_t width = 0;
    int32_t height = 0;
    if (!platform::ReadBitmapSize(record.Bitmap.get(), width, height) || width <= 0 || height <= 0) {
        return {};
    }
    PixelPicture shown;
    {
        // The picture's own pixels go before the section is made: at no time are the
        // picture read back, the picture scaled and the section all held.
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
        if (!platform::ReadBitmapPixels(record.ImageSurface.get(), record.Bitmap.get(), width, height,
                                        pixels.data())) {
            return {};
        }
        shown = ScaleFramePixels(pixels.data(), static_cast<uint32_t>(width),
                                 static_cast<uint32_t>(height),
                                 static_cast<uint32_t>(record.PictureFrames), dpi);
    }
    if (shown.pixels.empty()) return {};
    return platform::CreatePixelBitmap(static_cast<int32_t>(shown.width),
                                       static_cast<int32_t>(shown.height), shown.pixels.data());
}

// The outlines of the picture in its own pixels: the window's first, then each frame's.
bool ReadOutlines(platform::Region shape, const std::vector<platform::RegionHandle>& frames,
                  std::vector<std::vector<Rect>>& outlines) {
    outlines.assign(1 + frames.size(), {});
    if (!platform::ReadRegionRects(shape, outlines[0])) return false;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (!platform::ReadRegionRects(frames[i].get(), outlines[1 + i])) return false;
    }
    return true;
}

uint64_t RectCount(const std::vector<std::vector<Rect>>& outlines) {
    uint64_t count = 0;
    for (const std::vector<Rect>& rects : outlines) count += rects.size();
    return count;
}

// The scale the record can be shown at on a monitor of dpi within the memory bound.
uint32_t ScaleWithinBound(const CharacterRecord& record, uint64_t outlineRects, uint32_t dpi) {
    int32_t width = 0;
    int32_t height = 0;
    if (!platform::ReadBitmapSize(record.Bitmap.get(), width, height) || width <= 0 || height <= 0) {
        return kBaseDpi;
    }
    return FittingScale(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                        static_cast<uint32_t>(record.PictureFrames), outlineRects, dpi);
}

bool ShowScaled(CharacterRecord& record, uint32_t dpi) {
    // The picture's own outline and box: kept aside while another scale is shown.
    const bool atOwnSize = !record.PictureShape;
    const platform::Region pictureShape =
        atOwnSize ? record.ShapeRegion.get() : record.PictureShape.get();
    const Rect pictureBox = atOwnSize ? record.BoundingBox : record.PictureBox;
    const std::vector<platform::RegionHandle>& pictureFrames =
        atOwnSize ? record.FrameRegions : record.PictureFrameRegions;

    std::vector<std::vector<Rect>> outlines;
    if (!ReadOutlines(pictureShape, pictureFrames, outlines)) return false;
    const uint32_t scale = ScaleWithinBound(record, RectCount(outlines), dpi);
    if (scale == record.Dpi) return true;
    if (scale == kBaseDpi) return ShowOwnSize(record);

    platform::RegionHandle shownShape(RegionFromRects(ScaleRects(outlines[0], scale)));
    if (!shownShape) return false;
    std::vector<platform::RegionHandle> shownFrames;
    shownFrames.reserve(pictureFrames.size());
    for (size_t i = 1; i < outlines.size(); ++i) {
        platform::RegionHandle frame(RegionFromRects(ScaleRects(outlines[i], scale)));
        if (!frame) return false;
        shownFrames.push_back(std::move(frame));
    }
    platform::BitmapHandle shownBitmap(ScaledBitmap(record, scale));
    if (!shownBitmap) return false;
    if (platform::IsNone(platform::SelectBitmap(record.ImageSurface.get(), shownBitmap.get()))) {
        return false;
    }

    // The bitmap shown before is no longer selected, so it can go.
    record.ShownBitmap = std::move(shownBitmap);
    if (atOwnSize) {
        record.PictureShape = std::move(record.ShapeRegion);
        record.PictureFrameRegions = std::move(record.FrameRegions);
        record.PictureBox = pictureBox;
    }
    record.ShapeRegion = std::move(shownShape);
    record.FrameRegions = std::move(shownFrames);
    // The window takes frame 0's outline with the new shape; the frames go on from there.
    record.CurrentFrame = 0;
    record.BoundingBox = ScaleRect(pictureBox, scale);
    record.Dpi = scale;
    return true;
}

}  // namespace

bool ShowPictureAt(CharacterRecord& record, uint32_t dpi) {
    if (dpi == 0) dpi = kBaseDpi;
    if (!record.ImageSurface || !record.Bitmap || !record.ShapeRegion) return false;
    if (dpi == record.Dpi) return true;
    if (dpi == kBaseDpi) return ShowOwnSize(record);
    // The sizes come from a character pack: memory the system does not have is a
    // failure like any other, and the record has not changed before the last step.
    return CompletesInMemory([&] { return ShowScaled(record, dpi); });
}
