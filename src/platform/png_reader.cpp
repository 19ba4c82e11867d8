// Checking PNG files; see png_reader.h.
#include "platform/png_reader.h"

#include <array>

#include "platform/bitmap_reader.h"
#include "platform/pack_rules.h"

namespace platform {
namespace {

constexpr std::uint8_t kSignature[kPngSignatureSize] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFFu;  // the format's own limit
constexpr std::uint32_t kHeaderLength = 13;
constexpr std::uint32_t kMaxPaletteEntries = pack_rules::kPngMaxPaletteEntries;

constexpr std::uint8_t kGrey = 0;
constexpr std::uint8_t kTrueColour = 2;
constexpr std::uint8_t kIndexed = 3;
constexpr std::uint8_t kGreyAlpha = 4;
constexpr std::uint8_t kTrueColourAlpha = 6;

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

std::uint32_t U32BigEndian(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

struct Chunk {
    std::uint32_t type = 0;
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
};

constexpr std::uint32_t ChunkType(const char (&name)[5]) {
    return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[3]));
}
constexpr std::uint32_t kIhdr = ChunkType("IHDR");
constexpr std::uint32_t kPlte = ChunkType("PLTE");
constexpr std::uint32_t kIdat = ChunkType("IDAT");
constexpr std::uint32_t kIend = ChunkType("IEND");
constexpr std::uint32_t kTrns = ChunkType("tRNS");

bool IsLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool ValidTypeName(std::uint32_t type) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (!IsLetter(static_cast<std::uint8_t>(type >> shift))) return false;
    }
    return true;
}

// A chunk the decoder would have to understand: its name starts with a capital.
bool IsCritical(std::uint32_t type) { return (type & 0x20000000u) == 0; }

// The chunk at offset, its length, name and checksum proven; offset steps past it.
bool NextChunk(const std::uint8_t* data, std::size_t size, std::size_t& offset, Chunk& chunk) {
    if (size - offset < 12) return false;
    const std::uint32_t length = U32BigEndian(data + offset);
    if (length > kMaxChunkLength || length > size - offset - 12) return false;
    const std::uint8_t* typeAt = data + offset + 4;
    const std::uint32_t type = U32BigEndian(typeAt);
    if (!ValidTypeName(type)) return false;
    if (PngChunkCrc(typeAt, std::size_t{4} + length) != U32BigEndian(typeAt + 4 + length)) return false;
    chunk = Chunk{type, typeAt + 4, length};
    offset += std::size_t{12} + length;
    return true;
}

bool ValidDepth(std::uint8_t colorType, std::uint8_t depth) {
    switch (colorType) {
    case kGrey: return pack_rules::Holds(pack_rules::kPngGreyDepths, depth);
    case kIndexed: return pack_rules::Holds(pack_rules::kPngIndexedDepths, depth);
    case kTrueColour:
    case kGreyAlpha:
    case kTrueColourAlpha: return pack_rules::Holds(pack_rules::kPngColourDepths, depth);
    default: return false;
    }
}

bool ReadHeader(const Chunk& chunk, PngLayout& layout) {
    if (chunk.type != kIhdr || chunk.length != kHeaderLength) return false;
    const std::uint32_t width = U32BigEndian(chunk.data);
    const std::uint32_t height = U32BigEndian(chunk.data + 4);
    if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(kMaxPictureSide) ||
        height > static_cast<std::uint32_t>(kMaxPictureSide)) {
        return false;
    }
    const std::uint8_t depth = chunk.data[8];
    const std::uint8_t colorType = chunk.data[9];
    const std::uint8_t compression = chunk.data[10];
    const std::uint8_t filter = chunk.data[11];
    const std::uint8_t interlace = chunk.data[12];
    if (!ValidDepth(colorType, depth) || compression != 0 || filter != 0 || interlace > 1) return false;
    layout.width = static_cast<std::int32_t>(width);
    layout.height = static_cast<std::int32_t>(height);
    layout.bitDepth = depth;
    layout.colorType = colorType;
    layout.interlaced = interlace == 1;
    layout.hasAlpha = colorType == kGreyAlpha || colorType == kTrueColourAlpha;
    return true;
}

// Where the walk stands, for the order rules between the chunks.
struct WalkState {
    bool palette = false;
    bool transparency = false;
    bool dataStarted = false;
    bool dataEnded = false;
};

bool AcceptChunk(const Chunk& chunk, std::uint32_t previousType, const PngLayout& layout,
                 WalkState& walk) {
    if (chunk.type == kIdat) {
        // One run of image data: once another chunk follows it, no more may come.
        if (walk.dataEnded) return false;
        if (layout.colorType == kIndexed && !walk.palette) return false;
        walk.dataStarted = true;
        return true;
    }
    if (walk.dataStarted && previousType == kIdat) walk.dataEnded = true;
    if (chunk.type == kIhdr) return false;
    if (chunk.type == kPlte) {
        if (walk.palette || walk.dataStarted || layout.colorType == kGrey ||
            layout.colorType == kGreyAlpha || chunk.length == 0 || chunk.length % 3 != 0 ||
            chunk.length / 3 > kMaxPaletteEntries) {
            return false;
        }
        walk.palette = true;
        return true;
    }
    if (chunk.type == kTrns) {
        if (walk.transparency || walk.dataStarted || layout.colorType == kGreyAlpha ||
            layout.colorType == kTrueColourAlpha) {
            return false;
        }
        walk.transparency = true;
        return true;
    }
    // A critical chunk the format does not define cannot be skipped by a decoder.
    return !IsCritical(chunk.type);
}

