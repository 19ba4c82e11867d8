// The Settings dialog built from the program's own template 114 under Wine: the real
// combo boxes, trackbars and check boxes are filled from the record, a trackbar's
// scroll message reaches the record, and OK and Cancel leave the registry alone when
// saving is off. Esc gives back the record as it was at opening whatever control has
// the focus, though the real controls still tell the dialog of their focus and of the
// mouse while it is destroyed; the system menu's Close keeps the change.
#include <windows.h>
#include <commctrl.h>

#include "app/settings_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_values.h"
#include "app/popup_menu.h"
#include "common/interface_language.h"
#include "common/option_table.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "platform/window_system.h"

namespace {

// The platform layer carries window handles as integers, so the value is cast back before any
// direct Win32 call.
HWND ToHwnd(platform::Window window) { return reinterpret_cast<HWND>(platform::HandleValue(window)); }

// Handles what is pending now; bounded, so a window that keeps posting cannot hang it.
void DrainMessages(HWND dialog) {
    MSG message;
    // The null window filter takes messages for every window of this thread, not just the dialog,
    // and the loop ends early once the queue is empty.
    for (int i = 0; i < 1000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        // IsDialogMessageW translates and dispatches whatever it accepts, so going on to the calls
        // below would handle that message twice. IsWindow is asked again each round because a
        // message may destroy the dialog; with a null dialog everything takes the plain path.
        if (IsWindow(dialog) && IsDialogMessageW(dialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Any failure to open the key counts as absent, not only a missing key.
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
    // The two offsets differ, so a mix-up of the sliders would show, and 5 and 8 are the last
    // entries of their lists.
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
    // Centred on the whole desktop: a 400 pixel wide dialog on a 1920 pixel desktop has its left
    // edge at (1920 - 400) / 2 = 760.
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
    // Corner entry 5 is the percentage choice, which disables this box although it stays checked.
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
    // The record changes while the dialog is still open, before OK or Cancel.
    EXPECT_EQ(Live().XOffset, 37);
    DragSlider(IDC_YOFFSET, 90);
    EXPECT_EQ(ItemText(IDC_YOFFSET_TEXT), L"90");
    EXPECT_EQ(Live().YOffset, 90);

    Press(IDCANCEL);
    EXPECT_TRUE(Closed());
    // Cancel brings back the values the record held when the dialog opened, undoing both drags.
    EXPECT_EQ(Live().XOffset, 5);
    EXPECT_EQ(Live().YOffset, 6);
}

TEST_F(Win32SettingsDialog, OkWithSavingOffKeepsTheEditsAndWritesNothing) {
    Live().SaveStatus = 0;
    ASSERT_NE(Open(), nullptr);
    DragSlider(IDC_XOFFSET, 44);
    platform::SelectDropDownItem(Control(IDC_CORNERPOSITION), 2);
    // Selecting an entry from code sends no notification either, so the dialog is told by hand.
    SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(IDC_CORNERPOSITION, CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog_, IDC_CORNERPOSITION)));
    EXPECT_EQ(Live().CornerPosition, 2);
    // A real click on an automatic check box toggles it and tells the dialog.
    SendDlgItemMessageW(dialog_, IDC_ALLOWHORZCHG, BM_CLICK, 0, 0);
    DrainMessages(dialog_);
    // One click toggles once, so this also relies on the box starting out checked from the reset
    // defaults.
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
    // Saving is on here, so the missing key at the end shows that closing from the title bar
    // writes nothing by itself.
    Live().SaveStatus = 1;
    ASSERT_NE(Open(), nullptr);
    DragSlider(IDC_XOFFSET, 21);
    SendMessageW(dialog_, WM_CLOSE, 0, 0);
    // The dialog should be gone by now, so the queue is drained without it.
    DrainMessages(nullptr);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Live().XOffset, 21);
    EXPECT_FALSE(StoreKeysExist());
}

// Every option of a record as text: two records compared whole.
std::vector<std::wstring> EveryOption(const Settings& s) {
    std::vector<std::wstring> values;
    for (const OptionRow& row : OptionRows()) {
        if (row.field != nullptr) values.push_back(std::to_wstring(s.*row.field));
    }
    return values;
}

// The user picks an item of a real list: the choice is confirmed, so it is taken at once.
void Pick(HWND dialog, int id, int item) {
    HWND list = GetDlgItem(dialog, id);
    SendMessageW(list, CB_SETCURSEL, item, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), reinterpret_cast<LPARAM>(list));
}

// A key pressed while the control has the focus, through the dialog manager.
void PressKey(HWND dialog, WPARAM key) {
    HWND focus = GetFocus();
    PostMessageW(focus != nullptr ? focus : dialog, WM_KEYDOWN, key, 0);
    DrainMessages(dialog);
}

