// Reloading the characters while perchling.exe runs: a character module copied beside the
// program appears without a restart (through the menu's own item and through the
// command), the character shown stays when it is still there, and a module taken away
// goes again with the character submenu.
#include "support/mascot_session.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr WORD kReloadCommand = 40030;
constexpr WORD kSelectCharacter = 4901;
// The fixture module's characters: サンプル一, サンプル二.
const char kSampleFirstName[] = "\x83T\x83\x93\x83v\x83\x8B\x88\xEA";
const char kSampleSecondName[] = "\x83T\x83\x93\x83v\x83\x8B\x93\xF1";
// マスコット選択(&S)
const char kCharacterMenuText[] = "\x83}\x83X\x83R\x83""b\x83g\x91I\x91\xF0(&S)";

// The command carried out to its end: a sent message returns once the program has
// handled it.
bool SendCommand(HWND window, WORD id) {
    DWORD_PTR unused = 0;
    return SendMessageTimeoutW(window, WM_COMMAND, id, 0, SMTO_ABORTIFHUNG, 10000, &unused) != 0;
}

// What a menu shows: each item's text and, for the one that opens a submenu, the
// submenu's texts. Nothing when this system does not let one process read another's
// menu.
struct SeenMenu {
    bool readable = false;
    std::vector<std::wstring> texts;
    std::vector<std::wstring> submenu;
};

SeenMenu ReadMenu(HWND menuWindow) {
    SeenMenu seen;
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(menuWindow, MN_GETHMENU, 0, 0, SMTO_ABORTIFHUNG, 5000, &result)) return seen;
    HMENU menu = reinterpret_cast<HMENU>(result);
    const int count = GetMenuItemCount(menu);
    if (menu == nullptr || count <= 0) return seen;
    seen.readable = true;
    for (int position = 0; position < count; ++position) {
        wchar_t text[128] = {};
        GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
        seen.texts.push_back(text);
        HMENU submenu = GetSubMenu(menu, position);
        for (int item = 0; submenu != nullptr && item < GetMenuItemCount(submenu); ++item) {
            wchar_t name[128] = {};
            GetMenuStringW(submenu, static_cast<UINT>(item), name, 128, MF_BYPOSITION);
            seen.submenu.push_back(name);
        }
    }
    return seen;
}

class Reload : public MascotSession {
protected:
    HWND OpenMenu(const ChildProcess& child, HWND mascot) {
        PostMessageW(mascot, WM_RBUTTONDOWN, 0, 0);
        HWND menuWindow = nullptr;
        WaitFor([&] { return (menuWindow = VisibleMenuWindow(child.Id())) != nullptr; });
        return menuWindow;
    }
    // The menu's texts and its submenu's, then closed again; nullopt where the menu
    // cannot be read from outside.
    std::optional<SeenMenu> MenuNow(const ChildProcess& child, HWND mascot) {
        HWND menuWindow = OpenMenu(child, mascot);
        EXPECT_NE(menuWindow, nullptr) << "no popup menu opened";
        if (menuWindow == nullptr) return std::nullopt;
        const SeenMenu seen = ReadMenu(menuWindow);
        PostMessageW(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_TRUE(WaitFor([&] { return VisibleMenuWindow(child.Id()) == nullptr; }));
        if (!seen.readable) return std::nullopt;
        return seen;
    }
    std::wstring Beside(const wchar_t* name) const {
        const std::wstring& program = ProgramCopy();
        return program.substr(0, program.rfind(L'\\') + 1) + name;
    }
};

TEST_F(Reload, AModuleCopiedBesideTheProgramAppearsAndGoesAgain) {
    const std::wstring sample = BuildFile("tests/fixtures/modules/sample64.dll");
    if (sample.empty()) GTEST_SKIP() << "PERCHLING_BUILD_DIR is not set: run through CTest";
    const std::optional<RECT> firstBox = OpaqueBox(sample, L"IDB_SAMPLE", RGB(255, 0, 255));
    ASSERT_TRUE(firstBox.has_value());

    HWND target = OpenTarget(L"E2E target", {100, 100, 600, 400});
    ASSERT_NE(target, nullptr);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr) << "no visible PerchlingWindow";
    ExpectTitle(mascot, Wide(kBuiltInName));

