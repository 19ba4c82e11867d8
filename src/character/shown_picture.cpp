#include "character/shown_picture.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "character/character_image.h"
#include "character/picture_scale.h"
#include "common/dpi_scale.h"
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
                                          static_cast<uint32_t>(record.FrameCount), dpi);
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
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (!platform::ReadBitmapPixels(record.ImageSurface.get(), record.Bitmap.get(), width, height,
                                    pixels.data())) {
        return {};
    }
    const PixelPicture shown = ScaleFramePixels(pixels.data(), static_cast<uint32_t>(width),
                                                static_cast<uint32_t>(height),
                                                static_cast<uint32_t>(record.FrameCount), dpi);
    if (shown.pixels.empty()) return {};
    return platform::CreatePixelBitmap(static_cast<int32_t>(shown.width),
                                       static_cast<int32_t>(shown.height), shown.pixels.data());
}

// Every frame's outline as shown at dpi; none for a character without them.
bool ScaleFrameRegions(const std::vector<platform::RegionHandle>& picture, uint32_t dpi,
                       std::vector<platform::RegionHandle>& shown) {
    shown.clear();
    shown.reserve(picture.size());
    std::vector<Rect> rects;
    for (const platform::RegionHandle& frame : picture) {
        if (!platform::ReadRegionRects(frame.get(), rects)) return false;
        platform::RegionHandle scaled(RegionFromRects(ScaleRects(rects, dpi)));
        if (!scaled) return false;
        shown.push_back(std::move(scaled));
    }
    return true;
}

}  // namespace

bool ShowPictureAt(CharacterRecord& record, uint32_t dpi) {
    if (dpi == 0) dpi = kBaseDpi;
    if (!record.ImageSurface || !record.Bitmap || !record.ShapeRegion) return false;
    if (dpi == record.Dpi) return true;
    if (dpi == kBaseDpi) return ShowOwnSize(record);

    // The picture's own outline and box: kept aside while another DPI is shown.
    const bool atOwnSize = !record.PictureShape;
    const platform::Region pictureShape =
        atOwnSize ? record.ShapeRegion.get() : record.PictureShape.get();
    const Rect pictureBox = atOwnSize ? record.BoundingBox : record.PictureBox;

    std::vector<Rect> rects;
    if (!platform::ReadRegionRects(pictureShape, rects)) return false;
    platform::RegionHandle shownShape(RegionFromRects(ScaleRects(rects, dpi)));
    if (!shownShape) return false;
    std::vector<platform::RegionHandle> shownFrames;
    const std::vector<platform::RegionHandle>& pictureFrames =
        atOwnSize ? record.FrameRegions : record.PictureFrameRegions;
    if (!ScaleFrameRegions(pictureFrames, dpi, shownFrames)) return false;
    platform::BitmapHandle shownBitmap(ScaledBitmap(record, dpi));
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
    record.BoundingBox = ScaleRect(pictureBox, dpi);
    record.Dpi = dpi;
    return true;
}
