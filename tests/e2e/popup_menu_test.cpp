// The popup menu as a right click on the mascot opens it: where it opens, its items
// with their texts and states in each mode, and that Escape closes it without a command.
#include "support/mascot_session.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr UINT kGrayed = MFS_GRAYED;
constexpr UINT kChecked = MFS_CHECKED;
constexpr UINT kDefault = MFS_DEFAULT;
constexpr UINT kSeparator = 0;  // id of a separator line
constexpr WORD kHomeCommand = 40006;

struct Item {
    UINT id;
    const char* text;  // CP932; null for a separator
    UINT state;
};

// ホームポジション(&H)
const char kHome[] = "\x83z\x81[\x83\x80\x83|\x83W\x83V\x83\x87\x83\x93(&H)";
// 自由配置(&F)
const char kFree[] = "\x8E\xA9\x97R\x94z\x92u(&F)";
// 左右の入替え(&R)
const char kSwap[] = "\x8D\xB6\x89""E\x82\xCC\x93\xFC\x91\xD6\x82\xA6(&R)";
// マスコットを隠す(&V)
const char kHide[] = "\x83}\x83X\x83R\x83""b\x83g\x82\xF0\x89""B\x82\xB7(&V)";
// マウスを透過(&T)
const char kClickThrough[] = "\x83}\x83""E\x83X\x82\xF0\x93\xA7\x89\xDF(&T)";
// リマインダー(&M): the reminders' submenu, an item without a command of its own
const char kReminders[] = "\x83\x8A\x83}\x83""C\x83\x93\x83_\x81[(&M)";
// 静かにする(&Q)
const char kQuiet[] = "\x90\xC3\x82\xA9\x82\xC9\x82\xB7\x82\xE9(&Q)";
// 対象を最小化(&N)
const char kMinimize[] = "\x91\xCE\x8F\xDB\x82\xF0\x8D\xC5\x8F\xAC\x89\xBB(&N)";
// 対象を閉じる(&C)
const char kClose[] = "\x91\xCE\x8F\xDB\x82\xF0\x95\xC2\x82\xB6\x82\xE9(&C)";
// キャラクター(&G)…
const char kGallery[] = "\x83L\x83\x83\x83\x89\x83N\x83^\x81[(&G)\x81\x63";
// キャラクターを再読み込み(&L)
const char kReload[] = "\x83L\x83\x83\x83\x89\x83N\x83^\x81[\x82\xF0\x8D\xC4\x93\xC7\x82\xDD\x8D\x9E\x82\xDD(&L)";
// キャラクターのフォルダーを開く(&K)
const char kOpenFolder[] =
    "\x83L\x83\x83\x83\x89\x83N\x83^\x81[\x82\xCC\x83t\x83H\x83\x8B\x83_\x81[\x82\xF0\x8A""J\x82\xAD(&K)";
// マスコットを追加(&D)
const char kAddMascot[] = "\x83}\x83X\x83R\x83""b\x83g\x82\xF0\x92\xC7\x89\xC1(&D)";
// 設定(&O)
const char kSettings[] = "\x90\xDD\x92\xE8(&O)";
// バージョン情報(&A)
const char kAbout[] = "\x83o\x81[\x83W\x83\x87\x83\x93\x8F\xEE\x95\xF1(&A)";
// 終了(&X)
const char kExit[] = "\x8FI\x97\xB9(&X)";

// The built-in character alone: no character submenu.
std::vector<Item> MenuWith(UINT home, UINT free, UINT swap, UINT hide, UINT minimize, UINT close) {
    return {{40006, kHome, home},         {40007, kFree, free},   {40021, kSwap, swap},
            {40022, kHide, hide},         {40023, kClickThrough, 0},
            {kSeparator, nullptr, 0},     {0, kReminders, 0},     {40045, kQuiet, 0},
            {kSeparator, nullptr, 0},     {40013, kMinimize, minimize},
            {40012, kClose, close},       {kSeparator, nullptr, 0}, {40033, kGallery, 0},
            {40030, kReload, 0},
            {40034, kOpenFolder, 0},      {40031, kAddMascot, 0},   {40011, kSettings, 0},
            {40002, kAbout, kDefault},    {kSeparator, nullptr, 0}, {40001, kExit, 0}};
}

struct SeenMenu {
    bool readable = false;
    std::vector<Item> items;
    std::vector<std::string> texts;  // kept alive for the items' pointers
};

