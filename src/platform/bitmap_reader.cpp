// Checking and reading device-independent bitmaps; see bitmap_reader.h.
#include "platform/bitmap_reader.h"

#include <cstdlib>
#include <utility>

namespace platform {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB
constexpr std::uint32_t kBitFields = 3;     // BI_BITFIELDS

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Has(std::uint64_t offset, std::uint64_t count) const {
        return offset <= size_ && count <= size_ - offset;
    }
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
    std::uint32_t Bgr(std::size_t offset) const {
        return static_cast<std::uint32_t>(data_[offset + 2]) |
               (static_cast<std::uint32_t>(data_[offset + 1]) << 8) |
               (static_cast<std::uint32_t>(data_[offset]) << 16);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

bool KnownHeaderSize(std::uint32_t size) { return pack_rules::Holds(pack_rules::kBitmapHeaderSizes, size); }

bool KnownDepth(std::uint32_t bits) { return pack_rules::Holds(pack_rules::kBitmapDepths, bits); }

// The fields of either header kind, before they are judged.
struct HeaderFields {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = kUncompressed;
    std::uint32_t colorsUsed = 0;
    std::uint32_t paletteEntrySize = 4;
};

HeaderFields ReadHeaderFields(const ByteReader& in, std::size_t at, std::uint32_t headerSize) {
    HeaderFields fields;
    if (headerSize == kCoreHeaderSize) {
        fields.width = in.U16(at + 4);
        fields.height = in.U16(at + 6);
        fields.planes = in.U16(at + 8);
        fields.bits = in.U16(at + 10);
        fields.paletteEntrySize = 3;
        return fields;
    }
    fields.width = in.S32(at + 4);
    fields.height = in.S32(at + 8);
    fields.planes = in.U16(at + 12);
    fields.bits = in.U16(at + 14);
    fields.compression = in.U32(at + 16);
    fields.colorsUsed = in.U32(at + 32);
    return fields;
}

bool ReadMasks(const ByteReader& in, std::size_t maskAt, BitmapLayout& layout) {
    if (!in.Has(maskAt, 12)) return false;
    for (std::size_t i = 0; i < 3; ++i) layout.masks[i] = in.U32(maskAt + 4 * i);
    return true;
}

void DefaultMasks(BitmapLayout& layout) {
    if (layout.bitsPerPixel == 16) {
        layout.masks[0] = 0x7C00;
        layout.masks[1] = 0x03E0;
        layout.masks[2] = 0x001F;
    } else {
        layout.masks[0] = 0x00FF0000;
        layout.masks[1] = 0x0000FF00;
        layout.masks[2] = 0x000000FF;
    }
}

// One channel of a masked pixel, widened to eight bits by repeating its bits, as the
// system widens five-bit channels (16 becomes 132).
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) return 0;
    std::uint32_t shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const std::uint32_t top = mask >> shift;
    std::uint32_t width = 0;
    while (width < 32 && (top >> width) != 0) ++width;
    const std::uint32_t value = (pixel & mask) >> shift;
    if (width >= 8) return value >> (width - 8);
    std::uint32_t widened = 0;
    std::uint32_t filled = 0;
    while (filled < 8) {
        widened = (widened << width) | value;
        filled += width;
    }
    return widened >> (filled - 8);
}

bool Refuse(PictureFault* fault, PictureFault found) {
    if (fault != nullptr) *fault = found;
    return false;
}

