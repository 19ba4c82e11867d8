// The popup menu built from the program's real menu resource, its states as the menu
// would open, and the controller window on the real window system.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/app_values.h"
#include "app/controller_window.h"
#include "app/popup_menu.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "common/texts.h"
#include "platform/platform.h"
#include "tracking/tracking_values.h"

namespace {

namespace menu = platform::menu;

// This test program carries the program's resources.
platform::Module OwnModule() {
    return platform::Module{reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr))};
}

platform::MenuItemReading Read(platform::Menu menu, uint32_t item, bool byPosition) {
    platform::MenuItemReading reading;
    EXPECT_TRUE(platform::ReadMenuEntry(menu, item, byPosition, reading)) << item;
    return reading;
}

class ControllerWin32Test : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        DestroyMenus();
        if (!platform::IsNone(Program().ControllerWindow)) platform::DestroyWindowOf(Program().ControllerWindow);
        Reset();
        MSG pending;
        while (PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    static void Reset() { ResetProgramValues(); }
    void AddCharacters(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            ASSERT_NE(Program().Catalogue.AddCharacter((name + "/IDB_CHRBITS").c_str(), OwnModule(), ""),
                      nullptr);
        }
    }
};

TEST_F(ControllerWin32Test, OneCharacterLeavesTheResourceMenuAsItIs) {
    AddCharacters({"Alpha"});
    ASSERT_EQ(BuildMenus(OwnModule()), MenuBuildResult::Built);
    EXPECT_FALSE(App().CharacterMenu);
    const platform::Menu popup = App().PopupMenu;
    ASSERT_EQ(platform::MenuEntryCount(popup), 20);
    // 1: the reminders' submenu.
    const uint32_t ids[] = {40006, 40007, 40021, 40022, 40023, 0, 1, 40045, 0, 40013, 40012, 0, 40033, 40030,
                            40034, 40031, 40011, 40002, 0, 40001};
    for (uint32_t i = 0; i < 20; ++i) {
        const platform::MenuItemReading item = Read(popup, i, true);
        if (ids[i] == 1) {
            EXPECT_FALSE(platform::IsNone(item.submenu)) << i;
            EXPECT_EQ(platform::MenuEntryCount(item.submenu), 6);
        } else if (ids[i] == 0) {
            EXPECT_NE(item.type & menu::TypeSeparator, 0u) << i;
        } else {
            EXPECT_EQ(item.id, ids[i]) << i;
            EXPECT_EQ(item.state, 0u) << i;  // no state in the resource
        }
    }
}