std::string Cp932(const std::wstring& wide) {
    const int length = WideCharToMultiByte(932, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(932, 0, wide.c_str(), -1, text.data(), length, nullptr, nullptr);
    text.resize(static_cast<size_t>(length > 0 ? length - 1 : 0));
    return text;
}

// Reads the menu the window shows. The system lets another process read a menu by its
// handle; where it does not, the menu counts as unreadable.
SeenMenu ReadMenu(HWND menuWindow) {
    SeenMenu seen;
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(menuWindow, MN_GETHMENU, 0, 0, SMTO_ABORTIFHUNG, 5000, &result)) {
        return seen;
    }
    HMENU menu = reinterpret_cast<HMENU>(result);
    const int count = GetMenuItemCount(menu);
    if (menu == nullptr || count < 0) return seen;
    seen.readable = true;
    seen.texts.reserve(static_cast<size_t>(count));
    for (int position = 0; position < count; ++position) {
        wchar_t text[128] = {};
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 128;
        GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info);
        const bool separator = (info.fType & MFT_SEPARATOR) != 0;
        seen.texts.push_back(separator ? std::string() : Cp932(text));
        seen.items.push_back({separator ? kSeparator : info.wID,
                              separator ? nullptr : seen.texts.back().c_str(),
                              info.fState & (kGrayed | kChecked | kDefault)});
    }
    return seen;
}

void ExpectItems(const SeenMenu& seen, const std::vector<Item>& expected,
                 Where where = Where::current()) {
    CallerTrace trace(where);
    ASSERT_EQ(seen.items.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("item at position " + std::to_string(i));
        EXPECT_EQ(seen.items[i].id, expected[i].id);
        if (expected[i].text != nullptr) {
            ASSERT_NE(seen.items[i].text, nullptr);
            EXPECT_EQ(std::string(seen.items[i].text), expected[i].text);
        }
        EXPECT_EQ(seen.items[i].state, expected[i].state) << "id " << expected[i].id;
    }
}

// Whether this system lets one process read another's menu, asked of a plain program
// with one known item, so that the answer never hangs on the program under test;
// nullopt when the question could not be put.
std::optional<bool> OtherProcessesMenusAreReadable() {
    ChildProcess owner;
    if (!owner.Start(WindowsPath(PERCHLING_MENU_OWNER_PATH), L"")) return std::nullopt;
    HWND window = nullptr;
    if (!WaitFor([&] { return (window = FindProcessWindow(owner.Id(), L"PerchlingMenuOwner")) != nullptr; })) {
        return std::nullopt;
    }
    HMENU menu = GetMenu(window);
    MENUITEMINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STATE;
    const bool readable = menu != nullptr && GetMenuItemCount(menu) == 1 &&
                          GetMenuItemInfoW(menu, 0, TRUE, &info) && info.wID == 4242 &&
                          (info.fState & MFS_CHECKED) != 0;
    PostMessageW(window, WM_CLOSE, 0, 0);
    owner.WaitForExit();
    return readable;
}

struct ModeCase {
    const char* name;
    std::vector<WORD> commands;  // given before the right click
    std::vector<Item> items;
};

std::vector<ModeCase> ModeCases() {
    return {
        {"on a target", {}, MenuWith(0, 0, 0, 0, 0, 0)},
        {"at home", {kHomeCommand}, MenuWith(kChecked, kGrayed, kGrayed, 0, kGrayed, kGrayed)},
        {"hidden", {kHideCommand}, MenuWith(kGrayed, kGrayed, kGrayed, kChecked, kGrayed, kGrayed)},
    };
}

class PopupMenu : public MascotSession {
protected:
    static constexpr POINT kCursor = {400, 300};

