// The window system on Win32: the wide-character functions, with the program's
// CP932 texts converted at this boundary.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cstring>
#include <cwchar>
#include <map>
#include <new>
#include <string>
#include <utility>

#include "platform/win32/text_codec.h"
#include "platform/window_system.h"

namespace platform {
namespace {

using win32::CopyTextFromWide;
using win32::WideFromText;

HWND ToHwnd(Window window) { return reinterpret_cast<HWND>(HandleValue(window)); }
Window FromHwnd(HWND window) { return Window{reinterpret_cast<std::uintptr_t>(window)}; }
HMENU ToHmenu(Menu menu) { return reinterpret_cast<HMENU>(HandleValue(menu)); }
Menu FromHmenu(HMENU menu) { return Menu{reinterpret_cast<std::uintptr_t>(menu)}; }
HINSTANCE ToInstance(Module module) {
    return IsNone(module) ? GetModuleHandleW(nullptr)
                          : reinterpret_cast<HINSTANCE>(HandleValue(module));
}
HCURSOR ToHcursor(Cursor cursor) { return reinterpret_cast<HCURSOR>(HandleValue(cursor)); }
Cursor FromHcursor(HCURSOR cursor) { return Cursor{reinterpret_cast<std::uintptr_t>(cursor)}; }
HICON ToHicon(Icon icon) { return reinterpret_cast<HICON>(HandleValue(icon)); }

Rect FromRect(const RECT& r) {
    return Rect{static_cast<std::int32_t>(r.left), static_cast<std::int32_t>(r.top),
                static_cast<std::int32_t>(r.right), static_cast<std::int32_t>(r.bottom)};
}

// Our procedures are not WNDPROCs: every class of ours is registered with the one
// trampoline below, which finds the procedure by the window's class atom.
std::map<ATOM, WindowProc>& ClassProcedures() {
    static std::map<ATOM, WindowProc> procedures;
    return procedures;
}

LRESULT CALLBACK WindowTrampoline(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto atom = static_cast<ATOM>(GetClassWord(window, GCW_ATOM));
    const auto& procedures = ClassProcedures();
    const auto found = procedures.find(atom);
    if (found == procedures.end()) return DefWindowProcW(window, message, wParam, lParam);
    return found->second(FromHwnd(window), message, wParam, lParam);
}

// A dialog's procedure travels to WM_INITDIALOG in this record and is kept in the
// dialog's user slot from then on.
struct DialogStart {
    DialogProc procedure;
    std::intptr_t parameter;
};

INT_PTR CALLBACK DialogTrampoline(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto* start = reinterpret_cast<const DialogStart*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(start->procedure));
        return start->procedure(FromHwnd(dialog), message, wParam, start->parameter);
    }
    const auto procedure = reinterpret_cast<DialogProc>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (procedure == nullptr) return FALSE;
    return procedure(FromHwnd(dialog), message, wParam, lParam);
}

std::int32_t CopyWide(const std::wstring& wide, char* buffer, std::int32_t size) {
    if (buffer == nullptr || size <= 0) return 0;
    return CopyTextFromWide(wide.c_str(), static_cast<int>(wide.size()), buffer, size);
}

}  // namespace

// --- Window list -------------------------------------------------------------------

Window ForegroundWindow() { return FromHwnd(GetForegroundWindow()); }
bool BringToForeground(Window window) { return SetForegroundWindow(ToHwnd(window)) != FALSE; }
Window DesktopWindow() { return FromHwnd(GetDesktopWindow()); }
Window TopChildWindow(Window parent) { return FromHwnd(GetTopWindow(ToHwnd(parent))); }
Window WindowBelow(Window window) { return FromHwnd(GetWindow(ToHwnd(window), GW_HWNDNEXT)); }
bool IsLiveWindow(Window window) { return !IsNone(window) && IsWindow(ToHwnd(window)) != FALSE; }

bool ReadWindowRect(Window window, Rect& rect) {
    RECT r{};
    if (!GetWindowRect(ToHwnd(window), &r)) return false;
    rect = FromRect(r);
    return true;
}

namespace {

using FrameAttributeCall = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);
constexpr DWORD kExtendedFrameBounds = 9;  // DWMWA_EXTENDED_FRAME_BOUNDS

// The window manager's attribute call, looked up once and from the system folder only;
// none where the system has no such window manager.
FrameAttributeCall FrameAttribute() {
    static const FrameAttributeCall call = [] {
        HMODULE manager = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (manager == nullptr) return FrameAttributeCall{};
        return reinterpret_cast<FrameAttributeCall>(
            reinterpret_cast<void*>(GetProcAddress(manager, "DwmGetWindowAttribute")));
    }();
    return call;
}

}  // namespace

