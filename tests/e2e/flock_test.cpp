// A flock of mascots on real windows of another process: each window activated in turn
// takes the first mascot, and the others go to the windows the user worked in before, in
// order; a window a further mascot sits on is followed when it moves; a further mascot's
// own menu removes it, the first one's adds one; Exit from any mascot ends them all; and
// with saving on, a restart brings the flock back with its characters and free places.
// Every place expected is computed from the rectangles of the windows the helper made
// and the characters' own boxes, and waited for.
#include "support/keyed_pictures.h"
#include "support/mascot_session.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr WORD kFreeCommand = 40007;
constexpr WORD kAddCommand = 40031;
constexpr WORD kRemoveCommand = 40032;
constexpr WORD kSelectCharacter = 4901;
constexpr UINT kActivate = WM_APP + 1;  // the helper's windows come to the front on it

const wchar_t kFlockTargetClass[] = L"PerchlingFlockTarget";
const wchar_t kMascot2[] = L"Software\\Veltrano\\ledgewatch\\Mascot2";
const wchar_t kMascot3[] = L"Software\\Veltrano\\ledgewatch\\Mascot3";

// The pack beside the program, in the catalogue's order. Each figure is a block one pixel
// in from the picture's edges, a different width each, so a mascot showing another's
// picture stands elsewhere; all stand on a window's top edge at its left side.
struct Bird {
    const wchar_t* name;
    LONG width;
};
constexpr LONG kBirdHeight = 32;
constexpr Bird kKite{L"Kite", 40};
constexpr Bird kWren{L"Wren", 48};
constexpr Bird kLark{L"Lark", 56};
constexpr Bird kPipit{L"Pipit", 64};
constexpr Bird kPack[] = {kKite, kWren, kLark, kPipit};

RECT BaseOf(const Bird& bird) { return {1, 24, bird.width - 1, kBirdHeight - 1}; }
RECT ViewOf(const Bird& bird) { return {1, 1, bird.width - 1, kBirdHeight - 1}; }

std::string Ascii(const wchar_t* text) { return std::string(text, text + std::wcslen(text)); }

std::string PackDefinitions() {
    std::string text;
    for (const Bird& bird : kPack) {
        const std::string name = Ascii(bird.name);
        const std::string right = std::to_string(bird.width - 1);
        text += name + "\r\n\tImageFile:" + name + ".bmp\r\n\tTransColor:255,0,255\r\n\tBaseSize:1,24+" +
                right + ",31\r\n\tViewSize:1,1+" + right + ",31\r\n\tDefCorner:2\r\n";
    }
    return text;
}

// The helper's windows, far enough apart that mascots on them never meet.
struct TargetWindow {
    const wchar_t* title;
    RECT rect;
};
constexpr TargetWindow kWindowA{L"Flock A", {40, 150, 400, 450}};
constexpr TargetWindow kWindowB{L"Flock B", {460, 150, 820, 450}};
constexpr TargetWindow kWindowC{L"Flock C", {880, 150, 1240, 450}};

// What one mascot's place must be: on a window, at some corner of the work area (which
// one is the in-memory tests' business), or where it was.
struct Seat {
    enum Kind { OnWindow, AtACorner, Stays } kind = OnWindow;
    HWND window = nullptr;
    RECT rect = {};
};

// The popup menu's items with their texts; readable false where this system does not let
// one process read another's menu.
struct MenuItems {
    bool readable = false;
    std::map<UINT, std::wstring> texts;
    bool Has(UINT id) const { return texts.count(id) != 0; }
};

MenuItems ReadMenuItems(HWND menuWindow) {
    MenuItems items;
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(menuWindow, MN_GETHMENU, 0, 0, SMTO_ABORTIFHUNG, 5000, &result)) return items;
    HMENU menu = reinterpret_cast<HMENU>(result);
    const int count = menu == nullptr ? -1 : GetMenuItemCount(menu);
    if (count <= 0) return items;
    items.readable = true;
    for (int position = 0; position < count; ++position) {
        wchar_t text[128] = {};
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 128;
        if (GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info) && !(info.fType & MFT_SEPARATOR)) {
            items.texts[info.wID] = text;
        }
    }
    return items;
}

// The letter after the item's '&', as a user would type it.
wchar_t AccessLetter(const std::wstring& text) {
    const size_t at = text.find(L'&');
    return at == std::wstring::npos || at + 1 >= text.size() ? L'\0' : static_cast<wchar_t>(std::towlower(text[at + 1]));
}

