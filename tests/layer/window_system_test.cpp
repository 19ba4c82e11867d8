// The window system as the logic relies on it, checked against the fake and Win32.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "layer/support/layer_platform.h"
#include "platform/graphics.h"
#include "platform/handles.h"
#include "platform/types.h"
#include "platform/window_system.h"

#if !PERCHLING_PLATFORM_WIN32
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_windows.h"
#endif

namespace {

using namespace platform;

const char kClassName[] = "PerchlingLayerTest";
// ペル表示ソ: its last character's second byte is a backslash.
const char kJapaneseTitle[] = "\x83y\x83\x8B\x95\x5C\x8E\xA6\x83\x5C";

struct Delivery {
    Window window;
    std::uint32_t message;
    std::uintptr_t wParam;
};
std::vector<Delivery>& Log() {
    static std::vector<Delivery> log;
    return log;
}

std::intptr_t LoggingProcedure(Window window, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam) {
    Log().push_back({window, message, wParam});
    if (message == msg::Paint) {
        // Painting is what marks the window painted again.
        PaintScope paint(window);
        return 0;
    }
    return CallDefaultProcedure(window, message, wParam, lParam);
}

bool Logged(Window window, std::uint32_t message) {
    return std::any_of(Log().begin(), Log().end(),
                       [&](const Delivery& d) { return d.window == window && d.message == message; });
}

constexpr std::uint32_t kQuietPlace = swp::NoMove | swp::NoSize | swp::NoActivate;
constexpr std::uint32_t kShown = style::Popup | style::Visible;

class WindowSystem : public layer::LayerTest {
protected:
    void SetUp() override {
        layer::LayerTest::SetUp();
#if !PERCHLING_PLATFORM_WIN32
        fake::ResetWindows();
        fake::ResetProcess();
        registered_ = false;
#endif
        if (!registered_) {
            WindowClass windowClass;
            windowClass.name = kClassName;
            windowClass.procedure = &LoggingProcedure;
            registered_ = RegisterWindowClass(windowClass);
        }
        ASSERT_TRUE(registered_);
        Log().clear();
    }
    void TearDown() override {
        for (Window window : made_) {
            if (IsLiveWindow(window)) DestroyWindowOf(window);
        }
    }
    Window Make(std::uint32_t exStyle = 0, Window owner = Window{}, const char* title = "layer",
                std::uint32_t windowStyle = style::Popup) {
        const Window window = CreateWindowOf(exStyle, kClassName, title, windowStyle,
                                             10, 10, 50, 40, owner, Module{});
        EXPECT_FALSE(IsNone(window));
        made_.push_back(window);
        return window;
    }
    // A visible window, which the system can activate unless it is disabled.
    Window Shown(Window owner = Window{}, std::uint32_t extraStyle = 0) {
        return Make(0, owner, "layer", kShown | extraStyle);
    }
    // Lets the system finish what the last call set going: everything queued before a
    // marker message has been handled once the marker arrives.
    void Settle(Window window) {
        const std::uintptr_t marker = ++markers_;
        ASSERT_TRUE(PostToWindow(window, kMarker, marker, 0));
        for (int turn = 0; turn < 10000; ++turn) {
            const bool arrived = std::any_of(Log().begin(), Log().end(), [&](const Delivery& d) {
                return d.window == window && d.message == kMarker && d.wParam == marker;
            });
            if (arrived) return;
            Message fetched;
            ASSERT_GT(FetchMessage(fetched), 0);
            TranslateAndDispatch(fetched);
        }
        FAIL() << "the marker message never arrived";
    }
    // Positions in the z-order walk the logic makes, -1 for a window the walk misses.
    static std::vector<int> WalkPositions(const std::vector<Window>& windows) {
        std::vector<int> positions(windows.size(), -1);
        int index = 0;
        for (Window w = TopChildWindow(DesktopWindow()); !IsNone(w); w = WindowBelow(w), ++index) {
            for (size_t i = 0; i < windows.size(); ++i) {
                if (windows[i] == w) positions[i] = index;
            }
            if (index > 100000) break;
        }
        return positions;
    }
    // Fetches and dispatches until the window has received the message.
    static bool PumpUntil(Window window, std::uint32_t message) {
        for (int turn = 0; turn < 10000 && !Logged(window, message); ++turn) {
            Message fetched;
            if (FetchMessage(fetched) <= 0) return false;
            TranslateAndDispatch(fetched);
        }
        return Logged(window, message);
    }

