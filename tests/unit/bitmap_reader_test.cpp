// The bitmap reader: which pictures it takes and the colours it reads from them, and
// that anything cut short, lying or too large is refused before a pixel is read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "layer/support/test_files.h"
#include "platform/bitmap_reader.h"

namespace {

using platform::BitmapForm;
using platform::BitmapLayout;
using ::testing::ElementsAreArray;

using Bytes = std::vector<std::uint8_t>;

void Put(Bytes& out, std::uint32_t value, int bytes) { layer::PutLe(out, value, bytes); }

// A picture spelled out field by field, so a test can give any header the reader meets.
struct Picture {
    std::uint32_t headerSize = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> masks;    // written inside a large header or after a plain one
    std::vector<std::uint32_t> palette;  // 0x00BBGGRR
    std::vector<Bytes> rows;             // stored order, unpadded
};

Bytes InfoPart(const Picture& p) {
    Bytes out;
    Put(out, p.headerSize, 4);
    if (p.headerSize == 12) {
        Put(out, static_cast<std::uint32_t>(p.width), 2);
        Put(out, static_cast<std::uint32_t>(p.height), 2);
        Put(out, 1, 2);
        Put(out, p.bits, 2);
    } else {
        Put(out, static_cast<std::uint32_t>(p.width), 4);
        Put(out, static_cast<std::uint32_t>(p.height), 4);
        Put(out, 1, 2);
        Put(out, p.bits, 2);
        Put(out, p.compression, 4);
        Put(out, 0, 4);
        Put(out, 2835, 4);
        Put(out, 2835, 4);
        Put(out, static_cast<std::uint32_t>(p.palette.size()), 4);
        Put(out, 0, 4);
        for (std::uint32_t mask : p.masks) Put(out, mask, 4);
        out.resize(p.headerSize > 40 ? p.headerSize : out.size(), 0);
    }
    for (std::uint32_t color : p.palette) {
        out.insert(out.end(), {static_cast<std::uint8_t>(color >> 16),
                               static_cast<std::uint8_t>(color >> 8), static_cast<std::uint8_t>(color)});
        if (p.headerSize != 12) out.push_back(0);
    }
    const std::size_t stride = (static_cast<std::size_t>(p.width) * p.bits + 31) / 32 * 4;
    for (const Bytes& row : p.rows) {
        Bytes padded = row;
        padded.resize(stride, 0);
        out.insert(out.end(), padded.begin(), padded.end());
    }
    return out;
}

std::size_t PixelStart(const Picture& p) {
    std::size_t start = p.headerSize + p.palette.size() * (p.headerSize == 12 ? 3 : 4);
    if (p.headerSize == 40) start += p.masks.size() * 4;
    return start;
}

Bytes FileOf(const Picture& p) {
    const Bytes info = InfoPart(p);
    Bytes out = {'B', 'M'};
    Put(out, static_cast<std::uint32_t>(14 + info.size()), 4);
    Put(out, 0, 4);
    Put(out, static_cast<std::uint32_t>(14 + PixelStart(p)), 4);
    out.insert(out.end(), info.begin(), info.end());
    return out;
}

bool Reads(const Bytes& bytes, BitmapForm form = BitmapForm::File) {
    BitmapLayout layout;
    return platform::ReadBitmapLayout(bytes.data(), bytes.size(), form, layout);
}

std::vector<std::uint32_t> Colors(const Bytes& bytes, BitmapForm form = BitmapForm::File) {
    BitmapLayout layout;
    if (!platform::ReadBitmapLayout(bytes.data(), bytes.size(), form, layout)) return {};
    return platform::DecodeBitmapPixels(bytes.data(), layout);
}

// 3 x 2, 8 bits, bottom row stored first: top row 0, 1, 2; bottom row 1, 2, 0.
Picture Paletted() {
    return {40, 3, 2, 8, 0, {}, {0x000000, 0xFFFFFF, 0x0000C8}, {{1, 2, 0}, {0, 1, 2}}};
}

TEST(BitmapReader, ReadsEachFormItTakesWithTheRightColours) {
    struct Case {
        const char* what;
        Picture picture;
        std::vector<std::uint32_t> expected;  // top row first
    };
    const Case cases[] = {
        {"8 bits, bottom row first", Paletted(),
         {0x000000, 0xFFFFFF, 0x0000C8, 0xFFFFFF, 0x0000C8, 0x000000}},
        {"4 bits, odd width", {40, 3, 1, 4, 0, {}, {0x112233, 0x445566}, {{0x10, 0x10}}},
         {0x445566, 0x112233, 0x445566}},
        {"1 bit", {40, 9, 1, 1, 0, {}, {0x000000, 0xFFFFFF}, {{0xA0, 0x80}}},
         {0xFFFFFF, 0, 0xFFFFFF, 0, 0, 0, 0, 0, 0xFFFFFF}},
        {"24 bits, top row first", {40, 2, -2, 24, 0, {}, {}, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 0, 0, 0}}},
         {0x010203, 0x040506, 0x070809, 0x000000}},
        {"32 bits, the fourth byte ignored", {40, 1, 1, 32, 0, {}, {}, {{0x10, 0x20, 0x30, 0xFF}}},
         {0x102030}},
        {"16 bits as 5-5-5, channels widened", {40, 2, 1, 16, 0, {}, {}, {{0x00, 0x7C, 0x10, 0x42}}},
         {0x0000FF, 0x848484}},
        {"16 bits with 5-6-5 masks after the header",
         {40, 2, 1, 16, 3, {0xF800, 0x07E0, 0x001F}, {}, {{0x00, 0xF8, 0xE0, 0x07}}},
         {0x0000FF, 0x00FF00}},
        {"32 bits with masks inside a large header",
         {108, 1, 1, 32, 3, {0x000000FF, 0x0000FF00, 0x00FF0000}, {}, {{0x11, 0x22, 0x33, 0}}},
         {0x332211}},
        {"the oldest header, three-byte palette entries",
         {12, 2, 1, 1, 0, {}, {0x0000FF, 0x00FF00}, {{0x80}}}, {0x00FF00, 0x0000FF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes file = FileOf(c.picture);
        EXPECT_THAT(Colors(file), ElementsAreArray(c.expected));
        // A resource is the same picture without the file header.
        EXPECT_THAT(Colors(InfoPart(c.picture), BitmapForm::Resource), ElementsAreArray(c.expected));
    }
}

TEST(BitmapReader, EveryCutOfAPictureIsRefusedInBothForms) {
    const Picture pictures[] = {
        Paletted(),
        {40, 2, 1, 16, 3, {0xF800, 0x07E0, 0x001F}, {}, {{0, 0, 0, 0}}},
        {124, 1, 1, 32, 3, {0xFF, 0xFF00, 0xFF0000}, {}, {{1, 2, 3, 4}}},
    };
    for (const Picture& picture : pictures) {
        const Bytes file = FileOf(picture);
        const Bytes resource = InfoPart(picture);
        ASSERT_TRUE(Reads(file));
        ASSERT_TRUE(Reads(resource, BitmapForm::Resource));
        for (std::size_t size = 0; size < file.size(); ++size) {
            SCOPED_TRACE("file cut to " + std::to_string(size));
            EXPECT_FALSE(Reads(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size))));
        }
        for (std::size_t size = 0; size < resource.size(); ++size) {
            SCOPED_TRACE("resource cut to " + std::to_string(size));
            EXPECT_FALSE(Reads(Bytes(resource.begin(), resource.begin() + static_cast<std::ptrdiff_t>(size)),
                               BitmapForm::Resource));
        }
    }
}