class Flock : public MascotSession {
protected:
    void SetUp() override {
        MascotSession::SetUp();
        if (HasFatalFailure()) return;
        for (const Bird& bird : kPack) {
            ASSERT_TRUE(WriteBesideProgram(std::wstring(bird.name) + L".bmp", BorderedKeyedBitmap(bird.width, kBirdHeight)));
        }
        const std::string definitions = PackDefinitions();
        ASSERT_TRUE(WriteBesideProgram(L"ledgewatch.cfg", std::vector<uint8_t>(definitions.begin(), definitions.end())));
    }

    // Starts the helper with windows A, B and C, activated in that order: C is in front.
    void OpenWindows() {
        std::wstring arguments;
        for (const TargetWindow& w : {kWindowA, kWindowB, kWindowC}) {
            arguments += L"\"" + std::wstring(w.title) + L":" + std::to_wstring(w.rect.left) + L"," +
                         std::to_wstring(w.rect.top) + L"," + std::to_wstring(w.rect.right) + L"," +
                         std::to_wstring(w.rect.bottom) + L"\" ";
        }
        ChildProcess& helper = StartHelper(WindowsPath(PERCHLING_FLOCK_WINDOWS_PATH), arguments);
        ASSERT_TRUE(WaitFor([&] {
            windows_.clear();
            for (HWND window : ProcessWindows(helper.Id(), kFlockTargetClass)) {
                if (IsWindowVisible(window)) windows_[WindowText(window)] = window;
            }
            return windows_.size() == 3 && GetForegroundWindow() == windows_[kWindowC.title];
        })) << "the helper's three windows did not come up, the last one in front";
        recent_.clear();
    }

    HWND Window(const TargetWindow& w) { return windows_[w.title]; }

    // The window comes to the front as a click would bring it, and is the most recent
    // one the user worked in.
    void Activate(HWND window, Where where = Where::current()) {
        CallerTrace trace(where);
        int round = 0;
        ASSERT_TRUE(WaitFor([&] {
            if (round++ % 20 == 0) PostMessageW(window, kActivate, 0, 0);
            return GetForegroundWindow() == window;
        })) << Narrow(WindowText(window)) << " did not come to the front";
        Touch(window);
    }

    void Touch(HWND window) {
        std::erase(recent_, window);
        recent_.insert(recent_.begin(), window);
    }

    // The program's visible mascots by their titles.
    std::map<std::wstring, HWND> Mascots(const ChildProcess& child) const {
        std::map<std::wstring, HWND> mascots;
        for (HWND window : ProcessWindows(child.Id(), L"PerchlingWindow")) {
            if (IsWindowVisible(window)) mascots[WindowText(window)] = window;
        }
        return mascots;
    }

    // Waits until the program shows exactly these mascots, each sized; the flock's order
    // is the given one (the first is the first mascot).
    void WaitForFlock(const ChildProcess& child, std::vector<Bird> birds, Where where = Where::current()) {
        CallerTrace trace(where);
        std::map<std::wstring, HWND> seen;
        const bool shown = WaitFor([&] {
            seen = Mascots(child);
            if (seen.size() != birds.size()) return false;
            for (const Bird& bird : birds) {
                const auto found = seen.find(bird.name);
                if (found == seen.end() || WindowRect(found->second).right <= WindowRect(found->second).left) {
                    return false;
                }
            }
            return true;
        });
        std::string titles;
        for (const auto& [title, window] : seen) titles += " " + Narrow(title);
        ASSERT_TRUE(shown) << birds.size() << " mascots expected, shown:" << titles;
        flock_ = birds;
        mascots_ = seen;
        HideForeignTargets(ChildIds());
    }

    HWND MascotOf(const Bird& bird) { return mascots_[bird.name]; }

    // Each mascot's seat by the rule: the first on the window in front, mascot k on the
    // k-th window the user worked in before, the rest at corners of the work area.
    std::vector<Seat> SeatsByRecentWindows() const {
        std::vector<Seat> seats;
        for (size_t m = 0; m < flock_.size(); ++m) {
            Seat seat;
            if (m < recent_.size()) {
                seat.window = recent_[m];
            } else {
                seat.kind = Seat::AtACorner;
            }
            seats.push_back(seat);
        }
        return seats;
    }

    static bool AtACorner(const RECT& rect, const Bird& bird) {
        const RECT area = WorkArea();
        const RECT view = ViewOf(bird);
        const bool side = rect.left + view.left == area.left || rect.left + view.right == area.right;
        const bool edge = rect.top + view.top == area.top || rect.top + view.bottom == area.bottom;
        return side && edge;
    }