namespace {

bool ReadNearestMonitor(Window window, MONITORINFO& info) {
    info = MONITORINFO{};
    info.cbSize = sizeof info;
    return GetMonitorInfoW(MonitorFromWindow(ToHwnd(window), MONITOR_DEFAULTTONEAREST), &info) != FALSE;
}

}  // namespace

bool ReadMonitorRect(Window window, Rect& monitor) {
    MONITORINFO info;
    if (!ReadNearestMonitor(window, info)) return false;
    monitor = FromRect(info.rcMonitor);
    return true;
}

namespace {

// The DPI calls are looked up at run time, so the program starts on systems without
// them and its start-up imports stay as they are; shcore only from the system folder.
using WindowDpiCall = UINT(WINAPI*)(HWND);
using MonitorDpiCall = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
constexpr std::uint32_t kDefaultDpi = 96;

WindowDpiCall WindowDpi() {
    static const WindowDpiCall call = [] {
        HMODULE user = GetModuleHandleW(L"user32.dll");
        if (user == nullptr) return WindowDpiCall{};
        return reinterpret_cast<WindowDpiCall>(
            reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow")));
    }();
    return call;
}

MonitorDpiCall MonitorDpi() {
    static const MonitorDpiCall call = [] {
        HMODULE scaling = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (scaling == nullptr) return MonitorDpiCall{};
        return reinterpret_cast<MonitorDpiCall>(
            reinterpret_cast<void*>(GetProcAddress(scaling, "GetDpiForMonitor")));
    }();
    return call;
}

std::uint32_t SystemDpi() {
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return kDefaultDpi;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<std::uint32_t>(dpi) : kDefaultDpi;
}

std::uint32_t MonitorDpiOf(HMONITOR monitor) {
    if (const MonitorDpiCall call = MonitorDpi(); call != nullptr && monitor != nullptr) {
        UINT x = 0;
        UINT y = 0;
        if (SUCCEEDED(call(monitor, kEffectiveDpi, &x, &y)) && x != 0) return x;
    }
    return SystemDpi();
}

}  // namespace

std::uint32_t ReadWindowDpi(Window window) {
    if (const WindowDpiCall call = WindowDpi(); call != nullptr) {
        if (const UINT dpi = call(ToHwnd(window)); dpi != 0) return dpi;
    }
    return MonitorDpiOf(MonitorFromWindow(ToHwnd(window), MONITOR_DEFAULTTONEAREST));
}

namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM parameter) {
    auto& list = *reinterpret_cast<MonitorList*>(parameter);
    if (list.count >= kMaxMonitors) return FALSE;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return TRUE;
    MonitorFacts& facts = list.monitors[list.count++];
    facts.rect = FromRect(info.rcMonitor);
    facts.workArea = FromRect(info.rcWork);
    facts.dpi = MonitorDpiOf(monitor);
    facts.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    // The primary goes first, the others keep the system's order.
    if (facts.primary) {
        for (std::int32_t i = list.count - 1; i > 0; --i) {
            std::swap(list.monitors[i], list.monitors[i - 1]);
        }
    }
    return TRUE;
}

}  // namespace

bool ReadMonitors(MonitorList& list) {
    list = MonitorList{};
    EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&list));
    return list.count > 0;
}

std::int32_t ReadWindowClass(Window window, char* buffer, std::int32_t size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    wchar_t name[kMaxPath + 1];
    const int length = GetClassNameW(ToHwnd(window), name, kMaxPath + 1);
    if (length <= 0) return 0;
    return win32::CopyTextFromWide(name, length, buffer, size);
}

bool SystemInFullscreenState() {
    // QUERY_USER_NOTIFICATION_STATE: busy (a fullscreen program), a Direct3D program in
    // fullscreen, presentation mode. Looked up at run time: older systems lack the call.
    using StateCall = HRESULT(WINAPI*)(int*);
    static const StateCall call = [] {
        HMODULE shell = GetModuleHandleW(L"shell32.dll");
        if (shell == nullptr) shell = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (shell == nullptr) return StateCall{};
        return reinterpret_cast<StateCall>(
            reinterpret_cast<void*>(GetProcAddress(shell, "SHQueryUserNotificationState")));
    }();
    int state = 0;
    if (call == nullptr || FAILED(call(&state))) return false;
    constexpr int kBusy = 2;
    constexpr int kFullscreenDirect3D = 3;
    constexpr int kPresentation = 4;
    return state == kBusy || state == kFullscreenDirect3D || state == kPresentation;
}

