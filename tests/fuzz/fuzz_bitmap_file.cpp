// Pictures come from character packs, as files and as module resources: the reader must
// refuse what it cannot take, never read past the data, and describe what it takes
// consistently. The first byte picks the form, so one corpus of .bmp files serves both.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "platform/bitmap_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The .bmp files of the corpus start with 'B'; any other first byte reads what follows
    // the file header as a resource.
    const bool asFile = data[0] == 'B';
    const std::size_t skip = asFile ? 0 : (size > 14 ? 14 : size);
    // A copy of exactly the input's size, so the sanitizer sees any overread.
    const std::vector<std::uint8_t> bytes(data + skip, data + size);
    const platform::BitmapForm form = asFile ? platform::BitmapForm::File : platform::BitmapForm::Resource;
    // Start-up reads only a file's first bytes and its length: the verdict must be the same.
    const std::size_t headSize = bytes.size() < platform::kBitmapHeadBytes ? bytes.size() : platform::kBitmapHeadBytes;
    const std::vector<std::uint8_t> head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(headSize));
    platform::BitmapLayout headers;
    platform::PictureFault fault = platform::PictureFault::None;
    const bool fromHeaders = platform::ReadBitmapHeaders(head.data(), head.size(), bytes.size(), form, headers, &fault);
    FUZZ_CHECK(fromHeaders == (fault == platform::PictureFault::None));
    platform::BitmapLayout layout;
    const bool whole = platform::ReadBitmapLayout(bytes.data(), bytes.size(), form, layout);
    FUZZ_CHECK(whole == fromHeaders);
    if (!whole) return 0;
    FUZZ_CHECK(headers.width == layout.width && headers.height == layout.height &&
               headers.pixelOffset == layout.pixelOffset && headers.palette == layout.palette);
    FUZZ_CHECK(layout.width > 0 && layout.width <= platform::kMaxPictureSide);
    FUZZ_CHECK(layout.height > 0 && layout.height <= platform::kMaxPictureSide);
    FUZZ_CHECK(layout.pixelOffset + layout.stride * static_cast<std::size_t>(layout.height) <= bytes.size());
    if (layout.bitsPerPixel <= 8) {
        FUZZ_CHECK(!layout.palette.empty() && layout.palette.size() <= (1u << layout.bitsPerPixel));
    }
    const std::vector<std::uint32_t> pixels = platform::DecodeBitmapPixels(bytes.data(), layout);
    FUZZ_CHECK(pixels.size() == static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height));
    for (std::uint32_t pixel : pixels) FUZZ_CHECK(pixel <= 0x00FFFFFFu);
    return 0;
}