    bool InSeat(const Bird& bird, const Seat& seat) {
        const RECT rect = WindowRect(MascotOf(bird));
        switch (seat.kind) {
        case Seat::OnWindow: {
            const POINT perch = PerchWith(WindowRect(seat.window), BaseOf(bird), ViewOf(bird));
            return rect.left == perch.x && rect.top == perch.y;
        }
        case Seat::AtACorner:
            return AtACorner(rect, bird);
        case Seat::Stays:
            return SameRect(rect, seat.rect);
        }
        return false;
    }

    // Waits until every mascot of the flock is in its seat; mascots at corners stand
    // at different corners.
    void ExpectSeats(const std::vector<Seat>& seats, Where where = Where::current()) {
        CallerTrace trace(where);
        ASSERT_EQ(seats.size(), flock_.size());
        const auto all = [&] {
            std::vector<LONG> corners;
            for (size_t m = 0; m < flock_.size(); ++m) {
                if (!InSeat(flock_[m], seats[m])) return false;
                if (seats[m].kind == Seat::AtACorner) {
                    const RECT rect = WindowRect(MascotOf(flock_[m]));
                    const LONG key = rect.left * 4096 + rect.top;
                    if (std::find(corners.begin(), corners.end(), key) != corners.end()) return false;
                    corners.push_back(key);
                }
            }
            return true;
        };
        if (WaitFor(all)) return;
        for (size_t m = 0; m < flock_.size(); ++m) {
            const Seat& seat = seats[m];
            std::string expected = seat.kind == Seat::AtACorner ? "at a corner of the work area"
                                   : seat.kind == Seat::Stays   ? "where it was, " + Show(seat.rect)
                                                                : "on " + Narrow(WindowText(seat.window)) + " at " +
                                                                      Show(PerchWith(WindowRect(seat.window),
                                                                                     BaseOf(flock_[m]), ViewOf(flock_[m])));
            ADD_FAILURE() << "mascot " << m + 1 << " (" << Narrow(flock_[m].name) << "): expected " << expected
                          << ", the window is at " << Show(WindowRect(MascotOf(flock_[m])));
        }
    }

    // The mascot's popup menu, as its right click opens it.
    HWND OpenMenu(const ChildProcess& child, HWND mascot, Where where = Where::current()) {
        CallerTrace trace(where);
        PostMessageW(mascot, WM_RBUTTONDOWN, 0, 0);
        HWND menuWindow = nullptr;
        WaitFor([&] { return (menuWindow = VisibleMenuWindow(child.Id())) != nullptr; });
        EXPECT_NE(menuWindow, nullptr) << "no popup menu opened";
        return menuWindow;
    }

    // Chooses the item by its letter, as the user would type it; where the menu cannot be
    // read from outside, by the letter the program's texts give it.
    void Choose(const ChildProcess& child, HWND menuWindow, const MenuItems& items, UINT id, wchar_t fallback,
                Where where = Where::current()) {
        CallerTrace trace(where);
        wchar_t letter = fallback;
        if (items.readable) {
            ASSERT_TRUE(items.Has(id)) << "the menu has no item " << id;
            letter = AccessLetter(items.texts.at(id));
            for (const auto& [other, text] : items.texts) {
                ASSERT_TRUE(other == id || AccessLetter(text) != letter) << "two items share the letter";
            }
        }
        PostMessageW(menuWindow, WM_CHAR, letter, 0);
        EXPECT_TRUE(WaitFor([&] { return VisibleMenuWindow(child.Id()) == nullptr; })) << "the menu stays open";
    }

    // Ends the program through the command sent to this mascot: every mascot goes.
    void ExitThrough(ChildProcess& child, HWND mascot, Where where = Where::current()) {
        CallerTrace trace(where);
        PostCommand(mascot, kExitCommand);
        ASSERT_TRUE(child.WaitForExit()) << "perchling.exe did not end";
        EXPECT_EQ(child.ExitCode().value_or(0xFFFFFFFFu), 0u);
        for (const auto& [title, window] : mascots_) EXPECT_FALSE(IsWindow(window)) << Narrow(title) << " stays";
    }

    std::map<std::wstring, HWND> windows_;
    std::vector<HWND> recent_;  // the windows the user worked in, most recent first
    std::vector<Bird> flock_;
    std::map<std::wstring, HWND> mascots_;
};

