/*
 * Loads the strips of a character's actions and joins them to the right of its main picture, one
 * way for a picture with its own alpha and another for a colour-keyed one. Both ways mark an unfit
 * strip on its action and go on without it, then join the pixels and number the new frames.
 * FrameCount and FrameWidth must be set before either runs. The keyed way also cuts an outline for
 * every strip frame, and pixels, outlines and numbers must all keep the order of the kept strips.
 */
#include "character/action_strips.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "character/character_image.h"
#include "character/frame_outlines.h"
#include "character/png_picture.h"
#include "character/shape_outline.h"
#include "platform/platform.h"

namespace {

// A strip that passed its checks. action points into the record's Actions, which must stay in
// place until NumberFrames has run; pixels holds whole rows of width pixels, as many rows as the
// main picture has.
struct Strip {
    CharacterAction* action = nullptr;
    int32_t width = 0;
    std::vector<uint32_t> pixels;
};

// Appends strips side by side after the main picture's pixels.
std::vector<uint32_t> JoinPixels(const std::vector<uint32_t>& main, int32_t mainWidth, int32_t height,
                                 const std::vector<Strip>& strips, int32_t& width) {
    width = mainWidth;
    for (const Strip& strip : strips) width += strip.width;
    std::vector<uint32_t> joined;
    joined.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Pictures side by side share their rows, so each joined row takes one row from every part.
    // With a main picture 4 wide and strips 2 and 4 wide the width is 10, and row 1 takes main
    // pixels 4 to 7, then 2 to 3 and 4 to 7 of the strips.
    for (int32_t y = 0; y < height; ++y) {
        const auto row = main.begin() + static_cast<std::ptrdiff_t>(y) * mainWidth;
        joined.insert(joined.end(), row, row + mainWidth);
        for (const Strip& strip : strips) {
            const auto part = strip.pixels.begin() + static_cast<std::ptrdiff_t>(y) * strip.width;
            joined.insert(joined.end(), part, part + strip.width);
        }
    }
    return joined;
}

// Gives each kept strip its frames after the main ones.
void NumberFrames(CharacterRecord& record, const std::vector<Strip>& strips) {
    // With 3 main frames and strips of 2 and 4, the strips start at frames 3 and 5 and
    // PictureFrames becomes 9.
    int32_t next = record.FrameCount;
    for (const Strip& strip : strips) {
        strip.action->FirstFrame = next;
        strip.action->Frames = strip.action->DeclaredFrames;
        next += strip.action->Frames;
    }
    record.PictureFrames = next;
}

// A colour-keyed strip as a bitmap: a resource of the record's module, or a file; a PNG
// with alpha does not go with a keyed picture, so it is not made one (hasAlpha says so).
platform::Bitmap LoadKeyedStrip(const CharacterRecord& record, const CharacterAction& action, bool& hasAlpha) {
    if (!platform::IsNone(record.ModuleHandle)) {
        if (record.ModuleFile[0] != '\0' && !platform::HasBitmapResource(record.ModuleHandle, action.FileName)) {
            return {};
        }
        return platform::LoadBitmapResource(record.ModuleHandle, action.FileName);
    }
    PngPicture png;
    if (!ReadPngPicture(action.FileName, png)) return {};
    // Both this and an unreadable file give an empty bitmap; hasAlpha is what lets the caller tell
    // them apart.
    if (png.isPng && png.hasAlpha) {
        hasAlpha = true;
        return {};
    }
    return png.isPng ? platform::CreateAlphaBitmap(png.pixels) : LoadPictureFile(action.FileName);
}

// Finds the colour that counts as transparent in this strip. A given colour is written to pixel
// (0, 0) to learn what the bitmap makes of it, and the old pixel is then put back; without one the
// strip's first pixel decides. The selection ends with the function, so the caller is free to
// delete the bitmap.
uint32_t StripTransparent(platform::Surface surface, platform::Bitmap bitmap, uint32_t transColor,
                          const std::vector<uint32_t>& pixels) {
    if (transColor == kNoTransColor) return pixels.empty() ? 0 : pixels[0];
    // As the main picture: the given colour as this picture can really hold it.
    platform::SelectionScope selection(surface, bitmap);
    if (!selection.selected()) return transColor;
    const uint32_t topLeft = platform::ReadPixel(surface, 0, 0);
    const uint32_t stored = platform::WritePixel(surface, 0, 0, transColor);
    platform::WritePixel(surface, 0, 0, topLeft);
    return stored == platform::kInvalidColor ? transColor : stored;
}

}  // namespace

