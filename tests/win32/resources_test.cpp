// The program's own resources, read back from perchling.exe opened as a data file,
// exactly as a character module is opened: menu, dialog templates, strings, icons,
// cursor, the built-in character's bitmap, manifest and version.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/resource_ids.h"
#include "platform/win32/text_codec.h"

namespace {

using platform::win32::TextFromWide;
using platform::win32::WideFromText;

// The environment variable PERCHLING_EXE, when set and not empty, wins over the compile-time
// constant of the same name, so one test binary can check another build of the program. The
// pointer is tested before it is dereferenced, because getenv returns null for an unset variable.
// Both sources pass through WideFromText, since the loader call in SetUpTestSuite takes a wide
// path.
std::wstring ProgramPath() {
    if (const char* overridden = std::getenv("PERCHLING_EXE"); overridden && *overridden) {
        return WideFromText(overridden);
    }
    return WideFromText(PERCHLING_EXE);
}

// A view of one resource's bytes inside the mapped module, owning nothing. The default value, null
// with size 0, stands for a resource that was not found, and Reader turns it into a failed read
// rather than a crash.
struct ResourceBytes {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// Keeps one data-file mapping of the program open for a whole suite and hands out raw views into
// it. DialogTemplates derives from this class and inherits the suite hooks, so its suite opens and
// closes the module for itself. Suites run one after another, which lets them share the one static
// handle.
class ProgramResources : public ::testing::Test {
protected:
    // Mapping as a data file runs none of the program's code and does not resolve its imports, yet
    // the resource functions accept the handle. A failed load is not reported here: the handle
    // stays null and SetUp turns that into a failure of each test.
    static void SetUpTestSuite() {
        module_ = LoadLibraryExW(ProgramPath().c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    }
    // The handle is cleared after the release, so a later suite whose own load fails sees null
    // rather than a stale handle. Views returned by Raw end with this call.
    static void TearDownTestSuite() {
        if (module_) FreeLibrary(module_);
        module_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(module_, nullptr) << "cannot open " << TextFromWide(ProgramPath().c_str())
                                    << " as a data file, error " << GetLastError();
    }

    // Finds, loads and locks a resource by name and type, and gives {} when either of the first
    // two steps fails. Nothing has to be released by the caller: the pointer refers to the
    // module's own mapping and holds until TearDownTestSuite. The size must come from
    // SizeofResource, since the bytes carry no terminator.
    static ResourceBytes Raw(const wchar_t* name, const wchar_t* type) {
        HRSRC found = FindResourceW(module_, name, type);
        if (!found) return {};
        HGLOBAL loaded = LoadResource(module_, found);
        if (!loaded) return {};
        return {static_cast<const std::uint8_t*>(LockResource(loaded)), SizeofResource(module_, found)};
    }

    static HMODULE module_;
};
HMODULE ProgramResources::module_ = nullptr;

// --- A bounds-checked reader of resource bytes ---------------------------------------

class Reader {
public:
    // Starts at offset 0 with no error. The bytes are not copied, so the view must outlive the
    // reader.
    explicit Reader(ResourceBytes bytes) : bytes_(bytes) {}