TEST_F(Flock, AStoredFlockTakesTheWindowsMostRecentlyUsedAndFollowsThem) {
    PutDword(kConfig, L"SaveStatus", 1);
    PutString(kApplication, L"TargetDll", L"");
    PutString(kApplication, L"TargetCharacter", kLark.name);
    PutDword(kApplication, L"MascotCount", 3);
    PutString(kMascot2, L"TargetDll", L"");
    PutString(kMascot2, L"TargetCharacter", kKite.name);
    PutString(kMascot3, L"TargetDll", L"");
    PutString(kMascot3, L"TargetCharacter", kPipit.name);
    OpenWindows();
    ASSERT_FALSE(HasFatalFailure());
    ChildProcess& child = Start();
    WaitForFlock(child, {kLark, kKite, kPipit});
    ASSERT_FALSE(HasFatalFailure());

    // Only the window in front is known at the start: the others sit at corners.
    Touch(Window(kWindowC));
    ExpectSeats(SeatsByRecentWindows());
    // Each window in turn takes the first mascot and hands the one before it on.
    for (const TargetWindow* w : {&kWindowA, &kWindowB, &kWindowC, &kWindowA}) {
        SCOPED_TRACE(Narrow(w->title));
        Activate(Window(*w));
        ExpectSeats(SeatsByRecentWindows());
    }
    // A further mascot's window moved and resized: its mascot follows.
    SetWindowPos(Window(kWindowB), nullptr, 500, 200, 300, 250, SWP_NOZORDER | SWP_NOACTIVATE);
    ExpectSeats(SeatsByRecentWindows());
    ASSERT_EQ(recent_[2], Window(kWindowB)) << "the window moved is the third mascot's";

    ExitThrough(child, MascotOf(kLark));
    ExpectDword(kApplication, L"MascotCount", 3);
    EXPECT_EQ(ReadString(kMascot2, L"TargetCharacter").value_or(L"(none)"), kKite.name);
    EXPECT_EQ(ReadString(kMascot3, L"TargetCharacter").value_or(L"(none)"), kPipit.name);
}

TEST_F(Flock, AFurtherMascotsMenuRemovesItTheFirstsAddsOneAndExitFromAnyEndsAll) {
    PutDword(kConfig, L"SaveStatus", 1);
    PutString(kApplication, L"TargetCharacter", kLark.name);
    PutDword(kApplication, L"MascotCount", 3);
    PutString(kMascot2, L"TargetCharacter", kKite.name);
    // A character no longer in the pack: the next one no mascot shows after the first's.
    PutString(kMascot3, L"TargetCharacter", L"Gone");
    OpenWindows();
    ASSERT_FALSE(HasFatalFailure());
    ChildProcess& child = Start();
    WaitForFlock(child, {kLark, kKite, kPipit});
    ASSERT_FALSE(HasFatalFailure());
    Touch(Window(kWindowC));
    for (const TargetWindow* w : {&kWindowA, &kWindowB}) Activate(Window(*w));
    ExpectSeats(SeatsByRecentWindows());

    // The second mascot's own menu removes it; the third takes its window.
    HWND kite = MascotOf(kKite);
    HWND menuWindow = OpenMenu(child, kite);
    ASSERT_NE(menuWindow, nullptr);
    const MenuItems further = ReadMenuItems(menuWindow);
    if (further.readable) {
        EXPECT_TRUE(further.Has(kAddCommand)) << "a further mascot's menu adds one too";
    }
    Choose(child, menuWindow, further, kRemoveCommand, L'e');
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(kite); })) << "the removed mascot's window stays";
    Activate(Window(kWindowB));  // the menu took the front; the user clicks the window again
    WaitForFlock(child, {kLark, kPipit});
    ExpectSeats(SeatsByRecentWindows());

    // The first mascot's menu has no Remove: its letter chooses nothing there, and the
    // menu closes only on Escape.
    menuWindow = OpenMenu(child, MascotOf(kLark));
    ASSERT_NE(menuWindow, nullptr);
    const MenuItems first = ReadMenuItems(menuWindow);
    if (first.readable) {
        EXPECT_FALSE(first.Has(kRemoveCommand)) << "the first mascot offers to remove itself";
    }
    PostMessageW(menuWindow, WM_CHAR, L'e', 0);
    PostMessageW(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitFor([&] { return VisibleMenuWindow(child.Id()) == nullptr; }));
    // Its Add brings the next character no mascot shows after its own: past Pipit, round
    // to Kite. The new mascot takes the place in the flock the removed one left (its
    // record), so it is the second and Pipit the third again.
    menuWindow = OpenMenu(child, MascotOf(kLark));
    ASSERT_NE(menuWindow, nullptr);
    Choose(child, menuWindow, first, kAddCommand, L'd');
    ASSERT_FALSE(HasFatalFailure());
    Activate(Window(kWindowB));
    WaitForFlock(child, {kLark, kKite, kPipit});
    ExpectSeats(SeatsByRecentWindows());

    ExitThrough(child, MascotOf(kPipit));
    ExpectDword(kApplication, L"MascotCount", 3);
    EXPECT_EQ(ReadString(kApplication, L"TargetCharacter").value_or(L"(none)"), kLark.name);
    EXPECT_EQ(ReadString(kMascot2, L"TargetCharacter").value_or(L"(none)"), kKite.name);
    EXPECT_EQ(ReadString(kMascot3, L"TargetCharacter").value_or(L"(none)"), kPipit.name);
}

