// Loading the current character's picture and cutting its outline.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "character/character_image.h"
#include "character/action_strips.h"
#include "character/frame_outlines.h"
#include "character/gather_characters.h"
#include "character/png_picture.h"
#include "character/shape_outline.h"
#include "common/memory_check.h"
#include "common/program_values.h"
#include "common/report.h"
#include "platform/platform.h"

namespace {

// Character modules sit in the program's directory or their pack's and are opened by
// full path only, so no other directory's file of the same name can stand in for them.
platform::Module OpenCharacterModule(const CharacterRecord& record) {
    const std::string path = SourceFolderOf(record) + record.ModuleFile;
    return platform::OpenResourceModule(path.c_str());
}

// A bitmap by name: a resource of the record's module, or a file (a .bmp or a PNG)
// without one. A character module must really hold the resource; the program's own is
// trusted.
platform::Bitmap LoadNamedBitmap(const CharacterRecord& record, const char* name) {
    if (platform::IsNone(record.ModuleHandle)) return LoadPictureFile(name);
    if (record.ModuleFile[0] != '\0' && !platform::HasBitmapResource(record.ModuleHandle, name)) {
        return {};
    }
    return platform::LoadBitmapResource(record.ModuleHandle, name);
}

void ReadSize(platform::Bitmap bitmap, uint32_t& width, uint32_t& height) {
    int32_t w = 0;
    int32_t h = 0;
    platform::ReadBitmapSize(bitmap, w, h);
    width = w > 0 ? static_cast<uint32_t>(w) : 0;
    height = h > 0 ? static_cast<uint32_t>(h) : 0;
}

// The transparent colour: the top-left pixel's, or the given colour as the picture
// can actually hold it (a palette may only come near it). Pixel (0, 0) is left as found.
uint32_t ChooseTransparentColor(platform::Surface surface, uint32_t transColor,
                                uint32_t topLeft) {
    if (transColor == kNoTransColor) return topLeft;
    const uint32_t stored = platform::WritePixel(surface, 0, 0, transColor);
    platform::WritePixel(surface, 0, 0, topLeft);
    return stored == platform::kInvalidColor ? transColor : stored;
}

// The middle of the box: empty along an even extent, one pixel along an odd one.
Rect MiddleOf(const Rect& box) {
    const int64_t w = int64_t{box.right} - box.left;
    const int64_t h = int64_t{box.bottom} - box.top;
    Rect middle;
    middle.left = static_cast<int32_t>(box.left + (w + 1) / 2);
    middle.top = static_cast<int32_t>(box.top + (h + 1) / 2);
    middle.right = static_cast<int32_t>(middle.left + (w + 2) % 2);
    middle.bottom = static_cast<int32_t>(middle.top + (h + 2) % 2);
    return middle;
}

}  // namespace

// Some systems add the rectangles of a list to a region one by one, each time copying
// all before it; in slices, and the slices united in order (each union appends whole
// bands), the cost stays near linear for large outlines.
constexpr size_t kRectsPerSlice = 256;

platform::Region RegionFromRects(const std::vector<Rect>& rects) {
    const size_t first = rects.size() < kRectsPerSlice ? rects.size() : kRectsPerSlice;
    platform::RegionHandle whole(platform::CreateRegionFromRects(rects.data(), first));
    for (size_t at = first; whole && at < rects.size(); at += kRectsPerSlice) {
        const size_t count = rects.size() - at < kRectsPerSlice ? rects.size() - at : kRectsPerSlice;
        platform::RegionHandle slice(platform::CreateRegionFromRects(rects.data() + at, count));
        if (!slice || platform::CombineRegions(whole.get(), whole.get(), slice.get(),
                                               platform::rgn::Or) == platform::rgn::KindError) {
            return {};
        }
    }
    return whole.release();
}