    // The error state is sticky: after one read or skip past the end it stays false and the later
    // ones do nothing. Callers can therefore read a run of fields and ask once at the end, as
    // ParseDialog does.
    bool ok() const { return ok_; }
    std::size_t offset() const { return offset_; }
    // Alignment counts from the start of the resource. At offset 10 this skips (4 - 2) % 4 = 2
    // bytes. At offset 12 the inner term is 4, and the outer % 4 turns it into 0 instead of
    // skipping a whole group.
    void AlignTo4() { Skip((4 - offset_ % 4) % 4); }
    void Skip(std::size_t count) {
        if (!Has(count)) return;
        offset_ += count;
    }
    // Copies a trivially copyable value out in the machine's byte order. The memcpy matters
    // because fields may sit at offsets that do not suit T. Past the end the result is a zeroed
    // value and the offset stays put, so a caller that must tell a real zero from a failure has to
    // ask ok().
    template <typename T>
    T Read() {
        T value{};
        if (!Has(sizeof(T))) return value;
        std::memcpy(&value, bytes_.data + offset_, sizeof(T));
        offset_ += sizeof(T);
        return value;
    }
    // Collects UTF-16 units up to a zero unit, which is consumed but not returned. The check of
    // ok_ also ends the loop on truncated data, and the text gathered so far is returned with the
    // error state set.
    std::wstring ReadString() {
        std::wstring text;
        for (;;) {
            const auto unit = Read<std::uint16_t>();
            if (!ok_ || unit == 0) return text;
            text.push_back(static_cast<wchar_t>(unit));
        }
    }
    // A "string or ordinal" field: none, #number, or a string.
    std::wstring ReadNameOrOrdinal() {
        // The first word decides the form. 0 is an absent field. 0xFFFF announces a number in the
        // next word, so the words FFFF 0080 become "#128". Any other value is already the first
        // character of a string and has to be put back in front of what ReadString returns. A
        // failed read gives 0 and so an empty text.
        const auto first = Read<std::uint16_t>();
        if (first == 0) return L"";
        if (first == 0xFFFF) return L"#" + std::to_wstring(Read<std::uint16_t>());
        std::wstring text(1, static_cast<wchar_t>(first));
        return text + ReadString();
    }

private:
    // Gate for each move of the offset. The comparison subtracts instead of adding, so a huge
    // count cannot wrap around; the subtraction itself cannot underflow, because offset_ grows
    // only after this check and never passes the size. With null data even a count of 0 fails.
    bool Has(std::size_t count) {
        if (!ok_ || bytes_.data == nullptr || count > bytes_.size - offset_) ok_ = false;
        return ok_;
    }
    ResourceBytes bytes_;
    std::size_t offset_ = 0;
    bool ok_ = true;
};

// --- Popup menu -------------------------------------------------------------------------

struct ExpectedItem {
    // Text decides first: a null text marks a separator and the id is then not looked at. For an
    // item with a submenu the id is not compared either, and ExpectItems descends into the
    // submenu's table instead.
    UINT id;               // 0 for a separator and a submenu's opener
    const wchar_t* text;   // nullptr for a separator
    const ExpectedItem* submenu = nullptr;  // a submenu's items
    std::size_t submenuCount = 0;
};

// These tables stand before the popup tables that point to them, because std::size needs the
// finished array type. The texts include the & of the mnemonic, so moving a mnemonic in the
// resource fails the comparison. Within each table the mnemonic letters differ, which keeps one
// key press bound to one item.
const ExpectedItem kReminderItems[] = {
    {IDM_REMIND5, L"5\u5206\u5F8C(&5)"},    // 5分後(&5)
    {IDM_REMIND10, L"10\u5206\u5F8C(&1)"},  // 10分後(&1)
    {IDM_REMIND25, L"25\u5206\u5F8C(&2)"},  // 25分後(&2)
    {IDM_REMIND60, L"60\u5206\u5F8C(&6)"},  // 60分後(&6)
    {0, nullptr},
    {IDM_REMINDCANCEL, L"\u53D6\u308A\u6D88\u3059(&C)"},  // 取り消す(&C)
};
const ExpectedItem kEnglishReminderItems[] = {
    {IDM_REMIND5, L"In &5 minutes"}, {IDM_REMIND10, L"In &10 minutes"}, {IDM_REMIND25, L"In &25 minutes"},
    {IDM_REMIND60, L"In &60 minutes"}, {0, nullptr}, {IDM_REMINDCANCEL, L"&Cancel"},
};

// The order is the order on screen, separators included, since ExpectItems compares by position.
// The English table further down has the same ids at the same positions, so a command added to one
// menu needs a row in both tables.
const ExpectedItem kPopupItems[] = {
    {IDM_HOME, L"\u30DB\u30FC\u30E0\u30DD\u30B8\u30B7\u30E7\u30F3(&H)"},          // ホームポジション(&H)
    {IDM_FREE, L"\u81EA\u7531\u914D\u7F6E(&F)"},                                    // 自由配置(&F)
    {IDM_SWAPSIDES, L"\u5DE6\u53F3\u306E\u5165\u66FF\u3048(&R)"},                   // 左右の入替え(&R)
    {IDM_HIDE, L"\u30DE\u30B9\u30B3\u30C3\u30C8\u3092\u96A0\u3059(&V)"},            // マスコットを隠す(&V)
    {IDM_CLICKTHROUGH, L"\u30DE\u30A6\u30B9\u3092\u900F\u904E(&T)"},                 // マウスを透過(&T)
    {0, nullptr},
    {0, L"\u30EA\u30DE\u30A4\u30F3\u30C0\u30FC(&M)", kReminderItems, std::size(kReminderItems)},  // リマインダー(&M)
    {IDM_QUIET, L"\u9759\u304B\u306B\u3059\u308B(&Q)"},                                   // 静かにする(&Q)
    {0, nullptr},
    {IDM_MINIMIZETARGET, L"\u5BFE\u8C61\u3092\u6700\u5C0F\u5316(&N)"},              // 対象を最小化(&N)
    {IDM_CLOSETARGET, L"\u5BFE\u8C61\u3092\u9589\u3058\u308B(&C)"},                 // 対象を閉じる(&C)
    {0, nullptr},
    {IDM_GALLERY, L"\u30AD\u30E3\u30E9\u30AF\u30BF\u30FC(&G)\u2026"},  // キャラクター(&G)…
    {IDM_RELOADCHARACTERS, L"\u30AD\u30E3\u30E9\u30AF\u30BF\u30FC\u3092\u518D\u8AAD\u307F\u8FBC\u307F(&L)"},  // キャラクターを再読み込み(&L)
    {IDM_OPENCHARACTERFOLDER, L"\u30AD\u30E3\u30E9\u30AF\u30BF\u30FC\u306E\u30D5\u30A9\u30EB\u30C0\u30FC\u3092\u958B\u304F(&K)"},  // キャラクターのフォルダーを開く(&K)
    {IDM_ADDMASCOT, L"\u30DE\u30B9\u30B3\u30C3\u30C8\u3092\u8FFD\u52A0(&D)"},  // マスコットを追加(&D)
    {IDM_SETTINGS, L"\u8A2D\u5B9A(&O)"},                                            // 設定(&O)
    {IDM_ABOUT, L"\u30D0\u30FC\u30B8\u30E7\u30F3\u60C5\u5831(&A)"},                 // バージョン情報(&A)
    {0, nullptr},
    {IDM_EXIT, L"\u7D42\u4E86(&X)"},                                                // 終了(&X)
};

std::wstring MenuItemText(HMENU menu, UINT position) {
    wchar_t buffer[128] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    info.dwTypeData = buffer;
    info.cch = static_cast<UINT>(std::size(buffer));
    if (!GetMenuItemInfoW(menu, position, TRUE, &info)) return L"<none>";
    return buffer;
}

// English counterpart of kPopupItems, with its own mnemonics: for example hiding the mascot is
// reached by i here and by V in the Japanese menu.
const ExpectedItem kEnglishPopupItems[] = {
    {IDM_HOME, L"&Home position"},
    {IDM_FREE, L"&Free placement"},
    {IDM_SWAPSIDES, L"Swap left and &right"},
    {IDM_HIDE, L"H&ide the mascot"},
    {IDM_CLICKTHROUGH, L"Mo&use passes through"},
    {0, nullptr},
    {0, L"R&emind me", kEnglishReminderItems, std::size(kEnglishReminderItems)},
    {IDM_QUIET, L"&Quiet"},
    {0, nullptr},
    {IDM_MINIMIZETARGET, L"Mi&nimize the target"},
    {IDM_CLOSETARGET, L"&Close the target"},
    {0, nullptr},
    {IDM_GALLERY, L"Charac&ters\u2026"},
    {IDM_RELOADCHARACTERS, L"Re&load characters"},
    {IDM_OPENCHARACTERFOLDER, L"O&pen characters folder"},
    {IDM_ADDMASCOT, L"A&dd a mascot"},
    {IDM_SETTINGS, L"&Settings"},
    {IDM_ABOUT, L"&About"},
    {0, nullptr},
    {IDM_EXIT, L"E&xit"},
};

// One menu resource as loaded: a bar with a single titled entry, whose submenu is the popup the
// program shows. The title is never part of the popup itself.
struct ExpectedMenu {
    const wchar_t* name;
    const wchar_t* title;
    const ExpectedItem* items;
    std::size_t count;
};

const ExpectedMenu kPopupMenus[] = {
    {L"IDR_POPUPMENU", L"\u30C0\u30DF\u30FC", kPopupItems, std::size(kPopupItems)},  // ダミー
    {L"IDR_POPUPMENU_ENGLISH", L"Dummy", kEnglishPopupItems, std::size(kEnglishPopupItems)},
};

// Compares one level of a menu with its table and calls itself for submenus. The ASSERT on the
// count leaves this call when the lengths differ, so the loop never asks for a position that one
// side lacks. A failed ASSERT ends only the current level; the calling level goes on.
void ExpectItems(HMENU popup, const ExpectedItem* items, std::size_t count) {
    ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(count));
    for (UINT position = 0; position < count; ++position) {
        const ExpectedItem& expected = items[position];
        SCOPED_TRACE("item " + std::to_string(position));
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_SUBMENU;
        ASSERT_TRUE(GetMenuItemInfoW(popup, position, TRUE, &info));
        // Checked before the separator branch, so a separator that carries a submenu is noticed
        // too.
        EXPECT_EQ(info.hSubMenu != nullptr, expected.submenu != nullptr);
        if (expected.text == nullptr) {
            EXPECT_TRUE(info.fType & MFT_SEPARATOR);
            continue;
        }
        // State 0 means enabled, unchecked and not the default item. Type 0, which is MFT_STRING,
        // rules out owner-drawn, radio and column-break items. Whatever marks the menu needs at
        // run time are therefore not part of the resource.
        EXPECT_EQ(info.fState, 0u);
        EXPECT_EQ(info.fType, static_cast<UINT>(MFT_STRING));
        EXPECT_EQ(MenuItemText(popup, position), expected.text);
        if (expected.submenu != nullptr) {
            // If the resource has no submenu here, the handle is null, GetMenuItemCount gives -1,
            // and the count check at the top of the nested call fails without going further.
            ExpectItems(info.hSubMenu, expected.submenu, expected.submenuCount);
        } else {
            EXPECT_EQ(info.wID, expected.id);
        }
    }
}

TEST_F(ProgramResources, PopupMenuHoldsTheItemsInOrderWithoutInitialStates) {
    // Both languages go through the same checks. The loaded resource is a menu bar, so the popup
    // has to be fetched with GetSubMenu from position 0. Destroying the bar also destroys the
    // popup and its nested submenu.
    for (const ExpectedMenu& menu : kPopupMenus) {
        SCOPED_TRACE(TextFromWide(menu.name));
        HMENU resource = LoadMenuW(module_, menu.name);
        ASSERT_NE(resource, nullptr) << "the menu must be a named resource, error " << GetLastError();
        EXPECT_EQ(GetMenuItemCount(resource), 1);
        EXPECT_EQ(MenuItemText(resource, 0), menu.title);
        HMENU popup = GetSubMenu(resource, 0);
        ASSERT_NE(popup, nullptr);
        ExpectItems(popup, menu.items, menu.count);
        DestroyMenu(resource);
    }
}

// --- Dialog templates -----------------------------------------------------------------

struct DialogControl {
    // One control in a common form for both template formats. The id is widened to 32 bits, and
    // className holds a readable name when the template stored a predefined atom. The text may be
    // "#number" when the control refers to a resource, as the icon control does.
    std::uint32_t style = 0;
    std::int32_t id = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::wstring className;
    std::wstring text;
};

struct DialogTemplate {
    // Result of ParseDialog, independent of which of the two binary formats the resource compiler
    // chose. The charset exists only in the extended format and stays 0 otherwise. Positions and
    // sizes are in dialog units, not pixels.
    bool extended = false;
    std::uint32_t style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::wstring menu, className, caption;
    std::uint16_t pointSize = 0;
    std::uint8_t charset = 0;
    std::wstring typeface;
    std::vector<DialogControl> controls;
};

// Predefined control classes are stored as atoms.
std::wstring ClassNameOf(const std::wstring& field) {
    // The keys have the form ReadNameOrOrdinal produces: the atom 0x80 arrives as "#128" and
    // becomes "Button". A class stored as text, such as msctls_trackbar32, passes through
    // unchanged, and so does an unknown number, which then fails the comparison with its value
    // visible.
    static const struct { const wchar_t* atom; const wchar_t* name; } kAtoms[] = {
        {L"#128", L"Button"}, {L"#129", L"Edit"}, {L"#130", L"Static"},
        {L"#131", L"ListBox"}, {L"#132", L"ScrollBar"}, {L"#133", L"ComboBox"}};
    for (const auto& atom : kAtoms) {
        if (field == atom.atom) return atom.name;
    }
    return field;
}

// Walks the variable-length template from front to back, since no field after the header has a
// fixed offset: each text moves what follows. The two formats hold the same facts in a different
// order and width, and a single wrong width would shift the rest. The result is empty when the
// resource is absent or any read ran past its end.
std::optional<DialogTemplate> ParseDialog(ResourceBytes bytes) {
    Reader in(bytes);
    DialogTemplate dialog;
    const auto version = in.Read<std::uint16_t>();
    const auto signature = in.Read<std::uint16_t>();
    // The extended format starts with the words 1 and 0xFFFF. In the short format the same four
    // bytes are the style. For the short form of a dialog with style 0x80C800C0 the words are
    // 0x00C0 and 0x80C8, and the else branch below joins them again as 0x00C0 | 0x80C8 << 16.
    dialog.extended = version == 1 && signature == 0xFFFF;
    std::uint16_t count = 0;
    if (dialog.extended) {
        in.Read<std::uint32_t>();  // help id
        in.Read<std::uint32_t>();  // extended style
        dialog.style = in.Read<std::uint32_t>();
    } else {
        dialog.style = version | (static_cast<std::uint32_t>(signature) << 16);
        in.Read<std::uint32_t>();  // extended style
    }
    count = in.Read<std::uint16_t>();
    dialog.x = in.Read<std::int16_t>();
    dialog.y = in.Read<std::int16_t>();
    dialog.cx = in.Read<std::int16_t>();
    dialog.cy = in.Read<std::int16_t>();
    dialog.menu = in.ReadNameOrOrdinal();
    dialog.className = in.ReadNameOrOrdinal();
    dialog.caption = in.ReadString();
    if (dialog.style & (DS_SETFONT | DS_SHELLFONT)) {
        dialog.pointSize = in.Read<std::uint16_t>();
        // The short format goes straight from point size to typeface. Reading weight, italic and
        // charset there would swallow the first two letters of the typeface name.
        if (dialog.extended) {
            in.Read<std::uint16_t>();  // weight
            in.Read<std::uint8_t>();   // italic
            dialog.charset = in.Read<std::uint8_t>();
        }
        dialog.typeface = in.ReadString();
    }
    // The count comes from the data, so the loop also stops at the first failed read instead of
    // appending thousands of empty controls for a truncated template.
    for (std::uint16_t i = 0; i < count && in.ok(); ++i) {
        // Each control starts on a 4-byte boundary, while the texts before it end on any even
        // offset. Without this step the first control after an odd number of words would be read
        // two bytes early.
        in.AlignTo4();
        DialogControl control;
        if (dialog.extended) {
            in.Read<std::uint32_t>();  // help id
            in.Read<std::uint32_t>();  // extended style
            control.style = in.Read<std::uint32_t>();
        } else {
            control.style = in.Read<std::uint32_t>();
            in.Read<std::uint32_t>();  // extended style
        }
        control.x = in.Read<std::int16_t>();
        control.y = in.Read<std::int16_t>();
        control.cx = in.Read<std::int16_t>();
        control.cy = in.Read<std::int16_t>();
        // The id takes 32 bits in the extended format and 16 in the short one. The short one is
        // sign-extended, so 0xFFFF becomes -1 and equals kNoId.
        control.id = dialog.extended ? static_cast<std::int32_t>(in.Read<std::uint32_t>())
                                     : static_cast<std::int16_t>(in.Read<std::uint16_t>());
        control.className = ClassNameOf(in.ReadNameOrOrdinal());
        control.text = in.ReadNameOrOrdinal();
        // The word read here is the length of the block that follows it. It must be consumed even
        // when it is 0, or the next control would start in the wrong place. A length beyond the
        // end sets the reader's error.
        in.Skip(in.Read<std::uint16_t>());  // creation data
        dialog.controls.push_back(control);
    }
    // A partly read dialog is never returned, so the test reports a truncated template once
    // instead of through a series of mismatched controls.
    if (!in.ok()) return std::nullopt;
    return dialog;
}

// A static control or button without an id has -1 (0xFFFF in the short form).
constexpr std::int32_t kNoId = -1;

// Expected form of one control. A null text asks only that the control has some text. Bits of
// styleMask that are absent from style must be clear: the OK button wants 0x50010001 under the
// mask 0x5001000F, so a plain push button, 0x50010000, does not pass. Bits outside the mask are
// not compared.
struct ExpectedControl {
    const wchar_t* className;
    std::int32_t id;
    const wchar_t* text;
    std::int16_t x, y, cx, cy;
    std::uint32_t style;  // the bits of styleMask that must be set
    std::uint32_t styleMask;
};

// The masks below list what matters for each kind of control, including styles that must not be
// set. They leave out bits that a resource compiler may add or drop by default, which would
// otherwise tie the test to one compiler.
constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;
constexpr std::uint32_t kStaticKind = SS_TYPEMASK | SS_SUNKEN | kChild;
constexpr std::uint32_t kButtonKind = BS_TYPEMASK | WS_TABSTOP | kChild;
// CBS_SORT is in the mask but in none of the expected styles, so the entries of a combo box must
// keep the order in which they are added.
constexpr std::uint32_t kComboKind = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP | kChild;
// Horizontal is the value 0 for a trackbar, so TBS_HORZ alone could not be checked. Having
// TBS_VERT in the mask makes a vertical slider fail.
constexpr std::uint32_t kSliderKind = TBS_VERT | TBS_NOTICKS | TBS_AUTOTICKS | WS_TABSTOP | kChild;
constexpr std::uint32_t kHotkeyKind = WS_BORDER | WS_TABSTOP | kChild;
// Fixed and variable owner drawing are both in the mask, so the list must have rows of one fixed
// height and not merely be owner-drawn.
constexpr std::uint32_t kRowListKind = LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS |
                                       LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | kChild;

// Full-width letters and a full-width space are part of the typeface name; ordinary ASCII letters
// in their place would not compare equal.
const wchar_t kDialogFont[] = L"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";  // ＭＳ Ｐゴシック
// The English dialogs take the system's dialog font.
const wchar_t kEnglishDialogFont[] = L"MS Shell Dlg";

// The defaults at the end describe the Japanese dialogs. An English table overrides them by
// listing its typeface, point size and charset after the controls, so the order of these last
// three members must stay as it is.
struct ExpectedDialog {
    int resource;
    std::uint32_t style;
    const wchar_t* caption;
    std::int16_t cx, cy;
    std::vector<ExpectedControl> controls;
    const wchar_t* typeface = kDialogFont;
    std::uint16_t pointSize = 9;
    std::uint8_t charset = SHIFTJIS_CHARSET;
};

// The icon is expected as "#107", the text ReadNameOrOrdinal makes of a numeric resource
// reference. The third static text is null here, so it is checked only for not being empty.
const ExpectedDialog kAboutDialog = {
    IDD_ABOUT, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    L"\u30D0\u30FC\u30B8\u30E7\u30F3\u60C5\u5831",  // バージョン情報
    179, 79,
    {
        {L"Static", kNoId, L"#107", 80, 31, 20, 21, SS_ICON | kChild, kStaticKind},
        {L"Static", kNoId, L"ledgewatch - Perchling/version 1.0.0", 25, 7, 127, 8, SS_CENTER | kChild, kStaticKind},
        {L"Static", kNoId, nullptr, 61, 19, 56, 8, SS_CENTER | kChild, kStaticKind},
        {L"Button", IDOK, L"OK", 64, 57, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | kChild, kButtonKind},
    }};

// The order of the controls is part of the expectation, because it is the tab order, and a label's
// mnemonic moves the focus to the control that follows it. Each label therefore stands directly
// before its combo box or slider. The group box has a narrower mask that leaves WS_TABSTOP
// unchecked. The height given for a combo box includes its dropped-down list.
const ExpectedDialog kSettingsDialog = {
    IDD_SETTINGS, WS_CAPTION | WS_SYSMENU | DS_SETFONT,
    L"Perchling\u8A2D\u5B9A",  // Perchling設定
    243, 185,
    {
        {L"Button", IDOK, L"&OK", 184, 72, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | kChild, kButtonKind},
        {L"Button", IDCANCEL, L"&Cancel", 184, 91, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | kChild, kButtonKind},
        {L"Static", kNoId, L"\u30DB\u30FC\u30E0\u30DD\u30B8\u30B7\u30E7\u30F3(&H)", 8, 11, 59, 8,  // ホームポジション(&H)
         SS_LEFT | kChild, kStaticKind},
        {L"ComboBox", IDC_HOMEPOSITION, L"", 72, 8, 40, 65,
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | kChild, kComboKind},
        {L"Static", kNoId, L"\u8868\u793A\u30B3\u30FC\u30CA(&P)", 8, 27, 42, 8, SS_LEFT | kChild, kStaticKind},  // 表示コーナ(&P)
        {L"ComboBox", IDC_CORNERPOSITION, L"", 72, 24, 40, 95,
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | kChild, kComboKind},
        {L"Static", kNoId, L"\u30C0\u30D6\u30EB\u30AF\u30EA\u30C3\u30AF(&D)", 8, 43, 51, 8,  // ダブルクリック(&D)
         SS_LEFT | kChild, kStaticKind},
        {L"ComboBox", IDC_DBLCLKACTION, L"", 72, 40, 65, 95,
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | kChild, kComboKind},
        {L"Button", kNoId,
         L"\u8868\u793A\u30B3\u30FC\u30CA\u304B\u3089\u5185\u5074\u3078\u306E\u30AA\u30D5\u30BB\u30C3\u30C8",  // 表示コーナから内側へのオフセット
         8, 64, 168, 49, BS_GROUPBOX | kChild, BS_TYPEMASK | kChild},
        {L"Static", kNoId, L"&X\u5EA7\u6A19", 16, 80, 19, 8, SS_LEFT | kChild, kStaticKind},  // &X座標
        {L"msctls_trackbar32", IDC_XOFFSET, L"", 40, 78, 107, 13,
         TBS_HORZ | TBS_NOTICKS | WS_TABSTOP | kChild, kSliderKind},
        {L"Static", IDC_XOFFSET_TEXT, L"100", 152, 78, 15, 10, SS_RIGHT | SS_SUNKEN | kChild, kStaticKind},
        {L"Static", kNoId, L"&Y\u5EA7\u6A19", 16, 96, 19, 8, SS_LEFT | kChild, kStaticKind},  // &Y座標
        {L"msctls_trackbar32", IDC_YOFFSET, L"", 40, 94, 107, 13,
         TBS_HORZ | TBS_NOTICKS | WS_TABSTOP | kChild, kSliderKind},
        {L"Static", IDC_YOFFSET_TEXT, L"100", 152, 94, 15, 10, SS_RIGHT | SS_SUNKEN | kChild, kStaticKind},
        {L"Button", IDC_ALLOWVIRTCHG, L"\u4E0A\u4E0B\u30EB\u30FC\u30D7\u3092\u8A31\u53EF(&L)",  // 上下ループを許可(&L)
         146, 10, 77, 10, BS_AUTOCHECKBOX | WS_TABSTOP | kChild, kButtonKind},
        {L"Button", IDC_ALLOWHORZCHG, L"\u5DE6\u53F3\u306E\u5165\u66FF\u3048\u3092\u8A31\u53EF(&W)",  // 左右の入替えを許可(&W)
         146, 26, 86, 10, BS_AUTOCHECKBOX | WS_TABSTOP | kChild, kButtonKind},
        {L"Button", IDC_SAVESTATUS, L"\u8A2D\u5B9A/\u72B6\u614B\u3092\u4FDD\u5B58(&S)",  // 設定/状態を保存(&S)
         146, 42, 75, 10, BS_AUTOCHECKBOX | WS_TABSTOP | kChild, kButtonKind},
        {L"Static", kNoId, L"\u8A00\u8A9E(&G)", 146, 58, 28, 8, SS_LEFT | kChild, kStaticKind},  // 言語(&G)
        {L"ComboBox", IDC_LANGUAGE, L"", 176, 56, 58, 50,
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | kChild, kComboKind},
        {L"Static", kNoId, L"\u5927\u304D\u3055(&Z)", 8, 124, 40, 8, SS_LEFT | kChild, kStaticKind},  // 大きさ(&Z)
        {L"ComboBox", IDC_SIZEPERCENT, L"", 72, 121, 40, 95,
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | kChild, kComboKind},
        {L"Button", IDC_CLICKTHROUGH, L"\u30DE\u30A6\u30B9\u3092\u900F\u904E(&T)",  // マウスを透過(&T)
         146, 122, 70, 10, BS_AUTOCHECKBOX | WS_TABSTOP | kChild, kButtonKind},
        {L"Button", IDC_STARTWITHWINDOWS, L"Windows\u3068\u4E00\u7DD2\u306B\u8D77\u52D5(&R)",  // Windowsと一緒に起動(&R)
         8, 138, 110, 10, BS_AUTOCHECKBOX | WS_TABSTOP | kChild, kButtonKind},
        {L"Button", IDC_HOTKEY_ON, L"\u30B7\u30E7\u30FC\u30C8\u30AB\u30C3\u30C8\u30AD\u30FC(&K)",  // ショートカットキー(&K)
         8, 154, 84, 10, BS_AUTOCHECKBOX | WS_TABSTOP | kChild, kButtonKind},
        {L"msctls_hotkey32", IDC_HOTKEY, L"", 96, 152, 80, 13, WS_BORDER | WS_TABSTOP | kChild, kHotkeyKind},
        {L"Button", IDC_QUIET, L"\u9759\u304B\u306B\u3059\u308B(&Q)",  // 静かにする(&Q)
         146, 138, 70, 10, BS_AUTOCHECKBOX | WS_TABSTOP | kChild, kButtonKind},
        {L"Button", IDC_BREAKREMINDER, L"\u4F11\u61A9\u3092\u4FC3\u3059(&B)",  // 休憩を促す(&B)
         8, 170, 84, 10, BS_AUTOCHECKBOX | WS_TABSTOP | kChild, kButtonKind},
        {L"ComboBox", IDC_BREAKMINUTES, L"", 96, 168, 50, 95, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | kChild,
         kComboKind},
    }};

// Same size as the Japanese dialog, but the version line starts at 8 and is 163 wide instead of
// 127.
const ExpectedDialog kEnglishAboutDialog = {
    IDD_ABOUT_ENGLISH, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    L"About Perchling",
    179, 79,
    {
        {L"Static", kNoId, L"#107", 80, 31, 20, 21, SS_ICON | kChild, kStaticKind},
        {L"Static", kNoId, L"ledgewatch - Perchling/version 1.0.0", 8, 7, 163, 8, SS_CENTER | kChild, kStaticKind},
        {L"Static", kNoId, L"2026 Veltrano", 51, 19, 76, 8, SS_CENTER | kChild, kStaticKind},
        {L"Button", IDOK, L"OK", 64, 57, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | kChild, kButtonKind},
    },
    kEnglishDialogFont, 8, DEFAULT_CHARSET};

// Lists the same controls in the same order as the Japanese table, with a wider layout for the
// longer texts. The language row moves to the left column at y 59, which pushes the offset group
// down from 64 to 76 and the rows beneath it further down.
const ExpectedDialog kEnglishSettingsDialog = {
    IDD_SETTINGS_ENGLISH, WS_CAPTION | WS_SYSMENU | DS_SETFONT,
    L"Perchling Settings",
    290, 197,
    {
        {L"Button", IDOK, L"&OK", 226, 90, 56, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | kChild, kButtonKind},
        {L"Button", IDCANCEL, L"&Cancel", 226, 109, 56, 14, BS_PUSHBUTTON | WS_TABSTOP | kChild, kButtonKind},
        {L"Static", kNoId, L"&Home position", 8, 11, 62, 8, SS_LEFT | kChild, kStaticKind},
        {L"ComboBox", IDC_HOMEPOSITION, L"", 74, 8, 76, 65,
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | kChild, kComboKind},
        {L"Static", kNoId, L"Dis&play corner", 8, 27, 62, 8, SS_LEFT | kChild, kStaticKind},
        {L"ComboBox", IDC_CORNERPOSITION, L"", 74, 24, 76, 95,
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | kChild, kComboKind},
        {L"Static", kNoId, L"&Double-click", 8, 43, 62, 8, SS_LEFT | kChild, kStaticKind},
        {L"ComboBox", IDC_DBLCLKACTION, L"", 74, 40, 92, 95,
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | kChild, kComboKind},
        {L"Button", kNoId, L"Offset inward from the display corner", 8, 76, 204, 49,
         BS_GROUPBOX | kChild, BS_TYPEMASK | kChild},
        {L"Static", kNoId, L"&X", 16, 92, 19, 8, SS_LEFT | kChild, kStaticKind},
        {L"msctls_trackbar32", IDC_XOFFSET, L"", 40, 90, 143, 13,
         TBS_HORZ | TBS_NOTICKS | WS_TABSTOP | kChild, kSliderKind},
        {L"Static", IDC_XOFFSET_TEXT, L"100", 188, 90, 17, 10, SS_RIGHT | SS_SUNKEN | kChild, kStaticKind},
        {L"Static", kNoId, L"&Y", 16, 108, 19, 8, SS_LEFT | kChild, kStaticKind},
        {L"msctls_trackbar32", IDC_YOFFSET, L"", 40, 106, 143, 13,
         TBS_HORZ | TBS_NOTICKS | WS_TABSTOP | kChild, kSliderKind},
        {L"Static", IDC_YOFFSET_TEXT, L"100", 188, 106, 17, 10, SS_RIGHT | SS_SUNKEN | kChild, kStaticKind},
        {L"Button", IDC_ALLOWVIRTCHG, L"Allow top/bottom &loop", 174, 10, 110, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP | kChild, kButtonKind},
        {L"Button", IDC_ALLOWHORZCHG, L"Allo&w left/right swap", 174, 26, 110, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP | kChild, kButtonKind},
        {L"Button", IDC_SAVESTATUS, L"&Save settings and state", 174, 42, 110, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP | kChild, kButtonKind},
        {L"Static", kNoId, L"Lan&guage", 8, 59, 62, 8, SS_LEFT | kChild, kStaticKind},
        {L"ComboBox", IDC_LANGUAGE, L"", 74, 56, 92, 50,
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | kChild, kComboKind},
        {L"Static", kNoId, L"Si&ze", 8, 136, 62, 8, SS_LEFT | kChild, kStaticKind},
        {L"ComboBox", IDC_SIZEPERCENT, L"", 74, 133, 76, 95,
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | kChild, kComboKind},
        {L"Button", IDC_CLICKTHROUGH, L"Mouse passes &through", 174, 134, 110, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP | kChild, kButtonKind},
        {L"Button", IDC_STARTWITHWINDOWS, L"Sta&rt with Windows", 8, 150, 110, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP | kChild, kButtonKind},
        {L"Button", IDC_HOTKEY_ON, L"Shortcut &key", 8, 166, 74, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP | kChild, kButtonKind},
        {L"msctls_hotkey32", IDC_HOTKEY, L"", 86, 164, 80, 13, WS_BORDER | WS_TABSTOP | kChild, kHotkeyKind},
        {L"Button", IDC_QUIET, L"&Quiet", 174, 150, 110, 10, BS_AUTOCHECKBOX | WS_TABSTOP | kChild, kButtonKind},
        {L"Button", IDC_BREAKREMINDER, L"Remind me to take a &break", 8, 182, 124, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP | kChild, kButtonKind},
        {L"ComboBox", IDC_BREAKMINUTES, L"", 136, 180, 50, 95, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | kChild,
         kComboKind},
    },
    kEnglishDialogFont, 8, DEFAULT_CHARSET};

// Used for class names parsed from a template as well as for those reported by live windows, so
// "BUTTON" and "Button" count as equal in both tests.
bool SameClassName(const std::wstring& a, const std::wstring& b) {
    // Window class names are case-insensitive, and resource compilers differ in
    // whether they keep the case of a class written as text.
    return a.size() == b.size() && _wcsicmp(a.c_str(), b.c_str()) == 0;
}

// Runs each dialog test once per expected dialog. The parameter is a pointer, so the tables are
// not copied; they have static storage and stay valid for the whole run.
class DialogTemplates : public ProgramResources,
                        public ::testing::WithParamInterface<const ExpectedDialog*> {};

// Compares the stored template field by field without creating a window. The dialog's style must
// match exactly, whereas the styles of its controls are compared under their masks.
TEST_P(DialogTemplates, MatchTheirLayout) {
    const ExpectedDialog& expected = *GetParam();
    const auto parsed = ParseDialog(Raw(MAKEINTRESOURCEW(expected.resource), RT_DIALOG));
    ASSERT_TRUE(parsed) << "dialog " << expected.resource << " is missing or truncated";
    const DialogTemplate& dialog = *parsed;

    EXPECT_EQ(dialog.style, expected.style) << std::hex << dialog.style;
    EXPECT_FALSE(dialog.style & WS_VISIBLE) << "the dialog is shown by its own code";
    EXPECT_EQ(dialog.caption, expected.caption);
    EXPECT_EQ(dialog.cx, expected.cx);
    EXPECT_EQ(dialog.cy, expected.cy);
    EXPECT_EQ(dialog.menu, L"");
    EXPECT_EQ(dialog.className, L"");
    EXPECT_EQ(dialog.pointSize, expected.pointSize);
    EXPECT_EQ(dialog.typeface, expected.typeface);
    // A short template has no charset field, and the parsed 0 would mean nothing there.
    if (dialog.extended) {
        EXPECT_EQ(dialog.charset, expected.charset);
    }

    // The loop below indexes both lists with the same number, so unequal lengths must end the test
    // here.
    ASSERT_EQ(dialog.controls.size(), expected.controls.size());
    for (std::size_t i = 0; i < expected.controls.size(); ++i) {
        const ExpectedControl& want = expected.controls[i];
        const DialogControl& got = dialog.controls[i];
        SCOPED_TRACE("control " + std::to_string(i) + " id " + std::to_string(want.id));
        EXPECT_TRUE(SameClassName(got.className, want.className)) << TextFromWide(got.className.c_str());
        // Only the low 16 bits are compared. A control without an id may arrive as 0x0000FFFF or
        // as 0xFFFFFFFF from an extended template, and both become -1 when narrowed.
        EXPECT_EQ(static_cast<std::int16_t>(got.id), static_cast<std::int16_t>(want.id));
        if (want.text) {
            EXPECT_EQ(got.text, want.text);
        } else {
            EXPECT_FALSE(got.text.empty());
        }
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.cx, want.cx);
        EXPECT_EQ(got.cy, want.cy);
        // For example a slider with TBS_AUTOTICKS set fails, since that bit is in its mask but not
        // in the wanted style. The stream prints the whole style in hex to show which bit is off.
        EXPECT_EQ(got.style & want.styleMask, want.style) << std::hex << got.style;
    }
}

// The gallery: its list of rows the program draws first in the tab order, after the
// label whose mnemonic reaches it.
const ExpectedDialog kGalleryDialog = {
    IDD_GALLERY, WS_CAPTION | WS_SYSMENU | DS_SETFONT,
    L"\u30AD\u30E3\u30E9\u30AF\u30BF\u30FC",  // キャラクター
    300, 210,
    {
        {L"Static", kNoId, L"\u30AD\u30E3\u30E9\u30AF\u30BF\u30FC\u4E00\u89A7(&L):", 7, 7, 100, 8,  // キャラクター一覧(&L):
         SS_LEFT | kChild, kStaticKind},
        {L"ListBox", IDC_GALLERY_LIST, L"", 7, 18, 286, 164,
         LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER |
             WS_TABSTOP | kChild,
         kRowListKind},
        {L"Button", IDC_GALLERY_RELOAD, L"\u518D\u8AAD\u307F\u8FBC\u307F(&R)", 7, 189, 60, 14,  // 再読み込み(&R)
         BS_PUSHBUTTON | WS_TABSTOP | kChild, kButtonKind},
        {L"Button", IDOK, L"&OK", 179, 189, 54, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | kChild, kButtonKind},
        {L"Button", IDCANCEL, L"&Cancel", 239, 189, 54, 14, BS_PUSHBUTTON | WS_TABSTOP | kChild, kButtonKind},
    }};

// Differs from the Japanese gallery in texts, font and charset; the positions and sizes are the
// same, so a change of layout belongs in both tables.
const ExpectedDialog kEnglishGalleryDialog = {
    IDD_GALLERY_ENGLISH, WS_CAPTION | WS_SYSMENU | DS_SETFONT,
    L"Characters",
    300, 210,
    {
        {L"Static", kNoId, L"Character &list:", 7, 7, 100, 8, SS_LEFT | kChild, kStaticKind},
        {L"ListBox", IDC_GALLERY_LIST, L"", 7, 18, 286, 164,
         LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER |
             WS_TABSTOP | kChild,
         kRowListKind},
        {L"Button", IDC_GALLERY_RELOAD, L"&Reload", 7, 189, 60, 14, BS_PUSHBUTTON | WS_TABSTOP | kChild, kButtonKind},
        {L"Button", IDOK, L"&OK", 179, 189, 54, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | kChild, kButtonKind},
        {L"Button", IDCANCEL, L"&Cancel", 239, 189, 54, 14, BS_PUSHBUTTON | WS_TABSTOP | kChild, kButtonKind},
    },
    kEnglishDialogFont, 8, DEFAULT_CHARSET};

// The resource number becomes the last part of each test's name. Test names must be unique within
// the instantiation, so a dialog added here needs a number that no other entry uses.
INSTANTIATE_TEST_SUITE_P(AboutAndSettings, DialogTemplates,
                         ::testing::Values(&kAboutDialog, &kSettingsDialog, &kEnglishAboutDialog,
                                           &kEnglishSettingsDialog, &kGalleryDialog, &kEnglishGalleryDialog),
                         [](const auto& info) { return std::to_string(info.param->resource); });

// The templates must also be creatable: every class exists once the common controls
// are registered, and every control comes up with its id.
INT_PTR CALLBACK QuietDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Creates a real window from the same bytes that MatchTheirLayout parses, which shows that the
// system accepts them and not only this file's parser.
TEST_P(DialogTemplates, CreateWithEveryControl) {
    const ExpectedDialog& expected = *GetParam();
    // The trackbar class must be registered before the dialog is created. The templates do not set
    // DS_NOFAILCREATE, so one control whose class is unknown would make the whole creation fail.
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_BAR_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&classes));
    const ResourceBytes bytes = Raw(MAKEINTRESOURCEW(expected.resource), RT_DIALOG);
    ASSERT_NE(bytes.data, nullptr);
    // The icon control finds resource 107 through the dialog's instance.
    HWND dialog = CreateDialogIndirectParamW(module_, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data),
                                             nullptr, &QuietDialogProc, 0);
    ASSERT_NE(dialog, nullptr) << "error " << GetLastError();
    // Holds because the template lacks WS_VISIBLE and nothing here shows the window.
    EXPECT_FALSE(IsWindowVisible(dialog));
    for (const ExpectedControl& control : expected.controls) {
        // Controls sharing the id -1 cannot be told apart by GetDlgItem, so they are left to the
        // layout test.
        if (control.id == kNoId) continue;
        SCOPED_TRACE("control id " + std::to_string(control.id));
        HWND child = GetDlgItem(dialog, control.id);
        ASSERT_NE(child, nullptr);
        wchar_t className[64] = {};
        GetClassNameW(child, className, static_cast<int>(std::size(className)));
        EXPECT_TRUE(SameClassName(className, control.className)) << TextFromWide(className);
    }
    DestroyWindow(dialog);
}

