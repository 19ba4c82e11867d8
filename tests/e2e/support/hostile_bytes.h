// The bytes of hostile character packs, made from good ones by small pure functions:
// bitmap files and their header fields, a resource entry of a module found in the file
// and patched in place, and seeded random mutation of any of them.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cwctype>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace hostile {

using Bytes = std::vector<std::uint8_t>;

// --- Plain byte work ------------------------------------------------------------------

inline Bytes FromText(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline Bytes Joined(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The first `size` bytes; a longer size leaves the bytes as they are.
inline Bytes Cut(Bytes bytes, std::size_t size) {
    if (size < bytes.size()) bytes.resize(size);
    return bytes;
}

// A little-endian field of a record inside the bytes.
struct Field {
    std::size_t at;
    std::size_t width;
};

// Writes the low bytes of the value; the part of the field past the end is dropped,
// as a field cut by a truncation would be.
inline Bytes With(Bytes bytes, Field field, std::uint64_t value) {
    for (std::size_t i = 0; i < field.width && field.at + i < bytes.size(); ++i) {
        bytes[field.at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return bytes;
}

inline std::optional<std::uint32_t> Read(const Bytes& bytes, Field field) {
    if (field.width > sizeof(std::uint32_t) || field.at > bytes.size() ||
        bytes.size() - field.at < field.width) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < field.width; ++i) {
        value |= static_cast<std::uint32_t>(bytes[field.at + i]) << (8 * i);
    }
    return value;
}

// --- Bitmap files -----------------------------------------------------------------------

constexpr std::size_t kFileHeaderSize = sizeof(BITMAPFILEHEADER);
constexpr std::size_t kInfoHeaderSize = sizeof(BITMAPINFOHEADER);
constexpr std::size_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;

// The fields of the info header as they lie in a bitmap resource, which starts there.
namespace info {
constexpr Field kSize{offsetof(BITMAPINFOHEADER, biSize), sizeof(BITMAPINFOHEADER::biSize)};
constexpr Field kWidth{offsetof(BITMAPINFOHEADER, biWidth), sizeof(BITMAPINFOHEADER::biWidth)};
constexpr Field kHeight{offsetof(BITMAPINFOHEADER, biHeight), sizeof(BITMAPINFOHEADER::biHeight)};
constexpr Field kPlanes{offsetof(BITMAPINFOHEADER, biPlanes), sizeof(BITMAPINFOHEADER::biPlanes)};
constexpr Field kBitCount{offsetof(BITMAPINFOHEADER, biBitCount),
                          sizeof(BITMAPINFOHEADER::biBitCount)};
constexpr Field kCompression{offsetof(BITMAPINFOHEADER, biCompression),
                             sizeof(BITMAPINFOHEADER::biCompression)};
constexpr Field kSizeImage{offsetof(BITMAPINFOHEADER, biSizeImage),
                           sizeof(BITMAPINFOHEADER::biSizeImage)};
constexpr Field kClrUsed{offsetof(BITMAPINFOHEADER, biClrUsed), sizeof(BITMAPINFOHEADER::biClrUsed)};
constexpr Field kClrImportant{offsetof(BITMAPINFOHEADER, biClrImportant),
                              sizeof(BITMAPINFOHEADER::biClrImportant)};
constexpr Field kAll[] = {kSize,     kWidth,     kHeight,  kPlanes,      kBitCount,
                          kCompression, kSizeImage, kClrUsed, kClrImportant};
}  // namespace info

// The same fields in a bitmap file, behind its file header, and the file header's own.
namespace file {
constexpr Field InInfo(Field field) { return {kFileHeaderSize + field.at, field.width}; }
constexpr Field kType{offsetof(BITMAPFILEHEADER, bfType), sizeof(BITMAPFILEHEADER::bfType)};
constexpr Field kFileSize{offsetof(BITMAPFILEHEADER, bfSize), sizeof(BITMAPFILEHEADER::bfSize)};
constexpr Field kOffBits{offsetof(BITMAPFILEHEADER, bfOffBits), sizeof(BITMAPFILEHEADER::bfOffBits)};
constexpr Field kInfoSize = InInfo(info::kSize);
constexpr Field kWidth = InInfo(info::kWidth);
constexpr Field kHeight = InInfo(info::kHeight);
constexpr Field kPlanes = InInfo(info::kPlanes);
constexpr Field kBitCount = InInfo(info::kBitCount);
constexpr Field kCompression = InInfo(info::kCompression);
constexpr Field kSizeImage = InInfo(info::kSizeImage);
constexpr Field kClrUsed = InInfo(info::kClrUsed);
constexpr Field kAll[] = {kType,    kFileSize, kOffBits,     kInfoSize,  kWidth,
                          kHeight,  kPlanes,   kBitCount,    kCompression, kSizeImage,
                          kClrUsed};
}  // namespace file

// The good picture of every pack: a navy block on magenta, the colour the packs name
// as transparent, so its outline is exactly the block.
constexpr std::int32_t kPictureSide = 40;
constexpr RECT kFigure = {8, 6, 30, 36};
constexpr std::uint8_t kBackgroundIndex = 0;
constexpr std::uint8_t kFigureIndex = 1;
constexpr RGBQUAD kMagenta = {255, 0, 255, 0};  // blue, green, red
constexpr RGBQUAD kNavy = {128, 0, 0, 0};

inline std::uint8_t PaletteIndexAt(std::int32_t x, std::int32_t top) {
    const bool inside = x >= kFigure.left && x < kFigure.right && top >= kFigure.top &&
                        top < kFigure.bottom;
    return inside ? kFigureIndex : kBackgroundIndex;
}

inline std::size_t RowStride(std::int32_t width, std::uint16_t bits) {
    return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
}

// Both headers for a picture whose palette and pixel data follow at once.
inline Bytes Headers(std::int32_t width, std::int32_t height, std::uint16_t bits,
                     std::uint32_t compression, std::uint32_t colors, std::size_t dataSize) {
    BITMAPFILEHEADER fileHeader = {};
    BITMAPINFOHEADER infoHeader = {};
    const std::size_t offBits = kHeadersSize + colors * sizeof(RGBQUAD);
    fileHeader.bfType = 0x4D42;  // "BM"
    fileHeader.bfSize = static_cast<DWORD>(offBits + dataSize);
    fileHeader.bfOffBits = static_cast<DWORD>(offBits);
    infoHeader.biSize = sizeof infoHeader;
    infoHeader.biWidth = width;
    infoHeader.biHeight = height;
    infoHeader.biPlanes = 1;
    infoHeader.biBitCount = bits;
    infoHeader.biCompression = compression;
    infoHeader.biSizeImage = static_cast<DWORD>(dataSize);
    infoHeader.biClrUsed = colors;
    const auto* f = reinterpret_cast<const std::uint8_t*>(&fileHeader);
    const auto* i = reinterpret_cast<const std::uint8_t*>(&infoHeader);
    Bytes bytes(f, f + sizeof fileHeader);
    bytes.insert(bytes.end(), i, i + sizeof infoHeader);
    return bytes;
}

// 256 entries: the two colours of the picture, then greys nobody uses.
inline Bytes FullPalette() {
    Bytes palette;
    for (int entry = 0; entry < 256; ++entry) {
        RGBQUAD color = {static_cast<BYTE>(entry), static_cast<BYTE>(entry),
                         static_cast<BYTE>(entry), 0};
        if (entry == kBackgroundIndex) color = kMagenta;
        if (entry == kFigureIndex) color = kNavy;
        const auto* c = reinterpret_cast<const std::uint8_t*>(&color);
        palette.insert(palette.end(), c, c + sizeof color);
    }
    return palette;
}

// The rows bottom-up, as a bitmap stores them, 8 or 24 bits a pixel.
inline Bytes PixelRows(std::uint16_t bits) {
    const std::size_t stride = RowStride(kPictureSide, bits);
    Bytes rows(stride * kPictureSide, 0);
    for (std::int32_t row = 0; row < kPictureSide; ++row) {
        const std::int32_t top = kPictureSide - 1 - row;
        std::uint8_t* out = rows.data() + stride * static_cast<std::size_t>(row);
        for (std::int32_t x = 0; x < kPictureSide; ++x) {
            const std::uint8_t index = PaletteIndexAt(x, top);
            if (bits == 8) {
                out[x] = index;
                continue;
            }
            const RGBQUAD color = index == kFigureIndex ? kNavy : kMagenta;
            out[3 * x] = color.rgbBlue;
            out[3 * x + 1] = color.rgbGreen;
            out[3 * x + 2] = color.rgbRed;
        }
    }
    return rows;
}

// The good picture as a file: 24 bits without a palette, or 8 bits with a full one.
inline Bytes GoodBitmap(std::uint16_t bits) {
    const Bytes rows = PixelRows(bits);
    const std::uint32_t colors = bits == 8 ? 256 : 0;
    Bytes bytes = Headers(kPictureSide, kPictureSide, bits, BI_RGB, colors, rows.size());
    if (colors != 0) bytes = Joined(bytes, FullPalette());
    return Joined(bytes, rows);
}

// The 8-bit picture run-length coded: each row as runs, then end of line; then end of
// the picture. `tail` replaces that end, so hostile codes can follow the good rows.
inline Bytes Rle8Bitmap(const Bytes& tail = {0, 1}) {
    Bytes data;
    for (std::int32_t row = 0; row < kPictureSide; ++row) {
        const std::int32_t top = kPictureSide - 1 - row;
        for (std::int32_t x = 0; x < kPictureSide;) {
            const std::uint8_t index = PaletteIndexAt(x, top);
            std::int32_t run = 1;
            while (x + run < kPictureSide && PaletteIndexAt(x + run, top) == index) ++run;
            data.push_back(static_cast<std::uint8_t>(run));
            data.push_back(index);
            x += run;
        }
        data.push_back(0);
        data.push_back(0);
    }
    if (!data.empty()) data.resize(data.size() - 2);  // the last row ends with the tail
    data = Joined(data, tail);
    Bytes bytes = Headers(kPictureSide, kPictureSide, 8, BI_RLE8, 256, data.size());
    return Joined(Joined(bytes, FullPalette()), data);
}

// --- Resources inside a module file ---------------------------------------------------

// Where one resource's data entry and data lie in a module file.
struct ResourceSpot {
    std::size_t entry = 0;  // the IMAGE_RESOURCE_DATA_ENTRY
    std::size_t data = 0;
    std::uint32_t size = 0;

    Field SizeField() const {
        return {entry + offsetof(IMAGE_RESOURCE_DATA_ENTRY, Size),
                sizeof(IMAGE_RESOURCE_DATA_ENTRY::Size)};
    }
};

// A resource by number (name empty) or by name.
struct ResourceKey {
    std::uint16_t id = 0;
    std::wstring name;
};

namespace pe {

inline std::optional<std::size_t> OffsetOfRva(const Bytes& module, std::size_t sections,
                                              std::uint32_t count, std::uint32_t rva) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t header = sections + i * sizeof(IMAGE_SECTION_HEADER);
        const auto field = [&](std::size_t offset) {
            return Read(module, {header + offset, sizeof(DWORD)});
        };
        const auto address = field(offsetof(IMAGE_SECTION_HEADER, VirtualAddress));
        const auto raw = field(offsetof(IMAGE_SECTION_HEADER, PointerToRawData));
        const auto rawSize = field(offsetof(IMAGE_SECTION_HEADER, SizeOfRawData));
        if (!address || !raw || !rawSize) return std::nullopt;
        if (rva >= *address && rva - *address < *rawSize) return *raw + (rva - *address);
    }
    return std::nullopt;
}

inline bool NameMatches(const Bytes& module, std::size_t at, const std::wstring& name) {
    const auto length = Read(module, {at, sizeof(WORD)});
    if (!length || *length != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto unit = Read(module, {at + sizeof(WORD) + i * sizeof(WCHAR), sizeof(WCHAR)});
        if (!unit || std::towupper(static_cast<wint_t>(*unit)) != std::towupper(name[i])) return false;
    }
    return true;
}

// The offset (from the resource root) that the matching entry of a directory points
// to; a key without number or name takes the first entry (the first language).
inline std::optional<std::uint32_t> FindEntry(const Bytes& module, std::size_t root,
                                              std::uint32_t directory, const ResourceKey* key) {
    const std::size_t at = root + directory;
    const auto named =
        Read(module, {at + offsetof(IMAGE_RESOURCE_DIRECTORY, NumberOfNamedEntries), sizeof(WORD)});
    const auto numbered =
        Read(module, {at + offsetof(IMAGE_RESOURCE_DIRECTORY, NumberOfIdEntries), sizeof(WORD)});
    if (!named || !numbered) return std::nullopt;
    for (std::uint32_t i = 0; i < *named + *numbered; ++i) {
        const std::size_t entry =
            at + sizeof(IMAGE_RESOURCE_DIRECTORY) + i * sizeof(IMAGE_RESOURCE_DIRECTORY_ENTRY);
        const auto name = Read(module, {entry, sizeof(DWORD)});
        const auto target = Read(module, {entry + sizeof(DWORD), sizeof(DWORD)});
        if (!name || !target) return std::nullopt;
        const bool byName = (*name & IMAGE_RESOURCE_NAME_IS_STRING) != 0;
        const bool matches =
            key == nullptr ||
            (key->name.empty() ? !byName && (*name & 0xFFFF) == key->id
                               : byName && NameMatches(module, root + (*name & 0x7FFFFFFF), key->name));
        if (matches) return *target;
    }
    return std::nullopt;
}

}  // namespace pe

// Walks type, name and language of the module's resource tree, as the system does.
inline std::optional<ResourceSpot> FindResourceSpot(const Bytes& module, std::uint16_t type,
                                                    const ResourceKey& key) {
    const auto lfanew =
        Read(module, {offsetof(IMAGE_DOS_HEADER, e_lfanew), sizeof(IMAGE_DOS_HEADER::e_lfanew)});
    if (!lfanew || Read(module, {*lfanew, sizeof(DWORD)}) != IMAGE_NT_SIGNATURE) return std::nullopt;
    const std::size_t fileHeader = *lfanew + offsetof(IMAGE_NT_HEADERS64, FileHeader);
    const std::size_t optional = *lfanew + offsetof(IMAGE_NT_HEADERS64, OptionalHeader);
    const auto sectionCount =
        Read(module, {fileHeader + offsetof(IMAGE_FILE_HEADER, NumberOfSections), sizeof(WORD)});
    const auto optionalSize =
        Read(module, {fileHeader + offsetof(IMAGE_FILE_HEADER, SizeOfOptionalHeader), sizeof(WORD)});
    const auto magic = Read(module, {optional, sizeof(WORD)});
    if (!sectionCount || !optionalSize || !magic) return std::nullopt;
    const std::size_t directories = *magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC
                                        ? offsetof(IMAGE_OPTIONAL_HEADER64, DataDirectory)
                                        : offsetof(IMAGE_OPTIONAL_HEADER32, DataDirectory);
    const std::size_t resourceDirectory =
        optional + directories + IMAGE_DIRECTORY_ENTRY_RESOURCE * sizeof(IMAGE_DATA_DIRECTORY);
    const auto resourceRva = Read(module, {resourceDirectory, sizeof(DWORD)});
    const std::size_t sections = optional + *optionalSize;
    if (!resourceRva) return std::nullopt;
    const auto root = pe::OffsetOfRva(module, sections, *sectionCount, *resourceRva);
    if (!root) return std::nullopt;

    const ResourceKey typeKey{type, {}};
    const auto names = pe::FindEntry(module, *root, 0, &typeKey);
    if (!names || !(*names & IMAGE_RESOURCE_DATA_IS_DIRECTORY)) return std::nullopt;
    const auto languages = pe::FindEntry(module, *root, *names & 0x7FFFFFFF, &key);
    if (!languages || !(*languages & IMAGE_RESOURCE_DATA_IS_DIRECTORY)) return std::nullopt;
    const auto leaf = pe::FindEntry(module, *root, *languages & 0x7FFFFFFF, nullptr);
    if (!leaf || (*leaf & IMAGE_RESOURCE_DATA_IS_DIRECTORY)) return std::nullopt;

    ResourceSpot spot;
    spot.entry = *root + *leaf;
    const auto dataRva =
        Read(module, {spot.entry + offsetof(IMAGE_RESOURCE_DATA_ENTRY, OffsetToData), sizeof(DWORD)});
    const auto size = Read(module, spot.SizeField());
    if (!dataRva || !size) return std::nullopt;
    const auto data = pe::OffsetOfRva(module, sections, *sectionCount, *dataRva);
    if (!data || *data > module.size() || module.size() - *data < *size) return std::nullopt;
    spot.data = *data;
    spot.size = *size;
    return spot;
}

// The resource's bytes as the module holds them.
inline Bytes ResourceBytes(const Bytes& module, const ResourceSpot& spot) {
    return Bytes(module.begin() + static_cast<std::ptrdiff_t>(spot.data),
                 module.begin() + static_cast<std::ptrdiff_t>(spot.data + spot.size));
}

// The module with the resource's bytes overwritten from the start; what does not fit
// in the resource's place is dropped, so nothing after it moves.
inline Bytes WithResourceBytes(Bytes module, const ResourceSpot& spot, const Bytes& bytes) {
    for (std::size_t i = 0; i < bytes.size() && i < spot.size; ++i) module[spot.data + i] = bytes[i];
    return module;
}

// --- Seeded mutation ------------------------------------------------------------------

// mt19937's output is the same everywhere, so a seed names the same packs on every
// build; the distributions of <random> are not, and are not used.
class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}
    std::uint32_t Below(std::uint32_t bound) {
        return bound == 0 ? 0 : static_cast<std::uint32_t>(engine_() % bound);
    }
    bool OneIn(std::uint32_t n) { return Below(n) == 0; }
    template <class T>
    const T& Pick(const std::vector<T>& items) {
        return items[Below(static_cast<std::uint32_t>(items.size()))];
    }