bool ReadVisibleFrame(Window window, Rect& rect) {
    if (const FrameAttributeCall call = FrameAttribute(); call != nullptr) {
        RECT frame{};
        if (SUCCEEDED(call(ToHwnd(window), kExtendedFrameBounds, &frame, sizeof frame)) &&
            frame.right > frame.left && frame.bottom > frame.top) {
            rect = FromRect(frame);
            return true;
        }
    }
    return ReadWindowRect(window, rect);
}

std::int32_t ReadWindowTitle(Window window, char* buffer, std::int32_t size) {
    if (buffer == nullptr || size <= 0) return 0;
    // size-1 wide characters make at least size-1 bytes, so nothing that fits is lost.
    // Titles are read on every reposition pass: a stack buffer serves the usual sizes.
    wchar_t local[kMaxPath + 1];
    std::wstring large;
    wchar_t* wide = local;
    if (size > kMaxPath + 1) {
        large.assign(static_cast<size_t>(size), L'\0');
        wide = large.data();
    }
    const int length = GetWindowTextW(ToHwnd(window), wide, size);
    return CopyTextFromWide(wide, length > 0 ? length : 0, buffer, size);
}

bool WriteWindowTitle(Window window, const char* title) {
    return SetWindowTextW(ToHwnd(window), WideFromText(title).c_str()) != FALSE;
}

std::uint32_t ReadWindowStyle(Window window) {
    return static_cast<std::uint32_t>(GetWindowLongW(ToHwnd(window), GWL_STYLE));
}

std::uint32_t ReadWindowExStyle(Window window) {
    return static_cast<std::uint32_t>(GetWindowLongW(ToHwnd(window), GWL_EXSTYLE));
}

bool ReadWorkArea(Rect& area) {
    RECT r{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0)) return false;
    area = FromRect(r);
    return true;
}

// --- Windows and their messages ----------------------------------------------------