// --- Strings of the built-in character --------------------------------------------------

struct ExpectedString {
    // One string resource and its text as CP932 bytes, the form the conversion functions use for
    // narrow text.
    UINT id;
    const char* cp932;
};

// The list strings hold the number of a description string: "2" leads to the Japanese entry and
// "18" to the English one. When editing the bytes, note that a hex escape swallows any hex digits
// after it; \x83y works because y is not one, but a following letter A to F would need a split
// literal.
const ExpectedString kStrings[] = {
    {IDS_CHARACTERLIST, "2"},
    // ペル=オーブリン/IDB_CHRBITS//36,0,255/9,69+69,76/5,3+75,74/2
    {IDS_BUILTINCHARACTER,
     "\x83y\x83\x8B=\x83I\x81[\x83u\x83\x8A\x83\x93/IDB_CHRBITS//36,0,255/9,69+69,76/5,3+75,74/2"},
    // The same character by its English name, listed apart.
    {IDS_CHARACTERLIST_ENGLISH, "18"},
    {IDS_BUILTINCHARACTER_ENGLISH, "Pel Aubrin/IDB_CHRBITS//36,0,255/9,69+69,76/5,3+75,74/2"},
};

TEST_F(ProgramResources, StringTableDescribesTheBuiltInCharacter) {
    for (const ExpectedString& expected : kStrings) {
        SCOPED_TRACE("string " + std::to_string(expected.id));
        const wchar_t* text = nullptr;
        // With a buffer size of 0, LoadStringW stores a pointer to the resource itself in the
        // variable and returns the length. That text has no terminating zero, so the string below
        // must be built with the length.
        const int length = LoadStringW(module_, expected.id, reinterpret_cast<LPWSTR>(&text), 0);
        ASSERT_GT(length, 0);
        const std::wstring wide(text, static_cast<std::size_t>(length));
        // The conversion is checked in both directions, so a character that CP932 cannot hold, or
        // one that comes back as a different code, is noticed.
        EXPECT_EQ(TextFromWide(wide.c_str()), expected.cp932);
        EXPECT_EQ(wide, WideFromText(expected.cp932));
        // Descriptions are read into 260-byte buffers.
        EXPECT_LT(std::strlen(expected.cp932), 260u);
    }
    // The number after each listed description must stay unused; LoadStringW returns 0 for a
    // string that does not exist.
    wchar_t buffer[8];
    EXPECT_EQ(LoadStringW(module_, 3, buffer, 8), 0) << "string 1 lists only string 2";
    EXPECT_EQ(LoadStringW(module_, 19, buffer, 8), 0) << "string 17 lists only string 18";
}