    // The program on a target in the case's mode, its menu opened by a right click on
    // the mascot with the cursor at kCursor; null when no menu opened.
    HWND OpenMenuIn(const ModeCase& c, ChildProcess*& child, HWND& mascot) {
        HWND target = OpenTarget(L"E2E target", {100, 100, 600, 400});
        EXPECT_NE(target, nullptr);
        child = &Start();
        mascot = WaitForMascot(*child);
        if (mascot == nullptr) return nullptr;
        ExpectWindowReaches(mascot, {91, 31});
        for (WORD command : c.commands) PostCommand(mascot, command);
        if (Hidden(c)) {
            ExpectVisible(mascot, false);
        } else {
            ExpectWindowReaches(mascot, c.commands.empty() ? POINT{91, 31} : BuiltInHome());
        }
        SetCursorPos(kCursor.x, kCursor.y);
        PostMessageW(mascot, WM_RBUTTONDOWN, 0, 0);
        HWND menuWindow = nullptr;
        WaitFor([&] { return (menuWindow = VisibleMenuWindow(child->Id())) != nullptr; });
        return menuWindow;
    }
    static bool Hidden(const ModeCase& c) {
        return !c.commands.empty() && c.commands.front() == kHideCommand;
    }
    // Escape closes the menu without a command: the mascot runs on as it was; then exit.
    static void CloseAndExit(const ModeCase& c, ChildProcess& child, HWND mascot, HWND menuWindow,
                             Where where = Where::current()) {
        CallerTrace trace(where);
        PostMessageW(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_TRUE(WaitFor([&] { return VisibleMenuWindow(child.Id()) == nullptr; }))
            << "Escape left the menu open";
        EXPECT_TRUE(child.Running());
        EXPECT_EQ(IsWindowVisible(mascot) != FALSE, !Hidden(c));
        ExitThroughCommand(child, mascot);
    }
};

TEST_F(PopupMenu, OpensAtTheCursorInEveryModeAndClosesOnEscape) {
    for (const ModeCase& c : ModeCases()) {
        SCOPED_TRACE(c.name);
        ChildProcess* child = nullptr;
        HWND mascot = nullptr;
        HWND menuWindow = OpenMenuIn(c, child, mascot);
        ASSERT_NE(mascot, nullptr);
        ASSERT_NE(menuWindow, nullptr) << "no popup menu opened";
        const RECT menuRect = WindowRect(menuWindow);
        EXPECT_EQ(menuRect.left, kCursor.x) << "menu at " << Show(menuRect);
        EXPECT_EQ(menuRect.top, kCursor.y) << "menu at " << Show(menuRect);
        CloseAndExit(c, *child, mascot, menuWindow);
    }
}

TEST_F(PopupMenu, ItsItemsCarryTheTextsAndStatesOfEachMode) {
    const std::optional<bool> readable = OtherProcessesMenusAreReadable();
    ASSERT_TRUE(readable.has_value()) << "the menu owner program did not come up";
    if (!*readable) {
        GTEST_SKIP() << "platform gap: this system does not let another process read a menu "
                        "(GetMenuItemInfoW on another program's menu fails); the items are "
                        "checked on the in-memory desktop, and here by their letters";
    }
    for (const ModeCase& c : ModeCases()) {
        SCOPED_TRACE(c.name);
        ChildProcess* child = nullptr;
        HWND mascot = nullptr;
        HWND menuWindow = OpenMenuIn(c, child, mascot);
        ASSERT_NE(mascot, nullptr);
        ASSERT_NE(menuWindow, nullptr) << "no popup menu opened";
        const SeenMenu seen = ReadMenu(menuWindow);
        ASSERT_TRUE(seen.readable) << "the system reads other programs' menus, but not this one";
        ExpectItems(seen, c.items);
        CloseAndExit(c, *child, mascot, menuWindow);
    }
}

// Where the menu cannot be read from outside, its choices can still be made as a user
// makes them: by an item's underlined letter. A grayed item must not carry out anything.
TEST_F(PopupMenu, AnItemsLetterCarriesOutItsCommandOnlyWhileItIsEnabled) {
    HWND target = OpenTarget(L"E2E target", {100, 100, 600, 400});
    ASSERT_NE(target, nullptr);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    ExpectWindowReaches(mascot, {91, 31});
    const auto openMenu = [&]() -> HWND {
        PostMessageW(mascot, WM_RBUTTONDOWN, 0, 0);
        HWND menuWindow = nullptr;
        WaitFor([&] { return (menuWindow = VisibleMenuWindow(child.Id())) != nullptr; });
        return menuWindow;
    };

    // At home "minimize the target" is grayed.
    PostCommand(mascot, kHomeCommand);
    ExpectWindowReaches(mascot, BuiltInHome());
    HWND menuWindow = openMenu();
    ASSERT_NE(menuWindow, nullptr) << "no popup menu opened";
    PostMessageW(menuWindow, WM_CHAR, L'n', 0);
    PostMessageW(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitFor([&] { return VisibleMenuWindow(child.Id()) == nullptr; }));
    EXPECT_FALSE(IsIconic(target)) << "a grayed item minimized the target";

    // Home again by the menu's own letter; then the target can be minimized.
    menuWindow = openMenu();
    ASSERT_NE(menuWindow, nullptr);
    PostMessageW(menuWindow, WM_CHAR, L'h', 0);
    ExpectWindowReaches(mascot, {91, 31});
    menuWindow = openMenu();
    ASSERT_NE(menuWindow, nullptr);
    PostMessageW(menuWindow, WM_CHAR, L'n', 0);
    EXPECT_TRUE(WaitFor([&] { return IsIconic(target) != FALSE; })) << "the target stays open";
    ExpectWindowReaches(mascot, BuiltInHome());

    menuWindow = openMenu();
    ASSERT_NE(menuWindow, nullptr);
    PostMessageW(menuWindow, WM_CHAR, L'x', 0);
    ASSERT_TRUE(child.WaitForExit()) << "the menu's exit item did not end the program";
    EXPECT_EQ(child.ExitCode().value_or(0xFFFFFFFFu), 0u);
}

}  // namespace