TEST_F(ControllerWin32Test, ThreeCharactersGetTheirSubmenuAndStates) {
    AddCharacters({"Alpha", "Beta", "Gamma"});
    ASSERT_EQ(BuildMenus(OwnModule()), MenuBuildResult::Built);
    ASSERT_TRUE(App().CharacterMenu);
    const platform::Menu popup = App().PopupMenu;
    ASSERT_EQ(platform::MenuEntryCount(popup), 21);
    const platform::MenuItemReading opener = Read(popup, 12, true);
    EXPECT_STREQ(opener.text, texts::kCharacterMenuText);
    EXPECT_EQ(opener.submenu, App().CharacterMenu.get());
    EXPECT_EQ(Read(popup, 13, true).id, static_cast<uint32_t>(IDM_GALLERY));
    EXPECT_EQ(Read(popup, 14, true).id, static_cast<uint32_t>(IDM_RELOADCHARACTERS));
    EXPECT_EQ(Read(popup, 15, true).id, static_cast<uint32_t>(IDM_OPENCHARACTERFOLDER));
    EXPECT_EQ(Read(popup, 16, true).id, static_cast<uint32_t>(IDM_ADDMASCOT));
    EXPECT_EQ(Read(popup, 17, true).id, static_cast<uint32_t>(IDM_SETTINGS));

    ProgramValues& program = Program();
    program.Mascots.First().Modes.FreeMode = true;  // free placement: the character allows it
    program.LiveSettings.AllowHorzChg = 1;
    FirstMascot().TargetWindow = platform::DesktopWindow();
    FirstMascot().TargetCanMinimize = true;
    program.Mascots.First().Character = program.Catalogue.RecordAt(1);
    FirstMascot().CharacterIndex = 1;
    program.Catalogue.RecordAt(2)->LoadFailed = 1;
    ApplyMenuStates(FirstMascot());

    const std::map<uint32_t, uint32_t> expected = {
        {IDM_ABOUT, menu::StateDefault},     {IDM_HOME, menu::StateGrayed},
        {IDM_FREE, menu::StateChecked},      {IDM_SWAPSIDES, menu::StateGrayed},
        {IDM_HIDE, menu::StatePlain},        {IDM_MINIMIZETARGET, menu::StateGrayed},
        {IDM_CLOSETARGET, menu::StateGrayed}, {IDM_SETTINGS, menu::StatePlain},
        {IDM_EXIT, menu::StatePlain},        {IDM_RELOADCHARACTERS, menu::StatePlain},
        {IDM_QUIET, menu::StatePlain},       {IDM_REMINDCANCEL, menu::StateGrayed},  // in its submenu
        {IDM_OPENCHARACTERFOLDER, menu::StatePlain},
        {IDM_GALLERY, menu::StatePlain},
    };
    for (const auto& [id, state] : expected) {
        EXPECT_EQ(Read(popup, id, false).state, state) << id;
    }

    const char* texts[] = {"Alpha", "Beta", "Gamma ?"};
    for (uint32_t i = 0; i < 3; ++i) {
        const platform::MenuItemReading item = Read(App().CharacterMenu.get(), i, true);
        EXPECT_STREQ(item.text, texts[i]);
        EXPECT_EQ(item.id, IDM_SELECTCHARACTER + i);
        EXPECT_NE(item.type & menu::TypeRadioCheck, 0u) << i;
        EXPECT_EQ(item.state & menu::StateChecked, i == 1 ? menu::StateChecked : 0u) << i;
    }
    DestroyMenus();
    EXPECT_TRUE(platform::IsNone(App().PopupMenu));
}

// Names beyond CP932, as a UTF-8 definition file gives them, are the menu's items as
// they were written.
TEST_F(ControllerWin32Test, TheCharacterMenuShowsNamesInAnyScript) {
    AddCharacters({"Caf\x7F\xC3\xA9 owl", "\x7F\xC5\x81ukasz", "Owl \x7F\xF0\x9F\xA6\x89",
                   "\x83y\x83\x8B"});
    ASSERT_EQ(BuildMenus(OwnModule()), MenuBuildResult::Built);
    ASSERT_TRUE(App().CharacterMenu);
    const HMENU characters = reinterpret_cast<HMENU>(platform::HandleValue(App().CharacterMenu.get()));
    const wchar_t* expected[] = {L"Caf\u00E9 owl", L"\u0141ukasz", L"Owl \U0001F989", L"\u30DA\u30EB"};
    for (UINT i = 0; i < 4; ++i) {
        wchar_t text[64] = {};
        ASSERT_GT(GetMenuStringW(characters, i, text, 64, MF_BYPOSITION), 0) << i;
        EXPECT_EQ(std::wstring(text), expected[i]) << i;
    }
}

TEST_F(ControllerWin32Test, ControllerWindowTurnsTrayEventsIntoItsOwnMessages) {
    ASSERT_TRUE(RegisterControllerClass(OwnModule()));
    const platform::Window controller = CreateControllerWindow(OwnModule());
    ASSERT_FALSE(platform::IsNone(controller));
    Program().ControllerWindow = controller;
    const HWND hwnd = reinterpret_cast<HWND>(platform::HandleValue(controller));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    wchar_t className[64] = {};
    GetClassNameW(hwnd, className, 64);
    EXPECT_STREQ(className, L"PerchlingParent");
    EXPECT_EQ(GetClassLongPtrW(hwnd, GCL_STYLE) & CS_DBLCLKS, 0);

    platform::SendToWindow(controller, platform::msg::TrayCallback, kTrayIconId, WM_LBUTTONUP);
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, hwnd, 0, 0, PM_REMOVE));
    platform::SendToWindow(controller, platform::msg::TrayCallback, kTrayIconId, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(PeekMessageW(&message, hwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_LBUTTONDBLCLK));
    EXPECT_EQ(message.lParam, 0);

    DestroyWindow(hwnd);
    Program().ControllerWindow = platform::Window{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 0u);
}

}  // namespace