// --- Icons and the drag cursor ----------------------------------------------------------

#pragma pack(push, 2)
struct GroupEntry {
    // Under 2-byte packing an entry takes 4 + 4 + 4 + 2 = 14 bytes, its size in the resource. With
    // natural alignment it would be padded to 16, and from the second entry on each read would
    // start too late.
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// Skips two header words, takes the third as the count and reads that many entries. An absent or
// truncated group gives an empty list, so callers compare the number of entries before they index.
std::vector<GroupEntry> GroupEntries(ResourceBytes bytes) {
    Reader in(bytes);
    in.Read<std::uint16_t>();
    in.Read<std::uint16_t>();
    const auto count = in.Read<std::uint16_t>();
    std::vector<GroupEntry> entries;
    for (std::uint16_t i = 0; i < count; ++i) {
        const auto entry = in.Read<GroupEntry>();
        if (!in.ok()) return {};
        entries.push_back(entry);
    }
    return entries;
}

// Mean brightness of the opaque pixels of one 4-bpp icon image.
std::optional<double> MeanBrightness(ResourceBytes image) {
    Reader in(image);
    // Other depths are refused, because the palette size and the nibble arithmetic below hold for
    // 4 bits per pixel alone.
    const auto header = in.Read<BITMAPINFOHEADER>();
    if (!in.ok() || header.biBitCount != 4 || header.biWidth <= 0) return std::nullopt;
    // The width serves for both directions: the picture is taken as square, and biHeight cannot be
    // used directly, since in an icon it counts the colour rows and the mask rows together.
    const int size = header.biWidth;
    RGBQUAD palette[16];
    for (RGBQUAD& colour : palette) colour = in.Read<RGBQUAD>();
    // Rows are padded to 4 bytes. For 16 pixels a colour row is (64 + 31) / 32 * 4 = 8 bytes and a
    // mask row (16 + 31) / 32 * 4 = 4. With a 40-byte header and a 64-byte palette the colours
    // start at 104, the mask at 104 + 8 * 16 = 232, and the image needs 296 bytes.
    const std::size_t colourRow = ((size * 4 + 31) / 32) * 4, maskRow = ((size + 31) / 32) * 4;
    const std::size_t colourStart = in.offset(), maskStart = colourStart + colourRow * size;
    if (!in.ok() || maskStart + maskRow * size > image.size) return std::nullopt;
    double sum = 0;
    int count = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const std::uint8_t maskByte = image.data[maskStart + y * maskRow + x / 8];
            // A set mask bit means transparent, with the leftmost pixel in the highest bit. Rows
            // are stored bottom-up, but colours and mask share that order and a mean does not
            // depend on it, so no flip is needed.
            if (maskByte & (0x80 >> (x % 8))) continue;
            const std::uint8_t pair = image.data[colourStart + y * colourRow + x / 2];
            // Two pixels share a byte, the left one in the high nibble: pixel 4 is the high half
            // of byte 2 and pixel 5 the low half.
            const RGBQUAD& c = palette[x % 2 ? pair & 15 : pair >> 4];
            // The usual luma weights. They add up to 1, so the result stays within 0 to 255.
            sum += 0.299 * c.rgbRed + 0.587 * c.rgbGreen + 0.114 * c.rgbBlue;
            ++count;
        }
    }
    // A fully transparent picture has no mean, and the division would be by zero.
    if (count == 0) return std::nullopt;
    return sum / count;
}