    static constexpr std::uint32_t kMarker = msg::User + 77;
    static inline bool registered_ = false;
    std::uintptr_t markers_ = 0;
    std::vector<Window> made_;
};

TEST_F(WindowSystem, WalkSeesTheZOrderWithTopmostWindowsAbove) {
    const Window a = Make(), b = Make(), c = Make();
    ASSERT_FALSE(IsNone(a) || IsNone(b) || IsNone(c));
    EXPECT_TRUE(Logged(a, msg::Create));
    for (Window w : {a, b, c}) EXPECT_TRUE(PlaceWindow(w, kInsertTop, 0, 0, 0, 0, kQuietPlace));
    std::vector<int> at = WalkPositions({a, b, c});
    EXPECT_GE(at[2], 0);
    EXPECT_LT(at[2], at[1]);
    EXPECT_LT(at[1], at[0]);

    const Window topmost = Make(exstyle::Topmost);
    ASSERT_TRUE(PlaceWindow(a, kInsertTopmost, 0, 0, 0, 0, kQuietPlace));
    EXPECT_NE(ReadWindowExStyle(a) & exstyle::Topmost, 0u);
    // NoZOrder leaves both the place and the topmost band alone.
    ASSERT_TRUE(PlaceWindow(b, kInsertTopmost, 0, 0, 0, 0, kQuietPlace | swp::NoZOrder));
    EXPECT_EQ(ReadWindowExStyle(b) & exstyle::Topmost, 0u);
    at = WalkPositions({a, topmost, c, b});
    EXPECT_GE(at[0], 0);
    EXPECT_LT(at[0], at[1]);
    EXPECT_LT(at[1], at[2]);
    EXPECT_LT(at[2], at[3]);

    ASSERT_TRUE(DestroyWindowOf(c));
    EXPECT_FALSE(IsLiveWindow(c));
    EXPECT_EQ(WalkPositions({c})[0], -1);
    EXPECT_TRUE(IsLiveWindow(DesktopWindow()));
}

// Both desktops of our runs are at 100 %: the fake's default monitor and the test
// prefix, whose LogPixels is left at its default.
TEST_F(WindowSystem, AWindowsDpiIsItsMonitorsAt100Percent) {
    EXPECT_EQ(ReadWindowDpi(Make()), 96u);
    EXPECT_EQ(ReadWindowDpi(DesktopWindow()), 96u);
}

// Both desktops of our runs have one monitor (the fake's default, and the test display
// of the Wine sessions): it is the primary, the whole desktop, with the primary's work
// area and the DPI a window on it has.
TEST_F(WindowSystem, TheMonitorsAreTheDesktopsWithThePrimaryFirst) {
    MonitorList list;
    ASSERT_TRUE(ReadMonitors(list));
    ASSERT_GE(list.count, 1);
    const MonitorFacts& primary = list.monitors[0];
    EXPECT_TRUE(primary.primary);
    for (std::int32_t i = 1; i < list.count; ++i) EXPECT_FALSE(list.monitors[i].primary);
    Rect desktop;
    Rect area;
    ASSERT_TRUE(ReadWindowRect(DesktopWindow(), desktop));
    ASSERT_TRUE(ReadWorkArea(area));
    if (list.count == 1) {
        EXPECT_EQ(primary.rect, desktop);
    }
    EXPECT_EQ(primary.workArea, area);
    EXPECT_EQ(primary.dpi, ReadWindowDpi(Make()));
}

TEST_F(WindowSystem, PlaceHonoursNoMoveAndNoSize) {
    const Window w = Make();
    Rect rect;
    ASSERT_TRUE(PlaceWindow(w, kInsertTop, 5, 6, 70, 80, swp::NoZOrder | swp::NoActivate));
    ASSERT_TRUE(ReadWindowRect(w, rect));
    EXPECT_EQ(rect, (Rect{5, 6, 75, 86}));
    PlaceWindow(w, kInsertTop, 100, 200, 0, 0, swp::NoZOrder | swp::NoActivate | swp::NoSize);
    ReadWindowRect(w, rect);
    EXPECT_EQ(rect, (Rect{100, 200, 170, 280}));
    PlaceWindow(w, kInsertTop, 0, 0, 20, 30, swp::NoZOrder | swp::NoActivate | swp::NoMove);
    ReadWindowRect(w, rect);
    EXPECT_EQ(rect, (Rect{100, 200, 120, 230}));
    PlaceWindow(w, kInsertTop, 0, 0, 0, 0, kQuietPlace | swp::NoZOrder | swp::ShowWindow);
    EXPECT_NE(ReadWindowStyle(w) & style::Visible, 0u);
    PlaceWindow(w, kInsertTop, 0, 0, 0, 0, kQuietPlace | swp::NoZOrder | swp::HideWindow);
    EXPECT_EQ(ReadWindowStyle(w) & style::Visible, 0u);
}

TEST_F(WindowSystem, DestroyingAnOwnerDestroysItsOwnedWindowsFirst) {
    const Window owner = Make();
    const Window owned = Make(exstyle::Topmost, owner);
    ASSERT_FALSE(IsNone(owned));
    ASSERT_TRUE(DestroyWindowOf(owner));
    EXPECT_FALSE(IsLiveWindow(owned));
    std::vector<Window> destroyed;
    for (const Delivery& d : Log()) {
        if (d.message == msg::Destroy) destroyed.push_back(d.window);
    }
    EXPECT_EQ(destroyed, (std::vector<Window>{owned, owner}));
}

TEST_F(WindowSystem, SentMessagesComeAtOncePostedOnesLaterInOrder) {
    const Window w = Make();
    ASSERT_TRUE(PostToWindow(w, msg::User + 1, 11, 0));
    ASSERT_TRUE(PostToWindow(w, msg::User + 2, 22, 0));
    SendToWindow(w, msg::User + 3, 33, 0);
    ASSERT_TRUE(Logged(w, msg::User + 3));
    EXPECT_FALSE(Logged(w, msg::User + 1));
    ASSERT_TRUE(PumpUntil(w, msg::User + 2));
    std::vector<std::uintptr_t> order;
    for (const Delivery& d : Log()) {
        if (d.window == w && d.message > msg::User) order.push_back(d.wParam);
    }
    EXPECT_EQ(order, (std::vector<std::uintptr_t>{33, 11, 22}));
}

TEST_F(WindowSystem, TimerTicksUntilStopped) {
    const Window w = Make();
    ASSERT_EQ(StartTimer(w, 7, 1), 7u);
#if !PERCHLING_PLATFORM_WIN32
    EXPECT_TRUE(fake::FireTimer(w, 7));
#endif
    ASSERT_TRUE(PumpUntil(w, msg::Timer));
    const auto tick = std::find_if(Log().begin(), Log().end(),
                                   [&](const Delivery& d) { return d.message == msg::Timer; });
    EXPECT_EQ(tick->wParam, 7u);
    EXPECT_TRUE(StopTimer(w, 7));
    EXPECT_FALSE(StopTimer(w, 7));
#if !PERCHLING_PLATFORM_WIN32
    EXPECT_FALSE(fake::FireTimer(w, 7));
#endif
}

// The last input lies in the past of the clock it is measured on, and the clock does not
// run backwards.
TEST_F(WindowSystem, TheLastInputIsATickOfTheClock) {
    const std::uint32_t before = TickCount();
    std::uint32_t lastInput = 0;
    ASSERT_TRUE(ReadLastInputTick(lastInput));
    const std::uint32_t after = TickCount();
    EXPECT_LE(after - before, 60000u);
    EXPECT_LT(after - lastInput, 0x80000000u) << "not in the clock's future";
}

TEST_F(WindowSystem, AnInvalidatedWindowAloneIsPaintedOnItsUpdate) {
    const Window marked = Shown();
    const Window other = Shown();
    UpdateWindowNow(marked);
    UpdateWindowNow(other);
    Log().clear();
    UpdateWindowNow(marked);
    ASSERT_FALSE(Logged(marked, msg::Paint)) << "painted although nothing was marked";

    ASSERT_TRUE(InvalidateWindow(marked));
    UpdateWindowNow(marked);
    UpdateWindowNow(other);
    EXPECT_TRUE(Logged(marked, msg::Paint));
    EXPECT_FALSE(Logged(other, msg::Paint));
}

// Leaving the layered style a window is painted again as an ordinary one; asked to leave
// a style it does not have, it is not (told apart from never and from always).
TEST_F(WindowSystem, LeavingTheLayeredStyleAloneMarksTheWindowForPainting) {
    const Window window = Shown();
    UpdateWindowNow(window);
    ASSERT_TRUE(SetWindowLayered(window, false));
    Log().clear();
    UpdateWindowNow(window);
    EXPECT_FALSE(Logged(window, msg::Paint)) << "painted without having been layered";

    ASSERT_TRUE(SetWindowLayered(window, true));
    ASSERT_TRUE(SetWindowLayered(window, false));
    Log().clear();
    UpdateWindowNow(window);
    EXPECT_TRUE(Logged(window, msg::Paint));
}

// Passing clicks through takes the layered and transparent styles together, and keeps
// the window's shape; taking them back drops only the transparent one, and a window
// layered before stays layered.
TEST_F(WindowSystem, ClickThroughRidesOnTheLayeredStyle) {
    constexpr std::uint32_t kBoth = exstyle::Layered | exstyle::Transparent;
    const Window window = Shown();
    ASSERT_TRUE(SetWindowShape(window, CreateRectRegion(2, 3, 20, 30), true));
    ASSERT_TRUE(SetWindowClickThrough(window, true));
    EXPECT_EQ(ReadWindowExStyle(window) & kBoth, kBoth);
    RegionHandle shape(CreateRectRegion(0, 0, 0, 0));
    EXPECT_NE(ReadWindowShape(window, shape.get()), rgn::KindError) << "the shape went with the layer";
    ASSERT_TRUE(SetWindowClickThrough(window, true));  // again: nothing changes
    EXPECT_EQ(ReadWindowExStyle(window) & kBoth, kBoth);
    ASSERT_TRUE(SetWindowClickThrough(window, false));
    EXPECT_EQ(ReadWindowExStyle(window) & kBoth, exstyle::Layered);
    ASSERT_TRUE(SetWindowLayered(window, false));
    EXPECT_EQ(ReadWindowExStyle(window) & kBoth, 0u);
    ASSERT_TRUE(SetWindowClickThrough(window, false));
    EXPECT_EQ(ReadWindowExStyle(window) & kBoth, 0u);
}

TEST_F(WindowSystem, JapaneseTitlesRoundTripAndCutOnCharacters) {
    const Window w = Make(0, Window{}, kJapaneseTitle);
    char title[260];
    EXPECT_EQ(ReadWindowTitle(w, title, sizeof title), 10);
    EXPECT_STREQ(title, kJapaneseTitle);
    char small[4];
    EXPECT_EQ(ReadWindowTitle(w, small, sizeof small), 2);
    EXPECT_STREQ(small, "\x83y");
    ASSERT_TRUE(WriteWindowTitle(w, "plain"));
    ReadWindowTitle(w, title, sizeof title);
    EXPECT_STREQ(title, "plain");
    ASSERT_TRUE(WriteWindowTitle(w, ""));
    EXPECT_EQ(ReadWindowTitle(w, title, sizeof title), 0);
    EXPECT_EQ(title[0], '\0');
}

// --- Activation ---------------------------------------------------------------------

// (Each foreground window that Wine hides costs its X11 driver two seconds of waiting
// for a window manager, so one chain of windows serves every case.)
TEST_F(WindowSystem, ForegroundPassesToAPopupsOwnerOrTheNextWindowBelowNeverToOneGone) {
    // Newest on top: a popup owned by the last, then the one to destroy, then a disabled
    // window the system passes over, then the last.
    const Window last = Shown();
    const Window disabled = Shown(Window{}, style::Disabled);
    const Window destroyed = Shown();
    const Window popup = Shown(last);
    const std::vector<int> at = WalkPositions({popup, destroyed, disabled, last});
    ASSERT_TRUE(at[0] < at[1] && at[1] < at[2] && at[2] < at[3]);

    ASSERT_TRUE(BringToForeground(popup));
    Settle(last);
    ASSERT_EQ(ForegroundWindow(), popup);
    ShowWindowAs(popup, show::Hide);
    Settle(last);
    EXPECT_EQ(ForegroundWindow(), last) << "a hidden popup hands the foreground to its owner";

    ASSERT_TRUE(BringToForeground(destroyed));
    Settle(last);
    ASSERT_EQ(ForegroundWindow(), destroyed);
    ASSERT_TRUE(DestroyWindowOf(destroyed));
    Settle(last);
    EXPECT_EQ(ForegroundWindow(), last) << "the next window below that can be activated";

    // The foreground is refused to a window that went, and to none at all.
    EXPECT_FALSE(BringToForeground(destroyed));
    EXPECT_FALSE(BringToForeground(Window{}));
    Settle(last);
    EXPECT_EQ(ForegroundWindow(), last);
}

TEST_F(WindowSystem, MinimisingTheForegroundWindowActivatesTheNextBelow) {
    LAYER_SKIP_ON_WINE("a minimised window stays the foreground window");
    const Window next = Shown();
    const Window leaving = Make(0, Window{}, "layer", kShown | style::Caption | style::MinimizeBox);
    ASSERT_TRUE(BringToForeground(leaving));
    Settle(next);
    ShowWindowAs(leaving, show::Minimize);
    Settle(next);
    EXPECT_NE(ReadWindowStyle(leaving) & style::Minimize, 0u);
    EXPECT_EQ(ForegroundWindow(), next);
}

// A window that is never activated (the mascot's balloon) is shown without taking the
// foreground, and is passed over when the foreground window goes (as the system says
// of it; Wine may activate it then, so there the fake alone shows that part).
TEST_F(WindowSystem, AWindowNeverActivatedIsShownWithoutTakingTheForeground) {
    const Window user = Shown();
    const Window quiet = Make(exstyle::Topmost | exstyle::ToolWindow | exstyle::NoActivate);
    ASSERT_TRUE(BringToForeground(user));
    Settle(user);
    ShowWindowAs(quiet, show::ShowNoActivate);
    Settle(user);
    EXPECT_NE(ReadWindowStyle(quiet) & style::Visible, 0u);
    EXPECT_NE(ReadWindowExStyle(quiet) & exstyle::NoActivate, 0u);
    EXPECT_EQ(ForegroundWindow(), user);
}

TEST_F(WindowSystem, AWindowNeverActivatedIsPassedOverWhenTheForegroundGoes) {
    LAYER_SKIP_ON_WINE("the window that activates next may be one that is never activated");
    const Window user = Shown();
    const Window quiet = Make(exstyle::Topmost | exstyle::ToolWindow | exstyle::NoActivate);
    ShowWindowAs(quiet, show::ShowNoActivate);
    ASSERT_TRUE(BringToForeground(user));
    Settle(user);
    ShowWindowAs(user, show::Hide);
    Settle(quiet);
    EXPECT_NE(ForegroundWindow(), quiet);
}

// --- Owners in the z-order -------------------------------------------------------------

TEST_F(WindowSystem, OwnedWindowsComeUpWithTheirOwnerAndStayAboveIt) {
    const Window owner = Make();
    const Window owned = Make(0, owner);
    const Window other = Make();
    std::vector<int> at = WalkPositions({owned, owner, other});
    ASSERT_LT(at[2], at[0]);
    ASSERT_LT(at[0], at[1]);

    // Raised, the owner brings what it owns along, directly above itself.
    ASSERT_TRUE(PlaceWindow(owner, kInsertTop, 0, 0, 0, 0, kQuietPlace));
    at = WalkPositions({owned, owner, other});
    EXPECT_LT(at[0], at[1]);
    EXPECT_LT(at[1], at[2]) << "the owner stays below the window it owns";

    // Sent to the bottom, the owned window stays above its owner.
    ASSERT_TRUE(PlaceWindow(owned, kInsertBottom, 0, 0, 0, 0, kQuietPlace));
    at = WalkPositions({owned, owner, other});
    EXPECT_LT(at[0], at[1]);
    EXPECT_TRUE(at[2] < at[0] || at[2] > at[1]) << "nothing of the others comes between them";
}

TEST_F(WindowSystem, NoOwnerZOrderRaisesTheOwnedWindowAlone) {
    const Window owner = Make();
    const Window owned = Make(0, owner);
    const Window other = Make();
    ASSERT_TRUE(PlaceWindow(owned, kInsertTop, 0, 0, 0, 0, kQuietPlace | swp::NoOwnerZOrder));
    const std::vector<int> at = WalkPositions({owned, other, owner});
    EXPECT_LT(at[0], at[1]);
    EXPECT_LT(at[1], at[2]) << "the owner stays where it was, below the other window";
}

TEST_F(WindowSystem, RaisingAnOwnedWindowBringsItsOwnerAlong) {
    LAYER_SKIP_ON_WINE("raising an owned window leaves its owner where it was");
    const Window owner = Make();
    const Window owned = Make(0, owner);
    const Window other = Make();
    ASSERT_TRUE(PlaceWindow(owned, kInsertTop, 0, 0, 0, 0, kQuietPlace));
    const std::vector<int> at = WalkPositions({owned, owner, other});
    EXPECT_LT(at[0], at[1]);
    EXPECT_LT(at[1], at[2]);
}

// --- Shapes ------------------------------------------------------------------------------

std::vector<Rect> ShapeOf(Window window, std::int32_t expectedKind) {
    std::vector<Rect> rects;
    const Region copy = CreateRectRegion(0, 0, 0, 0);
    EXPECT_EQ(ReadWindowShape(window, copy), expectedKind);
    if (expectedKind != rgn::KindError) {
        EXPECT_TRUE(ReadRegionRects(copy, rects));
    }
    EXPECT_TRUE(DeleteRegion(copy));
    return rects;
}

TEST_F(WindowSystem, AShapeGivenToAWindowIsTheWindowsUntilReplaced) {
    const Window w = Make();
    EXPECT_TRUE(ShapeOf(w, rgn::KindError).empty()) << "a new window has no shape";

    ASSERT_TRUE(SetWindowShape(w, CreateRectRegion(2, 3, 12, 9), true));
    EXPECT_EQ(ShapeOf(w, rgn::KindSimple), (std::vector<Rect>{{2, 3, 12, 9}}));

    // A new shape replaces the old one, which the system discards.
    const Region two = CreateRectRegion(0, 0, 4, 2);
    const Region lower = CreateRectRegion(1, 2, 3, 5);
    ASSERT_NE(CombineRegions(two, two, lower, rgn::Or), rgn::KindError);
    ASSERT_TRUE(DeleteRegion(lower));
    ASSERT_TRUE(SetWindowShape(w, two, false));
    EXPECT_EQ(ShapeOf(w, rgn::KindComplex), (std::vector<Rect>{{0, 0, 4, 2}, {1, 2, 3, 5}}));

    // A window that is gone takes nothing: the region stays the caller's.
    const Window gone = Make();
    ASSERT_TRUE(DestroyWindowOf(gone));
    const Region refused = CreateRectRegion(0, 0, 1, 1);
    EXPECT_FALSE(SetWindowShape(gone, refused, true));
    EXPECT_TRUE(DeleteRegion(refused));

    // The window takes its shape along when it goes.
    ASSERT_TRUE(DestroyWindowOf(w));
    ExpectNothingLeaked();
}

TEST_F(WindowSystem, RemovingTheShapeLeavesTheWindowWithout) {
    LAYER_SKIP_ON_WINE("a window whose shape was removed still reports one");
    const Window w = Make();
    ASSERT_TRUE(SetWindowShape(w, CreateRectRegion(0, 0, 5, 5), true));
    ASSERT_TRUE(SetWindowShape(w, Region{}, true));
    EXPECT_TRUE(ShapeOf(w, rgn::KindError).empty());
    ASSERT_TRUE(DestroyWindowOf(w));
    ExpectNothingLeaked();
}

MenuItem StringItem(std::uint32_t id, const char* text) {
    MenuItem item;
    item.mask = menu::MaskId | menu::MaskType;
    item.type = menu::TypeString;
    item.id = id;
    item.text = text;
    return item;
}

TEST_F(WindowSystem, MenuEntriesInsertUpdateAndRead) {
    const Menu popup = CreatePopupMenuOf();
    const Menu sub = CreatePopupMenuOf();
    ASSERT_FALSE(IsNone(popup) || IsNone(sub));
    ASSERT_TRUE(InsertMenuEntry(popup, 0, true, StringItem(100, kJapaneseTitle)));
    MenuItem separator;
    separator.mask = menu::MaskType;
    separator.type = menu::TypeSeparator;
    ASSERT_TRUE(InsertMenuEntry(popup, 1, true, separator));
    ASSERT_TRUE(InsertMenuEntry(popup, 100, false, StringItem(200, "before")));  // in front of 100
    ASSERT_TRUE(InsertMenuEntry(sub, 0, true, StringItem(4901, "inner")));
    MenuItem opener;
    opener.mask = menu::MaskSubMenu | menu::MaskType;
    opener.type = menu::TypeString;
    opener.submenu = sub;
    opener.text = "open";
    ASSERT_TRUE(InsertMenuEntry(popup, 3, true, opener));
    EXPECT_EQ(MenuEntryCount(popup), 4);
    EXPECT_EQ(SubMenuAt(popup, 3), sub);

    MenuItemReading reading;
    ASSERT_TRUE(ReadMenuEntry(popup, 0, true, reading));
    EXPECT_EQ(reading.id, 200u);
    ASSERT_TRUE(ReadMenuEntry(popup, 100, false, reading));
    EXPECT_STREQ(reading.text, kJapaneseTitle);

    // The state is replaced whole; the text stays.
    MenuItem state;
    state.mask = menu::MaskState;
    state.state = menu::StateChecked | menu::StateDefault;
    ASSERT_TRUE(UpdateMenuEntry(popup, 100, false, state));
    state.state = menu::StateGrayed;
    ASSERT_TRUE(UpdateMenuEntry(popup, 100, false, state));
    ASSERT_TRUE(ReadMenuEntry(popup, 100, false, reading));
    EXPECT_EQ(reading.state & (menu::StateChecked | menu::StateDefault), 0u);
    EXPECT_EQ(reading.state & menu::StateGrayed, menu::StateGrayed);
    EXPECT_STREQ(reading.text, kJapaneseTitle);

    // A command inside the submenu is found from the outer menu.
    MenuItem radio;
    radio.mask = menu::MaskType | menu::MaskState;
    radio.type = menu::TypeString | menu::TypeRadioCheck;
    radio.state = menu::StateChecked;
    radio.text = "renamed";
    ASSERT_TRUE(UpdateMenuEntry(sub, 0, true, radio));
    ASSERT_TRUE(ReadMenuEntry(popup, 4901, false, reading));
    EXPECT_STREQ(reading.text, "renamed");
    EXPECT_NE(reading.type & menu::TypeRadioCheck, 0u);
    EXPECT_NE(reading.state & menu::StateChecked, 0u);
    EXPECT_FALSE(ReadMenuEntry(popup, 999, false, reading));

    // Destroying a menu takes its submenus with it.
    ASSERT_TRUE(DestroyMenuOf(popup));
    EXPECT_EQ(MenuEntryCount(sub), -1);
}

TEST_F(WindowSystem, TrayIconIsAddedModifiedAndRemovedOnce) {
    const Window w = Make();
    TrayIconRecord record;
    record.window = w;
    record.id = 1;
    record.flags = tray::FlagMessage | tray::FlagTip;
    record.callbackMessage = msg::TrayCallback;
    std::strcpy(record.tip, "PerchlingWindow");
    if (!layer::HasNotificationArea()) {
        GTEST_SKIP() << "platform gap: no notification area on this display";
    }
    EXPECT_FALSE(NotifyTray(tray::Modify, record));
    ASSERT_TRUE(NotifyTray(tray::Add, record));
    EXPECT_FALSE(NotifyTray(tray::Add, record));
    std::strcpy(record.tip, kJapaneseTitle);
    EXPECT_TRUE(NotifyTray(tray::Modify, record));
#if !PERCHLING_PLATFORM_WIN32
    ASSERT_TRUE(fake::TrayIcon(w, 1).has_value());
    EXPECT_STREQ(fake::TrayIcon(w, 1)->tip, kJapaneseTitle);
#endif
    EXPECT_TRUE(NotifyTray(tray::Delete, record));
    EXPECT_FALSE(NotifyTray(tray::Delete, record));
}

}  // namespace