TEST(BitmapReader, HeadersThatLieOrAskTooMuchAreRefused) {
    struct Case {
        const char* what;
        std::size_t offset;  // into the file form of the paletted picture
        std::vector<std::uint8_t> value;
    };
    const Case cases[] = {
        {"not a bitmap file", 0, {'B', 'A'}},
        {"unknown header size", 14, {44, 0, 0, 0}},
        {"header size past the end", 14, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"zero width", 18, {0, 0, 0, 0}},
        {"negative width", 18, {0xFD, 0xFF, 0xFF, 0xFF}},
        {"one column over the cap", 18, {0x01, 0x10, 0, 0}},
        {"huge width", 18, {0x00, 0x00, 0x00, 0x40}},
        {"zero height", 22, {0, 0, 0, 0}},
        {"one row over the cap, top down", 22, {0xFF, 0xEF, 0xFF, 0xFF}},
        {"most negative height", 22, {0x00, 0x00, 0x00, 0x80}},
        {"no planes", 26, {0, 0}},
        {"two planes", 26, {2, 0}},
        {"2 bits", 28, {2, 0}},
        {"64 bits", 28, {64, 0}},
        {"run-length coded, 8 bits", 30, {1, 0, 0, 0}},
        {"run-length coded, 4 bits", 30, {2, 0, 0, 0}},
        {"embedded JPEG", 30, {4, 0, 0, 0}},
        {"masks on a paletted picture", 30, {3, 0, 0, 0}},
        {"palette larger than the depth allows", 46, {0x01, 0x01, 0, 0}},
        {"palette past the end", 46, {0xFF, 0, 0, 0}},
        {"pixels start past the end", 10, {0xFF, 0xFF, 0, 0}},
        {"pixels start inside the palette", 10, {56, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = FileOf(Paletted());
        ASSERT_LE(c.offset + c.value.size(), bytes.size());
        std::memcpy(bytes.data() + c.offset, c.value.data(), c.value.size());
        EXPECT_FALSE(Reads(bytes));
    }
}

TEST(BitmapReader, TheSizeCapIsASideOf4096) {
    Picture wide = {40, platform::kMaxPictureSide, 1, 8, 0, {}, {0x123456}, {Bytes(4096, 0)}};
    EXPECT_TRUE(Reads(FileOf(wide)));
    wide.width += 1;
    wide.rows = {Bytes(4097, 0)};
    EXPECT_FALSE(Reads(FileOf(wide)));
}

TEST(BitmapReader, AShortPaletteShowsStrayIndicesAsItsFirstColour) {
    const Picture picture = {40, 2, 1, 8, 0, {}, {0x123456, 0xFFFFFF}, {{1, 7}}};
    EXPECT_THAT(Colors(FileOf(picture)), ElementsAreArray({0xFFFFFFu, 0x123456u}));
}

}  // namespace
