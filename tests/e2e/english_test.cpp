// The program on an English system without a Japanese font (code page 1252, user
// interface language 0409; tests/e2e/english/english-system makes that system): the
// popup menu, both dialogs, the tray tip and a message box read English, read back
// from the windows themselves; the dialogs' texts fit their controls; and the choice in
// the Settings dialog brings the Japanese menu and dialogs back. The sample characters
// are named in English there.
#include "support/balloon_watch.h"
#include "support/mascot_session.h"

#include <commctrl.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr WORD kAboutCommand = 40002;
constexpr WORD kSelectCharacter = 4901;
constexpr int kLanguageList = 1015;
constexpr int kMessageBoxTextId = 0xFFFF;

const std::vector<std::wstring> kEnglishMenu = {
    L"&Home position", L"&Free placement", L"Swap left and &right", L"H&ide the mascot",
    L"Mo&use passes through", L"", L"R&emind me", L"&Quiet", L"",
    L"Mi&nimize the target", L"&Close the target", L"", L"Charac&ters\u2026", L"Re&load characters", L"O&pen characters folder",
    L"A&dd a mascot", L"&Settings", L"&About", L"",
    L"E&xit"};

int CALLBACK CountFont(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return 1;
}

// The menu a menu window shows, item by item ("" for a separator); empty when this
// system does not let one process read another's menu.
std::vector<std::wstring> MenuTexts(HWND menuWindow) {
    std::vector<std::wstring> texts;
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(menuWindow, MN_GETHMENU, 0, 0, SMTO_ABORTIFHUNG, 5000, &result)) return texts;
    HMENU menu = reinterpret_cast<HMENU>(result);
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        wchar_t text[128] = {};
        GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
        texts.push_back(text);
    }
    return texts;
}

bool IsIcon(HWND control) {
    return _wcsicmp(ClassName(control).c_str(), L"Static") == 0 &&
           (GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
}

// The texts of a dialog's controls, in their order; an icon has none.
std::vector<std::wstring> ControlTexts(HWND dialog) {
    std::vector<std::wstring> texts;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsIcon(child)) texts.push_back(WindowText(child));
    }
    return texts;
}

std::vector<std::wstring> ListTexts(HWND list) {
    std::vector<std::wstring> texts;
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        if (SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) >= 256) break;
        SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

// The dialog's font as the driver makes it anew: the face and height the dialog's own
// font has (its handle belongs to the other process).
HFONT DialogFont(HDC dc) {
    LOGFONTW font = {};
    font.lfHeight = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
    font.lfCharSet = DEFAULT_CHARSET;
    wcscpy_s(font.lfFaceName, L"MS Shell Dlg");
    return CreateFontIndirectW(&font);
}

// The width a text needs in the font, its mnemonic marks taken away as they are shown.
int TextWidth(HDC dc, const std::wstring& text) {
    RECT box = {0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CALCRECT | DT_SINGLELINE);
    return box.right - box.left;
}

// Every text of the dialog fits its control: labels and buttons their client width (a
// check box less its box, a group box less its frame), each list item its closed list
// less the arrow button.
void ExpectTextsFit(HWND dialog, Where where = Where::current()) {
    CallerTrace trace(where);
    HDC dc = GetDC(dialog);
    HFONT font = DialogFont(dc);
    HGDIOBJ old = SelectObject(dc, font);
    const int check = GetSystemMetrics(SM_CXMENUCHECK) + 4;
    const int arrow = GetSystemMetrics(SM_CXVSCROLL) + 6;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT client = {};
        GetClientRect(child, &client);
        const std::wstring className = ClassName(child);
        const LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
        if (_wcsicmp(className.c_str(), L"ComboBox") == 0) {
            for (const std::wstring& item : ListTexts(child)) {
                EXPECT_LE(TextWidth(dc, item), client.right - arrow) << Narrow(item);
            }
            continue;
        }
        const std::wstring text = WindowText(child);
        if (text.empty() || IsIcon(child)) continue;
        int room = client.right;
        if (_wcsicmp(className.c_str(), L"Button") == 0 &&
            (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX)) {
            room -= check;
        } else if (_wcsicmp(className.c_str(), L"Button") == 0 && type == BS_GROUPBOX) {
            room -= 16;
        }
        EXPECT_LE(TextWidth(dc, text), room) << Narrow(text) << " is cut off";
    }
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(dialog, dc);
}

