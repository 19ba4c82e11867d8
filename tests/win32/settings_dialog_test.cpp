// The Settings dialog built from the program's own template 114 under Wine: the real
// combo boxes, trackbars and check boxes are filled from the record, a trackbar's
// scroll message reaches the record, and OK and Cancel leave the registry alone when
// saving is off.
#include <windows.h>
#include <commctrl.h>

#include "app/settings_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "app/app_values.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "platform/window_system.h"

namespace {

HWND ToHwnd(platform::Window window) { return reinterpret_cast<HWND>(platform::HandleValue(window)); }

// Handles what is pending now; bounded, so a window that keeps posting cannot hang it.
void DrainMessages(HWND dialog) {
    MSG message;
    for (int i = 0; i < 1000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (IsWindow(dialog) && IsDialogMessageW(dialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool StoreKeysExist() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Veltrano", 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

class Win32SettingsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Veltrano");
        ResetProgramValues();
        App().Instance = platform::Module{reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr))};
    }
    void TearDown() override {
        if (IsWindow(dialog_)) DestroyWindow(dialog_);
        DrainMessages(nullptr);
        ResetProgramValues();
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Veltrano");
    }

    HWND Open() {
        const platform::Window dialog = platform::CreateDialogFrom(
            App().Instance, IDD_SETTINGS, platform::Window{}, &SettingsDialogProcedure, 0);
        dialog_ = ToHwnd(dialog);
        DrainMessages(dialog_);
        return dialog_;
    }
    platform::Window Control(int id) const {
        return platform::Window{reinterpret_cast<std::uintptr_t>(GetDlgItem(dialog_, id))};
    }
    std::wstring ItemText(int id) const {
        wchar_t text[64] = {};
        GetDlgItemTextW(dialog_, id, text, 64);
        return text;
    }
    // What the real list holds, in the system's own characters.
    std::wstring ListText(int id, int index) const {
        wchar_t text[64] = {};
        if (SendDlgItemMessageW(dialog_, id, CB_GETLBTEXTLEN, index, 0) >= 64) return L"<too long>";
        SendDlgItemMessageW(dialog_, id, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
        return text;
    }
    void Press(int id) {
        SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog_, id)));
        DrainMessages(dialog_);
    }
    // The user drags a trackbar: the thumb moves, then the dialog hears of it.
    void DragSlider(int id, int position) {
        platform::SetSliderPosition(Control(id), position);
        SendMessageW(dialog_, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog_, id)));
    }
    bool Closed() const { return !IsWindow(dialog_) && platform::IsNone(Program().SettingsDialog); }
    static Settings& Live() { return Program().LiveSettings; }

    HWND dialog_ = nullptr;
};

TEST_F(Win32SettingsDialog, TheRealTemplateIsFilledFromTheRecord) {
    Settings& s = Live();
    s.HomePosition = 3;
    s.CornerPosition = 5;
    s.DblClkAction = 8;
    s.XOffset = 12;
    s.YOffset = 34;
    s.AllowVirtChg = 1;
    s.AllowHorzChg = 0;
    s.SaveStatus = 1;
    ASSERT_NE(Open(), nullptr) << "no dialog 114 in the test program: " << GetLastError();
    EXPECT_EQ(Program().SettingsDialog, (platform::Window{reinterpret_cast<std::uintptr_t>(dialog_)}));
    EXPECT_TRUE(IsWindowVisible(dialog_));

    RECT desktop{};
    RECT own{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    GetWindowRect(dialog_, &own);
    EXPECT_EQ(own.left, ((desktop.right - desktop.left) - (own.right - own.left)) / 2);
    EXPECT_EQ(own.top, ((desktop.bottom - desktop.top) - (own.bottom - own.top)) / 2);

    EXPECT_EQ(platform::DropDownItemCount(Control(IDC_HOMEPOSITION)), 5);
    EXPECT_EQ(platform::DropDownSelection(Control(IDC_HOMEPOSITION)), 3);
    EXPECT_EQ(platform::DropDownItemCount(Control(IDC_CORNERPOSITION)), 6);
    EXPECT_EQ(platform::DropDownSelection(Control(IDC_CORNERPOSITION)), 5);
    EXPECT_EQ(ListText(IDC_CORNERPOSITION, 5), L"\uFF05\u6307\u5B9A");  // ％指定
    EXPECT_EQ(platform::DropDownItemCount(Control(IDC_DBLCLKACTION)), 9);
    EXPECT_EQ(platform::DropDownSelection(Control(IDC_DBLCLKACTION)), 8);
    EXPECT_EQ(ListText(IDC_DBLCLKACTION, 0), L"(\u53CD\u5FDC\u3057\u306A\u3044)");  // (反応しない)

    EXPECT_EQ(platform::ReadSliderRange(Control(IDC_XOFFSET)).low, 0);
    EXPECT_EQ(platform::ReadSliderRange(Control(IDC_XOFFSET)).high, 100);
    EXPECT_EQ(platform::SliderPosition(Control(IDC_XOFFSET)), 12);
    EXPECT_EQ(platform::ReadSliderRange(Control(IDC_YOFFSET)).high, 100);
    EXPECT_EQ(platform::SliderPosition(Control(IDC_YOFFSET)), 34);
    EXPECT_EQ(ItemText(IDC_XOFFSET_TEXT), L"12");
    EXPECT_EQ(ItemText(IDC_YOFFSET_TEXT), L"34");

    EXPECT_TRUE(platform::IsCheckBoxChecked(Control(IDC_ALLOWVIRTCHG)));
    EXPECT_FALSE(platform::IsCheckBoxChecked(Control(IDC_ALLOWHORZCHG)));
    EXPECT_TRUE(platform::IsCheckBoxChecked(Control(IDC_SAVESTATUS)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, IDC_ALLOWVIRTCHG))) << "percentages";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, IDC_SAVESTATUS)));
}