bool RegisterWindowClass(const WindowClass& windowClass) {
    if (windowClass.procedure == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const std::wstring name = WideFromText(windowClass.name);
    WNDCLASSW record{};
    record.style = windowClass.style;
    record.lpfnWndProc = &WindowTrampoline;
    record.hInstance = ToInstance(windowClass.instance);
    record.hIcon = ToHicon(windowClass.icon);
    record.hCursor = ToHcursor(windowClass.cursor);
    if (windowClass.background != StockBrush::None) {
        record.hbrBackground =
            static_cast<HBRUSH>(GetStockObject(static_cast<int>(windowClass.background)));
    }
    record.lpszClassName = name.c_str();
    const ATOM atom = RegisterClassW(&record);
    if (atom == 0) return false;
    ClassProcedures()[atom] = windowClass.procedure;
    return true;
}

Window CreateWindowOf(std::uint32_t exStyle, const char* className, const char* title,
                      std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                      std::int32_t height, Window owner, Module instance) {
    return FromHwnd(CreateWindowExW(exStyle, WideFromText(className).c_str(),
                                    WideFromText(title).c_str(), style, x, y, width, height,
                                    ToHwnd(owner), nullptr, ToInstance(instance), nullptr));
}

bool DestroyWindowOf(Window window) { return DestroyWindow(ToHwnd(window)) != FALSE; }
bool ShowWindowAs(Window window, std::int32_t showCommand) {
    return ShowWindow(ToHwnd(window), showCommand) != FALSE;
}
bool UpdateWindowNow(Window window) { return UpdateWindow(ToHwnd(window)) != FALSE; }
bool InvalidateWindow(Window window) { return InvalidateRect(ToHwnd(window), nullptr, FALSE) != FALSE; }

bool PlaceWindow(Window window, Window insertAfter, std::int32_t x, std::int32_t y,
                 std::int32_t width, std::int32_t height, std::uint32_t flags) {
    return SetWindowPos(ToHwnd(window), ToHwnd(insertAfter), x, y, width, height, flags) != FALSE;
}

bool MoveWindowTo(Window window, std::int32_t x, std::int32_t y, std::int32_t width,
                  std::int32_t height, bool repaint) {
    return MoveWindow(ToHwnd(window), x, y, width, height, repaint ? TRUE : FALSE) != FALSE;
}

bool SetWindowShape(Window window, Region region, bool redraw) {
    return SetWindowRgn(ToHwnd(window), reinterpret_cast<HRGN>(HandleValue(region)),
                        redraw ? TRUE : FALSE) != 0;
}

std::int32_t ReadWindowShape(Window window, Region region) {
    return GetWindowRgn(ToHwnd(window), reinterpret_cast<HRGN>(HandleValue(region)));
}

std::intptr_t CallDefaultProcedure(Window window, std::uint32_t message, std::uintptr_t wParam,
                                   std::intptr_t lParam) {
    return DefWindowProcW(ToHwnd(window), message, wParam, lParam);
}

std::int32_t FetchMessage(Message& message) {
    MSG record{};
    const BOOL result = GetMessageW(&record, nullptr, 0, 0);
    message.window = FromHwnd(record.hwnd);
    message.message = record.message;
    message.wParam = record.wParam;
    message.lParam = record.lParam;
    message.point = Point{static_cast<std::int32_t>(record.pt.x), static_cast<std::int32_t>(record.pt.y)};
    return result > 0 ? 1 : static_cast<std::int32_t>(result);
}

namespace {

MSG RecordOf(const Message& message) {
    MSG record{};
    record.hwnd = ToHwnd(message.window);
    record.message = message.message;
    record.wParam = message.wParam;
    record.lParam = message.lParam;
    record.time = static_cast<DWORD>(GetMessageTime());
    record.pt = POINT{message.point.x, message.point.y};
    return record;
}

}  // namespace

void TranslateAndDispatch(const Message& message) {
    MSG record = RecordOf(message);
    TranslateMessage(&record);
    DispatchMessageW(&record);
}

namespace {

// One watch per process: the system's callback carries no context of ours.
WindowEventHandler g_eventHandler = nullptr;

void CALLBACK OnWindowEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child,
                            DWORD, DWORD) {
    // Only top-level windows themselves: not their carets, cursors or parts.
    if (g_eventHandler == nullptr || window == nullptr || object != OBJID_WINDOW ||
        child != CHILDID_SELF || GetAncestor(window, GA_ROOT) != window) {
        return;
    }
    WindowEvent what;
    switch (event) {
    case EVENT_SYSTEM_FOREGROUND: what = WindowEvent::ForegroundChanged; break;
    case EVENT_SYSTEM_MINIMIZESTART: what = WindowEvent::MinimizeStarted; break;
    case EVENT_SYSTEM_MINIMIZEEND: what = WindowEvent::MinimizeEnded; break;
    case EVENT_OBJECT_DESTROY: what = WindowEvent::Destroyed; break;
    case EVENT_OBJECT_LOCATIONCHANGE: what = WindowEvent::MovedOrSized; break;
    default: return;
    }
    g_eventHandler(what, FromHwnd(window));
}

struct WatchedEvents {
    DWORD first;
    DWORD last;
};
// Foreground changes, minimising and restoring, destruction, moves and resizes.
constexpr WatchedEvents kWatched[] = {
    {EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND},
    {EVENT_SYSTEM_MINIMIZESTART, EVENT_SYSTEM_MINIMIZEEND},
    {EVENT_OBJECT_DESTROY, EVENT_OBJECT_DESTROY},
    {EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE},
};
constexpr std::size_t kWatchedCount = sizeof kWatched / sizeof kWatched[0];
HWINEVENTHOOK g_hooks[kWatchedCount] = {};

}  // namespace

