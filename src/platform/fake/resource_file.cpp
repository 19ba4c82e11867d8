// Compiled resources and their templates, read the way the system reads them, but
// with every field checked against the bytes that are really there.
#include "platform/fake/resource_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fake::res {
namespace {

constexpr std::uint16_t kNumberMark = 0xFFFF;
// DataSize, HeaderSize, the shortest type and name (two numbers), then DataVersion,
// MemoryFlags, LanguageId, Version and Characteristics.
constexpr std::size_t kShortestHeader = 4 + 4 + 4 + 4 + 4 + 2 + 2 + 4 + 4;
// Nested popups deeper than this are refused rather than followed.
constexpr int kMaxMenuDepth = 8;

// A bounded cursor over a span: every read past the end fails, and a failed read
// leaves the cursor failed for good, so a caller checks once at the end.
class Reader {
public:
    Reader(Bytes bytes, std::size_t start = 0) : bytes_(bytes), at_(start), ok_(start <= bytes.size) {}

    bool Ok() const { return ok_; }
    std::size_t At() const { return at_; }

    std::uint16_t Word() {
        if (!Has(2)) return 0;
        const std::uint16_t value = static_cast<std::uint16_t>(bytes_.data[at_] | (bytes_.data[at_ + 1] << 8));
        at_ += 2;
        return value;
    }
    std::uint32_t Dword() {
        const std::uint32_t low = Word();
        const std::uint32_t high = Word();
        return low | (high << 16);
    }
    std::int16_t Short() { return static_cast<std::int16_t>(Word()); }
    std::uint8_t Byte() {
        if (!Has(1)) return 0;
        return bytes_.data[at_++];
    }
    void Skip(std::size_t count) {
        if (Has(count)) at_ += count;
    }
    // A zero-terminated UTF-16 text; one without its terminator inside the span fails.
    std::u16string Text() {
        std::u16string text;
        while (ok_) {
            const std::uint16_t unit = Word();
            if (!ok_ || unit == 0) break;
            text.push_back(static_cast<char16_t>(unit));
        }
        return text;
    }
    // A number after 0xFFFF, nothing for a lone 0, otherwise a text.
    Name NameOrNumber() {
        Name name;
        if (!Has(2)) return name;
        const std::uint16_t first = static_cast<std::uint16_t>(bytes_.data[at_] | (bytes_.data[at_ + 1] << 8));
        if (first == kNumberMark) {
            at_ += 2;
            name.number = Word();
        } else if (first == 0) {
            at_ += 2;
        } else {
            name.text = Text();
        }
        return name;
    }
    // To the next 4-byte boundary of the span, which may be its very end.
    void AlignToDword() {
        const std::size_t padding = (4 - at_ % 4) % 4;
        if (padding != 0) Skip(padding);
    }

private:
    bool Has(std::size_t count) {
        if (!ok_ || bytes_.size - at_ < count) ok_ = false;
        return ok_;
    }

    Bytes bytes_;
    std::size_t at_;
    bool ok_;
};

Bytes Slice(Bytes bytes, std::size_t offset, std::size_t size) { return Bytes{bytes.data + offset, size}; }

// One RESOURCEHEADER and its data at `start`; next is where the following record begins.
bool ReadRecord(Bytes file, std::size_t start, Resource& resource, std::size_t& next) {
    if (file.size - start < kShortestHeader) return false;
    Reader header(file, start);
    const std::uint32_t dataSize = header.Dword();
    const std::uint32_t headerSize = header.Dword();
    if (headerSize < kShortestHeader || headerSize % 4 != 0 || headerSize > file.size - start) return false;
    if (dataSize > file.size - start - headerSize) return false;
    Reader fields(Slice(file, start, headerSize), 8);
    resource.type = fields.NameOrNumber();
    resource.name = fields.NameOrNumber();
    fields.AlignToDword();
    fields.Dword();  // DataVersion
    fields.Word();   // MemoryFlags
    resource.language = fields.Word();
    fields.Dword();  // Version
    fields.Dword();  // Characteristics
    if (!fields.Ok()) return false;
    resource.bytes = Slice(file, start + headerSize, dataSize);
    const std::size_t end = start + headerSize + dataSize;
    next = end + (4 - end % 4) % 4;
    return true;
}

bool ReadMenuItems(Reader& reader, int depth, std::vector<MenuTemplateItem>& items) {
    if (depth > kMaxMenuDepth) return false;
    while (true) {
        MenuTemplateItem item;
        item.flags = reader.Word();
        if ((item.flags & kMenuPopup) == 0) item.id = reader.Word();
        item.text = reader.Text();
        if (!reader.Ok()) return false;
        if ((item.flags & kMenuPopup) != 0 && !ReadMenuItems(reader, depth + 1, item.items)) return false;
        const bool last = (item.flags & kMenuEnd) != 0;
        items.push_back(std::move(item));
        if (last) return true;
    }
}

bool ReadDialogControl(Reader& reader, DialogControl& control) {
    reader.AlignToDword();
    reader.Dword();  // help id
    control.exStyle = reader.Dword();
    control.style = reader.Dword();
    control.x = reader.Short();
    control.y = reader.Short();
    control.cx = reader.Short();
    control.cy = reader.Short();
    control.id = reader.Dword();
    control.className = reader.NameOrNumber();
    control.text = reader.NameOrNumber();
    reader.Skip(reader.Word());  // creation data for the control
    return reader.Ok();
}

}  // namespace

