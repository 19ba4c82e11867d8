/*
 * Turns a character's picture into a small still image and blends it over a backdrop. MakePreview
 * loads the picture into the record, copies its first frame out, releases the record's image and
 * scales the copy to fit. The copy is in one pixel form for both kinds of picture, those with
 * their own alpha and those cut out by an outline. ComposePreview is a separate later step that
 * needs only the finished PreviewPicture, so it can be repeated with other colours.
 */
#include "character/character_preview.h"

#include <cstddef>
#include <utility>

#include "character/character_image.h"
#include "character/picture_scale.h"
#include "common/dpi_scale.h"
#include "common/memory_check.h"
#include "platform/platform.h"

uint32_t PreviewScale(int32_t width, int32_t height, uint32_t wanted, int32_t maxWidth, int32_t maxHeight) {
    if (wanted == 0) wanted = kBaseDpi;
    if (width <= 0 || height <= 0 || maxWidth <= 0 || maxHeight <= 0) return wanted;
    // ScaleCoordinate(side, s) <= most while side * s <= most * 96.
    const uint64_t across = uint64_t{static_cast<uint32_t>(maxWidth)} * kBaseDpi / static_cast<uint32_t>(width);
    // Both quotients round down, so the result stays within the limit. For a 200 x 100 picture,
    // wanted 192 and limits of 150 x 150, across is 72 and down is 144; the scale becomes 72 and
    // the width 150.
    const uint64_t down = uint64_t{static_cast<uint32_t>(maxHeight)} * kBaseDpi / static_cast<uint32_t>(height);
    uint64_t scale = wanted;
    if (across < scale) scale = across;
    if (down < scale) scale = down;
    // A side more than 96 times its limit makes its quotient 0, which is raised to 1.
    return scale < 1 ? 1 : static_cast<uint32_t>(scale);
}

namespace {

// 0x00BBGGRR as opaque 0xAARRGGBB.
uint32_t OpaqueArgb(uint32_t bgr) {
    // Swaps the red and blue bytes and ignores the top one: 0x00112233 becomes 0xFF332211.
    return 0xFF000000u | ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}

// Frame 0 of the loaded picture as the mascot shows it, at the picture's own size.
bool FirstFrame(const CharacterRecord& record, PreviewPicture& frame) {
    const int32_t width = record.FrameWidth;
    if (width <= 0) return false;
    std::vector<uint32_t> strip;
    int32_t stripWidth = 0;
    int32_t height = 0;
    if (record.PerPixelAlpha) {
        platform::AlphaPicture picture;
        if (!platform::ReadAlphaPixels(record.Bitmap.get(), picture)) return false;
        strip = std::move(picture.pixels);
        stripWidth = picture.width;
        height = picture.height;
    } else {
        if (!platform::ReadBitmapSize(record.Bitmap.get(), stripWidth, height) || stripWidth <= 0 || height <= 0) {
            return false;
        }
        strip.resize(static_cast<size_t>(stripWidth) * static_cast<size_t>(height));
        if (!platform::ReadBitmapPixels(record.ImageSurface.get(), record.Bitmap.get(), stripWidth, height,
                                        strip.data())) {
            return false;
        }
    }
    // The frame is the leftmost part of the strip, so the strip must be at least one frame wide
    // and hold every row, or the copies below would read past its end.
    if (stripWidth < width || strip.size() < static_cast<size_t>(stripWidth) * static_cast<size_t>(height)) {
        return false;
    }
    frame.width = width;
    frame.height = height;
    frame.ownAlpha = record.PerPixelAlpha != 0;
    // Starting from 0 leaves everything outside a keyed picture's outline transparent, as only
    // pixels inside its rectangles are written later.
    frame.argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int32_t y = 0; frame.ownAlpha && y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t pixel = strip[static_cast<size_t>(y) * static_cast<size_t>(stripWidth) + static_cast<size_t>(x)];
            frame.argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                frame.ownAlpha ? pixel : 0;
        }
    }
    if (frame.ownAlpha) return true;
    // A keyed picture shows what its outline holds.
    std::vector<Rect> rects;
    if (!platform::ReadRegionRects(record.ShapeRegion.get(), rects)) return false;
    for (const Rect& r : rects) {
        // Rectangles are clipped to the frame on all four sides, since a part outside it would
        // index beyond the frame or into another row.
        for (int32_t y = r.top < 0 ? 0 : r.top; y < r.bottom && y < height; ++y) {
            for (int32_t x = r.left < 0 ? 0 : r.left; x < r.right && x < width; ++x) {
                frame.argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = OpaqueArgb(
                    strip[static_cast<size_t>(y) * static_cast<size_t>(stripWidth) + static_cast<size_t>(x)]);
            }
        }
    }
    return true;
}