private:
    std::mt19937 engine_;
};

// Values that sit on the edges of what a field of any width can say.
inline std::uint64_t ExtremeValue(Random& random) {
    static const std::vector<std::uint64_t> values = {
        0, 1, 2, 3, 4, 8, 15, 16, 24, 32, 40, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF,
        0x10000, 100000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFE, 0x40000001};
    return random.Pick(values);
}

inline Bytes FlipBits(Bytes bytes, Random& random) {
    if (bytes.empty()) return bytes;
    const std::uint32_t flips = 1 + random.Below(8);
    for (std::uint32_t i = 0; i < flips; ++i) {
        const std::uint32_t at = random.Below(static_cast<std::uint32_t>(bytes.size()));
        bytes[at] = static_cast<std::uint8_t>(bytes[at] ^ (1u << random.Below(8)));
    }
    return bytes;
}

inline Bytes CutShort(Bytes bytes, Random& random) {
    const std::size_t size = random.Below(static_cast<std::uint32_t>(bytes.size()) + 1);
    return Cut(std::move(bytes), size);
}

inline Bytes ExtremeField(Bytes bytes, const std::vector<Field>& fields, Random& random) {
    if (fields.empty()) return bytes;
    const Field field = random.Pick(fields);
    return With(std::move(bytes), field, ExtremeValue(random));
}

