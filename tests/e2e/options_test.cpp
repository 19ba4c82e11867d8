// The options of everyday use on the real program: the Settings dialog's "start with
// Windows" box writes, shows and removes the Run value, and the removal of the stored
// data takes it; a size of 200 % doubles the mascot with its outline; with the mouse
// passing through, a click on the mascot reaches the window below.
#include "support/mascot_session.h"

#include <string>

namespace {

using namespace e2e;

constexpr WORD kSettingsCommand = 40011;
constexpr WORD kClickThroughCommand = 40023;
constexpr int kStartWithWindows = 1018;
constexpr int kClickThrough = 1017;
constexpr int kMessageBoxTextId = 0xFFFF;
const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kRunValue[] = L"Perchling";

RECT Doubled(const RECT& r) { return {2 * r.left, 2 * r.top, 2 * r.right, 2 * r.bottom}; }

bool Checked(HWND dialog, int id) {
    return SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void RemoveRunValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueW(key, kRunValue);
    RegCloseKey(key);
}

bool SameText(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// A window of the driver that notes the clicks it gets.
bool gBelowClicked = false;
LRESULT CALLBACK BelowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) gBelowClicked = true;
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND OpenBelow(const RECT& rect) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &BelowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = L"PerchlingE2EBelow";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, L"PerchlingE2EBelow", L"Below", WS_POPUP | WS_VISIBLE, rect.left,
                           rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

// A screen point inside the window's outline and above the line y (off the target it
// perches on); none when there is none.
std::optional<POINT> PointOnOutline(HWND window, LONG above) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    const bool shaped = GetWindowRgn(window, region) != ERROR;
    const RECT rect = WindowRect(window);
    std::optional<POINT> found;
    for (LONG y = rect.top; shaped && !found && y < above && y < rect.bottom; y += 2) {
        for (LONG x = rect.left; x < rect.right; x += 2) {
            if (PtInRegion(region, x - rect.left, y - rect.top)) {
                found = POINT{x, y};
                break;
            }
        }
    }
    DeleteObject(region);
    return found;
}

class Options : public MascotSession {
protected:
    void SetUp() override {
        MascotSession::SetUp();
        RemoveRunValue();
    }
    void TearDown() override {
        RemoveRunValue();
        MascotSession::TearDown();
    }

    HWND OpenSettings(const ChildProcess& child, HWND mascot, Where where = Where::current()) {
        CallerTrace trace(where);
        PostCommand(mascot, kSettingsCommand);
        HWND dialog = WaitForDialog(child.Id());
        EXPECT_NE(dialog, nullptr) << "the Settings dialog did not open";
        return dialog;
    }
    static void ClickBoxAndConfirm(HWND dialog, int box, Where where = Where::current()) {
        CallerTrace trace(where);
        SendMessageW(GetDlgItem(dialog, box), BM_CLICK, 0, 0);
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); })) << "the dialog is still open";
    }
    std::wstring OwnCommand() const { return L"\"" + ProgramCopy() + L"\""; }

    struct Seen {
        LONG width = 0;
        LONG height = 0;
        RECT outline = {};
    };
    Seen RunOnce() {
        Seen seen;
        ChildProcess& child = Start();
        HWND mascot = WaitForMascot(child);
        EXPECT_NE(mascot, nullptr);
        if (mascot == nullptr) return seen;
        const RECT rect = WindowRect(mascot);
        seen.width = rect.right - rect.left;
        seen.height = rect.bottom - rect.top;
        seen.outline = RegionBox(mascot).value_or(RECT{});
        ExitThroughCommand(child, mascot);
        return seen;
    }
};

