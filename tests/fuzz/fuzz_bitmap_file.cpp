// Bitmap files are named by a definition file anyone can edit; the in-memory
// decoder must refuse what it cannot read and never read past the data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "platform/fake/fake_graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the input's size, so the sanitizer sees any overread.
    const std::vector<std::uint8_t> bytes(data, data + size);
    fake::PixelGrid grid;
    if (!fake::DecodeBitmapFile(bytes.data(), bytes.size(), grid)) return 0;
    FUZZ_CHECK(grid.width > 0 && grid.height > 0);
    FUZZ_CHECK(grid.pixels.size() == static_cast<std::size_t>(grid.width) * static_cast<std::size_t>(grid.height));
    for (std::uint32_t pixel : grid.pixels) FUZZ_CHECK(pixel <= 0x00FFFFFFu);
    if (grid.bitsPerPixel <= 8) {
        FUZZ_CHECK(!grid.palette.empty() && grid.palette.size() <= (1u << grid.bitsPerPixel));
    }
    return 0;
}