EventHook WatchWindowEvents(WindowEventHandler handler) {
    if (handler == nullptr || g_eventHandler != nullptr) return EventHook{};
    for (std::size_t i = 0; i < kWatchedCount; ++i) {
        // Out of context: nothing of ours is loaded into other programs; our own
        // windows' events (the pass's own moves among them) are skipped.
        g_hooks[i] = SetWinEventHook(kWatched[i].first, kWatched[i].last, nullptr, &OnWindowEvent, 0, 0,
                                     WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
        if (g_hooks[i] == nullptr) {
            for (std::size_t j = 0; j < i; ++j) UnhookWinEvent(g_hooks[j]);
            return EventHook{};
        }
    }
    g_eventHandler = handler;
    return EventHook{1};
}

bool StopWatchingWindowEvents(EventHook hook) {
    if (IsNone(hook) || g_eventHandler == nullptr) return false;
    bool stopped = true;
    for (HWINEVENTHOOK& installed : g_hooks) {
        stopped = UnhookWinEvent(installed) != FALSE && stopped;
        installed = nullptr;
    }
    g_eventHandler = nullptr;
    return stopped;
}

bool RouteToDialog(Window dialog, const Message& message) {
    if (IsNone(dialog)) return false;
    MSG record = RecordOf(message);
    return IsDialogMessageW(ToHwnd(dialog), &record) != FALSE;
}

bool PostToWindow(Window window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    return PostMessageW(ToHwnd(window), message, wParam, lParam) != FALSE;
}

std::intptr_t SendToWindow(Window window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam) {
    return SendMessageW(ToHwnd(window), message, wParam, lParam);
}

void PostQuit(std::int32_t exitCode) { PostQuitMessage(exitCode); }

std::uint32_t RegisterNamedMessage(const char* name) {
    if (name == nullptr) return 0;
    return RegisterWindowMessageW(win32::WideFromText(name).c_str());
}

// --- Files dropped -----------------------------------------------------------------

void AcceptDroppedFiles(Window window, bool accept) { DragAcceptFiles(ToHwnd(window), accept ? TRUE : FALSE); }

void TakeDroppedPaths(std::uintptr_t drop, std::uint32_t maxPaths, std::vector<std::string>& paths) {
    paths.clear();
    const auto handle = reinterpret_cast<HDROP>(drop);
    const UINT count = DragQueryFileW(handle, 0xFFFFFFFFu, nullptr, 0);
    std::wstring path;
    for (UINT i = 0; i < count && paths.size() < maxPaths; ++i) {
        // The length first, so the buffer holds the whole path or the path is left out.
        const UINT length = DragQueryFileW(handle, i, nullptr, 0);
        if (length == 0 || length > kMaxDroppedPathUnits) continue;
        path.assign(static_cast<size_t>(length) + 1, L'\0');
        const UINT copied = DragQueryFileW(handle, i, path.data(), length + 1);
        if (copied != length) continue;
        paths.push_back(win32::TextFromWide(path.c_str(), static_cast<int>(length)));
    }
    DragFinish(handle);
}

// --- Timer -------------------------------------------------------------------------

std::uintptr_t StartTimer(Window window, std::uintptr_t id, std::uint32_t milliseconds) {
    return SetTimer(ToHwnd(window), id, milliseconds, nullptr);
}

bool StopTimer(Window window, std::uintptr_t id) { return KillTimer(ToHwnd(window), id) != FALSE; }

// --- Hot keys ----------------------------------------------------------------------

bool RegisterHotKeyOf(Window window, std::int32_t id, std::uint32_t modifiers, std::uint32_t key) {
    return ::RegisterHotKey(ToHwnd(window), id, modifiers, key) != FALSE;
}

bool UnregisterHotKeyOf(Window window, std::int32_t id) { return ::UnregisterHotKey(ToHwnd(window), id) != FALSE; }

// --- Clock and input ---------------------------------------------------------------

std::uint32_t TickCount() { return static_cast<std::uint32_t>(GetTickCount()); }

std::int32_t LocalHour() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return static_cast<std::int32_t>(now.wHour);
}

bool ReadLastInputTick(std::uint32_t& tick) {
    LASTINPUTINFO info{};
    info.cbSize = sizeof info;
    if (!GetLastInputInfo(&info)) return false;
    tick = static_cast<std::uint32_t>(info.dwTime);
    return true;
}

// --- Cursors and icons -------------------------------------------------------------

Cursor LoadProgramCursor(Module module, std::uint32_t resourceId) {
    return FromHcursor(LoadCursorW(ToInstance(module), MAKEINTRESOURCEW(resourceId)));
}

Cursor LoadArrowCursor() { return FromHcursor(LoadCursorW(nullptr, IDC_ARROW)); }

Cursor ShowCursorShape(Cursor cursor) { return FromHcursor(SetCursor(ToHcursor(cursor))); }

Icon LoadIconImage(Module module, std::uint32_t resourceId, std::int32_t width, std::int32_t height) {
    const HANDLE icon = LoadImageW(ToInstance(module), MAKEINTRESOURCEW(resourceId), IMAGE_ICON,
                                   width, height, LR_DEFAULTCOLOR);
    return Icon{reinterpret_cast<std::uintptr_t>(icon)};
}

bool DestroyIconImage(Icon icon) { return DestroyIcon(ToHicon(icon)) != FALSE; }

// --- Painting ----------------------------------------------------------------------

PaintScope::PaintScope(Window window) : window_(window) {
    static_assert(sizeof(PAINTSTRUCT) <= sizeof(record_), "the paint record must fit its storage");
    static_assert(alignof(PAINTSTRUCT) <= 8, "the paint record must fit its alignment");
    auto* paint = new (record_) PAINTSTRUCT{};
    surface_ = Surface{reinterpret_cast<std::uintptr_t>(BeginPaint(ToHwnd(window), paint))};
}