// The tips of the notification area's icons, as its tooltips hold them: read through a
// buffer inside the process that shows them.
std::vector<std::wstring> TrayTips() {
    std::vector<std::wstring> tips;
    struct Found {
        std::vector<HWND> windows;
    } found;
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            if (_wcsicmp(ClassName(window).c_str(), TOOLTIPS_CLASSW) == 0) {
                reinterpret_cast<Found*>(parameter)->windows.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    for (HWND tooltip : found.windows) {
        DWORD owner = 0;
        GetWindowThreadProcessId(tooltip, &owner);
        if (owner == GetCurrentProcessId()) continue;
        HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, owner);
        if (process == nullptr) continue;
        constexpr SIZE_T kTextChars = 256;
        const SIZE_T size = sizeof(TTTOOLINFOW) + kTextChars * sizeof(wchar_t);
        auto* remote = static_cast<BYTE*>(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
        const LRESULT count = remote != nullptr ? SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0) : 0;
        for (LRESULT i = 0; i < count; ++i) {
            TTTOOLINFOW info = {};
            info.cbSize = sizeof info;
            info.lpszText = reinterpret_cast<wchar_t*>(remote + sizeof info);
            const wchar_t none[1] = {0};
            WriteProcessMemory(process, remote, &info, sizeof info, nullptr);
            WriteProcessMemory(process, remote + sizeof info, none, sizeof none, nullptr);
            if (!SendMessageW(tooltip, TTM_ENUMTOOLSW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote))) {
                continue;
            }
            wchar_t text[kTextChars] = {};
            ReadProcessMemory(process, remote + sizeof info, text, sizeof text - sizeof(wchar_t), nullptr);
            tips.push_back(text);
        }
        if (remote != nullptr) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
        CloseHandle(process);
    }
    return tips;
}

// The sample pack's characters by their English names, in the menu's order.
const wchar_t* const kSampleNames[] = {L"Pel (blinking)", L"Sora", L"Momo"};

class EnglishSystem : public MascotSession {
protected:
    void SetUp() override {
        MascotSession::SetUp();
        // The system this test is about, or it proves nothing.
        ASSERT_EQ(GetUserDefaultUILanguage(), 0x0409) << "not an English system";
        ASSERT_EQ(GetACP(), 1252u);
        LOGFONTW japanese = {};
        japanese.lfCharSet = SHIFTJIS_CHARSET;
        int fonts = 0;
        HDC screen = GetDC(nullptr);
        EnumFontFamiliesExW(screen, &japanese, &CountFont, reinterpret_cast<LPARAM>(&fonts), 0);
        ReleaseDC(nullptr, screen);
        ASSERT_EQ(fonts, 0) << "a Japanese font is installed";
    }

    // The sample pack's three characters and their lines beside the program copy.
    void AddSamplePack(const std::wstring& folder) {
        for (const wchar_t* name : {L"ledgewatch.cfg", L"pel_blink.png", L"pel_hop.png", L"pel_move.png",
                                    L"pel_drag.png", L"pel_click.png", L"pel_sleep.png", L"sora.bmp",
                                    L"sample-momo.dll", L"pel.lines", L"sora.lines", L"momo.lines"}) {
            ASSERT_TRUE(AddBesideProgram(folder + L"\\" + name, name)) << Narrow(name);
        }
    }

