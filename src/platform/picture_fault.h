#pragma once
// Why a picture file is not one the program reads: what the bounded readers found, in
// words a pack's maker can act on (the texts are the application's).
#include <cstdint>

namespace platform {

enum class PictureFault : std::int32_t {
    None,
    CannotOpen,        // missing, a folder, or not readable
    FileTooLarge,      // more bytes than any picture the readers take may have
    UnknownFormat,     // neither a PNG nor a bitmap file
    BitmapHeader,      // a bitmap header of a size or kind the reader does not know
    BitmapDepth,       // bits a pixel the reader does not take
    BitmapCompressed,  // run-length or another compression
    SizeZero,          // no pixels across or down
    SizeTooLarge,      // beyond kMaxPictureSide either way
    TablesCutShort,    // the bit masks or the palette run past the file's end
    PixelsCutShort,    // the pixels run past the file's end, or start inside the headers
    PngHeader,         // a PNG header of a depth, colour type or method the reader does not take
    PngChunk,          // a chunk whose length, name or checksum does not hold together
    PngOrder,          // chunks in an order the format forbids, or one it does not define
    PngCutShort,       // no closing chunk, or no image data before it
};

}  // namespace platform