PaintScope::~PaintScope() {
    if (!IsNone(surface_)) EndPaint(ToHwnd(window_), reinterpret_cast<PAINTSTRUCT*>(record_));
}

// --- Menus -------------------------------------------------------------------------

namespace {

MENUITEMINFOW ItemInfo(const MenuItem& entry, std::wstring& text) {
    text = WideFromText(entry.text);
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = entry.mask;
    info.fType = entry.type;
    info.fState = entry.state;
    info.wID = entry.id;
    info.hSubMenu = ToHmenu(entry.submenu);
    info.dwTypeData = text.data();
    info.cch = static_cast<UINT>(text.size());
    return info;
}

}  // namespace

Menu LoadMenuResource(Module module, const char* name) {
    return FromHmenu(LoadMenuW(ToInstance(module), WideFromText(name).c_str()));
}

Menu SubMenuAt(Menu menu, std::int32_t position) { return FromHmenu(GetSubMenu(ToHmenu(menu), position)); }
Menu CreatePopupMenuOf() { return FromHmenu(CreatePopupMenu()); }
bool DestroyMenuOf(Menu menu) { return DestroyMenu(ToHmenu(menu)) != FALSE; }

bool InsertMenuEntry(Menu menu, std::uint32_t item, bool byPosition, const MenuItem& entry) {
    std::wstring text;
    const MENUITEMINFOW info = ItemInfo(entry, text);
    return InsertMenuItemW(ToHmenu(menu), item, byPosition ? TRUE : FALSE, &info) != FALSE;
}

bool UpdateMenuEntry(Menu menu, std::uint32_t item, bool byPosition, const MenuItem& entry) {
    std::wstring text;
    const MENUITEMINFOW info = ItemInfo(entry, text);
    return SetMenuItemInfoW(ToHmenu(menu), item, byPosition ? TRUE : FALSE, &info) != FALSE;
}

bool RemoveMenuEntry(Menu menu, std::uint32_t item, bool byPosition) {
    return RemoveMenu(ToHmenu(menu), item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND) != FALSE;
}

bool ReadMenuEntry(Menu menu, std::uint32_t item, bool byPosition, MenuItemReading& reading) {
    wchar_t text[sizeof reading.text] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_TYPE;
    info.dwTypeData = text;
    info.cch = static_cast<UINT>(sizeof reading.text);
    if (!GetMenuItemInfoW(ToHmenu(menu), item, byPosition ? TRUE : FALSE, &info)) return false;
    reading.type = info.fType;
    reading.state = info.fState;
    reading.id = info.wID;
    reading.submenu = FromHmenu(info.hSubMenu);
    const int length = (info.fType & MFT_SEPARATOR) != 0 ? 0 : static_cast<int>(wcsnlen(text, sizeof reading.text));
    CopyTextFromWide(text, length, reading.text, static_cast<int>(sizeof reading.text));
    return true;
}

std::int32_t MenuEntryCount(Menu menu) { return GetMenuItemCount(ToHmenu(menu)); }

bool TrackPopup(Menu menu, std::uint32_t flags, std::int32_t x, std::int32_t y, Window owner) {
    return TrackPopupMenuEx(ToHmenu(menu), flags, x, y, ToHwnd(owner), nullptr) != FALSE;
}

// --- Dialogs -----------------------------------------------------------------------

namespace {

// Trackbars and hot-key controls are common controls: their classes exist only once
// this has run.
void PrepareCommonControls() {
    static const bool ready = [] {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES | ICC_HOTKEY_CLASS};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)ready;
}

}  // namespace

Window CreateDialogFrom(Module module, std::uint32_t templateId, Window parent, DialogProc procedure,
                        std::intptr_t parameter) {
    // The Settings dialog holds trackbars and a hot-key control.
    PrepareCommonControls();
    if (procedure == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return Window{};
    }
    DialogStart start{procedure, parameter};
    return FromHwnd(CreateDialogParamW(ToInstance(module), MAKEINTRESOURCEW(templateId), ToHwnd(parent),
                                       &DialogTrampoline, reinterpret_cast<LPARAM>(&start)));
}

Window DialogItem(Window dialog, std::int32_t id) { return FromHwnd(GetDlgItem(ToHwnd(dialog), id)); }

bool WriteItemText(Window dialog, std::int32_t id, const char* text) {
    return SetDlgItemTextW(ToHwnd(dialog), id, WideFromText(text).c_str()) != FALSE;
}