// The head of one input followed by the tail of another.
inline Bytes Splice(const Bytes& head, const Bytes& tail, Random& random) {
    const std::size_t keep = random.Below(static_cast<std::uint32_t>(head.size()) + 1);
    const std::size_t from = random.Below(static_cast<std::uint32_t>(tail.size()) + 1);
    Bytes bytes(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(keep));
    bytes.insert(bytes.end(), tail.begin() + static_cast<std::ptrdiff_t>(from), tail.end());
    return bytes;
}

// A long run of one byte somewhere: lines past every limit, zero bytes, line ends.
inline Bytes InsertRun(Bytes bytes, Random& random) {
    static const std::vector<std::uint8_t> fill = {'A', 0, '\t', '\n', '\r', '/', 0xFF, 0x83};
    const std::size_t at = random.Below(static_cast<std::uint32_t>(bytes.size()) + 1);
    const std::size_t length = 1 + random.Below(2000);
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), length, random.Pick(fill));
    return bytes;
}

// One to three of the mutations above; fields are the header fields worth extreme
// values, donors the inputs a splice may borrow from.
inline Bytes Mutate(Bytes bytes, const std::vector<Field>& fields, const std::vector<Bytes>& donors,
                    Random& random) {
    const std::uint32_t steps = 1 + random.Below(3);
    for (std::uint32_t step = 0; step < steps; ++step) {
        switch (random.Below(5)) {
        case 0: bytes = FlipBits(std::move(bytes), random); break;
        case 1: bytes = CutShort(std::move(bytes), random); break;
        case 2: bytes = ExtremeField(std::move(bytes), fields, random); break;
        case 3:
            if (!donors.empty()) bytes = Splice(bytes, random.Pick(donors), random);
            break;
        default: bytes = InsertRun(std::move(bytes), random); break;
        }
    }
    return bytes;
}

}  // namespace hostile