struct ExpectedIcon {
    int resource;
    std::vector<int> sizes;  // 16-colour pictures, in the group's order
};

// The order of the sizes matters beyond this table: the brightness test below takes entry 1 of the
// main icon as its 16-pixel picture.
const ExpectedIcon kIcons[] = {{IDI_PERCHLING, {32, 16}}, {IDI_PERCHLING_SECONDARY, {16}}};

TEST_F(ProgramResources, IconsHold16ColourPicturesOfTheirSizes) {
    for (const ExpectedIcon& expected : kIcons) {
        SCOPED_TRACE("icon " + std::to_string(expected.resource));
        const auto entries = GroupEntries(Raw(MAKEINTRESOURCEW(expected.resource), RT_GROUP_ICON));
        // Ends the test before the loop would index one of the two lists past its end.
        ASSERT_EQ(entries.size(), expected.sizes.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].width, expected.sizes[i]);
            EXPECT_EQ(entries[i].height, expected.sizes[i]);
            EXPECT_EQ(entries[i].bitCount, 4);
            EXPECT_EQ(entries[i].colours, 16);
        }
        // Beyond the directory entries, each picture must also load as an icon, which covers the
        // image data that the entries merely point to. The icons are not loaded as shared, so each
        // has to be destroyed.
        for (int size : expected.sizes) {
            HICON icon = static_cast<HICON>(
                LoadImageW(module_, MAKEINTRESOURCEW(expected.resource), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
            EXPECT_NE(icon, nullptr) << size << " x " << size;
            if (icon) DestroyIcon(icon);
        }
    }
}

