#pragma once
// Bitmaps for pictures with alpha: which pictures either window system makes one of,
// and how it knows a bitmap it made when it reads the pixels back. Pure rules, the
// same for both implementations.
#include <cstddef>
#include <cstdint>

#include "platform/bitmap_reader.h"
#include "platform/graphics.h"
#include "platform/pack_rules.h"

namespace platform {

// The most pixels such a bitmap holds: a character's picture with all its strips
// joined, as a pack may have them. A picture scaled for showing holds fewer (half the
// scaled-character bound goes to its pixels), and any one picture a reader takes fits.
inline constexpr std::uint64_t kMaxAlphaBitmapPixels =
    static_cast<std::uint64_t>(pack_rules::kMaxCharacterPixels);
static_assert(std::uint64_t{kMaxPictureSide} * kMaxPictureSide <= kMaxAlphaBitmapPixels,
              "every picture the readers take can be made a bitmap");

// A size its pixels fill, within the bound on pixels. No side alone is bounded: frames
// laid side by side make a picture as wide as they are many (38 frames of 120 pixels
// are 4,560 wide), and such a strip is as good as any other within the bound.
inline bool AlphaPictureFits(const AlphaPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0) return false;
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(picture.width) * static_cast<std::uint64_t>(picture.height);
    return pixels <= kMaxAlphaBitmapPixels && picture.pixels.size() == pixels;
}

// A bitmap as the program made it for a picture with alpha: the size it asked for, the
// height negative when the rows are stored top row first (as the header it handed over
// said), and where the pixels lie. The program keeps this for each such bitmap.
struct MadeAlphaBitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    const void* bits = nullptr;
};

// What the system reports of a bitmap now.
struct ReportedBitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
    const void* bits = nullptr;
};

inline std::int64_t RowCount(std::int32_t height) {
    return height < 0 ? -static_cast<std::int64_t>(height) : height;
}

// Whether the report is of the bitmap as it was made: the same pixels, width, number of
// rows and depth. The row order comes from the record alone: the system reports a
// section stored top row first with a positive height (made with -4 rows, reported 4).
inline bool IsAsMade(const MadeAlphaBitmap& made, const ReportedBitmap& reported) {
    return made.bits != nullptr && reported.bits == made.bits && reported.bitsPerPixel == 32 &&
           made.width > 0 && reported.width == made.width &&
           RowCount(reported.height) == RowCount(made.height);
}

// Row y from the top of a bitmap as made, in its stored pixels.
inline std::size_t StoredRow(const MadeAlphaBitmap& made, std::int32_t y) {
    const std::int64_t rows = RowCount(made.height);
    return static_cast<std::size_t>(made.height < 0 ? y : rows - 1 - y);
}

}  // namespace platform
