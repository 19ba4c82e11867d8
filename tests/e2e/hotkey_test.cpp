// The hide combination as the user meets it: Ctrl+Alt+P, typed on the keyboard, hides
// the mascot and shows it again; a stored combination is the one held; a combination
// another program holds is reported by name and left to it, and the mascot runs on.
#include "support/mascot_session.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

using namespace e2e;

// The stored form is the hot-key control's: the key in the low byte, HOTKEYF_ next.
constexpr DWORD kCtrlShiftF9 = ((HOTKEYF_CONTROL | HOTKEYF_SHIFT) << 8) | VK_F9;

// Every text a window of the message box shows, one after the other.
std::wstring BoxText(HWND box) {
    std::wstring text;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM parameter) -> BOOL {
            *reinterpret_cast<std::wstring*>(parameter) += WindowText(child) + L"\n";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
}

class Hotkey : public MascotSession {};

TEST_F(Hotkey, CtrlAltPHidesAndShowsTheMascot) {
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);

    // A real key press, through the system's input as a keyboard gives it, while the
    // user types in a window of the driver: Wine delivers the hot keys of synthesized
    // input too, so nothing stands in for the system here.
    ASSERT_NE(OpenTarget(L"Typing here", RECT{100, 100, 500, 400}), nullptr);
    PressKeys({VK_CONTROL, VK_MENU, 'P'});
    ExpectVisible(mascot, false);
    PressKeys({VK_CONTROL, VK_MENU, 'P'});
    ExpectVisible(mascot, true);

    ExitThroughCommand(child, mascot);
    EXPECT_FALSE(ReadDword(kConfig, L"Hotkey").has_value()) << "the default was stored";
}

TEST_F(Hotkey, TheStoredCombinationIsHeldAndNoneIsHeldWhenItIsOff) {
    PutDword(kConfig, L"Hotkey", kCtrlShiftF9);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);

    // The default is free for anyone while another combination is chosen.
    ASSERT_TRUE(RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT, 'P')) << "error " << GetLastError();
    UnregisterHotKey(nullptr, 1);
    ASSERT_NE(OpenTarget(L"Typing here", RECT{100, 100, 500, 400}), nullptr);
    PressKeys({VK_CONTROL, VK_SHIFT, VK_F9});
    ExpectVisible(mascot, false);
    PressKeys({VK_CONTROL, VK_SHIFT, VK_F9});
    ExpectVisible(mascot, true);
    ExitThroughCommand(child, mascot);

    // Off: the program holds nothing, and the default is still free.
    PutDword(kConfig, L"Hotkey", 0);
    ChildProcess& second = Start();
    mascot = WaitForMascot(second);
    ASSERT_NE(mascot, nullptr);
    EXPECT_TRUE(RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT, 'P')) << "error " << GetLastError();
    UnregisterHotKey(nullptr, 1);
    ExitThroughCommand(second, mascot);
}

// The other program: a window of the driver that counts the presses of its hot key.
int g_pressesHeard = 0;

LRESULT CALLBACK HolderProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HOTKEY && wParam == 7) ++g_pressesHeard;
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(Hotkey, ACombinationAnotherProgramHoldsIsReportedAndLeftToIt) {
    WNDCLASSW holderClass = {};
    holderClass.lpfnWndProc = &HolderProcedure;
    holderClass.hInstance = GetModuleHandleW(nullptr);
    holderClass.lpszClassName = L"PerchlingE2EHotkeyHolder";
    RegisterClassW(&holderClass);
    HWND holder = CreateWindowExW(0, holderClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  holderClass.hInstance, nullptr);
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(RegisterHotKey(holder, 7, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'P'))
        << "error " << GetLastError();
    g_pressesHeard = 0;

    ChildProcess& child = Start();
    HWND box = WaitForDialog(child.Id());
    ASSERT_NE(box, nullptr) << "the user was not told";
    const std::wstring text = BoxText(box);
    EXPECT_NE(text.find(L"Ctrl+Alt+P"), std::wstring::npos) << Narrow(text);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); })) << "the box did not close";

    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr) << "the program did not run on";
    // The box gone, the keyboard goes to a window of the driver, as it would to the
    // window the user works in.
    ASSERT_NE(OpenTarget(L"Typing here", RECT{100, 100, 500, 400}), nullptr);
    PressKeys({VK_CONTROL, VK_MENU, 'P'});
    EXPECT_TRUE(WaitFor([] { return g_pressesHeard > 0; }))
        << "the combination no longer reaches the program that holds it";
    EXPECT_TRUE(IsWindowVisible(mascot)) << "the mascot took the press";
    HWND again = FindProcessWindow(child.Id(), L"#32770");
    EXPECT_FALSE(again != nullptr && IsWindowVisible(again)) << "told more than once";

    ExitThroughCommand(child, mascot);
    UnregisterHotKey(holder, 7);
    DestroyWindow(holder);
}

}  // namespace