// Follows the group entries to their images through the entry's id, since RT_GROUP_ICON holds the
// directory and RT_ICON the pictures.
TEST_F(ProgramResources, SecondInstanceIconIsTheDarkerSmallPicture) {
    const auto primary = GroupEntries(Raw(MAKEINTRESOURCEW(IDI_PERCHLING), RT_GROUP_ICON));
    const auto secondary = GroupEntries(Raw(MAKEINTRESOURCEW(IDI_PERCHLING_SECONDARY), RT_GROUP_ICON));
    ASSERT_EQ(primary.size(), 2u);
    ASSERT_EQ(secondary.size(), 1u);
    const auto light = MeanBrightness(Raw(MAKEINTRESOURCEW(primary[1].id), RT_ICON));
    const auto dark = MeanBrightness(Raw(MAKEINTRESOURCEW(secondary[0].id), RT_ICON));
    ASSERT_TRUE(light && dark);
    // Asks for a clear difference: if the main picture had a mean of 150, the second one would
    // have to stay under 120.
    EXPECT_LT(*dark, *light * 0.8);
}

TEST_F(ProgramResources, DragCursorIsAMonochromeHandWithItsHotSpotOnTheFingertip) {
    const auto entries = GroupEntries(Raw(MAKEINTRESOURCEW(IDCUR_DRAGHAND), RT_GROUP_CURSOR));
    ASSERT_EQ(entries.size(), 1u);
    // A cursor directory entry keeps width and doubled height as two words.
    const auto* words = reinterpret_cast<const WORD*>(&entries[0]);
    // The height 64 is twice 32 because the picture and its mask are counted together. The first
    // four bytes of GroupEntry, single bytes for an icon, are these two words for a cursor; the
    // rest of the entry has the same layout.
    EXPECT_EQ(words[0], 32);
    EXPECT_EQ(words[1], 64);
    EXPECT_EQ(entries[0].bitCount, 1);

    // The cursor's own bytes: hot spot, then a 1-bpp image and its mask.
    const ResourceBytes raw = Raw(MAKEINTRESOURCEW(entries[0].id), RT_CURSOR);
    Reader in(raw);
    // Unlike an icon image, a cursor image begins with two words for the hot spot, and the bitmap
    // header comes after them.
    const auto hotX = in.Read<std::uint16_t>(), hotY = in.Read<std::uint16_t>();
    const auto header = in.Read<BITMAPINFOHEADER>();
    ASSERT_TRUE(in.ok());
    EXPECT_EQ(hotX, 2);
    EXPECT_EQ(hotY, 2);
    EXPECT_EQ(header.biBitCount, 1);
    EXPECT_EQ(header.biWidth, 32);
    // After 4 bytes of hot spot and a 40-byte header the offset is 44. Two palette colours add 8
    // and the 32 picture rows of 4 bytes add 128, so the mask starts at 180 and ends at 308.
    const std::size_t maskStart = in.offset() + 2 * sizeof(RGBQUAD) + 4 * 32;
    ASSERT_LE(maskStart + 4 * 32, raw.size);
    // Row 2 from the top is stored as row 29, at byte 180 + 29 * 4 = 296. Column 2 lies in the
    // first byte of the row, under the bit 0x80 >> 2 = 0x20, and a clear bit there means an opaque
    // pixel.
    const int row = 31 - hotY;  // bottom-up
    EXPECT_FALSE(raw.data[maskStart + row * 4] & (0x80 >> hotX)) << "the hot spot is on the hand";

    HCURSOR cursor = static_cast<HCURSOR>(
        LoadImageW(module_, MAKEINTRESOURCEW(IDCUR_DRAGHAND), IMAGE_CURSOR, 32, 32, LR_DEFAULTCOLOR));
    ASSERT_NE(cursor, nullptr);
    // GetIconInfo creates new bitmaps that the caller must delete. A monochrome cursor has no
    // colour bitmap, hence the null checks.
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 2u);
    EXPECT_EQ(info.yHotspot, 2u);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DestroyCursor(cursor);
}

