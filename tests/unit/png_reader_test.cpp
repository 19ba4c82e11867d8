#include "platform/png_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/png_bytes.h"

namespace {

using png_bytes::Assemble;
using png_bytes::Chunk;
using png_bytes::End;
using png_bytes::Header;
using png_bytes::ImageData;

// Rows for a picture with this header; their content does not matter to the checker.
Chunk DataFor(std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel) {
    const std::size_t rowBytes = (std::size_t{width} * bitsPerPixel + 7) / 8;
    return ImageData(std::vector<std::uint8_t>(rowBytes * height, 0x55), rowBytes);
}

const Chunk kPalette{"PLTE", {0, 0, 0, 255, 255, 255}};
const Chunk kText{"tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'}};

std::vector<std::uint8_t> Plain() {
    return Assemble({Header(3, 2, 8, 6), DataFor(3, 2, 32), End()});
}

TEST(PngReader, DescribesWhatItAccepts) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::int32_t width;
        std::int32_t height;
        bool hasAlpha;
    };
    const Case cases[] = {
        {"rgba", Plain(), 3, 2, true},
        {"rgb", Assemble({Header(5, 4, 8, 2), DataFor(5, 4, 24), End()}), 5, 4, false},
        {"rgb with transparency",
         Assemble({Header(5, 4, 8, 2), Chunk{"tRNS", {0, 1, 0, 2, 0, 3}}, DataFor(5, 4, 24), End()}),
         5, 4, true},
        {"grey alpha 16", Assemble({Header(2, 2, 16, 4), DataFor(2, 2, 32), End()}), 2, 2, true},
        {"indexed 1 bit", Assemble({Header(9, 1, 1, 3), kPalette, DataFor(9, 1, 1), End()}), 9, 1,
         false},
        {"ancillary chunks and split data",
         Assemble({Header(4, 3, 8, 0), kText, DataFor(4, 3, 8), DataFor(4, 3, 8), kText, End()}), 4, 3,
         false},
        {"largest", Assemble({Header(4096, 4096, 1, 0), DataFor(1, 1, 1), End()}), 4096, 4096, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::PngLayout layout;
        ASSERT_TRUE(platform::ReadPngLayout(c.bytes.data(), c.bytes.size(), layout));
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.height, c.height);
        EXPECT_EQ(layout.hasAlpha, c.hasAlpha);
        EXPECT_EQ(layout.checkedSize, c.bytes.size());
    }
}

