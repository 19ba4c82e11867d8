#pragma once
// The one reader of device-independent bitmaps, for .bmp files and for bitmap resources
// (a .bmp without its file header). The bytes come from character packs, which may be
// anything: every size, count and offset is checked against what is really there before
// a pixel is read, and a picture beyond the size cap is refused before anything is
// allocated for it. Pure code: both window systems build their bitmaps through it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pack_rules.h"
#include "platform/picture_fault.h"

namespace platform {

// Far beyond any mascot, and it keeps a lying header from asking for gigabytes.
constexpr std::int32_t kMaxPictureSide = pack_rules::kMaxPictureSide;
// The largest file a picture is read from: the biggest picture allowed with every
// header, its masks and a full palette, and room for a colour profile after it.
constexpr std::size_t kMaxPictureFileBytes =
    std::size_t{kMaxPictureSide} * kMaxPictureSide * 4 + (std::size_t{1} << 20);

enum class BitmapForm {
    File,      // BITMAPFILEHEADER first; the pixels where its offset says
    Resource,  // the info header first; the pixels right after the masks and palette
};

// Where and how a checked picture keeps its pixels.
struct BitmapLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;  // rows, always positive
    bool topDown = false;     // first stored row is the top one
    std::uint16_t bitsPerPixel = 0;
    bool bitFields = false;                          // masks given by the picture
    std::uint32_t masks[3] = {0, 0, 0};              // red, green, blue (16 and 32 bits)
    std::vector<std::uint32_t> palette;              // 0x00BBGGRR (1, 4 and 8 bits)
    std::size_t pixelOffset = 0;                     // first stored row, from the data's start
    std::size_t stride = 0;                          // bytes a stored row takes
};

// Checks the picture and describes it; false for anything malformed, cut short, over
// the cap or in a form this reader does not take (run-length and other compressions).
bool ReadBitmapLayout(const std::uint8_t* data, std::size_t size, BitmapForm form,
                      BitmapLayout& layout);

// Every header a bitmap may have fits in this many bytes of its start: the file header,
// the largest info header, its masks and a full palette.
constexpr std::size_t kBitmapHeadBytes = 2048;
// The same checks made on the first bytes of a file (head, up to kBitmapHeadBytes) and
// the file's whole length, without its pixels: the pixels must lie within fileSize. A
// picture that passes loads through ReadBitmapLayout once the whole file is read. The
// fault, when given, says what was found wrong.
bool ReadBitmapHeaders(const std::uint8_t* head, std::size_t headSize, std::uint64_t fileSize,
                       BitmapForm form, BitmapLayout& layout, PictureFault* fault = nullptr);

// The colour 0x00BBGGRR of pixel (x, y), y counted from the top, of a picture whose
// layout was read from these bytes. An index past a short palette gives its first colour.
std::uint32_t BitmapPixel(const std::uint8_t* data, const BitmapLayout& layout, std::int32_t x,
                          std::int32_t y);

// Every pixel, top row first.
std::vector<std::uint32_t> DecodeBitmapPixels(const std::uint8_t* data, const BitmapLayout& layout);

}  // namespace platform
