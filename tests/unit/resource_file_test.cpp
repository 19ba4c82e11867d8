// The in-memory system's reader of compiled resources: what it refuses, and the
// program's own resources as the fake serves them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/resource_ids.h"
#include "platform/fake/code_page.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_windows.h"
#include "platform/fake/resource_file.h"
#include "platform/window_system.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace res = fake::res;

// Low byte first, as resource files store numbers: 0x1030 becomes 30 10.
void PutWord(Bytes& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}
void PutDword(Bytes& bytes, std::uint32_t value) {
    PutWord(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
    PutWord(bytes, static_cast<std::uint16_t>(value >> 16));
}
// Overwrites four bytes in place and does not grow the vector, so at + 4 must not exceed its size.
void SetDword(Bytes& bytes, std::size_t at, std::uint32_t value) {
    Bytes word;
    PutDword(word, value);
    std::copy(word.begin(), word.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// One record of type and name numbers, padded to the next 4-byte boundary.
Bytes Record(std::uint16_t type, std::uint16_t name, const Bytes& data) {
    // The header comes to 32 bytes: two sizes (8), type and name (4 each) and the five closing
    // fields (16). The data size written first does not count the padding, so 5 bytes of data give
    // 37 bytes, padded to 40.
    Bytes bytes;
    PutDword(bytes, static_cast<std::uint32_t>(data.size()));
    PutDword(bytes, 32);
    for (const std::uint16_t number : {type, name}) {
        // 0xFFFF says that a number follows; without it the field would be read as a text ending
        // in a zero.
        PutWord(bytes, 0xFFFF);
        PutWord(bytes, number);
    }
    PutDword(bytes, 0);       // DataVersion
    PutWord(bytes, 0x1030);   // MemoryFlags
    PutWord(bytes, 0x0411);   // LanguageId
    PutDword(bytes, 0);       // Version
    PutDword(bytes, 0);       // Characteristics
    bytes.insert(bytes.end(), data.begin(), data.end());
    while (bytes.size() % 4 != 0) bytes.push_back(0);
    return bytes;
}

Bytes Joined(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Works on a copy, so one good file can serve many rows. In a record, offset 0 holds the data size
// and offset 4 the header size.
Bytes WithDword(Bytes bytes, std::size_t at, std::uint32_t value) {
    SetDword(bytes, at, value);
    return bytes;
}

Bytes Cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// A type given as a text that runs to the end of the header without its zero; the
// data after it would end it.
Bytes UnendedTypeName() {
    // Bytes 8 to 31, from the type to the end of the header, become twelve letters without a zero.
    // A reader that searched past the header would find a zero in the data and wrongly accept the
    // name.
    Bytes bytes = Record(5, 1, Bytes(32, 0));
    for (std::size_t at = 8; at < 32; at += 2) {
        bytes[at] = 'A';
        bytes[at + 1] = 0;
    }
    return bytes;
}

bool Reads(const Bytes& file) {
    std::vector<res::Resource> resources;
    return res::ReadResourceFile(res::Bytes{file.data(), file.size()}, resources);
}

TEST(ResourceFileTest, MalformedFilesAreRefused) {
    // 32 + 3 bytes, padded to 36; the rows below change one thing about this record or add to it.
    const Bytes good = Record(6, 1, {1, 2, 3});
    struct Case {
        const char* what;
        Bytes file;
    };
    // The sizes are chosen against those 36 bytes: a header of 64 or data ending at 32 + 9 = 41
    // runs past the end. 0xFFFFFFF0 + 32 wraps to 16 in 32 bits, so a check that adds before
    // comparing would let it through.
    const Case cases[] = {
        {"header cut short", Cut(good, 20)},
        {"a second header cut short", Joined(good, Bytes(12, 0))},
        {"header larger than the file", WithDword(good, 4, 64)},
        {"header smaller than its own fields", WithDword(good, 4, 16)},
        {"header size off the 4-byte boundary", WithDword(good, 4, 33)},
        {"data beyond the end", WithDword(good, 0, 9)},
        {"data size wrapping round", WithDword(good, 0, 0xFFFFFFF0u)},
        {"a name without its end inside the header", UnendedTypeName()},
    };
    // Proves that the unchanged record is readable, so a refusal below is due to the change made
    // to it.
    ASSERT_TRUE(Reads(good));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Reads(c.file));
    }
}

// The first record takes 37 bytes and is padded to 40, where the second header starts; its data
// follows 32 bytes later, at 72.
TEST(ResourceFileTest, RecordsFollowEachOtherOnFourByteBoundaries) {
    const Bytes file = Joined(Record(2, 7, {9, 8, 7, 6, 5}), Record(res::kTypeString, 3, {4, 0}));
    std::vector<res::Resource> resources;
    ASSERT_TRUE(res::ReadResourceFile(res::Bytes{file.data(), file.size()}, resources));
    ASSERT_EQ(resources.size(), 2u);
    EXPECT_EQ(resources[0].bytes.size, 5u);
    EXPECT_EQ(resources[0].bytes.data[4], 5);
    EXPECT_EQ(resources[1].type.number, res::kTypeString);
    EXPECT_EQ(resources[1].name.number, 3);
    EXPECT_EQ(resources[1].language, 0x0411);
    // Compares addresses: the resource points into the file's bytes and holds no copy, so the file
    // must outlive the resources read from it.
    EXPECT_EQ(resources[1].bytes.data, file.data() + 40 + 32);
}

// --- Templates ------------------------------------------------------------------------

// A menu of one item "A" (id 7), marked last.
Bytes OneItemMenu() {
    Bytes bytes;
    PutWord(bytes, 0);  // version
    PutWord(bytes, 0);  // header size
    PutWord(bytes, res::kMenuEnd);
    PutWord(bytes, 7);
    PutWord(bytes, 'A');
    PutWord(bytes, 0);
    return bytes;
}

// An extended dialog template with no font, titled "T", of `count` controls, followed
// by `controls` bytes.
Bytes Dialog(std::uint16_t count, const Bytes& controls) {
    // The template is 34 bytes long up to the end of the title, two short of a 4-byte boundary.
    // Controls start on such a boundary, so callers put two zero bytes in front of the first one.
    Bytes bytes;
    PutWord(bytes, 1);
    // The words 1 and 0xFFFF at the start mark the extended form of a dialog template.
    PutWord(bytes, 0xFFFF);
    PutDword(bytes, 0);           // help id
    PutDword(bytes, 0);           // extended style
    // The style lacks the bit that announces a font, so no font fields follow the title.
    PutDword(bytes, 0x80C00000u); // style
    PutWord(bytes, count);
    for (int i = 0; i < 4; ++i) PutWord(bytes, 10);
    PutWord(bytes, 0);  // no menu
    PutWord(bytes, 0);  // the dialog class
    PutWord(bytes, 'T');
    PutWord(bytes, 0);
    bytes.insert(bytes.end(), controls.begin(), controls.end());
    return bytes;
}

// A button with id 5 and text "B".
Bytes ButtonControl() {
    Bytes bytes;
    PutDword(bytes, 0);  // help id
    PutDword(bytes, 0);
    PutDword(bytes, 0x50010000u);
    for (int i = 0; i < 4; ++i) PutWord(bytes, 4);
    PutDword(bytes, 5);
    PutWord(bytes, 0xFFFF);
    // A class given as a number: 0x80 is the system's button class.
    PutWord(bytes, 0x80);
    PutWord(bytes, 'B');
    PutWord(bytes, 0);
    PutWord(bytes, 0);  // no creation data
    return bytes;
}

TEST(ResourceTemplatesTest, MalformedTemplatesAreRefused) {
    const Bytes menu = OneItemMenu();
    const Bytes dialog = Dialog(1, Joined(Bytes(2, 0), ButtonControl()));  // the control on its boundary
    Bytes block;
    PutWord(block, 3);
    for (const char16_t c : u"abc") {
        // The loop over the literal also meets its closing zero, which must not get into the
        // block, as the strings there carry a length and no terminator.
        if (c != 0) PutWord(block, c);
    }
    // A string block holds 16 entries, so 15 empty ones follow the first; the block is 2 + 6 + 30
    // = 38 bytes long.
    for (int i = 1; i < 16; ++i) PutWord(block, 0);

    std::vector<res::MenuTemplateItem> items;
    ASSERT_TRUE(res::ReadMenuTemplate(res::Bytes{menu.data(), menu.size()}, items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, 7);
    EXPECT_EQ(items[0].text, u"A");
    res::DialogTemplate read;
    ASSERT_TRUE(res::ReadDialogTemplate(res::Bytes{dialog.data(), dialog.size()}, read));
    EXPECT_EQ(read.title, u"T");
    ASSERT_EQ(read.controls.size(), 1u);
    EXPECT_EQ(read.controls[0].id, 5u);
    EXPECT_EQ(read.controls[0].className.number, 0x80);
    EXPECT_EQ(read.controls[0].text.text, u"B");
    res::Strings strings;
    ASSERT_TRUE(res::ReadStringBlock(res::Bytes{block.data(), block.size()}, 2, strings));
    ASSERT_EQ(strings.size(), 1u);
    // Block n holds the ids from (n - 1) * 16, so block 2 starts at 16. The 15 empty entries are
    // not reported as strings.
    EXPECT_EQ(strings[0].first, 16u);
    EXPECT_EQ(strings[0].second, u"abc");

    Bytes unendedMenu = menu;
    // The four bytes cover two words, so the flags become 7 and the id 0.
    SetDword(unendedMenu, 4, 7);  // flags 7, nothing marks the last item
    Bytes extendedMenu = menu;
    extendedMenu[0] = 1;
    Bytes oldDialog = dialog;
    oldDialog[2] = 0;  // no 0xFFFF signature: the older template form
    struct Case {
        const char* what;
        Bytes bytes;
        bool (*read)(const Bytes&);
    };
    // These readers capture nothing, so they convert to the plain function pointer in Case and let
    // one loop test three kinds of template.
    const auto menuReads = [](const Bytes& b) {
        std::vector<res::MenuTemplateItem> out;
        return res::ReadMenuTemplate(res::Bytes{b.data(), b.size()}, out);
    };
    const auto dialogReads = [](const Bytes& b) {
        res::DialogTemplate out;
        return res::ReadDialogTemplate(res::Bytes{b.data(), b.size()}, out);
    };
    const auto blockReads = [](const Bytes& b) {
        res::Strings out;
        return res::ReadStringBlock(res::Bytes{b.data(), b.size()}, 2, out);
    };
    // The cuts are small on purpose: the menu loses half of its closing zero, the dialog its
    // creation data count and half of the text's zero, the block its last empty entry. A length of
    // 40 needs 80 bytes of text, more than the whole block.
    const Case cases[] = {
        {"menu text cut short", Cut(menu, menu.size() - 1), menuReads},
        {"menu without a last item", unendedMenu, menuReads},
        {"extended menu", extendedMenu, menuReads},
        {"dialog in the older form", oldDialog, dialogReads},
        {"dialog with more controls than bytes", Dialog(2, Joined(Bytes(2, 0), ButtonControl())), dialogReads},
        {"dialog control cut short", Cut(dialog, dialog.size() - 3), dialogReads},
        {"string longer than its block", WithDword(block, 0, 40), blockReads},
        {"block of fewer than 16 strings", Cut(block, block.size() - 2), blockReads},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.read(c.bytes));
    }
}

TEST(ResourceTextsTest, Utf16BecomesCp932AsTheSystemConvertsIt) {
    struct Case {
        std::u16string text;
        std::string cp932;
    };
    // A character without a place in the code page becomes a single question mark, and a surrogate
    // pair gives one as well, not two.
    const Case cases[] = {
        {u"OK", "OK"},
        {u"設定(&O)", "\x90\xDD\x92\xE8(&O)"},
        {u"\uFF76", "\xB6"},            // half-width katakana: one byte
        {u"\u00E9", "?"},               // beyond the code page
        {u"a\U0001F600b", "a?b"},       // a surrogate pair is one character
    };
    for (const Case& c : cases) EXPECT_EQ(fake::Cp932FromUtf16(c.text), c.cp932);
}

// --- The program's resources through the fake -----------------------------------------

// Class names are matched without regard to case; resource compilers differ in it.
std::string UpperClassName(platform::Window window) {
    std::string name = fake::WindowClassName(window);
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

// Answers 1 to the initialising message and 0 to the rest, which leaves those to the default
// handling.
std::intptr_t QuietDialog(platform::Window, std::uint32_t message, std::uintptr_t, std::intptr_t) {
    return message == platform::msg::InitDialog ? 1 : 0;
}

TEST(ProgramResourcesTest, DialogsComeFromTheResourceScript) {
    fake::ResetWindows();
    const platform::Window dialog =
        platform::CreateDialogFrom(fake::ProgramModule(), IDD_SETTINGS, platform::Window{}, &QuietDialog, 0);
    ASSERT_FALSE(platform::IsNone(dialog));
    char title[64];
    ASSERT_GT(platform::ReadWindowTitle(dialog, title, sizeof title), 0);
    EXPECT_STREQ(title, "Perchling\x90\xDD\x92\xE8");  // Perchling設定
    // The caption style consists of more than one bit, so the masked value is compared with the
    // whole of it; a test for non-zero would pass with a border alone.
    EXPECT_EQ(platform::ReadWindowStyle(dialog) & platform::style::Caption, platform::style::Caption);
    EXPECT_EQ(UpperClassName(platform::DialogItem(dialog, IDC_XOFFSET)), "MSCTLS_TRACKBAR32");
    EXPECT_EQ(UpperClassName(platform::DialogItem(dialog, IDC_HOMEPOSITION)), "COMBOBOX");
    EXPECT_EQ(fake::Item(dialog, IDC_SAVESTATUS).text, "\x90\xDD\x92\xE8/\x8F\xF3\x91\xD4\x82\xF0\x95\xDB\x91\xB6(&S)");
    platform::DestroyWindowOf(dialog);
    // No dialog has the id 999, and a missing template must give no window.
    EXPECT_TRUE(platform::IsNone(
        platform::CreateDialogFrom(fake::ProgramModule(), 999, platform::Window{}, &QuietDialog, 0)));
}

TEST(ProgramResourcesTest, IconsAndTheCursorAreThoseTheScriptNames) {
    fake::ResetWindows();
    for (const std::uint32_t id : {IDI_PERCHLING, IDI_PERCHLING_SECONDARY}) {
        const platform::Icon icon = platform::LoadIconImage(fake::ProgramModule(), id, 16, 16);
        EXPECT_FALSE(platform::IsNone(icon)) << id;
        platform::DestroyIconImage(icon);
    }
    // Icons and cursors are looked up by kind as well as by id: the cursor's id gives no icon, and
    // the icon's id below gives no cursor.
    EXPECT_TRUE(platform::IsNone(platform::LoadIconImage(fake::ProgramModule(), IDCUR_DRAGHAND, 16, 16)));
    EXPECT_FALSE(platform::IsNone(platform::LoadProgramCursor(fake::ProgramModule(), IDCUR_DRAGHAND)));
    EXPECT_TRUE(platform::IsNone(platform::LoadProgramCursor(fake::ProgramModule(), IDI_PERCHLING)));
}

}  // namespace