    HWND OpenDialog(const ChildProcess& child, HWND mascot, WORD command, Where where = Where::current()) {
        CallerTrace trace(where);
        PostCommand(mascot, command);
        HWND dialog = WaitForDialog(child.Id());
        EXPECT_NE(dialog, nullptr) << "the dialog did not open";
        return dialog;
    }

    static void Close(HWND dialog, WORD button) {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); })) << "the dialog is still open";
    }

    // The popup menu opened by a right click on the mascot; null when none opened.
    static HWND OpenMenu(const ChildProcess& child, HWND mascot) {
        SetCursorPos(400, 300);
        PostMessageW(mascot, WM_RBUTTONDOWN, 0, 0);
        HWND menuWindow = nullptr;
        EXPECT_TRUE(WaitFor([&] { return (menuWindow = VisibleMenuWindow(child.Id())) != nullptr; }))
            << "no popup menu opened";
        return menuWindow;
    }

    // The dialog the menu item of that letter opens, picked as a user picks it.
    HWND DialogByLetter(const ChildProcess& child, HWND mascot, wchar_t letter, Where where = Where::current()) {
        CallerTrace trace(where);
        HWND menuWindow = OpenMenu(child, mascot);
        if (menuWindow == nullptr) return nullptr;
        PostMessageW(menuWindow, WM_CHAR, letter, 0);
        HWND dialog = WaitForDialog(child.Id());
        EXPECT_NE(dialog, nullptr) << "the letter " << static_cast<char>(letter) << " opened no dialog";
        return dialog;
    }
};

TEST_F(EnglishSystem, MenuDialogsTipAndMessagesReadEnglishAndTheChoiceBringsJapaneseBack) {
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    ExpectTitle(mascot, L"Pel Aubrin");
    EXPECT_TRUE(WaitFor([] {
        for (const std::wstring& tip : TrayTips()) {
            if (tip == L"Pel Aubrin") return true;
        }
        return false;
    })) << "no tray tip reads the English name";

    // Read from outside where the system lets one process read another's menu; Wine
    // does not (a platform gap: the menus' texts are checked on the in-memory desktop).
    // Everywhere the menu is proven by its letters: "s" is Settings in English only.
    HWND menuWindow = OpenMenu(child, mascot);
    ASSERT_NE(menuWindow, nullptr);
    const std::vector<std::wstring> menu = MenuTexts(menuWindow);
    if (!menu.empty()) {
        EXPECT_EQ(menu, kEnglishMenu);
    }
    PostMessageW(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitFor([&] { return VisibleMenuWindow(child.Id()) == nullptr; }));

    HWND about = OpenDialog(child, mascot, kAboutCommand);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(WindowText(about), L"About Perchling");
    EXPECT_EQ(ControlTexts(about), (std::vector<std::wstring>{
                                       L"ledgewatch - Perchling/version 1.0.0", L"2026 Veltrano", L"OK"}));
    ExpectTextsFit(about);
    Close(about, IDOK);

    HWND settings = DialogByLetter(child, mascot, L's');
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(WindowText(settings), L"Perchling Settings");
    EXPECT_EQ(ControlTexts(settings),
              (std::vector<std::wstring>{L"&OK", L"&Cancel", L"&Home position", L"", L"Dis&play corner", L"",
                                         L"&Double-click", L"", L"Offset inward from the display corner", L"&X",
                                         L"", L"0", L"&Y", L"", L"0", L"Allow top/bottom &loop",
                                         L"Allo&w left/right swap", L"&Save settings and state", L"Lan&guage",
                                         L"", L"Si&ze", L"", L"Mouse passes &through",
                                         L"Sta&rt with Windows", L"Shortcut &key", L"", L"&Quiet",
                                         L"Remind me to take a &break", L""}));
    EXPECT_EQ(ListTexts(GetDlgItem(settings, 1008)),
              (std::vector<std::wstring>{L"Default", L"Bottom right", L"Top right", L"Bottom left", L"Top left",
                                         L"Percentages"}));
    EXPECT_EQ(ListTexts(GetDlgItem(settings, 1014)),
              (std::vector<std::wstring>{L"(Nothing)", L"Swap sides", L"Home position", L"Free placement",
                                         L"Hide mascot", L"Minimize target", L"Maximize/restore", L"Close target",
                                         L"Open Settings"}));
    EXPECT_EQ(ListTexts(GetDlgItem(settings, kLanguageList)),
              (std::vector<std::wstring>{L"Automatic", L"\u65E5\u672C\u8A9E (Japanese)", L"English"}));
    ExpectTextsFit(settings);

    // Japanese chosen: the menu speaks it at once ("o" is Settings in Japanese), the
    // dialogs from their next opening.
    SendMessageW(GetDlgItem(settings, kLanguageList), CB_SETCURSEL, 1, 0);
    Close(settings, IDOK);
    menuWindow = OpenMenu(child, mascot);
    ASSERT_NE(menuWindow, nullptr);
    const std::vector<std::wstring> japaneseMenu = MenuTexts(menuWindow);
    if (!japaneseMenu.empty()) {
        EXPECT_EQ(japaneseMenu[0], L"\u30DB\u30FC\u30E0\u30DD\u30B8\u30B7\u30E7\u30F3(&H)");  // ホームポジション(&H)
    }
    PostMessageW(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitFor([&] { return VisibleMenuWindow(child.Id()) == nullptr; }));
    about = OpenDialog(child, mascot, kAboutCommand);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(WindowText(about), L"\u30D0\u30FC\u30B8\u30E7\u30F3\u60C5\u5831");  // バージョン情報
    Close(about, IDOK);
    settings = DialogByLetter(child, mascot, L'o');
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(WindowText(settings), L"Perchling\u8A2D\u5B9A");  // Perchling設定
    EXPECT_EQ(SendMessageW(GetDlgItem(settings, kLanguageList), CB_GETCURSEL, 0, 0), 1);
    Close(settings, IDCANCEL);
    ExitThroughCommand(child, mascot);
}