// --- The built-in character's bitmap ----------------------------------------------------

constexpr int kWidth = 185, kHeight = 130;
// Inclusive bounds promised by the description's ViewSize and BaseSize.
struct Box {
    // All four edges belong to the box, so its width is right - left + 1.
    int left, top, right, bottom;
};
// Taken from the description string, whose end coordinates are exclusive: 5,3+75,74 gives the last
// column 74 and last row 73, and 9,69+69,76 gives 68 and 75. The two boxes overlap on rows 69 to
// 73. A change to the string needs the same change here.
constexpr Box kView = {5, 3, 74, 73};
constexpr Box kBase = {9, 69, 68, 75};

struct Picture {
    // Stored row by row with kWidth pixels each. The accessor does not check its arguments, so
    // callers keep x and y inside the picture.
    std::vector<COLORREF> pixels;  // top-down, 0x00BBGGRR
    COLORREF at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * kWidth + x]; }
};

// Decodes the bitmap into top-down pixels and accepts exactly one shape. A top-down file, which
// has a negative height, is refused too, so the row flip below is always right.
std::optional<Picture> ReadCharacterBitmap(ResourceBytes bytes) {
    Reader in(bytes);
    const auto header = in.Read<BITMAPINFOHEADER>();
    if (!in.ok() || header.biWidth != kWidth || header.biHeight != kHeight || header.biBitCount != 24 ||
        header.biCompression != BI_RGB) {
        return std::nullopt;
    }
    // A row has 185 * 3 = 555 bytes, padded to 556. The pixels follow the header directly because
    // a 24-bpp bitmap has no palette here, so 556 * 130 = 72280 bytes must be left after the
    // header.
    const std::size_t stride = (kWidth * 3 + 3) / 4 * 4;
    const std::size_t start = header.biSize;
    if (start + stride * kHeight > bytes.size) return std::nullopt;
    Picture picture;
    picture.pixels.resize(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        // The first stored row is the bottom one: y 0 reads row 129 of the data. Each pixel is
        // stored blue, green, red, so the indexes go backwards when RGB is called.
        const std::uint8_t* row = bytes.data + start + (kHeight - 1 - y) * stride;
        for (int x = 0; x < kWidth; ++x) {
            picture.pixels[static_cast<std::size_t>(y) * kWidth + x] = RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        }
    }
    return picture;
}

