#pragma once
// Windows, messages, timers, cursors, icons, menus, dialogs, message boxes and the
// tray icon. Texts are CP932 bytes; the Win32 implementation converts them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace platform {

using WindowProc = std::intptr_t (*)(Window window, std::uint32_t message, std::uintptr_t wParam,
                                     std::intptr_t lParam);
// Returns nonzero when the message was handled, as a dialog procedure does.
using DialogProc = std::intptr_t (*)(Window dialog, std::uint32_t message, std::uintptr_t wParam,
                                     std::intptr_t lParam);

enum class StockBrush : std::int32_t { None = -1, White = 0, LightGray = 1 };

struct WindowClass {
    const char* name = nullptr;
    std::uint32_t style = 0;
    WindowProc procedure = nullptr;
    Module instance{};
    Icon icon{};
    Cursor cursor{};
    StockBrush background = StockBrush::None;
};

// --- Window list -----------------------------------------------------------------
Window ForegroundWindow();
bool BringToForeground(Window window);
Window DesktopWindow();
Window TopChildWindow(Window parent);  // the top of the z-order below parent
Window WindowBelow(Window window);     // next in z-order, none after the last
bool IsLiveWindow(Window window);
bool ReadWindowRect(Window window, Rect& rect);
// What the user sees of the window: the window manager's extended frame bounds where
// it gives them (its outer rectangle may hold invisible resize borders), else the
// window rectangle.
bool ReadVisibleFrame(Window window, Rect& rect);
// Copies at most size-1 bytes and a terminating zero; returns the bytes copied.
std::int32_t ReadWindowTitle(Window window, char* buffer, std::int32_t size);
bool WriteWindowTitle(Window window, const char* title);
std::uint32_t ReadWindowStyle(Window window);
std::uint32_t ReadWindowExStyle(Window window);
// The work area of the primary screen (SPI_GETWORKAREA).
bool ReadWorkArea(Rect& area);
// The whole of the monitor nearest the window.
bool ReadMonitorRect(Window window, Rect& monitor);
// Every monitor of the desktop. The layout changes rarely, and the system tells the
// program's top-level windows when it does (msg::DisplayChange, msg::SettingChange with
// kWorkAreaSetting, msg::DpiChanged), so the program reads it on those notices only.
struct MonitorFacts {
    Rect rect;      // the whole monitor
    Rect workArea;  // the part not covered by the task bar
    std::uint32_t dpi = 96;
    bool primary = false;
};
inline constexpr std::int32_t kMaxMonitors = 16;
struct MonitorList {
    MonitorFacts monitors[kMaxMonitors];
    std::int32_t count = 0;
};
// The primary first; at most kMaxMonitors. False when the system names none.
bool ReadMonitors(MonitorList& list);
// The DPI of the monitor the window is on (96 is 100 %), as this per-monitor aware
// program sees it; the system's DPI where the system tells no monitor's own.
std::uint32_t ReadWindowDpi(Window window);
// The window's class name; returns the bytes copied (at most size-1), 0 on failure.
std::int32_t ReadWindowClass(Window window, char* buffer, std::int32_t size);
// Whether the system reports that the user is in fullscreen work or presenting (a game,
// a video, a slide show), whatever window is in front.
bool SystemInFullscreenState();

// --- Windows and their messages --------------------------------------------------
bool RegisterWindowClass(const WindowClass& windowClass);
Window CreateWindowOf(std::uint32_t exStyle, const char* className, const char* title,
                      std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                      std::int32_t height, Window owner, Module instance);
bool DestroyWindowOf(Window window);
bool ShowWindowAs(Window window, std::int32_t showCommand);  // returns whether it was visible
bool UpdateWindowNow(Window window);
// Marks the whole window for painting, without erasing its background first.
bool InvalidateWindow(Window window);
bool PlaceWindow(Window window, Window insertAfter, std::int32_t x, std::int32_t y,
                 std::int32_t width, std::int32_t height, std::uint32_t flags);