TEST_F(EnglishSystem, TheUninstallAnswerReadsEnglish) {
    ChildProcess& child = Start(L"/UNINST");
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        box = FindProcessWindow(child.Id(), L"#32770");
        return box != nullptr && IsWindowVisible(box) && !WindowText(GetDlgItem(box, kMessageBoxTextId)).empty();
    })) << "no message box";
    EXPECT_EQ(WindowText(box), L"PerchlingWindow");
    EXPECT_EQ(WindowText(GetDlgItem(box, kMessageBoxTextId)), L"The registry is not in use");
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(child.WaitForExit());
    EXPECT_EQ(child.ExitCode().value_or(1), 0u);
}

// The sample pack's characters by their English names, in the window's title and the
// tray tip, each chosen as the menu chooses it; their own names are Japanese.
TEST_F(EnglishSystem, TheSampleCharactersReadEnglish) {
    const char* folderVariable = std::getenv("PERCHLING_PACK_DIR");
    if (folderVariable == nullptr) GTEST_SKIP() << "PERCHLING_PACK_DIR is not set: run through CTest";
    const std::wstring folder = WindowsPath(folderVariable);
    ASSERT_NO_FATAL_FAILURE(AddSamplePack(folder));
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    for (WORD index = 0; index < 3; ++index) {
        const std::wstring name = kSampleNames[index];
        SCOPED_TRACE(Narrow(name));
        PostCommand(mascot, static_cast<WORD>(kSelectCharacter + index));
        EXPECT_TRUE(WaitFor([&] { return WindowText(mascot) == name; }))
            << "the mascot shows " << Narrow(WindowText(mascot));
        EXPECT_TRUE(WaitFor([&] {
            for (const std::wstring& tip : TrayTips()) {
                if (tip == name) return true;
            }
            return false;
        })) << "no tray tip reads the English name";
    }
    ExitThroughCommand(child, mascot);
}