bool Make(CharacterRecord& record, uint32_t scale, int32_t maxWidth, int32_t maxHeight, PreviewPicture& out) {
    PreviewPicture frame;
    const bool read = FirstFrame(record, frame);
    // The frame is already a copy, so the record's image can go before scaling allocates more
    // memory. Releasing it before FirstFrame would leave nothing to read.
    record.ReleaseImage();
    if (!read) return false;
    const uint32_t shown = PreviewScale(frame.width, frame.height, scale, maxWidth, maxHeight);
    if (shown == kBaseDpi) {
        frame.scale = kBaseDpi;
        out = std::move(frame);
        return true;
    }
    PixelPicture scaled = ScalePixels(frame.argb.data(), static_cast<uint32_t>(frame.width),
                                      static_cast<uint32_t>(frame.height), shown);
    if (scaled.pixels.empty()) return false;
    out.width = static_cast<int32_t>(scaled.width);
    out.height = static_cast<int32_t>(scaled.height);
    out.argb = std::move(scaled.pixels);
    out.ownAlpha = frame.ownAlpha;
    // Records the scale really used, which may be smaller than the one asked for.
    out.scale = shown;
    return true;
}

}  // namespace

bool MakePreview(CharacterRecord& record, uint32_t scale, int32_t maxWidth, int32_t maxHeight,
                 PreviewPicture& out) {
    out = PreviewPicture{};
    if (!LoadCharacterImage(record)) {
        record.ReleaseImage();
        return false;
    }
    const bool made = CompletesInMemory([&] { return Make(record, scale, maxWidth, maxHeight, out); });
    // Make normally has released the image already, so ReleaseImage must bear being called twice
    // on one record.
    record.ReleaseImage();
    if (!made) out = PreviewPicture{};
    return made;
}

std::vector<uint32_t> ComposePreview(const PreviewPicture& preview, uint32_t background, uint32_t light,
                                     uint32_t dark, int32_t side) {
    std::vector<uint32_t> shown(preview.argb.size());
    // A side of 0 would divide by zero in the checkerboard below.
    if (side <= 0) side = 1;
    for (int32_t y = 0; y < preview.height; ++y) {
        for (int32_t x = 0; x < preview.width; ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(preview.width) + static_cast<size_t>(x);
            // With side 8, the pixel at x 10, y 3 lies in square 1, 0; the sum is odd, so it is
            // dark.
            const uint32_t below =
                !preview.ownAlpha ? background : (((x / side) + (y / side)) % 2 == 0 ? light : dark);
            const uint32_t p = preview.argb[at];
            const uint32_t a = p >> 24;
            // Premultiplied: colour plus what shows through.
            auto channel = [&](uint32_t over, uint32_t under) {
                // Adding 127 rounds to the nearest value. With alpha 128, 100 over 200 gives 100 +
                // (200 * 127 + 127) / 255 = 200. The cap matters when a colour exceeds its alpha:
                // the sum could pass 255 and spill into the neighbouring channel.
                const uint32_t value = over + (under * (255 - a) + 127) / 255;
                return value > 255 ? 255u : value;
            };
            // The two formats hold red at opposite ends: bits 16 to 23 in the preview pixel, bits
            // 0 to 7 in the backdrop and the result.
            const uint32_t r = channel((p >> 16) & 0xFFu, below & 0xFFu);
            const uint32_t g = channel((p >> 8) & 0xFFu, (below >> 8) & 0xFFu);
            const uint32_t b = channel(p & 0xFFu, (below >> 16) & 0xFFu);
            shown[at] = r | (g << 8) | (b << 16);
        }
    }
    return shown;
}