bool MoveWindowTo(Window window, std::int32_t x, std::int32_t y, std::int32_t width,
                  std::int32_t height, bool repaint);
// On success the region belongs to the system; none removes the shape.
bool SetWindowShape(Window window, Region region, bool redraw);
// Copies the window's shape into region; returns the shape's kind (rgn::Kind*), and
// rgn::KindError when the window has none.
std::int32_t ReadWindowShape(Window window, Region region);
std::intptr_t CallDefaultProcedure(Window window, std::uint32_t message, std::uintptr_t wParam,
                                   std::intptr_t lParam);

// --- Layered windows -------------------------------------------------------------
// Switches the layered style (exstyle::Layered) on or off. Switched off, the window is
// painted again as an ordinary one.
bool SetWindowLayered(Window window, bool layered);
// The whole picture of a layered window: width x height of the 32-bit premultiplied
// bitmap selected into source, from column sourceX (a frame of a picture of frames),
// blended by its own alpha; the window moves to (x, y) and takes that size, which must
// lie within the bitmap. The mouse passes through where alpha is zero.
bool ShowLayeredPicture(Window window, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height, Surface source, std::int32_t sourceX = 0);

// Lets every click on the window go to the window below it (exstyle::Transparent), or
// takes its clicks again. The system passes clicks through only a layered window: one
// that is not layered becomes layered and opaque, painted as before, its shape kept;
// a layered one stays as it is. Taking the clicks again leaves the layered style on. A
// window layered here takes no ShowLayeredPicture until it has left the layered style.
bool SetWindowClickThrough(Window window, bool through);