// Pel greets the user in English on an English system, in a balloon beside him drawn
// in the system's dialog font; each sample character's lines are English there.
TEST_F(EnglishSystem, TheSampleBirdGreetsInEnglish) {
    const char* folderVariable = std::getenv("PERCHLING_PACK_DIR");
    if (folderVariable == nullptr) GTEST_SKIP() << "PERCHLING_PACK_DIR is not set: run through CTest";
    const std::wstring folder = WindowsPath(folderVariable);
    ASSERT_NO_FATAL_FAILURE(AddSamplePack(folder));
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    const wchar_t* const files[] = {L"pel.lines", L"sora.lines", L"momo.lines"};
    for (WORD index = 0; index < 3; ++index) {
        SCOPED_TRACE(Narrow(kSampleNames[index]));
        const std::set<std::wstring> greetings = PackLines(folder + L"\\" + files[index], kGreetingSections, "en");
        ASSERT_FALSE(greetings.empty());
        if (index > 0) PostCommand(mascot, static_cast<WORD>(kSelectCharacter + index));
        ASSERT_TRUE(WaitFor([&] { return WindowText(mascot) == kSampleNames[index]; }));
        HWND balloon = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            balloon = VisibleBalloon(child.Id());
            return balloon != nullptr && greetings.count(WindowText(balloon)) != 0;
        })) << "no English greeting; the balloon says "
            << (balloon != nullptr ? Narrow(WindowText(balloon)) : std::string("nothing"));
        const RECT figure = FigureOf(mascot);
        const RECT at = WindowRect(balloon);
        EXPECT_TRUE(at.bottom <= figure.top || at.top >= figure.bottom || at.right <= figure.left ||
                    at.left >= figure.right)
            << "the balloon covers the character";
        ClickScreen(BalloonMiddle(balloon, figure));
        EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(balloon); }));
    }
    ExitThroughCommand(child, mascot);
}

// /CHECK on an English system: the box, its caption and the file read English.
TEST_F(EnglishSystem, ThePackCheckReadsEnglishInItsBoxAndItsFile) {
    ASSERT_TRUE(WriteBesideProgram(L"ledgewatch.cfg", {'G', 'o', 'n', 'e', '\n', '\t', 'I', 'm', 'a', 'g', 'e', 'F',
                                                       'i', 'l', 'e', ':', 'g', 'o', 'n', 'e', '.', 'b', 'm', 'p', '\n'}));
    ASSERT_TRUE(WriteBesideProgram(L"perchling-check.txt", {'o', 'l', 'd'}));
    ChildProcess& child = StartInProgramDirectory(L"/CHECK");
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        box = FindProcessWindow(child.Id(), L"#32770");
        return box != nullptr && IsWindowVisible(box) && !WindowText(GetDlgItem(box, kMessageBoxTextId)).empty();
    })) << "no message box";
    EXPECT_EQ(WindowText(box), L"Perchling character check");
    const std::wstring text = WindowText(GetDlgItem(box, kMessageBoxTextId));
    EXPECT_EQ(text.rfind(L"Folder: ", 0), 0u) << Narrow(text);
    EXPECT_NE(text.find(L"left out  ledgewatch.cfg section 1 \"Gone\": the image cannot be read"), std::wstring::npos)
        << Narrow(text);
    EXPECT_NE(text.find(L"The result was written to: "), std::wstring::npos) << Narrow(text);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(child.WaitForExit());
    const std::wstring program = ProgramCopy();
    const std::wstring path = program.substr(0, program.find_last_of(L'\\') + 1) + L"perchling-check.txt";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char bytes[4096] = {};
    DWORD read = 0;
    ReadFile(file, bytes, sizeof bytes - 1, &read, nullptr);
    CloseHandle(file);
    const std::string written(bytes, read);
    EXPECT_EQ(written.rfind("\xEF\xBB\xBFPerchling character check\r\nFolder: ", 0), 0u) << written;
    EXPECT_NE(written.find("Used: 1, left out: 1\r\n"), std::string::npos) << written;
}

}  // namespace