namespace {

// One frame of a picture of frames side by side.
platform::AlphaPicture FrameOf(const platform::AlphaPicture& picture, int32_t frameWidth, int32_t frame) {
    platform::AlphaPicture one;
    one.width = frameWidth;
    one.height = picture.height;
    one.pixels.reserve(static_cast<size_t>(frameWidth) * static_cast<size_t>(picture.height));
    for (int32_t y = 0; y < picture.height; ++y) {
        const auto row = picture.pixels.begin() +
                         static_cast<std::ptrdiff_t>(y) * picture.width + static_cast<std::ptrdiff_t>(frame) * frameWidth;
        one.pixels.insert(one.pixels.end(), row, row + frameWidth);
    }
    return one;
}

// A picture with its own alpha takes neither a transparent colour nor a mask: its
// outline is where the alpha is not zero (frame 0's for an animated one; the layered
// window needs no outline per frame, its picture carries them). The box is the union of
// every frame's, as for a colour-keyed character, so a first frame that shows nothing
// (a figure that appears) is as good as any. One that shows nothing in any frame cannot
// be put on a layered window, so it does not load.
bool LoadAlphaPicture(CharacterRecord& record, platform::Surface surface,
                      platform::AlphaPicture& picture) {
    if (!FramesFit(record.FrameCount, static_cast<uint32_t>(picture.width))) return false;
    record.FrameWidth = picture.width / record.FrameCount;
    // The actions' strips join the picture: their frames follow the main ones.
    AppendAlphaStrips(record, picture);
    record.Bitmap.reset(platform::CreateAlphaBitmap(picture));
    if (!record.Bitmap) return false;
    Rect box;
    std::vector<Rect> rects;
    for (int32_t frame = record.PictureFrames - 1; frame >= 0; --frame) {
        if (record.PictureFrames == 1) {
            CollectAlphaOutlineRects(picture, rects);
        } else {
            CollectAlphaOutlineRects(FrameOf(picture, record.FrameWidth, frame), rects);
        }
        box = UniteBoxes(box, BoundsOfRects(rects));
    }
    // rects now holds frame 0's outline.
    if (box.left >= box.right) return false;
    record.ShapeRegion.reset(RegionFromRects(rects));
    if (!record.ShapeRegion) return false;
    record.BoundingBox = box;
    record.PerPixelAlpha = 1;
    return !platform::IsNone(platform::SelectBitmap(surface, record.Bitmap.get()));
}

// Everything of a load between opening and closing the module. The screen's context
// and a mask live only for this call.
bool LoadPictureAndOutline(CharacterRecord& record) {
    platform::WindowSurfaceScope screen(platform::DesktopWindow());
    if (platform::IsNone(screen.get())) return false;
    record.ImageSurface.reset(platform::CreateCompatibleSurface(screen.get()));
    if (!record.ImageSurface) return false;
    const platform::Surface surface = record.ImageSurface.get();

    record.PerPixelAlpha = 0;
    PngPicture png;
    if (platform::IsNone(record.ModuleHandle)) {
        if (!ReadPngPicture(record.ImageName, png)) return false;
        if (png.isPng && png.hasAlpha) return LoadAlphaPicture(record, surface, png.pixels);
    }
    // A PNG without alpha is keyed or masked as a bitmap file is.
    record.Bitmap.reset(png.isPng ? platform::CreateAlphaBitmap(png.pixels)
                                  : LoadNamedBitmap(record, record.ImageName));
    if (!record.Bitmap) return false;
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    if (platform::ReadBitmapSize(record.Bitmap.get(), imageWidth, imageHeight)) {
        record.BoundingBox.right = imageWidth;
        record.BoundingBox.bottom = imageHeight;
    }
    ReadSize(record.Bitmap.get(), width, height);
    // Frames that do not split the picture evenly would show parts of their neighbours.
    if (!FramesFit(record.FrameCount, width)) return false;
    record.FrameWidth = static_cast<int32_t>(width / static_cast<uint32_t>(record.FrameCount));
    if (record.FrameCount > 1) record.BoundingBox.right = record.FrameWidth;

    platform::BitmapHandle mask;
    platform::Bitmap shapeSource = record.Bitmap.get();
    if (record.MaskName[0] != '\0') {
        mask.reset(LoadNamedBitmap(record, record.MaskName));
        if (!mask) return false;
        ReadSize(mask.get(), width, height);
        if (!FramesFit(record.FrameCount, width)) return false;
        shapeSource = mask.get();
    }

    {
        // Restores the surface's first selection on every way out, so a mask is never
        // still selected when it is deleted (a selected bitmap cannot be).
        platform::SelectionScope selection(surface, shapeSource);
        if (!selection.selected()) return false;
        const uint32_t topLeft = platform::ReadPixel(surface, 0, 0);
        if (topLeft == platform::kInvalidColor) return false;
        const uint32_t transparent = ChooseTransparentColor(surface, record.TransColor, topLeft);
        // A character with actions has outlines per frame, its strips' frames following.
        const bool built =
            record.FrameCount > 1 || record.NamesActions()
                ? BuildFrameRegions(record, surface, width, height, transparent, shapeSource)
                : BuildShapeRegion(record, surface, width, height, transparent, shapeSource);
        if (!built) return false;
    }

    Rect box;
    if (record.FrameCount == 1 && !record.NamesActions() &&
        platform::ReadRegionBox(record.ShapeRegion.get(), box) != platform::rgn::KindError) {
        record.BoundingBox = box;
    }
    if (!AppendKeyedStrips(record, surface)) return false;
    // The surface is what the mascot window paints from.
    return !platform::IsNone(platform::SelectBitmap(surface, record.Bitmap.get()));
}

}  // namespace