    // Copied in while the program runs, then reloaded by the menu item's letter.
    ASSERT_TRUE(AddBesideProgram(sample, L"sample64.dll"));
    HWND menuWindow = OpenMenu(child, mascot);
    ASSERT_NE(menuWindow, nullptr) << "no popup menu opened";
    PostMessageW(menuWindow, WM_CHAR, L'l', 0);
    // The built-in character was there only for want of others: the first one comes.
    EXPECT_TRUE(WaitForCharacter(mascot, Wide(kSampleFirstName)))
        << "the mascot shows " << Narrow(WindowText(mascot));
    ExpectRegionBox(mascot, *firstBox);

    // The character submenu is there now and lists both: its letter opens it on the
    // first, the next one is chosen.
    menuWindow = OpenMenu(child, mascot);
    ASSERT_NE(menuWindow, nullptr) << "no popup menu opened";
    PostMessageW(menuWindow, WM_CHAR, L's', 0);
    PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(WaitForCharacter(mascot, Wide(kSampleSecondName)))
        << "the mascot shows " << Narrow(WindowText(mascot));
    EXPECT_TRUE(WaitFor([&] { return VisibleMenuWindow(child.Id()) == nullptr; }));

    // The one chosen stays through another reload, given as a command.
    ASSERT_TRUE(SendCommand(mascot, kReloadCommand));
    ExpectTitle(mascot, Wide(kSampleSecondName));

    // Taken away again: the built-in character comes back.
    ASSERT_TRUE(DeleteFileW(Beside(L"sample64.dll").c_str())) << "error " << GetLastError();
    ASSERT_TRUE(SendCommand(mascot, kReloadCommand));
    ExpectTitle(mascot, Wide(kBuiltInName));
    EXPECT_TRUE(child.Running());
    ExitThroughCommand(child, mascot);
}

// The submenu comes with the second character and goes with it, as read from outside.
TEST_F(Reload, TheCharacterSubmenuComesAndGoesWithTheCount) {
    const std::wstring sample = BuildFile("tests/fixtures/modules/sample64.dll");
    if (sample.empty()) GTEST_SKIP() << "PERCHLING_BUILD_DIR is not set: run through CTest";
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr) << "no visible PerchlingWindow";
    const std::optional<SeenMenu> before = MenuNow(child, mascot);
    if (!before) {
        ExitThroughCommand(child, mascot);
        GTEST_SKIP() << "platform gap: this system does not let another process read a menu; "
                        "the submenu is checked on the in-memory desktop, and here by its letter";
    }
    ASSERT_TRUE(AddBesideProgram(sample, L"sample64.dll"));
    ASSERT_TRUE(SendCommand(mascot, kReloadCommand));
    const std::optional<SeenMenu> with = MenuNow(child, mascot);
    ASSERT_TRUE(DeleteFileW(Beside(L"sample64.dll").c_str())) << "error " << GetLastError();
    ASSERT_TRUE(SendCommand(mascot, kReloadCommand));
    const std::optional<SeenMenu> after = MenuNow(child, mascot);
    ExitThroughCommand(child, mascot);

    ASSERT_TRUE(with && after);
    EXPECT_TRUE(before->submenu.empty());
    EXPECT_EQ(with->submenu, (std::vector<std::wstring>{Wide(kSampleFirstName), Wide(kSampleSecondName)}));
    EXPECT_EQ(with->texts.size(), before->texts.size() + 1);
    EXPECT_NE(std::find(with->texts.begin(), with->texts.end(), Wide(kCharacterMenuText)), with->texts.end());
    EXPECT_EQ(after->texts, before->texts);
    EXPECT_TRUE(after->submenu.empty());
}

}  // namespace