std::int32_t ReadItemText(Window dialog, std::int32_t id, char* buffer, std::int32_t size) {
    if (buffer == nullptr || size <= 0) return 0;
    std::wstring wide(static_cast<size_t>(size), L'\0');
    const UINT length = GetDlgItemTextW(ToHwnd(dialog), id, wide.data(), size);
    wide.resize(length);
    return CopyWide(wide, buffer, size);
}

// EnableWindow answers whether the window was disabled before; ours answers whether
// there was a window to change.
bool EnableWindowInput(Window window, bool enable) {
    if (!IsWindow(ToHwnd(window))) return false;
    EnableWindow(ToHwnd(window), enable ? TRUE : FALSE);
    return true;
}

bool IsWindowInputEnabled(Window window) { return IsWindowEnabled(ToHwnd(window)) != FALSE; }

// --- Controls ----------------------------------------------------------------------

namespace {

struct ControlClass {
    const wchar_t* name;
    DWORD style;
};

ControlClass ClassOf(ControlKind kind) {
    switch (kind) {
    case ControlKind::DropDownList: return {WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP};
    case ControlKind::CheckBox: return {WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP};
    case ControlKind::Slider: return {TRACKBAR_CLASSW, TBS_HORZ | WS_TABSTOP};
    case ControlKind::HotKey: return {HOTKEY_CLASSW, WS_BORDER | WS_TABSTOP};
    }
    return {nullptr, 0};
}

LRESULT Send(Window control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(ToHwnd(control), message, wParam, lParam);
}

}  // namespace

Window CreateControl(ControlKind kind, Window parent, std::int32_t id, const Rect& place) {
    const ControlClass controlClass = ClassOf(kind);
    if (controlClass.name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return Window{};
    }
    if (kind == ControlKind::Slider || kind == ControlKind::HotKey) PrepareCommonControls();
    // A child's menu argument is its id.
    const auto menuId = reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id));
    return FromHwnd(CreateWindowExW(0, controlClass.name, L"", WS_CHILD | WS_VISIBLE | controlClass.style,
                                    place.left, place.top, place.Width(), place.Height(), ToHwnd(parent),
                                    menuId, GetModuleHandleW(nullptr), nullptr));
}

bool FillRowList(Window list, const char* const* texts, std::int32_t count) {
    Send(list, LB_RESETCONTENT);
    bool added = true;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::wstring wide = WideFromText(texts[i] != nullptr ? texts[i] : "");
        const LRESULT index = Send(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
        added = added && index != LB_ERR && index != LB_ERRSPACE;
    }
    return added;
}

std::int32_t RowListCount(Window list) {
    const LRESULT count = Send(list, LB_GETCOUNT);
    return count > 0 ? static_cast<std::int32_t>(count) : 0;
}

bool SetRowHeight(Window list, std::int32_t height) {
    if (height <= 0 || height > 255) return false;  // a list box's rows are at most 255 high
    return Send(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(height, 0)) != LB_ERR;
}

bool SelectRow(Window list, std::int32_t index) {
    const bool named = index >= 0 && index < RowListCount(list);
    Send(list, LB_SETCURSEL, named ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1));
    return named;
}

std::int32_t SelectedRow(Window list) {
    const LRESULT selected = Send(list, LB_GETCURSEL);
    return selected == LB_ERR ? -1 : static_cast<std::int32_t>(selected);
}

bool ReadShownRows(Window list, std::int32_t& first, std::int32_t& count) {
    RECT client = {};
    const LRESULT top = Send(list, LB_GETTOPINDEX);
    const LRESULT height = Send(list, LB_GETITEMHEIGHT, 0);
    if (top == LB_ERR || height == LB_ERR || height <= 0 || !GetClientRect(ToHwnd(list), &client)) return false;
    first = static_cast<std::int32_t>(top);
    // A row cut by the bottom edge is shown too.
    count = static_cast<std::int32_t>((client.bottom - client.top + height - 1) / height);
    return true;
}

bool ReadDrawnRow(std::intptr_t lParam, DrawnRow& row) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (item == nullptr || item->CtlType != ODT_LISTBOX) return false;
    row.controlId = static_cast<std::int32_t>(item->CtlID);
    row.row = item->itemID == static_cast<UINT>(-1) ? -1 : static_cast<std::int32_t>(item->itemID);
    row.selected = (item->itemState & ODS_SELECTED) != 0;
    row.focused = (item->itemState & ODS_FOCUS) != 0;
    row.surface = Surface{reinterpret_cast<std::uintptr_t>(item->hDC)};
    row.box = Rect{item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom};
    return true;
}