bool LoadCharacterImage(CharacterRecord& record) {
    if (platform::IsNone(record.ModuleHandle) && record.ModuleFile[0] != '\0') {
        record.ModuleHandle = OpenCharacterModule(record);
        if (platform::IsNone(record.ModuleHandle)) {
            record.LoadFailed = 1;
            return false;
        }
    }
    record.ReleaseImage();

    // The pack gives the sizes: memory the system does not have fails the load as a
    // broken picture does.
    const bool loaded = CompletesInMemory([&] { return LoadPictureAndOutline(record); });

    // Bitmaps taken from the module stay valid once it is closed.
    if (HoldsCharacterModule(record) && !CloseCharacterModule(record)) return false;

    if (record.BaseAuto) record.BaseRect = MiddleOf(record.BoundingBox);
    if (record.ViewAuto) record.ViewRect = record.BoundingBox;
    record.LoadFailed = loaded ? 0 : 1;
    if (!loaded) record.ReleaseImage();
    return loaded;
}

bool BuildShapeRegion(CharacterRecord& record, platform::Surface surface, uint32_t width,
                      uint32_t height, uint32_t transparent, platform::Bitmap picture) {
    if (platform::IsNone(picture)) {
        return BuildShapeRegionReference(record, surface, width, height, transparent);
    }
    if (platform::IsNone(surface) || width == 0 || height == 0) return false;
    if (record.ShapeRegion) return true;
    if (width > INT32_MAX || height > INT32_MAX) return false;

    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    if (!platform::ReadBitmapPixels(surface, picture, static_cast<int32_t>(width),
                                    static_cast<int32_t>(height), pixels.data())) {
        return false;
    }
    std::vector<Rect> rects;
    CollectOutlineRects(pixels.data(), width, height, transparent, rects);
    record.ShapeRegion.reset(RegionFromRects(rects));
    return static_cast<bool>(record.ShapeRegion);
}

// Pixel by pixel, one union per run: slow, but plainly right; the one-pass build is
// checked against it.
bool BuildShapeRegionReference(CharacterRecord& record, platform::Surface surface, uint32_t width,
                               uint32_t height, uint32_t transparent) {
    if (platform::IsNone(surface) || width == 0 || height == 0) return false;
    if (record.ShapeRegion) return true;
    if (width > INT32_MAX || height > INT32_MAX) return false;
    record.ShapeRegion.reset(platform::CreateRectRegion(0, 0, 0, 0));
    if (!record.ShapeRegion) return false;

    const int32_t w = static_cast<int32_t>(width);
    const int32_t h = static_cast<int32_t>(height);
    for (int32_t y = 0; y < h; ++y) {
        int32_t runStart = -1;
        for (int32_t x = 0; x <= w; ++x) {
            bool opaque = false;
            if (x < w) {
                const uint32_t color = platform::ReadPixel(surface, x, y);
                if (color == platform::kInvalidColor) return false;
                opaque = color != transparent;
            }
            if (opaque) {
                if (runStart < 0) runStart = x;
                continue;
            }
            if (runStart < 0) continue;
            platform::RegionHandle run(platform::CreateRectRegion(runStart, y, x, y + 1));
            if (!run) return false;
            if (platform::CombineRegions(record.ShapeRegion.get(), record.ShapeRegion.get(), run.get(),
                                         platform::rgn::Or) == platform::rgn::KindError) {
                return false;
            }
            runStart = -1;
        }
    }
    return true;
}