bool Refuse(PictureFault* fault, PictureFault found) {
    if (fault != nullptr) *fault = found;
    return false;
}

}  // namespace

std::uint32_t PngChunkCrc(const std::uint8_t* data, std::size_t size) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = kCrcTable[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool HasPngSignature(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < kPngSignatureSize) return false;
    for (std::size_t i = 0; i < kPngSignatureSize; ++i) {
        if (data[i] != kSignature[i]) return false;
    }
    return true;
}

bool ReadPngLayout(const std::uint8_t* data, std::size_t size, PngLayout& layout) {
    if (!HasPngSignature(data, size)) return false;
    std::size_t offset = kPngSignatureSize;
    Chunk chunk;
    PngLayout read;
    if (!NextChunk(data, size, offset, chunk) || !ReadHeader(chunk, read)) return false;

    WalkState walk;
    std::uint32_t previousType = kIhdr;
    while (NextChunk(data, size, offset, chunk)) {
        if (chunk.type == kIend) {
            if (chunk.length != 0 || !walk.dataStarted) return false;
            read.hasAlpha = read.hasAlpha || walk.transparency;
            read.checkedSize = offset;
            layout = read;
            return true;
        }
        if (!AcceptChunk(chunk, previousType, read, walk)) return false;
        previousType = chunk.type;
    }
    return false;  // cut short, or a chunk that does not hold together
}

bool ReadPngStructure(ReadBytesAt read, void* context, std::uint64_t fileSize, PngLayout& layout,
                      PictureFault* fault) {
    std::uint8_t signature[kPngSignatureSize] = {};
    if (fileSize < kPngSignatureSize || !read(context, 0, signature, sizeof signature) ||
        !HasPngSignature(signature, sizeof signature)) {
        return Refuse(fault, PictureFault::UnknownFormat);
    }
    // The header chunk whole: its length, name, the 13 bytes and their checksum.
    std::uint8_t header[8 + kHeaderLength + 4] = {};
    if (fileSize - kPngSignatureSize < sizeof header ||
        !read(context, kPngSignatureSize, header, sizeof header)) {
        return Refuse(fault, PictureFault::PngCutShort);
    }
    if (U32BigEndian(header) != kHeaderLength || U32BigEndian(header + 4) != kIhdr ||
        PngChunkCrc(header + 4, 4 + kHeaderLength) != U32BigEndian(header + 8 + kHeaderLength)) {
        return Refuse(fault, PictureFault::PngChunk);
    }
    PngLayout found;
    const Chunk headerChunk{kIhdr, header + 8, kHeaderLength};
    if (!ReadHeader(headerChunk, found)) {
        const std::uint32_t width = U32BigEndian(header + 8);
        const std::uint32_t height = U32BigEndian(header + 12);
        if (width == 0 || height == 0) return Refuse(fault, PictureFault::SizeZero);
        if (width > static_cast<std::uint32_t>(kMaxPictureSide) ||
            height > static_cast<std::uint32_t>(kMaxPictureSide)) {
            return Refuse(fault, PictureFault::SizeTooLarge);
        }
        return Refuse(fault, PictureFault::PngHeader);
    }

    WalkState walk;
    std::uint32_t previousType = kIhdr;
    std::uint64_t offset = kPngSignatureSize + sizeof header;
    for (;;) {
        std::uint8_t frame[8] = {};
        if (fileSize - offset < 12 || !read(context, offset, frame, sizeof frame)) {
            return Refuse(fault, PictureFault::PngCutShort);
        }
        const std::uint32_t length = U32BigEndian(frame);
        const std::uint32_t type = U32BigEndian(frame + 4);
        if (length > kMaxChunkLength || length > fileSize - offset - 12 || !ValidTypeName(type)) {
            return Refuse(fault, PictureFault::PngChunk);
        }
        const Chunk chunk{type, nullptr, length};
        if (type == kIend) {
            if (length != 0) return Refuse(fault, PictureFault::PngChunk);
            if (!walk.dataStarted) return Refuse(fault, PictureFault::PngCutShort);
            found.hasAlpha = found.hasAlpha || walk.transparency;
            layout = found;
            if (fault != nullptr) *fault = PictureFault::None;
            return true;
        }
        // The order rules look at names and lengths only.
        if (!AcceptChunk(chunk, previousType, found, walk)) return Refuse(fault, PictureFault::PngOrder);
        previousType = type;
        offset += std::uint64_t{12} + length;
    }
}

}  // namespace platform
