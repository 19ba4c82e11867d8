#include "character/frame_outlines.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "character/character_image.h"
#include "character/shape_outline.h"
#include "platform/platform.h"

namespace {

platform::Region CopyOfRegion(platform::Region source) {
    platform::RegionHandle copy(platform::CreateRectRegion(0, 0, 0, 0));
    if (!copy || platform::CombineRegions(copy.get(), source, platform::Region{},
                                          platform::rgn::Copy) == platform::rgn::KindError) {
        return {};
    }
    return copy.release();
}

}  // namespace

bool BuildFrameRegions(CharacterRecord& record, platform::Surface surface, uint32_t width,
                       uint32_t height, uint32_t transparent, platform::Bitmap picture) {
    if (platform::IsNone(surface) || platform::IsNone(picture) || width == 0 || height == 0) {
        return false;
    }
    if (width > INT32_MAX || height > INT32_MAX || !FramesFit(record.FrameCount, width)) return false;

    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    if (!platform::ReadBitmapPixels(surface, picture, static_cast<int32_t>(width),
                                    static_cast<int32_t>(height), pixels.data())) {
        return false;
    }
    const uint32_t count = static_cast<uint32_t>(record.FrameCount);
    const uint32_t frameWidth = width / count;
    record.FrameRegions.clear();
    record.FrameRegions.reserve(count);
    Rect box;
    std::vector<Rect> rects;
    for (uint32_t frame = 0; frame < count; ++frame) {
        CollectFrameOutlineRects(pixels.data(), width, height, frameWidth, frame, transparent, rects);
        platform::RegionHandle region(RegionFromRects(rects));
        if (!region) return false;
        box = UniteBoxes(box, BoundsOfRects(rects));
        record.FrameRegions.push_back(std::move(region));
    }
    record.ShapeRegion.reset(CopyOfRegion(record.FrameRegions.front().get()));
    if (!record.ShapeRegion) return false;
    record.BoundingBox = box;
    return true;
}
