// The two dialogs answer the keyboard as dialogs do, with real key presses: Esc
// cancels, Enter confirms, Tab moves on, and every mnemonic of the Settings dialog
// reaches its control. Esc cancels also while a list has the focus: the size chosen
// there is undone on the mascot and in what the dialog shows next.
#include "support/mascot_session.h"

#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr WORD kAboutCommand = 40002;
constexpr WORD kSettingsCommand = 40011;

// Controls of the Settings dialog, as its template numbers them.
constexpr int kHomePosition = 1002;
constexpr int kXOffset = 1004;
constexpr int kAllowVirtChg = 1007;
constexpr int kCornerPosition = 1008;
constexpr int kAllowHorzChg = 1009;
constexpr int kYOffset = 1010;
constexpr int kSaveStatus = 1013;
constexpr int kDblClkAction = 1014;
constexpr int kSizePercent = 1016;
constexpr int kClickThrough = 1017;
constexpr int kStartWithWindows = 1018;
constexpr int kHotkeyOn = 1019;
constexpr int kQuiet = 1021;
constexpr int kBreakReminder = 1022;

// The window with the keyboard focus in the program's thread.
HWND FocusOf(HWND dialog) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

// The control of the dialog that holds the focus (a combo box's own edit part counts
// as the combo box).
int FocusedControl(HWND dialog) {
    for (HWND window = FocusOf(dialog); window != nullptr && window != dialog;
         window = GetParent(window)) {
        if (GetParent(window) == dialog) return GetDlgCtrlID(window);
    }
    return 0;
}

bool Checked(HWND dialog, int id) {
    return SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

class DialogKeys : public MascotSession {
protected:
    // Opens a dialog through its command and gives it the keyboard, as a click would.
    HWND OpenDialog(const ChildProcess& child, HWND mascot, WORD command,
                    Where where = Where::current()) {
        CallerTrace trace(where);
        PostCommand(mascot, command);
        HWND dialog = WaitForDialog(child.Id());
        EXPECT_NE(dialog, nullptr) << "the dialog did not open";
        if (dialog == nullptr) return nullptr;
        SetForegroundWindow(dialog);
        EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == dialog; }))
            << "the dialog did not take the foreground";
        return dialog;
    }

    static void ExpectClosed(HWND dialog, Where where = Where::current()) {
        CallerTrace trace(where);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); })) << "the dialog is still open";
    }
};

TEST_F(DialogKeys, EscCancelsTheSettingsDialogAndEnterConfirmsIt) {
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);

    HWND dialog = OpenDialog(child, mascot, kSettingsCommand);
    ASSERT_NE(dialog, nullptr);
    PressKeys({VK_ESCAPE});
    ExpectClosed(dialog);

    // Saving switched on with its mnemonic, then OK with Enter: the options are stored.
    dialog = OpenDialog(child, mascot, kSettingsCommand);
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(Checked(dialog, kSaveStatus));
    PressKeys({VK_MENU, 'S'});
    EXPECT_TRUE(WaitFor([&] { return Checked(dialog, kSaveStatus); })) << "Alt+S left the box unchecked";
    PressKeys({VK_RETURN});
    ExpectClosed(dialog);
    EXPECT_TRUE(KeyExists(kConfig)) << "OK did not store the options";

    ExitThroughCommand(child, mascot);
}

LONG Width(HWND window) {
    const RECT rect = WindowRect(window);
    return rect.right - rect.left;
}