struct Message {
    Window window{};
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    Point point;  // cursor position when the message was posted, screen coordinates
};
// As GetMessage: positive for a message, 0 for the quit message, -1 on error.
std::int32_t FetchMessage(Message& message);
void TranslateAndDispatch(const Message& message);
bool PostToWindow(Window window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
std::intptr_t SendToWindow(Window window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam);
void PostQuit(std::int32_t exitCode);
// The message id the system gives a named message shared by every program (the task
// bar's "TaskbarCreated"); 0 on failure.
std::uint32_t RegisterNamedMessage(const char* name);

// --- Files dropped on a window -------------------------------------------------------
// Lets files dragged from the shell be dropped on the window (msg::DropFiles).
void AcceptDroppedFiles(Window window, bool accept);
// Paths the system can hold at most, in UTF-16 units; a longer one in a drop is left out.
inline constexpr std::uint32_t kMaxDroppedPathUnits = 32767;
// Takes at most maxPaths of a drop's paths (the wParam of msg::DropFiles), in the
// program's text form, and ends the drop (its memory is the system's again).
void TakeDroppedPaths(std::uintptr_t drop, std::uint32_t maxPaths, std::vector<std::string>& paths);

// --- Other programs' windows changing ------------------------------------------------
// What the system can tell as it happens, without waiting for the next tick.
enum class WindowEvent {
    ForegroundChanged,
    MinimizeStarted,
    MinimizeEnded,
    Destroyed,
    MovedOrSized,
};
// Called on this thread from the message loop (never inside another call of ours).
using WindowEventHandler = void (*)(WindowEvent event, Window window);
// Watches the top-level windows of every other program; none where the system has no
// such events for this program.
EventHook WatchWindowEvents(WindowEventHandler handler);
bool StopWatchingWindowEvents(EventHook hook);

// --- Hot keys --------------------------------------------------------------------
// A key combination of the whole session (modifiers hotkey::Mod*, a virtual key): its
// presses come to window as msg::HotKey with id in wParam. The registration fails with
// err::HotKeyAlreadyRegistered while any program, this one included, holds the
// combination. The system releases a window's hot keys when the window is destroyed.
bool RegisterHotKeyOf(Window window, std::int32_t id, std::uint32_t modifiers, std::uint32_t key);
bool UnregisterHotKeyOf(Window window, std::int32_t id);

// --- Timer -----------------------------------------------------------------------
std::uintptr_t StartTimer(Window window, std::uintptr_t id, std::uint32_t milliseconds);  // 0: failed
bool StopTimer(Window window, std::uintptr_t id);

// --- Clock and input -------------------------------------------------------------
// Milliseconds since the system started, wrapping after 49 days (compare differences).
std::uint32_t TickCount();
// The tick of the user's last input to the session (keyboard or mouse); false when the
// system cannot tell.
bool ReadLastInputTick(std::uint32_t& tick);
// The hour of the user's local time of day, 0 to 23.
std::int32_t LocalHour();

// --- Cursors and icons -----------------------------------------------------------
Cursor LoadProgramCursor(Module module, std::uint32_t resourceId);
Cursor LoadArrowCursor();
Cursor ShowCursorShape(Cursor cursor);  // SetCursor; returns the previous one
Icon LoadIconImage(Module module, std::uint32_t resourceId, std::int32_t width, std::int32_t height);
bool DestroyIconImage(Icon icon);

// --- Painting --------------------------------------------------------------------
// BeginPaint/EndPaint pair; the system's paint record is kept inside.
class PaintScope {
public:
    explicit PaintScope(Window window);
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    Surface surface() const { return surface_; }

private:
    Window window_{};
    Surface surface_{};
    // Used by the Win32 implementation only.
    [[maybe_unused]] alignas(8) unsigned char record_[128] = {};
};

// --- Menus -----------------------------------------------------------------------
struct MenuItem {
    std::uint32_t mask = 0;   // menu::Mask*
    std::uint32_t type = 0;   // menu::Type*
    std::uint32_t state = 0;  // menu::State*
    std::uint32_t id = 0;
    Menu submenu{};
    const char* text = nullptr;  // for MaskType with TypeString
};
struct MenuItemReading {
    std::uint32_t type = 0;
    std::uint32_t state = 0;
    std::uint32_t id = 0;
    Menu submenu{};
    char text[261] = {};
};
Menu LoadMenuResource(Module module, const char* name);
Menu SubMenuAt(Menu menu, std::int32_t position);
Menu CreatePopupMenuOf();
bool DestroyMenuOf(Menu menu);
bool InsertMenuEntry(Menu menu, std::uint32_t item, bool byPosition, const MenuItem& entry);
bool UpdateMenuEntry(Menu menu, std::uint32_t item, bool byPosition, const MenuItem& entry);
bool ReadMenuEntry(Menu menu, std::uint32_t item, bool byPosition, MenuItemReading& reading);
// Takes the item out of the menu; a submenu it opens is not destroyed.
bool RemoveMenuEntry(Menu menu, std::uint32_t item, bool byPosition);
std::int32_t MenuEntryCount(Menu menu);
// Returns when the menu closes; a chosen item reaches owner as a command message.
bool TrackPopup(Menu menu, std::uint32_t flags, std::int32_t x, std::int32_t y, Window owner);

// --- Dialogs ---------------------------------------------------------------------
Window CreateDialogFrom(Module module, std::uint32_t templateId, Window parent, DialogProc procedure,
                       std::intptr_t parameter);
Window DialogItem(Window dialog, std::int32_t id);
bool WriteItemText(Window dialog, std::int32_t id, const char* text);
std::int32_t ReadItemText(Window dialog, std::int32_t id, char* buffer, std::int32_t size);
// The system's keyboard navigation of a modeless dialog (Tab, the arrow keys, Enter as
// the default button, Esc as Cancel, the mnemonics of its controls): true when the
// message was meant for the dialog or one of its controls and has been handled there,
// so the message loop must not dispatch it again.
bool RouteToDialog(Window dialog, const Message& message);
bool EnableWindowInput(Window window, bool enable);
bool IsWindowInputEnabled(Window window);

// --- Controls --------------------------------------------------------------------
// The system's own controls, a dialog's (DialogItem) or made by CreateControl. Changing
// a control's state through these calls tells its parent nothing: notifications come
// only from the user's own actions.
enum class ControlKind { DropDownList, CheckBox, Slider, HotKey };
// A visible child control of parent with the given id.
Window CreateControl(ControlKind kind, Window parent, std::int32_t id, const Rect& place);

// A drop-down list (combo box) of CP932 texts. Filling clears it first and leaves
// nothing selected; true when every text was added.
bool FillDropDownList(Window list, const char* const* texts, std::int32_t count);
std::int32_t DropDownItemCount(Window list);
// Copies at most size-1 bytes of the item's text and a terminating zero; returns the
// bytes copied, 0 for an index without an item.
std::int32_t ReadDropDownItem(Window list, std::int32_t index, char* buffer, std::int32_t size);
// An index without an item clears the selection and answers false.
bool SelectDropDownItem(Window list, std::int32_t index);
std::int32_t DropDownSelection(Window list);  // -1 when nothing is selected

void SetCheckBox(Window box, bool checked);
bool IsCheckBoxChecked(Window box);

struct SliderRange {
    std::int32_t low = 0;
    std::int32_t high = 0;
};
// The position is kept inside the range: a new range moves it in, and a position
// outside is taken as the nearer end.
void SetSliderRange(Window slider, const SliderRange& range);
SliderRange ReadSliderRange(Window slider);
void SetSliderPosition(Window slider, std::int32_t position);
std::int32_t SliderPosition(Window slider);

// A hot-key control, its combination in the control's form (hotkey::Control*), 0 for
// none. It tells its parent of the user's changes with kEditChange.
void SetHotKeyControl(Window control, std::uint32_t combination);
std::uint32_t HotKeyControlValue(Window control);
// The notification code of a control whose text or value the user changed (EN_CHANGE).
inline constexpr std::uint32_t kEditChange = 0x0300;

// A list of rows its dialog draws (a list box of the template with an owner-drawn
// fixed row height and texts of its own): the system scrolls it, moves its selection
// with the keyboard and asks the dialog to draw each row it shows with msg::DrawItem,
// only those it shows. Filling clears it first and leaves nothing selected; the texts
// are what the keyboard's type-ahead finds. True when every text was added.
bool FillRowList(Window list, const char* const* texts, std::int32_t count);
std::int32_t RowListCount(Window list);
// Every row height pixels high.
bool SetRowHeight(Window list, std::int32_t height);
// An index without a row clears the selection and answers false.
bool SelectRow(Window list, std::int32_t index);
std::int32_t SelectedRow(Window list);  // -1 when nothing is selected
// The first row shown and how many fit the list's height.
bool ReadShownRows(Window list, std::int32_t& first, std::int32_t& count);
// The notification codes of a row list: the user moved the selection, or double-clicked
// a row (LBN_SELCHANGE, LBN_DBLCLK).
inline constexpr std::uint32_t kRowSelectionChange = 1;
inline constexpr std::uint32_t kRowDoubleClick = 2;

// What msg::DrawItem asks to draw: the row of the list control controlId (-1 for a list
// without rows), whether it is selected and has the keyboard focus, on surface (the
// system's, borrowed for the message) within box.
struct DrawnRow {
    std::int32_t controlId = 0;
    std::int32_t row = -1;
    bool selected = false;
    bool focused = false;
    Surface surface{};
    Rect box;
};
// False for a message that carries no row of a list.
bool ReadDrawnRow(std::intptr_t lParam, DrawnRow& row);

// --- Message boxes and the tray --------------------------------------------------
// A null caption shows the system's default title.
std::int32_t ShowMessageBox(Window owner, const char* text, const char* caption, std::uint32_t style);

struct TrayIconRecord {
    Window window{};
    std::uint32_t id = 0;
    std::uint32_t flags = 0;
    std::uint32_t callbackMessage = 0;
    Icon icon{};
    char tip[64] = {};
};
bool NotifyTray(std::uint32_t operation, const TrayIconRecord& record);

}  // namespace platform