bool ReadResourceFile(Bytes file, std::vector<Resource>& resources) {
    if (file.data == nullptr && file.size != 0) return false;
    std::vector<Resource> found;
    std::size_t at = 0;
    while (at < file.size) {
        Resource resource;
        std::size_t next = 0;
        if (!ReadRecord(file, at, resource, next)) return false;
        found.push_back(std::move(resource));
        at = next;
    }
    resources = std::move(found);
    return true;
}

bool ReadMenuTemplate(Bytes bytes, std::vector<MenuTemplateItem>& items) {
    Reader reader(bytes);
    const std::uint16_t version = reader.Word();
    const std::uint16_t headerSize = reader.Word();
    if (!reader.Ok() || version != 0) return false;
    reader.Skip(headerSize);
    std::vector<MenuTemplateItem> read;
    if (!ReadMenuItems(reader, 0, read)) return false;
    items = std::move(read);
    return true;
}

bool ReadDialogTemplate(Bytes bytes, DialogTemplate& dialog) {
    constexpr std::uint32_t kSetFont = 0x40;  // DS_SETFONT, also part of DS_SHELLFONT
    Reader reader(bytes);
    const std::uint16_t version = reader.Word();
    const std::uint16_t signature = reader.Word();
    if (!reader.Ok() || version != 1 || signature != kNumberMark) return false;
    DialogTemplate read;
    reader.Dword();  // help id
    read.exStyle = reader.Dword();
    read.style = reader.Dword();
    const std::uint16_t count = reader.Word();
    read.x = reader.Short();
    read.y = reader.Short();
    read.cx = reader.Short();
    read.cy = reader.Short();
    read.menu = reader.NameOrNumber();
    read.className = reader.NameOrNumber();
    read.title = reader.Text();
    if ((read.style & kSetFont) != 0) {
        read.pointSize = reader.Word();
        reader.Word();  // weight
        reader.Byte();  // italic
        reader.Byte();  // character set
        read.fontName = reader.Text();
    }
    for (std::uint16_t i = 0; i < count && reader.Ok(); ++i) {
        DialogControl control;
        if (!ReadDialogControl(reader, control)) return false;
        read.controls.push_back(std::move(control));
    }
    if (!reader.Ok()) return false;
    dialog = std::move(read);
    return true;
}

bool ReadStringBlock(Bytes bytes, std::uint16_t block, Strings& strings) {
    constexpr std::uint32_t kStringsPerBlock = 16;
    if (block == 0) return false;
    Reader reader(bytes);
    Strings read;
    for (std::uint32_t i = 0; i < kStringsPerBlock; ++i) {
        const std::uint16_t length = reader.Word();
        std::u16string text;
        for (std::uint16_t c = 0; c < length && reader.Ok(); ++c) text.push_back(static_cast<char16_t>(reader.Word()));
        if (!reader.Ok()) return false;
        if (!text.empty()) read.emplace_back((static_cast<std::uint32_t>(block) - 1) * kStringsPerBlock + i, std::move(text));
    }
    strings = std::move(read);
    return true;
}

}  // namespace fake::res
