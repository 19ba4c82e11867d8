#pragma once
// The one checker of PNG files named by a character's ImageFile. The bytes come from
// character packs, which may be anything: the chunk structure, every length and every
// checksum is proven against what is really there, and a picture beyond the size cap
// is refused, before any decoder is handed the bytes. Pure code: no system calls.
#include <cstddef>
#include <cstdint>

#include "platform/picture_fault.h"

namespace platform {

inline constexpr std::size_t kPngSignatureSize = 8;

// What a checked PNG says about itself.
struct PngLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t bitDepth = 0;
    std::uint8_t colorType = 0;
    bool interlaced = false;
    // Colour type 4 or 6 (an alpha channel), or a transparency chunk.
    bool hasAlpha = false;
    // The bytes up to the end of the closing chunk: all a decoder is handed.
    std::size_t checkedSize = 0;
};

// The eight bytes every PNG starts with; this, not a file's name, marks a PNG.
bool HasPngSignature(const std::uint8_t* data, std::size_t size);

// Checks the signature, the chunk walk (each length inside the data, each checksum
// right, the header first, the palette where its colour type needs it, the image data
// in one run, the closing chunk last), the header's values (size 1 to kMaxPictureSide
// each way, a valid depth for its colour type, the one compression and filter method)
// and describes the picture; false for anything else.
bool ReadPngLayout(const std::uint8_t* data, std::size_t size, PngLayout& layout);

// Reads count bytes at offset of a file into out; false when they cannot be read.
using ReadBytesAt = bool (*)(void* context, std::uint64_t offset, std::uint8_t* out, std::size_t count);

// The same rules as ReadPngLayout over the chunks' framing alone, read through read from a
// file of fileSize bytes: the signature, the header chunk whole with its checksum, then
// each chunk's length and name, stepping over its data, up to the closing chunk. So the
// cost grows with the number of chunks, never with the pixels; the checksums of the
// other chunks and the image data are proven when the picture is read whole to be shown.
// Fills layout but its checkedSize; the fault, when given, says what was found wrong.
bool ReadPngStructure(ReadBytesAt read, void* context, std::uint64_t fileSize, PngLayout& layout,
                      PictureFault* fault = nullptr);

// The checksum PNG chunks carry (CRC-32 of ISO 3309), for building and checking them.
std::uint32_t PngChunkCrc(const std::uint8_t* data, std::size_t size);

}  // namespace platform