TEST_F(Flock, AnAddedFlockComesBackAfterARestartWithItsCharactersAndFreePlace) {
    PutDword(kConfig, L"SaveStatus", 1);
    OpenWindows();
    ASSERT_FALSE(HasFatalFailure());
    ChildProcess& first = Start();
    WaitForFlock(first, {kKite});
    ASSERT_FALSE(HasFatalFailure());
    for (const Bird& expected : {kWren, kLark}) {
        HWND menuWindow = OpenMenu(first, MascotOf(kKite));
        ASSERT_NE(menuWindow, nullptr);
        Choose(first, menuWindow, ReadMenuItems(menuWindow), kAddCommand, L'd');
        ASSERT_FALSE(HasFatalFailure());
        std::vector<Bird> birds = flock_;
        birds.push_back(expected);
        WaitForFlock(first, birds);
        ASSERT_FALSE(HasFatalFailure());
    }
    Touch(Window(kWindowC));
    for (const TargetWindow* w : {&kWindowA, &kWindowB}) Activate(Window(*w));
    ExpectSeats(SeatsByRecentWindows());  // Kite on B, Wren on A, Lark on C

    // The second mascot's own character submenu: only it changes, to Pipit.
    HWND second = MascotOf(kWren);
    PostCommand(second, static_cast<WORD>(kSelectCharacter + 3));
    ASSERT_TRUE(WaitForCharacter(second, kPipit.name)) << "the second mascot shows " << Narrow(WindowText(second));
    WaitForFlock(first, {kKite, kPipit, kLark});
    ExpectSeats(SeatsByRecentWindows());

    // The third mascot placed freely stays where it stood while its window moves and
    // the others change windows.
    HWND third = MascotOf(kLark);
    const RECT freeRect = WindowRect(third);
    PostCommand(third, kFreeCommand);
    SetWindowPos(Window(kWindowC), nullptr, 900, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Activate(Window(kWindowA));
    std::vector<Seat> seats = SeatsByRecentWindows();  // Kite on A, Pipit on B
    seats[2] = {Seat::Stays, nullptr, freeRect};
    ExpectSeats(seats);

    const std::optional<RECT> box = RegionBox(third);
    ASSERT_TRUE(box.has_value());
    const POINT centre = ScreenCentre(freeRect, *box);
    ExitThrough(first, MascotOf(kKite));
    ExpectDword(kApplication, L"MascotCount", 3);
    EXPECT_EQ(ReadString(kApplication, L"TargetCharacter").value_or(L"(none)"), kKite.name);
    EXPECT_EQ(ReadString(kMascot2, L"TargetCharacter").value_or(L"(none)"), kPipit.name);
    ExpectDword(kMascot2, L"FreeChecked", 0);
    EXPECT_EQ(ReadString(kMascot3, L"TargetCharacter").value_or(L"(none)"), kLark.name);
    ExpectDword(kMascot3, L"FreeChecked", 1);
    ExpectDword(kMascot3, L"XPosition", static_cast<DWORD>(centre.x));
    ExpectDword(kMascot3, L"YPosition", static_cast<DWORD>(centre.y));

    // The next start: the same characters in the same order, the third where it was.
    ChildProcess& again = Start();
    WaitForFlock(again, {kKite, kPipit, kLark});
    ASSERT_FALSE(HasFatalFailure());
    recent_.clear();
    Touch(Window(kWindowA));
    seats = SeatsByRecentWindows();  // Kite on A, Pipit at a corner
    seats[2] = {Seat::Stays, nullptr, freeRect};
    ExpectSeats(seats);
    Activate(Window(kWindowB));
    seats = SeatsByRecentWindows();  // Kite on B, Pipit on A
    seats[2] = {Seat::Stays, nullptr, freeRect};
    ExpectSeats(seats);
    ExitThrough(again, MascotOf(kPipit));
}

}  // namespace