// The checks of both forms of reading: the headers must lie within the head's bytes,
// the pixels within the whole of wholeSize.
bool ReadLayout(const std::uint8_t* data, std::size_t size, std::uint64_t wholeSize,
                BitmapForm form, BitmapLayout& layout, PictureFault* fault) {
    if (data == nullptr) return Refuse(fault, PictureFault::UnknownFormat);
    const ByteReader in(data, size);
    const std::size_t at = form == BitmapForm::File ? kFileHeaderSize : 0;
    if (form == BitmapForm::File &&
        (!in.Has(0, kFileHeaderSize) || data[0] != 'B' || data[1] != 'M')) {
        return Refuse(fault, PictureFault::UnknownFormat);
    }
    if (!in.Has(at, 4)) return Refuse(fault, PictureFault::BitmapHeader);
    const std::uint32_t headerSize = in.U32(at);
    if (!KnownHeaderSize(headerSize) || !in.Has(at, headerSize)) {
        return Refuse(fault, PictureFault::BitmapHeader);
    }

    const HeaderFields fields = ReadHeaderFields(in, at, headerSize);
    if (fields.planes != 1) return Refuse(fault, PictureFault::BitmapHeader);
    if (!KnownDepth(fields.bits)) return Refuse(fault, PictureFault::BitmapDepth);
    if (fields.width <= 0 || fields.height == 0) return Refuse(fault, PictureFault::SizeZero);
    if (fields.width > kMaxPictureSide || std::llabs(fields.height) > kMaxPictureSide) {
        return Refuse(fault, PictureFault::SizeTooLarge);
    }
    const bool bitFields = fields.compression == kBitFields;
    if (fields.compression != kUncompressed &&
        !(bitFields && pack_rules::Holds(pack_rules::kBitFieldsDepths, fields.bits))) {
        return Refuse(fault, PictureFault::BitmapCompressed);
    }

    BitmapLayout read;
    read.width = static_cast<std::int32_t>(fields.width);
    read.height = static_cast<std::int32_t>(std::llabs(fields.height));
    read.topDown = fields.height < 0;
    read.bitsPerPixel = static_cast<std::uint16_t>(fields.bits);
    read.bitFields = bitFields;

    // Masks sit inside the larger headers, or right after the plain info header.
    std::uint64_t tableAt = at + std::uint64_t{headerSize};
    if (bitFields) {
        if (!ReadMasks(in, headerSize == kInfoHeaderSize ? tableAt : at + kInfoHeaderSize, read))
            return Refuse(fault, PictureFault::TablesCutShort);
        if (headerSize == kInfoHeaderSize) tableAt += 12;
    } else if (fields.bits == 16 || fields.bits == 32) {
        DefaultMasks(read);
    }

    std::uint64_t colors = fields.colorsUsed;
    if (fields.bits <= 8) {
        const std::uint64_t full = std::uint64_t{1} << fields.bits;
        if (colors > full) return Refuse(fault, PictureFault::BitmapHeader);
        if (colors == 0) colors = full;
    } else if (colors > 256) {
        return Refuse(fault, PictureFault::BitmapHeader);
    }
    const std::uint64_t tableEnd = tableAt + colors * fields.paletteEntrySize;
    if (!in.Has(tableAt, tableEnd - tableAt)) return Refuse(fault, PictureFault::TablesCutShort);
    if (fields.bits <= 8) {
        read.palette.reserve(static_cast<std::size_t>(colors));
        for (std::uint64_t i = 0; i < colors; ++i) {
            read.palette.push_back(in.Bgr(static_cast<std::size_t>(tableAt + i * fields.paletteEntrySize)));
        }
    }

    const std::uint64_t pixelOffset = form == BitmapForm::File ? in.U32(10) : tableEnd;
    // pixels inside the headers
    if (pixelOffset < tableEnd) return Refuse(fault, PictureFault::PixelsCutShort);
    const std::uint64_t stride = (std::uint64_t{static_cast<std::uint32_t>(read.width)} * fields.bits + 31) / 32 * 4;
    const std::uint64_t pixelBytes = stride * static_cast<std::uint64_t>(read.height);
    if (pixelOffset > wholeSize || pixelBytes > wholeSize - pixelOffset) {
        return Refuse(fault, PictureFault::PixelsCutShort);
    }
    read.pixelOffset = static_cast<std::size_t>(pixelOffset);
    read.stride = static_cast<std::size_t>(stride);
    layout = std::move(read);
    if (fault != nullptr) *fault = PictureFault::None;
    return true;
}

}  // namespace

bool ReadBitmapLayout(const std::uint8_t* data, std::size_t size, BitmapForm form,
                      BitmapLayout& layout) {
    return ReadLayout(data, size, size, form, layout, nullptr);
}

bool ReadBitmapHeaders(const std::uint8_t* head, std::size_t headSize, std::uint64_t fileSize,
                       BitmapForm form, BitmapLayout& layout, PictureFault* fault) {
    if (headSize > fileSize) return Refuse(fault, PictureFault::UnknownFormat);
    return ReadLayout(head, headSize, fileSize, form, layout, fault);
}

std::uint32_t BitmapPixel(const std::uint8_t* data, const BitmapLayout& layout, std::int32_t x,
                          std::int32_t y) {
    const ByteReader in(data, layout.pixelOffset + layout.stride * static_cast<std::size_t>(layout.height));
    const std::size_t row = static_cast<std::size_t>(layout.topDown ? y : layout.height - 1 - y);
    const std::size_t rowAt = layout.pixelOffset + row * layout.stride;
    const std::size_t column = static_cast<std::size_t>(x);
    switch (layout.bitsPerPixel) {
    case 24:
        return in.Bgr(rowAt + column * 3);
    case 16:
    case 32: {
        const std::uint32_t pixel =
            layout.bitsPerPixel == 16 ? in.U16(rowAt + column * 2) : in.U32(rowAt + column * 4);
        return Channel(pixel, layout.masks[0]) | (Channel(pixel, layout.masks[1]) << 8) |
               (Channel(pixel, layout.masks[2]) << 16);
    }
    default: {
        const std::size_t bits = layout.bitsPerPixel;
        const std::size_t bitIndex = column * bits;
        const std::uint8_t byte = data[rowAt + bitIndex / 8];
        const std::size_t shift = 8 - bits - (bitIndex % 8);
        const std::uint32_t index = (byte >> shift) & ((1u << bits) - 1);
        return index < layout.palette.size() ? layout.palette[index] : layout.palette[0];
    }
    }
}

std::vector<std::uint32_t> DecodeBitmapPixels(const std::uint8_t* data, const BitmapLayout& layout) {
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height));
    for (std::int32_t y = 0; y < layout.height; ++y) {
        for (std::int32_t x = 0; x < layout.width; ++x) pixels.push_back(BitmapPixel(data, layout, x, y));
    }
    return pixels;
}

}  // namespace platform
