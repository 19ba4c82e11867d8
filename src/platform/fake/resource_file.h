#pragma once
// The in-memory window system's reader of compiled resources (.res files, as the
// resource compiler writes them), and of the templates inside them: menus, dialogs,
// string tables. The program's resources reach the fake this way, as they reach the
// real system inside the program file. Every read is checked against the bytes that
// are there; a malformed file or template is refused as a whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fake::res {

// Resource types by number.
constexpr std::uint16_t kTypeCursor = 1;
constexpr std::uint16_t kTypeBitmap = 2;
constexpr std::uint16_t kTypeIcon = 3;
constexpr std::uint16_t kTypeMenu = 4;
constexpr std::uint16_t kTypeDialog = 5;
constexpr std::uint16_t kTypeString = 6;
constexpr std::uint16_t kTypeGroupCursor = 12;
constexpr std::uint16_t kTypeGroupIcon = 14;

struct Bytes {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// A type or name: a number, or a text when text is not empty.
struct Name {
    std::uint16_t number = 0;
    std::u16string text;
};

struct Resource {
    Name type;
    Name name;
    std::uint16_t language = 0;
    Bytes bytes;  // inside the file's bytes
};

// Every resource of the file, in file order; false for a malformed file (a header cut
// short or larger than the file, data beyond the end, a record off its 4-byte boundary).
bool ReadResourceFile(Bytes file, std::vector<Resource>& resources);

// Flags of a menu template item.
constexpr std::uint16_t kMenuGrayed = 0x0001;
constexpr std::uint16_t kMenuChecked = 0x0008;
constexpr std::uint16_t kMenuPopup = 0x0010;
constexpr std::uint16_t kMenuEnd = 0x0080;
constexpr std::uint16_t kMenuSeparator = 0x0800;

struct MenuTemplateItem {
    std::uint16_t flags = 0;
    std::uint16_t id = 0;  // none for a popup
    std::u16string text;
    std::vector<MenuTemplateItem> items;  // a popup's own items
};

// The items of a menu template (the standard form; the extended one is refused).
bool ReadMenuTemplate(Bytes bytes, std::vector<MenuTemplateItem>& items);

struct DialogControl {
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    std::uint32_t id = 0;
    Name className;  // a predefined class by its number (0x80 Button ... 0x85 ComboBox)
    Name text;       // a number names a resource, as an icon of a static control
};

struct DialogTemplate {
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    Name menu;
    Name className;
    std::u16string title;
    std::uint16_t pointSize = 0;  // with a font only
    std::u16string fontName;
    std::vector<DialogControl> controls;
};

// An extended dialog template; the older form is refused.
bool ReadDialogTemplate(Bytes bytes, DialogTemplate& dialog);

// The strings of string-table block `block` (resource number), by string id; empty
// strings are left out, as the system finds no string there.
using Strings = std::vector<std::pair<std::uint32_t, std::u16string>>;
bool ReadStringBlock(Bytes bytes, std::uint16_t block, Strings& strings);

}  // namespace fake::res