TEST_F(Win32SettingsDialog, SecondaryInstanceHasTheSaveBoxDisabled) {
    App().SecondaryInstance = true;
    Live().SaveStatus = 1;
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, IDC_SAVESTATUS)));
    EXPECT_TRUE(platform::IsCheckBoxChecked(Control(IDC_SAVESTATUS)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, IDC_ALLOWVIRTCHG)));
}

TEST_F(Win32SettingsDialog, SliderMoveReachesTheRecordAndCancelRestoresIt) {
    Live().XOffset = 5;
    Live().YOffset = 6;
    ASSERT_NE(Open(), nullptr);
    DragSlider(IDC_XOFFSET, 37);
    EXPECT_EQ(ItemText(IDC_XOFFSET_TEXT), L"37");
    EXPECT_EQ(Live().XOffset, 37);
    DragSlider(IDC_YOFFSET, 90);
    EXPECT_EQ(ItemText(IDC_YOFFSET_TEXT), L"90");
    EXPECT_EQ(Live().YOffset, 90);

    Press(IDCANCEL);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Live().XOffset, 5);
    EXPECT_EQ(Live().YOffset, 6);
}

TEST_F(Win32SettingsDialog, OkWithSavingOffKeepsTheEditsAndWritesNothing) {
    Live().SaveStatus = 0;
    ASSERT_NE(Open(), nullptr);
    DragSlider(IDC_XOFFSET, 44);
    platform::SelectDropDownItem(Control(IDC_CORNERPOSITION), 2);
    SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(IDC_CORNERPOSITION, CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog_, IDC_CORNERPOSITION)));
    EXPECT_EQ(Live().CornerPosition, 2);
    // A real click on an automatic check box toggles it and tells the dialog.
    SendDlgItemMessageW(dialog_, IDC_ALLOWHORZCHG, BM_CLICK, 0, 0);
    DrainMessages(dialog_);
    EXPECT_FALSE(platform::IsCheckBoxChecked(Control(IDC_ALLOWHORZCHG)));
    EXPECT_EQ(Live().AllowHorzChg, 0);

    Press(IDOK);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Live().XOffset, 44);
    EXPECT_EQ(Live().CornerPosition, 2);
    EXPECT_EQ(Live().AllowHorzChg, 0);
    EXPECT_FALSE(StoreKeysExist());
}

TEST_F(Win32SettingsDialog, TitleBarCloseKeepsTheEdits) {
    Live().SaveStatus = 1;
    ASSERT_NE(Open(), nullptr);
    DragSlider(IDC_XOFFSET, 21);
    SendMessageW(dialog_, WM_CLOSE, 0, 0);
    DrainMessages(nullptr);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Live().XOffset, 21);
    EXPECT_FALSE(StoreKeysExist());
}

}  // namespace
