#pragma once
// Test controls and records of the in-memory window system.
//
// What it keeps of the system's behaviour: one z-order of top-level windows, topmost
// ones above the rest; an owner and its owned windows moving as one group, owned ones
// directly above their owner, unless a placement says NoOwnerZOrder; owned windows
// destroyed before their owner; activation passing on when the foreground window is
// hidden, minimised or destroyed (to a popup's owner, else the next window below that
// can be activated, else the first from the top); posted messages queued in order, sent
// ones handled before the call returns; a shape given to a window held by it, the
// caller's region itself, until replaced or the window goes; timers, menus, dialogs,
// message boxes and the tray icon recorded. What it leaves out: time, input and
// painting beyond the paint message.
//
// FetchMessage never blocks. With an empty queue and no quit message it asks the
// idle handler (when one is set) to make something happen, and otherwise returns the
// idle result, -1 unless a test sets another (set 0 to end a message loop that runs
// on through -1). Timers fire only when a test fires them (FireTimer), which hands
// msg::Timer to the window's procedure at once, or inside a message box (below).
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake/fake_graphics.h"
#include "platform/types.h"
#include "platform/window_system.h"

namespace fake {

// Everything below back to the start: no window, class, timer, queued message, menu,
// dialog, message box or tray icon; the default desktop, work area and cursor point.
void ResetWindows();

// --- The desktop ---------------------------------------------------------------------
// A change is told to every top-level window as the system tells it, sent before the
// call returns: a new desktop or monitors as msg::DisplayChange, a new work area (the
// primary's) as msg::SettingChange with kWorkAreaSetting; a window of ours that new
// monitors put on another DPI then gets msg::DpiChanged as SendDpiChanged sends it.
// Setting what is there already tells nothing.
void SetDesktopRect(const Rect& rect);  // default 0, 0, 1920, 1080
void SetWorkArea(const Rect& area);     // default 0, 0, 1920, 1040
// Several monitors, the primary first: the desktop and the work area become the
// primary's. Without this call there is one monitor, the desktop with its work area.
// Each monitor has its own DPI (ReadWindowDpi answers the nearest one's).
struct Monitor {
    Rect rect;
    Rect workArea;
    std::uint32_t dpi = 96;
    friend bool operator==(const Monitor&, const Monitor&) = default;
};
void SetMonitors(const std::vector<Monitor>& monitors);
// The monitors as ReadMonitors gives them, the primary first.
std::vector<Monitor> Monitors();
// The monitor the system takes as nearest the window.
Monitor NearestMonitor(platform::Window window);
// Sends the window msg::DpiChanged as the system does once the window has come onto a
// monitor of another DPI: the nearest monitor's DPI, the window's own rectangle as the
// suggestion. False for a window that is gone.
bool SendDpiChanged(platform::Window window);
void SetCursorPoint(const Point& point);
// The window the user works in; changes nothing else (no raise).
void SetForeground(platform::Window window);
// Another program holds the foreground, as when the user works in it: the system then
// refuses every change of the foreground this program asks for, until unlocked.
void LockForeground(bool locked);

// Files dragged from the shell: the drop msg::DropFiles carries, holding these paths
// (the program's text form) until the program takes them. OpenDropCount: drops not
// taken yet, so a test sees each one ended.
std::uintptr_t MakeDrop(const std::vector<std::string>& paths);
std::int32_t OpenDropCount();

// A window of another program: no procedure of ours; what reaches it is recorded and
// handed to the default procedure (so msg::Close destroys it). It goes on top of its
// band of the z-order (the topmost band when exStyle has exstyle::Topmost).
struct ForeignWindow {
    std::string title = "Document";
    std::uint32_t style = platform::style::Visible | platform::style::OverlappedWindow;
    std::uint32_t exStyle = 0;
    Rect rect{100, 100, 500, 400};
    std::string className = "ForeignWindow";
};
platform::Window AddForeignWindow(const ForeignWindow& window);
const std::vector<platform::Message>& ForeignMessages(platform::Window window);

// Hands an event of another program's window to the watch, as the message loop would;
// false when nothing watches.
bool RaiseWindowEvent(platform::WindowEvent event, platform::Window window);
namespace detail {
platform::WindowEventHandler& EventHandler();
}

// What the system answers when asked whether the user is in fullscreen work.
bool& SystemFullscreenState();

// Gives the window a visible frame inside its rectangle (as a window manager with
// invisible resize borders reports one): insets per side; none by default.
void SetFrameInsets(platform::Window window, const Rect& insets);

// The last picture a layered window was given (ShowLayeredPicture), as it was asked for.
struct LayeredUpdate {
    platform::Window window{};
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t constantAlpha = 0;  // the whole picture's, on top of each pixel's own
    PixelGrid picture;               // the source's bitmap then: colours and alphas
    std::int32_t sourceX = 0;        // the column of the picture shown at the window's left
};
// Whether any update happened since the last reset, and the last one.
bool HasLayeredUpdate();
const LayeredUpdate& LastLayeredUpdate();

// Top-level windows, top of the z-order first.
std::vector<platform::Window> ZOrder();
// The top-level window a click at the screen point goes to: the highest visible one
// whose rectangle and shape hold it, passing over layered transparent ones; none for
// the desktop.
platform::Window WindowAtPoint(const Point& point);
// The region the window holds now (none when it has no shape).
platform::Region WindowShape(platform::Window window);
bool IsWindowVisible(platform::Window window);
// Whether something marked the window for painting since its last paint.
bool NeedsPaint(platform::Window window);
platform::Window WindowOwner(platform::Window window);
std::string WindowClassName(platform::Window window);

// --- What the program asked of the window system ----------------------------------
// Calls since the last reset, for the tests of what a pass costs.
struct WindowCallCounts {
    std::int32_t place = 0;    // PlaceWindow
    std::int32_t raise = 0;    // PlaceWindow to the top of the topmost windows (not NoZOrder)
    std::int32_t below = 0;    // WindowBelow
    std::int32_t style = 0;    // ReadWindowStyle
    std::int32_t exStyle = 0;  // ReadWindowExStyle
    std::int32_t title = 0;    // ReadWindowTitle
    std::int32_t invalidate = 0;  // InvalidateWindow
    std::int32_t monitors = 0;    // ReadMonitors, ReadMonitorRect, ReadWorkArea
    std::int32_t clock = 0;       // TickCount
    std::int32_t lastInput = 0;   // ReadLastInputTick
};
WindowCallCounts& WindowCalls();

// --- Messages --------------------------------------------------------------------
void SetIdleFetchResult(std::int32_t result);
// Called by FetchMessage on an empty queue; returning true asks it to look again.
void SetIdleHandler(std::function<bool()> handler);
// Dispatches every queued message, those posted meanwhile included; a quit message
// stays pending. Returns how many were dispatched.
std::int32_t PumpMessages();
const std::deque<platform::Message>& QueuedMessages();
bool QuitPosted();
std::int32_t QuitCode();

// --- Hot keys --------------------------------------------------------------------
// The session's hot keys: those the program registered, and those a test says other
// programs hold. A combination is its modifiers without hotkey::ModNoRepeat and its key.
struct HotKeyRecord {
    platform::Window window{};
    std::int32_t id = 0;
    std::uint32_t modifiers = 0;  // as registered, ModNoRepeat included
    std::uint32_t key = 0;
};
std::vector<HotKeyRecord> HotKeys();  // the program's, in the order registered
// Another program holds the combination from now on, until the windows are reset.
void HoldHotKeyElsewhere(std::uint32_t modifiers, std::uint32_t key);
// The user presses the combination: msg::HotKey (wParam the id, lParam the modifiers
// and the key, as the system packs them) is posted to the window of the program that
// holds it; false when no window of the program does.
bool PressHotKey(std::uint32_t modifiers, std::uint32_t key);

// --- Timers ----------------------------------------------------------------------
struct TimerRecord {
    platform::Window window{};
    std::uintptr_t id = 0;
    std::uint32_t interval = 0;
};
std::vector<TimerRecord> ActiveTimers();
// Hands msg::Timer (wParam id) to the window's procedure when that timer runs.
bool FireTimer(platform::Window window, std::uintptr_t id);

// --- Clock and input -------------------------------------------------------------
// The clock stands still until a test moves it; it starts at 1000000 ms after each reset.
void AdvanceClock(std::uint32_t milliseconds);
std::uint32_t ClockNow();
// The user gives input now (the last-input tick becomes the clock's).
void GiveInput();
// The local time of day LocalHour answers (10 after each reset).
void SetLocalHour(std::int32_t hour);

// --- Cursors and icons -----------------------------------------------------------
platform::Cursor CurrentCursor();  // the last one ShowCursorShape set
std::int32_t LiveIconCount();

// --- Menus -----------------------------------------------------------------------
struct MenuEntry {
    std::uint32_t type = 0;
    std::uint32_t state = 0;
    std::uint32_t id = 0;
    platform::Menu submenu{};
    std::string text;
};
std::vector<MenuEntry> MenuEntries(platform::Menu menu);
std::int32_t LiveMenuCount();
// Destroyed menus whose items still named a submenu that was already destroyed.
std::int32_t StaleSubmenuDestroyCount();
struct PopupRecord {
    platform::Menu menu{};
    std::uint32_t flags = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    platform::Window owner{};
    std::vector<MenuEntry> entries;  // the menu as it showed
    std::uint32_t chosen = 0;        // the command posted to the owner, 0 for none
};
const std::vector<PopupRecord>& Popups();
// The user's choice in the next popup: posted as msg::Command to the owner when the
// menu holds that command enabled; a grayed or missing item gives no command.
void ChooseNextMenuItem(std::uint32_t id);

// --- Dialogs ---------------------------------------------------------------------
// Templates are those of the program module's compiled resources; others fail. A
// dialog gets its template's title, style and controls (class, text, style, id), its
// size from dialog units as the fake's dialog font measures them.
struct DialogRecord {
    std::uint32_t templateId = 0;
    platform::Window dialog{};
    platform::Window parent{};
    std::intptr_t parameter = 0;
};
const std::vector<DialogRecord>& Dialogs();
// A control of a dialog, made on first use of its id (CreateControl makes one too).
struct ItemState {
    std::vector<std::string> comboTexts;
    std::int32_t selection = -1;
    std::int32_t check = 0;
    std::int32_t rangeMin = 0;
    std::int32_t rangeMax = 100;
    std::int32_t position = 0;
    std::uint32_t hotKey = 0;  // a hot-key control's combination, in its form
    std::string text;
    bool enabled = true;
    // A row list's texts, row height and first row shown (its selection is selection).
    std::vector<std::string> rowTexts;
    std::int32_t rowHeight = 0;
    std::int32_t firstShownRow = 0;
};
ItemState Item(platform::Window dialog, std::int32_t id);
// The user at a control: each sends the dialog what the system would send it. A click
// first gives the control the keyboard focus: the control that had it says it lost it
// (a list with CBN_KILLFOCUS, a button only with BS_NOTIFY), the new one that it has it.
// A dialog's first control takes no focus at opening; the focus leaves when the dialog
// is destroyed, its control telling the dialog before msg::Destroy, as the system's do.
// Picking a list item: selection set, then CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE.
bool ChooseComboItem(platform::Window dialog, std::int32_t id, std::int32_t index);
// An automatic check box: the check toggles, then BN_CLICKED.
bool ClickCheckBox(platform::Window dialog, std::int32_t id);
bool PressButton(platform::Window dialog, std::int32_t id);  // BN_CLICKED
// A row list: a row clicked (selection set, then kRowSelectionChange) or double-clicked
// (the same, then kRowDoubleClick); the list scrolled so first is the top row shown (at
// most the last row); and every row it shows drawn as the system asks for them, one
// msg::DrawItem to the dialog for each, on a surface of the list's. The rows drawn.
bool ClickRow(platform::Window dialog, std::int32_t id, std::int32_t index);
bool DoubleClickRow(platform::Window dialog, std::int32_t id, std::int32_t index);
bool ScrollRows(platform::Window dialog, std::int32_t id, std::int32_t first);
std::vector<std::int32_t> DrawShownRows(platform::Window dialog, std::int32_t id);
// A slider dragged: position set (within its range), then msg::HScroll from it.
bool MoveSlider(platform::Window dialog, std::int32_t id, std::int32_t position);
// The same with the mouse button still down (TB_THUMBTRACK): the slider keeps the
// capture until it is destroyed, then sends TB_ENDTRACK, after its dialog's msg::Destroy.
bool HoldSlider(platform::Window dialog, std::int32_t id, std::int32_t position);
// A combination typed into a hot-key control (0: cleared): the control takes the focus
// and the combination, then sends kEditChange.
bool TypeHotKey(platform::Window dialog, std::int32_t id, std::uint32_t combination);
// A key pressed while the dialog is active: msg::KeyDown to the control with the focus
// (the dialog itself without one), through the dialog manager (RouteToDialog).
bool PressDialogKey(platform::Window dialog, std::uint32_t key);
platform::Window FocusedWindow();

// --- Message boxes ------------------------------------------------------------------
// Every box shown, in order. While it waits for the user a box runs a message loop of
// its own, as the system's does: it dispatches every queued message and one tick of
// each running timer, then the user presses OK (kIdOk). A box opened from inside that
// loop runs its own loop too, down to eight boxes deep.
struct MessageBoxRecord {
    platform::Window owner{};
    std::string text;
    std::optional<std::string> caption;  // nullopt for a null caption
    std::uint32_t style = 0;
    std::int32_t openBoxes = 0;  // boxes already open when this one came
};
const std::vector<MessageBoxRecord>& MessageBoxes();
void ClearMessageBoxes();
// Runs while a box is shown, where a real box runs its own message loop and with it the
// caller's timers; none until a test sets one, and none again after ResetWindows.
void SetMessageBoxHandler(std::function<void(const MessageBoxRecord&)> handler);

// --- The tray --------------------------------------------------------------------
struct TrayCall {
    std::uint32_t operation = 0;
    platform::TrayIconRecord record;  // a copy, as it was passed
    bool succeeded = false;
};
const std::vector<TrayCall>& TrayCalls();
// The icon as the shell holds it now.
std::optional<platform::TrayIconRecord> TrayIcon(platform::Window window, std::uint32_t id);

namespace detail {
void ResetMenus();
void ResetTray();
void RunMessageBoxLoop();
}  // namespace detail

}  // namespace fake