// Both ends count as inside, matching the inclusive bounds of Box.
bool Inside(const Box& box, int x, int y) {
    return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

TEST_F(ProgramResources, CharacterBitmapKeepsTheBuiltInGeometry) {
    // The transparent colour, equal to the 36,0,255 in the description string.
    const COLORREF background = RGB(36, 0, 255);
    const auto picture = ReadCharacterBitmap(Raw(L"IDB_CHRBITS", RT_BITMAP));
    ASSERT_TRUE(picture) << "IDB_CHRBITS must be a named 185 x 130 24-bpp bitmap";
    EXPECT_EQ(picture->at(0, 0), background);

    int strayPixels = 0;
    // One flag for each of the rows 69 to 75, which makes 7. A pixel can count for the view and
    // the ledge at once, so the two tests in the loop are independent.
    bool ledgeRows[kBase.bottom - kBase.top + 1] = {};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (picture->at(x, y) == background) continue;
            if (!Inside(kView, x, y) && !Inside(kBase, x, y)) ++strayPixels;
            if (Inside(kBase, x, y)) ledgeRows[y - kBase.top] = true;
        }
    }
    EXPECT_EQ(strayPixels, 0) << "figure pixels outside columns 5..74, rows 3..73 and the ledge";
    for (int row = kBase.top; row <= kBase.bottom; ++row) {
        EXPECT_TRUE(ledgeRows[row - kBase.top]) << "the ledge strip has nothing on row " << row;
    }

    // Every background pixel must be reachable from the border: a pocket of the
    // transparent colour inside the figure would punch a hole in its outline.
    std::vector<bool> reached(picture->pixels.size(), false);
    // Flood fill from the top left corner with an explicit stack. One corner is enough: with no
    // stray pixels the outermost rows and columns are all background and therefore connected.
    std::vector<POINT> pending{{0, 0}};
    while (!pending.empty()) {
        // Copied before pop_back, since the insert further down may move the vector's storage.
        // Neighbours are pushed unchecked and judged when popped, and the reached flag drops
        // repeats and makes the loop end.
        const POINT p = pending.back();
        pending.pop_back();
        if (p.x < 0 || p.y < 0 || p.x >= kWidth || p.y >= kHeight) continue;
        const std::size_t at = static_cast<std::size_t>(p.y) * kWidth + p.x;
        if (reached[at] || picture->pixels[at] != background) continue;
        reached[at] = true;
        // Four directions, no diagonals: background that touches the outside only at a corner
        // counts as a hole.
        pending.insert(pending.end(), {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}});
    }
    int holes = 0;
    for (std::size_t i = 0; i < reached.size(); ++i) {
        if (picture->pixels[i] == background && !reached[i]) ++holes;
    }
    EXPECT_EQ(holes, 0);

    // The program loads it as a device-dependent bitmap by name.
    HBITMAP loaded = LoadBitmapW(module_, L"IDB_CHRBITS");
    ASSERT_NE(loaded, nullptr);
    // Only the size is checked on the loaded bitmap, because the colour depth of a
    // device-dependent bitmap follows the display.
    BITMAP info{};
    ASSERT_TRUE(GetObjectW(loaded, sizeof(info), &info));
    EXPECT_EQ(info.bmWidth, kWidth);
    EXPECT_EQ(info.bmHeight, kHeight);
    DeleteObject(loaded);
}

// --- Manifest and version ---------------------------------------------------------------

TEST_F(ProgramResources, ManifestAsksForCommonControls6AndPerMonitorDpi) {
    // Number 1 is the resource id under which the system looks for a program's manifest when it
    // starts the process.
    const ResourceBytes raw = Raw(MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_NE(raw.data, nullptr);
    // Built with the explicit size, since the manifest is not zero-terminated. The search is for
    // plain byte sequences, so it depends on exact spelling, quotes and case. Both the older
    // "true/pm" and the newer PerMonitorV2 must be there, since systems that do not know the newer
    // setting fall back on the older one.
    const std::string manifest(reinterpret_cast<const char*>(raw.data), raw.size);
    for (const char* needle : {"Microsoft.Windows.Common-Controls", "version=\"6.0.0.0\"", "true/pm",
                               "PerMonitorV2", "asInvoker", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
                               "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}) {
        EXPECT_NE(manifest.find(needle), std::string::npos) << needle;
    }
}

// The build's one version number, in numbers and in the texts beside them.
TEST_F(ProgramResources, VersionIs100) {
    const ResourceBytes raw = Raw(MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
    ASSERT_NE(raw.data, nullptr);
    const VS_FIXEDFILEINFO* fixed = nullptr;
    // The fixed block follows a header and a key text and is aligned to 4 bytes, so stepping by 4
    // and looking for its signature finds it without parsing the header. The loop condition keeps
    // a whole structure within the resource before the signature is read.
    for (std::size_t at = 0; at + sizeof(VS_FIXEDFILEINFO) <= raw.size; at += 4) {
        const auto* candidate = reinterpret_cast<const VS_FIXEDFILEINFO*>(raw.data + at);
        if (candidate->dwSignature == 0xFEEF04BD) {
            fixed = candidate;
            break;
        }
    }
    ASSERT_NE(fixed, nullptr);
    // Each half packs two 16-bit numbers: 0x00010000 is 1 and 0, and the lower half adds 0 and 0,
    // which gives 1.0.0.0. A new version number has to be changed here and in the text searched
    // for below.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000000u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000000u);
    // Views the whole block as UTF-16 units. The explicit length matters, because the block is
    // full of zeros that would end an ordinary string.
    const std::wstring_view texts(reinterpret_cast<const wchar_t*>(raw.data), raw.size / sizeof(wchar_t));
    for (const wchar_t* value : {L"FileVersion", L"ProductVersion"}) {
        // The search is limited to 40 units from the name. ProductVersion takes 14 of them and its
        // zero one more, which leaves ample room for padding and the value while keeping distant
        // texts out.
        const std::size_t at = texts.find(value);
        ASSERT_NE(at, std::wstring_view::npos) << TextFromWide(value);
        // The value follows its name, after the zero and the padding to 4 bytes.
        EXPECT_NE(texts.substr(at, 40).find(L"1.0.0"), std::wstring_view::npos) << TextFromWide(value);
    }
}

}  // namespace
