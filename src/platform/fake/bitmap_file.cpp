// Decoding of .bmp file images for the in-memory bitmaps. Every read is checked
// against the data's size first: the bytes may come from any file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/fake/fake_graphics.h"

namespace fake {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB
// Far beyond any mascot picture; keeps a lying header from asking for gigabytes.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;
constexpr std::int32_t kMaxSide = 1 << 16;

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Has(std::size_t offset, std::size_t count) const {
        return offset <= size_ && count <= size_ - offset;
    }
    std::uint8_t U8(std::size_t offset) const { return data_[offset]; }
    std::uint16_t U16(std::size_t offset) const {
        return static_cast<std::uint16_t>(data_[offset] | (data_[offset + 1] << 8));
    }
    std::uint32_t U32(std::size_t offset) const {
        return static_cast<std::uint32_t>(data_[offset]) |
               (static_cast<std::uint32_t>(data_[offset + 1]) << 8) |
               (static_cast<std::uint32_t>(data_[offset + 2]) << 16) |
               (static_cast<std::uint32_t>(data_[offset + 3]) << 24);
    }
    std::int32_t S32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

std::uint32_t ColorFromBgr(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    return static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8) |
           (static_cast<std::uint32_t>(blue) << 16);
}

struct Layout {
    std::int32_t width = 0;
    std::int32_t height = 0;  // always positive here
    bool topDown = false;
    std::int32_t bitsPerPixel = 0;
    std::size_t paletteOffset = 0;
    std::uint32_t paletteCount = 0;
    std::size_t pixelOffset = 0;
    std::size_t stride = 0;
};

bool ReadLayout(const ByteReader& in, Layout& layout) {
    if (!in.Has(0, kFileHeaderSize + kInfoHeaderSize)) return false;
    if (in.U8(0) != 'B' || in.U8(1) != 'M') return false;
    const std::uint32_t pixelOffset = in.U32(10);
    const std::uint32_t headerSize = in.U32(14);
    if (headerSize < kInfoHeaderSize || !in.Has(kFileHeaderSize, headerSize)) return false;
    const std::int32_t width = in.S32(18);
    const std::int32_t height = in.S32(22);
    const std::uint16_t planes = in.U16(26);
    const std::uint16_t bits = in.U16(28);
    const std::uint32_t compression = in.U32(30);
    const std::uint32_t colorsUsed = in.U32(46);

    if (planes != 1 || compression != kUncompressed) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide)
        return false;
    layout.width = width;
    layout.height = std::abs(height);
    layout.topDown = height < 0;
    if (std::int64_t{layout.width} * layout.height > kMaxPixels) return false;
    layout.bitsPerPixel = bits;

    layout.paletteOffset = kFileHeaderSize + headerSize;
    if (bits <= 8) {
        const std::uint32_t full = 1u << bits;
        if (colorsUsed > full) return false;
        layout.paletteCount = colorsUsed == 0 ? full : colorsUsed;
        if (!in.Has(layout.paletteOffset, std::size_t{layout.paletteCount} * 4)) return false;
    }

    layout.stride = ((static_cast<std::size_t>(layout.width) * bits + 31) / 32) * 4;
    layout.pixelOffset = pixelOffset;
    if (layout.pixelOffset < layout.paletteOffset + std::size_t{layout.paletteCount} * 4)
        return false;
    return in.Has(layout.pixelOffset, layout.stride * static_cast<std::size_t>(layout.height));
}

std::uint32_t PixelAt(const ByteReader& in, const Layout& layout, std::size_t row,
                      std::int32_t x, const PixelGrid& grid) {
    const std::size_t offset = layout.pixelOffset + row * layout.stride;
    const std::size_t column = static_cast<std::size_t>(x);
    switch (layout.bitsPerPixel) {
    case 24: {
        const std::size_t at = offset + column * 3;
        return ColorFromBgr(in.U8(at), in.U8(at + 1), in.U8(at + 2));
    }
    case 32: {
        const std::size_t at = offset + column * 4;
        return ColorFromBgr(in.U8(at), in.U8(at + 1), in.U8(at + 2));
    }
    default: {
        const std::size_t bits = static_cast<std::size_t>(layout.bitsPerPixel);
        const std::size_t bitIndex = column * bits;
        const std::uint8_t byte = in.U8(offset + bitIndex / 8);
        const std::size_t shift = 8 - bits - (bitIndex % 8);
        const std::uint32_t index = (byte >> shift) & ((1u << bits) - 1);
        // An index past a short palette shows as the first colour.
        return index < grid.palette.size() ? grid.palette[index] : grid.palette[0];
    }
    }
}

}  // namespace

bool DecodeBitmapFile(const std::uint8_t* data, std::size_t size, PixelGrid& grid) {
    if (data == nullptr) return false;
    const ByteReader in(data, size);
    Layout layout;
    if (!ReadLayout(in, layout)) return false;

    PixelGrid decoded;
    decoded.width = layout.width;
    decoded.height = layout.height;
    decoded.bitsPerPixel = layout.bitsPerPixel;
    for (std::uint32_t i = 0; i < layout.paletteCount; ++i) {
        const std::size_t at = layout.paletteOffset + std::size_t{i} * 4;
        decoded.palette.push_back(ColorFromBgr(in.U8(at), in.U8(at + 1), in.U8(at + 2)));
    }
    decoded.pixels.reserve(static_cast<std::size_t>(layout.width) *
                           static_cast<std::size_t>(layout.height));
    for (std::int32_t y = 0; y < layout.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(layout.topDown ? y : layout.height - 1 - y);
        for (std::int32_t x = 0; x < layout.width; ++x) {
            decoded.pixels.push_back(PixelAt(in, layout, row, x, decoded));
        }
    }
    grid = std::move(decoded);
    return true;
}

}  // namespace fake