TEST_F(Options, StartWithWindowsWritesShowsAndRemovesTheRunValue) {
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);

    HWND dialog = OpenSettings(child, mascot);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(Checked(dialog, kStartWithWindows));
    ClickBoxAndConfirm(dialog, kStartWithWindows);
    const std::optional<std::wstring> written = ReadString(kRunKey, kRunValue);
    ASSERT_TRUE(written.has_value()) << "checking the box wrote no Run value";
    EXPECT_TRUE(SameText(*written, OwnCommand())) << Narrow(*written);

    dialog = OpenSettings(child, mascot);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Checked(dialog, kStartWithWindows)) << "the box does not show the Run value";
    ClickBoxAndConfirm(dialog, kStartWithWindows);
    EXPECT_FALSE(ValueExists(kRunKey, kRunValue)) << "unchecking left the Run value";

    // A value that starts another copy shows unchecked.
    PutString(kRunKey, kRunValue, L"\"C:\\Elsewhere\\perchling.exe\"");
    dialog = OpenSettings(child, mascot);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(Checked(dialog, kStartWithWindows));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    ExitThroughCommand(child, mascot);
    EXPECT_EQ(ReadString(kRunKey, kRunValue).value_or(L""), L"\"C:\\Elsewhere\\perchling.exe\"");

    // The removal of the stored data takes this copy's value.
    PutString(kRunKey, kRunValue, OwnCommand());
    ChildProcess& removal = Start(L"/UNINST");
    std::wstring text;
    WaitFor([&] {
        if (!removal.Running()) return true;
        HWND box = FindProcessWindow(removal.Id(), L"#32770");
        if (box == nullptr || !IsWindowVisible(box)) return false;
        text = WindowText(GetDlgItem(box, kMessageBoxTextId));
        if (text.empty()) return false;
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
    });
    EXPECT_TRUE(removal.WaitForExit());
    EXPECT_FALSE(text.empty()) << "the removal told nothing";
    EXPECT_FALSE(ValueExists(kRunKey, kRunValue)) << "/UNINST left this copy's Run value";
}

TEST_F(Options, At200PercentTheMascotIsTwiceTodaysSizeWithItsOutline) {
    const std::optional<RECT> box = BuiltInBox();
    ASSERT_TRUE(box.has_value()) << "no IDB_CHRBITS in the program";
    const Seen plain = RunOnce();
    PutDword(kConfig, L"SizePercent", 200);
    const Seen twice = RunOnce();
    EXPECT_EQ(twice.width, 2 * plain.width);
    EXPECT_EQ(twice.height, 2 * plain.height);
    EXPECT_TRUE(SameRect(twice.outline, Doubled(*box))) << Show(twice.outline);
    EXPECT_TRUE(SameRect(plain.outline, *box)) << Show(plain.outline);
}

// Whether the system hands a click on a layered, transparent window to the window
// below is its own matter; the program's part is the style, checked first. The click
// itself is checked here as the system does it, and on the in-memory desktop.
TEST_F(Options, AClickThroughTheMascotReachesTheWindowBelow) {
    const RECT area = WorkArea();
    HWND below = OpenBelow(area);
    ASSERT_NE(below, nullptr);
    const RECT targetRect = {area.left + 200, area.top + 300, area.left + 700, area.top + 600};
    HWND target = OpenTarget(L"E2E target", targetRect);
    ASSERT_NE(target, nullptr);
    PutDword(kConfig, L"ClickThrough", 1);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    ExpectWindowReaches(mascot, {targetRect.left - kBuiltInBase.left, targetRect.top - kBuiltInBase.top});

    const LONG_PTR style = GetWindowLongPtrW(mascot, GWL_EXSTYLE);
    EXPECT_EQ(style & (WS_EX_LAYERED | WS_EX_TRANSPARENT), WS_EX_LAYERED | WS_EX_TRANSPARENT);
    EXPECT_TRUE(RegionBox(mascot).has_value()) << "the outline went with the layer";
    const std::optional<POINT> on = PointOnOutline(mascot, targetRect.top);
    ASSERT_TRUE(on.has_value()) << "no point of the outline off the target";
    EXPECT_NE(WindowFromPoint(*on), mascot) << "the system finds the mascot at " << Show(*on);

    gBelowClicked = false;
    ClickScreen(*on);
    EXPECT_TRUE(WaitFor([] { return gBelowClicked; })) << "the click at " << Show(*on) << " did not arrive below";

    // The click made the window below the foreground one; the mascot goes back onto its
    // target before it takes the clicks again.
    SetForegroundWindow(target);
    ExpectWindowReaches(mascot, {targetRect.left - kBuiltInBase.left, targetRect.top - kBuiltInBase.top});

    // The popup menu's item takes the clicks back.
    PostCommand(mascot, kClickThroughCommand);
    EXPECT_TRUE(WaitFor([&] {
        return (GetWindowLongPtrW(mascot, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) == 0;
    })) << "the mascot stays layered and transparent";
    EXPECT_TRUE(RegionBox(mascot).has_value());
    EXPECT_TRUE(WaitFor([&] { return WindowFromPoint(*on) == mascot; }))
        << "the system still passes " << Show(*on) << " by, to " << WindowFromPoint(*on)
        << " (below " << below << ", target " << target << "); the mascot is at "
        << Show(WindowRect(mascot));

    HWND dialog = OpenSettings(child, mascot);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(Checked(dialog, kClickThrough));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    ExitThroughCommand(child, mascot);
    DestroyWindow(below);
}

}  // namespace