TEST_F(Win32SettingsDialog, EscWithTheFocusInAListGivesBackTheRecordAsItWasAtOpening) {
    struct Case {
        const char* name;
        int id;
        int item;
        int32_t Settings::*field;
        int32_t changed;
    };
    const Case cases[] = {
        {"size", IDC_SIZEPERCENT, 5, &Settings::SizePercent, 300},
        {"display corner", IDC_CORNERPOSITION, 4, &Settings::CornerPosition, 4},
        {"home corner", IDC_HOMEPOSITION, 2, &Settings::HomePosition, 2},
        {"double-click", IDC_DBLCLKACTION, 7, &Settings::DblClkAction, 7},
        {"language", IDC_LANGUAGE, 2, &Settings::LanguageChoice, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProgramValues();
        App().Instance = platform::Module{reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr))};
        const Settings opened = Live();
        ASSERT_NE(Open(), nullptr);
        HWND list = GetDlgItem(dialog_, c.id);
        SetFocus(list);
        DrainMessages(dialog_);
        ASSERT_EQ(GetFocus(), list) << "the list did not take the focus";
        Pick(dialog_, c.id, c.item);
        EXPECT_EQ(Live().*c.field, c.changed) << "taken at once";
        PressKey(dialog_, VK_ESCAPE);
        EXPECT_TRUE(Closed()) << "Esc did not cancel";
        EXPECT_EQ(Live().*c.field, opened.*c.field);
        EXPECT_EQ(EveryOption(Live()), EveryOption(opened));
    }
    EXPECT_FALSE(StoreKeysExist());
}

// The thumb held by the mouse while Esc cancels. A trackbar that loses the capture tells
// its dialog the track ended; under Wine that notice does not reach the record when the
// dialog is destroyed (this passes with the notice taken too), so the late notice itself
// is checked on the in-memory desktop.
TEST_F(Win32SettingsDialog, EscWhileTheMouseHoldsASliderGivesBackItsOffset) {
    Live().XOffset = 5;
    ASSERT_NE(Open(), nullptr);
    HWND slider = GetDlgItem(dialog_, IDC_XOFFSET);
    RECT thumb{};
    SendMessageW(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    RECT channel{};
    SendMessageW(slider, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    const int y = (thumb.top + thumb.bottom) / 2;
    SendMessageW(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((thumb.left + thumb.right) / 2, y));
    SendMessageW(slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((channel.left + channel.right) / 2, y));
    DrainMessages(dialog_);
    ASSERT_EQ(GetCapture(), slider) << "the trackbar does not hold the mouse";
    const int32_t dragged = Live().XOffset;
    ASSERT_NE(dragged, 5) << "the drag did not reach the record";
    EXPECT_EQ(platform::SliderPosition(Control(IDC_XOFFSET)), dragged);

    PressKey(dialog_, VK_ESCAPE);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Live().XOffset, 5);
}

// The system menu's Close (the title bar's button) keeps the change, with the menus in
// the language chosen, and writes nothing.
TEST_F(Win32SettingsDialog, TheSystemMenusCloseKeepsTheChangeAndSpeaksTheLanguageChosen) {
    ASSERT_EQ(BuildMenus(App().Instance), MenuBuildResult::Built);
    Live().SaveStatus = 1;
    ASSERT_NE(Open(), nullptr);
    const Language before = SpokenLanguage();
    const int32_t other = before == Language::English ? kLanguageChoiceJapanese : kLanguageChoiceEnglish;
    HWND list = GetDlgItem(dialog_, IDC_SIZEPERCENT);
    SetFocus(list);
    Pick(dialog_, IDC_SIZEPERCENT, 5);
    Pick(dialog_, IDC_LANGUAGE, other);
    SendMessageW(dialog_, WM_SYSCOMMAND, SC_CLOSE, 0);
    DrainMessages(nullptr);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Live().SizePercent, 300);
    EXPECT_EQ(Live().LanguageChoice, other);
    EXPECT_NE(SpokenLanguage(), before);
    wchar_t first[64] = {};
    HMENU popup = reinterpret_cast<HMENU>(platform::HandleValue(App().PopupMenu));
    GetMenuStringW(popup, 0, first, 64, MF_BYPOSITION);
    const wchar_t* const homeItem = other == kLanguageChoiceEnglish
                                        ? L"&Home position"
                                        : L"\u30DB\u30FC\u30E0\u30DD\u30B8\u30B7\u30E7\u30F3(&H)";  // ホームポジション
    EXPECT_EQ(std::wstring(first), homeItem);
    EXPECT_FALSE(StoreKeysExist());
    DestroyMenus();
}

}  // namespace