void AppendAlphaStrips(CharacterRecord& record, platform::AlphaPicture& picture) {
    // Set before any way out, so a character without usable strips still counts its main frames.
    record.PictureFrames = record.FrameCount;
    if (!record.NamesActions()) return;
    // Widened before multiplying, since the product of two 32-bit sizes may not fit in 32 bits.
    uint64_t pixels = static_cast<uint64_t>(picture.width) * static_cast<uint64_t>(picture.height);
    const StripShape frame{record.FrameWidth, picture.height, true};
    std::vector<Strip> strips;
    for (CharacterAction& action : record.Actions) {
        action.Fault = ActionFault::None;
        if (action.FileName[0] == '\0') continue;
        PngPicture png;
        if (!ReadPngPicture(action.FileName, png)) {
            action.Fault = ActionFault::Unreadable;
            continue;
        }
        // A bitmap or a PNG without alpha is keyed, which a layered picture is not.
        const StripShape shape{png.pixels.width, png.pixels.height, png.isPng && png.hasAlpha};
        action.Fault = StripFault(action, shape, frame, pixels);
        if (action.Fault != ActionFault::None) continue;
        strips.push_back(Strip{&action, png.pixels.width, std::move(png.pixels.pixels)});
    }
    if (strips.empty()) return;
    int32_t width = 0;
    // JoinPixels needs the old width to step through the main rows, so picture.width changes only
    // after it returns.
    picture.pixels = JoinPixels(picture.pixels, picture.width, picture.height, strips, width);
    picture.width = width;
    NumberFrames(record, strips);
}

// Regions, box and pixels are gathered aside, and the record's bitmap, outlines and box change
// only once the joined picture exists. A false return fails the whole load in the caller.
bool AppendKeyedStrips(CharacterRecord& record, platform::Surface surface) {
    record.PictureFrames = record.FrameCount;
    if (!record.NamesActions()) return true;
    int32_t mainWidth = 0;
    int32_t height = 0;
    if (!platform::ReadBitmapSize(record.Bitmap.get(), mainWidth, height) || mainWidth <= 0 || height <= 0) {
        return false;
    }
    uint64_t pixels = static_cast<uint64_t>(mainWidth) * static_cast<uint64_t>(height);
    const StripShape frame{record.FrameWidth, height, false};
    std::vector<Strip> strips;
    std::vector<platform::RegionHandle> regions;
    Rect box = record.BoundingBox;
    std::vector<Rect> rects;
    for (CharacterAction& action : record.Actions) {
        action.Fault = ActionFault::None;
        if (action.FileName[0] == '\0') continue;
        StripShape shape;
        platform::BitmapHandle bitmap(LoadKeyedStrip(record, action, shape.HasAlpha));
        // A strip with alpha was read but gives no bitmap. It goes on to StripFault as a shape
        // with alpha against a keyed frame, and the code after that check relies on a fault coming
        // back, having no bitmap to read.
        if (!bitmap && !shape.HasAlpha) {
            action.Fault = ActionFault::Unreadable;
            continue;
        }
        if (bitmap && !platform::ReadBitmapSize(bitmap.get(), shape.Width, shape.Height)) {
            action.Fault = ActionFault::FrameSize;
            continue;
        }
        action.Fault = StripFault(action, shape, frame, pixels);
        if (action.Fault != ActionFault::None) continue;
        const int32_t width = shape.Width;
        Strip strip{&action, width, std::vector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height))};
        if (!platform::ReadBitmapPixels(surface, bitmap.get(), width, height, strip.pixels.data())) {
            action.Fault = ActionFault::Unreadable;
            continue;
        }
        const uint32_t transparent = StripTransparent(surface, bitmap.get(), record.TransColor, strip.pixels);
        std::vector<platform::RegionHandle> frames;
        for (int32_t frame = 0; frame < action.DeclaredFrames; ++frame) {
            CollectFrameOutlineRects(strip.pixels.data(), static_cast<uint32_t>(width),
                                     static_cast<uint32_t>(height), static_cast<uint32_t>(record.FrameWidth),
                                     static_cast<uint32_t>(frame), transparent, rects);
            platform::RegionHandle region(RegionFromRects(rects));
            // A region the system will not make is no fault of the strip, so it ends the load
            // instead of leaving the strip out.
            if (!region) return false;
            box = UniteBoxes(box, BoundsOfRects(rects));
            frames.push_back(std::move(region));
        }
        for (platform::RegionHandle& frame : frames) regions.push_back(std::move(frame));
        strips.push_back(std::move(strip));
    }
    // Without a kept strip the main bitmap stays as it was loaded, and no copy is made.
    if (strips.empty()) return true;
    std::vector<uint32_t> main(static_cast<size_t>(mainWidth) * static_cast<size_t>(height));
    if (!platform::ReadBitmapPixels(surface, record.Bitmap.get(), mainWidth, height, main.data())) return false;
    int32_t width = 0;
    const std::vector<uint32_t> joined = JoinPixels(main, mainWidth, height, strips, width);
    platform::BitmapHandle whole(platform::CreatePixelBitmap(width, height, joined.data()));
    if (!whole) return false;
    // Frees the main bitmap, whose pixels are already in the joined one. The caller selects
    // record.Bitmap into the surface only after this call, so the new one is what gets painted.
    record.Bitmap = std::move(whole);
    // FrameRegions already holds the main frames' outlines, so a strip's land at the indexes
    // NumberFrames gives out: after 3 main frames, a first strip of 2 takes 3 and 4.
    for (platform::RegionHandle& region : regions) record.FrameRegions.push_back(std::move(region));
    record.BoundingBox = box;
    NumberFrames(record, strips);
    return true;
}