TEST_F(DialogKeys, EscWithTheFocusInTheSizeListTakesTheSizeBack) {
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    const LONG plain = Width(mascot);
    ASSERT_GT(plain, 0);

    HWND dialog = OpenDialog(child, mascot, kSettingsCommand);
    ASSERT_NE(dialog, nullptr);
    HWND sizes = GetDlgItem(dialog, kSizePercent);
    ASSERT_EQ(SendMessageW(sizes, CB_GETCURSEL, 0, 0), 2) << "100 %";
    PressKeys({VK_MENU, 'Z'});
    ASSERT_TRUE(WaitFor([&] { return FocusedControl(dialog) == kSizePercent; }));
    // The list opened, three down to 300 %, confirmed with Enter: the mascot grows at once.
    PressKeys({VK_F4});
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(sizes, CB_GETDROPPEDSTATE, 0, 0) != 0; }))
        << "F4 did not open the list";
    PressKeys({VK_DOWN});
    PressKeys({VK_DOWN});
    PressKeys({VK_DOWN});
    PressKeys({VK_RETURN});
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(sizes, CB_GETDROPPEDSTATE, 0, 0) == 0; }));
    EXPECT_EQ(SendMessageW(sizes, CB_GETCURSEL, 0, 0), 5) << "300 %";
    EXPECT_TRUE(WaitFor([&] { return Width(mascot) > 2 * plain; })) << "the size was not previewed";
    ASSERT_TRUE(IsWindow(dialog)) << "Enter in the open list confirmed the dialog";
    ASSERT_EQ(FocusedControl(dialog), kSizePercent);

    // Esc with the focus still in the list. Whatever the list says as it is destroyed
    // comes before the dialog's window is gone, so the width is final once it is.
    PressKeys({VK_ESCAPE});
    ExpectClosed(dialog);
    EXPECT_EQ(Width(mascot), plain) << "Esc kept the size chosen in the list";

    dialog = OpenDialog(child, mascot, kSettingsCommand);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(SendMessageW(GetDlgItem(dialog, kSizePercent), CB_GETCURSEL, 0, 0), 2)
        << "the record kept 300 %";
    PressKeys({VK_ESCAPE});
    ExpectClosed(dialog);
    EXPECT_FALSE(KeyExists(kConfig));
    ExitThroughCommand(child, mascot);
}

TEST_F(DialogKeys, EveryMnemonicAndTabReachTheirControls) {
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    HWND dialog = OpenDialog(child, mascot, kSettingsCommand);
    ASSERT_NE(dialog, nullptr);

    // A label's mnemonic gives the focus to the control after it.
    struct Focus {
        WORD key;
        int control;
    };
    for (const Focus& f : {Focus{'H', kHomePosition}, Focus{'P', kCornerPosition},
                           Focus{'D', kDblClkAction}, Focus{'X', kXOffset}, Focus{'Y', kYOffset},
                           Focus{'Z', kSizePercent}}) {
        SCOPED_TRACE(std::string("Alt+") + static_cast<char>(f.key));
        PressKeys({VK_MENU, f.key});
        EXPECT_TRUE(WaitFor([&] { return FocusedControl(dialog) == f.control; }))
            << "focus on control " << FocusedControl(dialog);
    }
    // A check box's mnemonic turns it over.
    for (const Focus& f : {Focus{'L', kAllowVirtChg}, Focus{'W', kAllowHorzChg},
                           Focus{'T', kClickThrough}, Focus{'R', kStartWithWindows},
                           Focus{'K', kHotkeyOn}, Focus{'Q', kQuiet}, Focus{'B', kBreakReminder}}) {
        SCOPED_TRACE(std::string("Alt+") + static_cast<char>(f.key));
        const bool before = Checked(dialog, f.control);
        PressKeys({VK_MENU, f.key});
        EXPECT_TRUE(WaitFor([&] { return Checked(dialog, f.control) != before; }));
    }
    const int before = FocusedControl(dialog);
    PressKeys({VK_TAB});
    EXPECT_TRUE(WaitFor([&] { return FocusedControl(dialog) != before && FocusedControl(dialog) != 0; }))
        << "Tab left the focus on control " << before;

    // Cancel by its mnemonic: the dialog closes and nothing was stored.
    PressKeys({VK_MENU, 'C'});
    ExpectClosed(dialog);
    EXPECT_FALSE(KeyExists(kConfig));

    // The About box closes on Enter and on Esc.
    for (WORD key : {static_cast<WORD>(VK_RETURN), static_cast<WORD>(VK_ESCAPE)}) {
        HWND about = OpenDialog(child, mascot, kAboutCommand);
        ASSERT_NE(about, nullptr);
        PressKeys({key});
        ExpectClosed(about);
    }
    ExitThroughCommand(child, mascot);
}

}  // namespace