TEST(PngReader, HandsOnOnlyTheBytesUpToTheEnd) {
    std::vector<std::uint8_t> bytes = Plain();
    const std::size_t end = bytes.size();
    bytes.insert(bytes.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    platform::PngLayout layout;
    ASSERT_TRUE(platform::ReadPngLayout(bytes.data(), bytes.size(), layout));
    EXPECT_EQ(layout.checkedSize, end);
}

std::vector<std::uint8_t> WithByte(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

std::vector<std::uint8_t> CutTo(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// The plain picture with one byte of its header's fields (offset within the header's
// data) changed, checksum recomputed.
std::vector<std::uint8_t> WithHeaderByte(std::size_t field, std::uint8_t value) {
    Chunk header = Header(3, 2, 8, 6);
    header.data[field] = value;
    return Assemble({header, DataFor(3, 2, 32), End()});
}

// A chunk whose length field claims more than follows.
std::vector<std::uint8_t> LyingLength() {
    std::vector<std::uint8_t> bytes = Plain();
    const std::size_t idatLengthAt = 8 + 25;  // after the signature and the header chunk
    bytes[idatLengthAt] = 0x7F;
    return bytes;
}

TEST(PngReader, RefusesMalformedPictures) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<std::uint8_t> plain = Plain();
    const Case cases[] = {
        {"empty", {}},
        {"bad signature", WithByte(plain, 1, 'Q')},
        {"signature alone", CutTo(plain, 8)},
        {"bad checksum", WithByte(plain, 8 + 25 + 10, 0x99)},
        {"bad header checksum", WithByte(plain, 8 + 8 + 1, 0x99)},
        {"header not first", Assemble({kText, Header(3, 2, 8, 6), DataFor(3, 2, 32), End()})},
        {"two headers", Assemble({Header(3, 2, 8, 6), Header(3, 2, 8, 6), DataFor(3, 2, 32), End()})},
        {"header too short", Assemble({Chunk{"IHDR", {0, 0, 0, 3, 0, 0, 0, 2, 8, 6, 0, 0}},
                                       DataFor(3, 2, 32), End()})},
        {"too wide", Assemble({Header(4097, 1, 8, 0), DataFor(1, 1, 8), End()})},
        {"too high", Assemble({Header(1, 4097, 8, 0), DataFor(1, 1, 8), End()})},
        {"width beyond 31 bits", Assemble({Header(0x80000001u, 1, 8, 0), DataFor(1, 1, 8), End()})},
        {"zero width", Assemble({Header(0, 2, 8, 6), DataFor(1, 2, 32), End()})},
        {"zero height", Assemble({Header(3, 0, 8, 6), DataFor(3, 1, 32), End()})},
        {"truncated chunk", CutTo(plain, plain.size() - 20)},
        {"truncated checksum", CutTo(plain, plain.size() - 2)},
        {"length beyond the data", LyingLength()},
        {"no image data", Assemble({Header(3, 2, 8, 6), End()})},
        {"no end", Assemble({Header(3, 2, 8, 6), DataFor(3, 2, 32)})},
        {"end with data", Assemble({Header(3, 2, 8, 6), DataFor(3, 2, 32), Chunk{"IEND", {0}}})},
        {"rgb at 4 bits", Assemble({Header(3, 2, 4, 2), DataFor(3, 2, 12), End()})},
        {"rgba at 1 bit", Assemble({Header(3, 2, 1, 6), DataFor(3, 2, 4), End()})},
        {"indexed at 16 bits", Assemble({Header(3, 2, 16, 3), kPalette, DataFor(3, 2, 16), End()})},
        {"grey at 3 bits", Assemble({Header(3, 2, 3, 0), DataFor(3, 2, 3), End()})},
        {"colour type 5", Assemble({Header(3, 2, 8, 5), DataFor(3, 2, 8), End()})},
        {"compression method 1", WithHeaderByte(10, 1)},
        {"filter method 1", WithHeaderByte(11, 1)},
        {"interlace method 2", WithHeaderByte(12, 2)},
        {"indexed without palette", Assemble({Header(3, 2, 8, 3), DataFor(3, 2, 8), End()})},
        {"palette for grey", Assemble({Header(3, 2, 8, 0), kPalette, DataFor(3, 2, 8), End()})},
        {"palette after data",
         Assemble({Header(3, 2, 8, 2), DataFor(3, 2, 24), kPalette, End()})},
        {"palette not in threes", Assemble({Header(3, 2, 8, 3), Chunk{"PLTE", {1, 2, 3, 4}},
                                            DataFor(3, 2, 8), End()})},
        {"transparency with an alpha channel",
         Assemble({Header(3, 2, 8, 6), Chunk{"tRNS", {0, 1}}, DataFor(3, 2, 32), End()})},
        {"image data interrupted",
         Assemble({Header(3, 2, 8, 6), DataFor(3, 2, 32), kText, DataFor(3, 2, 32), End()})},
        {"unknown critical chunk",
         Assemble({Header(3, 2, 8, 6), Chunk{"ZZZZ", {}}, DataFor(3, 2, 32), End()})},
        {"chunk name not letters",
         Assemble({Header(3, 2, 8, 6), Chunk{"a1b2", {}}, DataFor(3, 2, 32), End()})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::PngLayout layout;
        EXPECT_FALSE(platform::ReadPngLayout(c.bytes.data(), c.bytes.size(), layout));
    }
}

}  // namespace
