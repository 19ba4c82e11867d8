// PNG files come from character packs: the checker must refuse what it cannot vouch
// for, never read past the data, and describe what it takes consistently; and what it
// takes must be safe to hand to a decoder (the in-memory platform's, here).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "platform/bitmap_reader.h"
#include "platform/graphics.h"
#include "platform/png_reader.h"

namespace {

std::uint32_t U32BigEndian(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Random changes almost never keep a checksum right, so the walk past the first changed
// chunk would go unexplored: for an input whose last byte is odd, every chunk that fits
// gets its checksum recomputed first.
void FixChecksums(std::vector<std::uint8_t>& bytes) {
    std::size_t at = platform::kPngSignatureSize;
    while (bytes.size() >= 12 && at <= bytes.size() - 12) {
        const std::uint32_t length = U32BigEndian(bytes.data() + at);
        if (length > bytes.size() - at - 12) return;
        const std::uint32_t crc = platform::PngChunkCrc(bytes.data() + at + 4, std::size_t{4} + length);
        std::uint8_t* crcAt = bytes.data() + at + 8 + length;
        for (int i = 0; i < 4; ++i) crcAt[i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += std::size_t{12} + length;
    }
}

// The bytes as a file the structure walk reads from, one piece at a time.
bool ReadFromBytes(void* context, std::uint64_t offset, std::uint8_t* out, std::size_t count) {
    const auto& bytes = *static_cast<const std::vector<std::uint8_t>*>(context);
    if (offset > bytes.size() || count > bytes.size() - offset) return false;
    for (std::size_t i = 0; i < count; ++i) out[i] = bytes[static_cast<std::size_t>(offset) + i];
    return true;
}

// Decoding the largest pictures the cap allows takes long; small ones find the same faults.
constexpr std::int64_t kMaxDecodedPixels = 256 * 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the input's size, so the sanitizer sees any overread.
    std::vector<std::uint8_t> bytes(data, data + size);
    if (size > 0 && (data[size - 1] & 1u) != 0) FixChecksums(bytes);
    // The walk over the chunks' framing, which start-up relies on, takes whatever the full
    // check takes and describes it alike; what it takes beyond that is within the cap.
    platform::PngLayout framed;
    platform::PictureFault fault = platform::PictureFault::None;
    const bool walked = platform::ReadPngStructure(&ReadFromBytes, &bytes, bytes.size(), framed, &fault);
    FUZZ_CHECK(walked == (fault == platform::PictureFault::None));
    if (walked) FUZZ_CHECK(framed.width > 0 && framed.width <= platform::kMaxPictureSide);
    if (walked) FUZZ_CHECK(framed.height > 0 && framed.height <= platform::kMaxPictureSide);
    platform::PngLayout layout;
    if (!platform::ReadPngLayout(bytes.data(), bytes.size(), layout)) return 0;
    FUZZ_CHECK(walked);
    FUZZ_CHECK(framed.width == layout.width && framed.height == layout.height &&
               framed.hasAlpha == layout.hasAlpha && framed.colorType == layout.colorType);
    FUZZ_CHECK(platform::HasPngSignature(bytes.data(), bytes.size()));
    FUZZ_CHECK(layout.width > 0 && layout.width <= platform::kMaxPictureSide);
    FUZZ_CHECK(layout.height > 0 && layout.height <= platform::kMaxPictureSide);
    FUZZ_CHECK(layout.checkedSize >= platform::kPngSignatureSize + 25 + 12 + 12);
    FUZZ_CHECK(layout.checkedSize <= bytes.size());
    if (layout.colorType == 4 || layout.colorType == 6) FUZZ_CHECK(layout.hasAlpha);

    // The checked part alone must be accepted the same way.
    platform::PngLayout again;
    FUZZ_CHECK(platform::ReadPngLayout(bytes.data(), layout.checkedSize, again));
    FUZZ_CHECK(again.checkedSize == layout.checkedSize && again.hasAlpha == layout.hasAlpha);

    if (std::int64_t{layout.width} * layout.height > kMaxDecodedPixels) return 0;
    platform::AlphaPicture picture;
    if (!platform::DecodePngPicture(bytes.data(), bytes.size(), picture)) return 0;
    FUZZ_CHECK(picture.width == layout.width && picture.height == layout.height);
    FUZZ_CHECK(picture.pixels.size() ==
               static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    for (const std::uint32_t pixel : picture.pixels) {
        const std::uint32_t alpha = pixel >> 24;
        // Premultiplied: no channel above its alpha.
        FUZZ_CHECK(((pixel >> 16) & 0xFFu) <= alpha && ((pixel >> 8) & 0xFFu) <= alpha &&
                   (pixel & 0xFFu) <= alpha);
    }
    return 0;
}