bool FillDropDownList(Window list, const char* const* texts, std::int32_t count) {
    Send(list, CB_RESETCONTENT);
    bool added = true;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::wstring wide = WideFromText(texts[i]);
        const LRESULT index = Send(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
        added = added && index != CB_ERR && index != CB_ERRSPACE;
    }
    return added;
}

std::int32_t DropDownItemCount(Window list) {
    const LRESULT count = Send(list, CB_GETCOUNT);
    return count > 0 ? static_cast<std::int32_t>(count) : 0;
}

std::int32_t ReadDropDownItem(Window list, std::int32_t index, char* buffer, std::int32_t size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    if (index < 0) return 0;
    const LRESULT length = Send(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
    if (length < 0) return 0;
    std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = Send(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(wide.data()));
    if (copied < 0) return 0;
    wide.resize(static_cast<size_t>(copied));
    return CopyWide(wide, buffer, size);
}

// The system refuses an index past the last item but may keep the old selection
// (Wine does for the index just past the end); only -1 surely clears it.
bool SelectDropDownItem(Window list, std::int32_t index) {
    if (index < 0 || index >= DropDownItemCount(list)) {
        Send(list, CB_SETCURSEL, static_cast<WPARAM>(-1));
        return false;
    }
    return Send(list, CB_SETCURSEL, static_cast<WPARAM>(index)) != CB_ERR;
}

std::int32_t DropDownSelection(Window list) {
    const LRESULT selection = Send(list, CB_GETCURSEL);
    return selection >= 0 ? static_cast<std::int32_t>(selection) : -1;
}

void SetCheckBox(Window box, bool checked) { Send(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED); }

// An automatic box is never indeterminate; should one be, it counts as ticked.
bool IsCheckBoxChecked(Window box) { return Send(box, BM_GETCHECK) != BST_UNCHECKED; }

// The ends one at a time, so each keeps all 32 bits (the packed form keeps 16); the
// redraw waits for the second.
void SetSliderRange(Window slider, const SliderRange& range) {
    Send(slider, TBM_SETRANGEMIN, FALSE, range.low);
    Send(slider, TBM_SETRANGEMAX, TRUE, range.high);
}

SliderRange ReadSliderRange(Window slider) {
    return SliderRange{static_cast<std::int32_t>(Send(slider, TBM_GETRANGEMIN)),
                       static_cast<std::int32_t>(Send(slider, TBM_GETRANGEMAX))};
}

void SetSliderPosition(Window slider, std::int32_t position) { Send(slider, TBM_SETPOS, TRUE, position); }

std::int32_t SliderPosition(Window slider) { return static_cast<std::int32_t>(Send(slider, TBM_GETPOS)); }

// A combination without Ctrl or Alt would take a key from every other program: the
// control itself turns one into Ctrl+Alt and that key as the user types it.
void SetHotKeyControl(Window control, std::uint32_t combination) {
    Send(control, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, MAKELPARAM(HOTKEYF_CONTROL | HOTKEYF_ALT, 0));
    Send(control, HKM_SETHOTKEY, combination & 0xFFFFu);
}

std::uint32_t HotKeyControlValue(Window control) {
    return static_cast<std::uint32_t>(Send(control, HKM_GETHOTKEY)) & 0xFFFFu;
}

// --- Message boxes and the tray ----------------------------------------------------

std::int32_t ShowMessageBox(Window owner, const char* text, const char* caption, std::uint32_t style) {
    const std::wstring wideText = WideFromText(text);
    const std::wstring wideCaption = WideFromText(caption);
    return MessageBoxW(ToHwnd(owner), wideText.c_str(), caption != nullptr ? wideCaption.c_str() : nullptr,
                       style);
}

bool NotifyTray(std::uint32_t operation, const TrayIconRecord& record) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = ToHwnd(record.window);
    data.uID = record.id;
    data.uFlags = record.flags;
    data.uCallbackMessage = record.callbackMessage;
    data.hIcon = ToHicon(record.icon);
    // A tip of at most 63 bytes in the program's form is at most 63 wide characters: it
    // always fits.
    const int tipLength = static_cast<int>(strnlen(record.tip, sizeof record.tip - 1));
    const std::wstring tip = WideFromText(record.tip, tipLength);
    wcsncpy(data.szTip, tip.c_str(), sizeof data.szTip / sizeof data.szTip[0] - 1);
    return Shell_NotifyIconW(operation, &data) != FALSE;
}

}  // namespace platform
