// The in-memory window system: windows, the z-order, messages, timers, cursors,
// icons, painting and dialogs. See fake_windows.h for what it keeps and leaves out.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp932.h"
#include "platform/fake/code_page.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_refusals.h"
#include "platform/fake/fake_windows.h"
#include "platform/fake/program_resources.h"
#include "platform/fake/resource_file.h"
#include "platform/graphics.h"
#include "platform/message_words.h"
#include "platform/process.h"
#include "platform/window_system.h"

namespace {

using platform::Cursor;
using platform::DialogProc;
using platform::Icon;
using platform::Message;
using platform::Module;
using platform::Region;
using platform::Surface;
using platform::Window;
using platform::WindowProc;
namespace style = platform::style;
namespace exstyle = platform::exstyle;
namespace msg = platform::msg;

constexpr std::uintptr_t kDesktopValue = 0x10000;
constexpr std::uintptr_t kArrowCursorValue = 0x7F00;  // IDC_ARROW's number
constexpr std::uintptr_t kCursorBase = 0x70000;
constexpr std::intptr_t kHitClient = 1;
// Notification codes of the controls.
constexpr std::uint32_t kComboSelChange = 1;
constexpr std::uint32_t kComboSetFocus = 3;
constexpr std::uint32_t kComboKillFocus = 4;
constexpr std::uint32_t kComboCloseUp = 8;
constexpr std::uint32_t kComboSelEndOk = 9;
constexpr std::uint32_t kButtonClicked = 0;
constexpr std::uint32_t kButtonSetFocus = 6;
constexpr std::uint32_t kButtonKillFocus = 7;
constexpr std::uintptr_t kTrackThumbPosition = 4;
constexpr std::uintptr_t kTrackThumbTrack = 5;
constexpr std::uintptr_t kTrackEndTrack = 8;
// A button tells its dialog of its focus only with this style.
constexpr std::uint32_t kButtonNotifyStyle = 0x4000;

// The system's dialog font and frame: pixels per 4 dialog units across and 8 down, the
// border of each side and the caption above the client area.
constexpr std::int32_t kDialogBaseUnitX = 6;
constexpr std::int32_t kDialogBaseUnitY = 13;
constexpr std::int32_t kDialogBorder = 3;
constexpr std::int32_t kCaptionHeight = 22;

struct ClassData {
    std::string name;
    std::uint32_t style = 0;
    WindowProc procedure = nullptr;
    Cursor cursor{};
};

struct WindowData {
    std::string className;
    std::string title;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    Rect rect;
    Rect normalRect;  // the place a maximised window comes back to
    Rect frameInsets;  // how far the visible frame lies inside the rectangle, each side
    Window owner{};
    Window parent{};  // the dialog of a control
    std::int32_t itemId = 0;
    WindowProc procedure = nullptr;
    DialogProc dialogProcedure = nullptr;
    bool foreign = false;
    bool destroying = false;
    bool invalid = false;  // has something to paint
    // Layered by SetWindowClickThrough, shown opaque: it takes no layered picture until
    // it has left the layered style, as the system refuses UpdateLayeredWindow then.
    bool layeredOpaque = false;
    Region shape{};
    fake::ItemState item;
    std::vector<Message> received;  // foreign windows only
};

struct WindowState {
    std::map<std::string, ClassData> classes;  // by upper-cased name
    std::map<std::uintptr_t, WindowData> windows;
    std::vector<std::uintptr_t> zOrder;  // top-level windows, top first
    std::uintptr_t nextWindow = kDesktopValue;
    Window foreground{};
    bool foregroundLocked = false;
    Window focus{};    // the control that has the keyboard, none until the user gives it one
    Window capture{};  // the slider whose thumb the mouse holds
    Rect desktop{0, 0, 1920, 1080};
    Rect workArea{0, 0, 1920, 1040};
    std::int32_t localHour = 10;  // LocalHour: mid-morning until a test says otherwise
    std::vector<fake::Monitor> monitors;  // none: one monitor, the desktop
    Point cursorPoint{};
    Cursor currentCursor{};
    std::deque<Message> queue;
    bool quitPosted = false;
    std::int32_t quitCode = 0;
    std::int32_t idleResult = -1;
    std::function<bool()> idleHandler;
    std::vector<fake::TimerRecord> timers;
    std::vector<fake::HotKeyRecord> hotKeys;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> hotKeysElsewhere;
    std::map<std::uintptr_t, bool> icons;
    std::uintptr_t nextIcon = 0x60000;
    std::vector<fake::DialogRecord> dialogs;
    std::optional<fake::LayeredUpdate> layered;
    std::uint32_t clock = 1000000;
    std::uint32_t lastInput = 1000000;
    // Drops made by tests, by their handle, until the program takes their paths.
    std::map<std::uintptr_t, std::vector<std::string>> drops;
    std::uintptr_t nextDrop = 0x70000;
};

WindowState& State() {
    static WindowState state;
    return state;
}

std::string Upper(const char* text) {
    std::string upper = text != nullptr ? text : "";
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

WindowData* Find(Window window) {
    auto& windows = State().windows;
    const auto found = windows.find(platform::HandleValue(window));
    if (found == windows.end()) {
        platform::SetLastErrorCode(platform::err::InvalidWindowHandle);
        return nullptr;
    }
    return &found->second;
}

// A window stays a window until its procedure has heard msg::Destroy; this lookup
// leaves the last error alone.
WindowData* FindQuietly(Window window) {
    auto& windows = State().windows;
    const auto found = windows.find(platform::HandleValue(window));
    return found == windows.end() ? nullptr : &found->second;
}

// --- The z-order ---------------------------------------------------------------------

bool IsTopmost(std::uintptr_t value) {
    return (State().windows[value].exStyle & exstyle::Topmost) != 0;
}

void RemoveFromZOrder(std::uintptr_t value) {
    auto& order = State().zOrder;
    order.erase(std::remove(order.begin(), order.end(), value), order.end());
}

// Index of the first window of the non-topmost band.
size_t BandBoundary() {
    const auto& order = State().zOrder;
    size_t index = 0;
    while (index < order.size() && IsTopmost(order[index])) ++index;
    return index;
}

void PlaceAtTopOfBand(std::uintptr_t value) {
    RemoveFromZOrder(value);
    auto& order = State().zOrder;
    const size_t index = IsTopmost(value) ? 0 : BandBoundary();
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(index), value);
}

void PlaceBelow(std::uintptr_t value, std::uintptr_t above) {
    RemoveFromZOrder(value);
    auto& order = State().zOrder;
    const auto at = std::find(order.begin(), order.end(), above);
    size_t index = at == order.end() ? 0 : static_cast<size_t>(at - order.begin()) + 1;
    // A window never leaves its band by being put behind another.
    const size_t boundary = BandBoundary();
    index = IsTopmost(value) ? std::min(index, boundary) : std::max(index, boundary);
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(index), value);
}

// Top-level windows that owner owns, top of the z-order first.
std::vector<std::uintptr_t> OwnedWindows(std::uintptr_t owner) {
    std::vector<std::uintptr_t> owned;
    for (const std::uintptr_t value : State().zOrder) {
        const auto found = State().windows.find(value);
        if (found != State().windows.end() && found->second.owner == Window{owner}) {
            owned.push_back(value);
        }
    }
    return owned;
}

bool InZOrder(std::uintptr_t value) {
    const auto& order = State().zOrder;
    return std::find(order.begin(), order.end(), value) != order.end();
}

// Puts the windows that owner owns directly above it, in their order, and theirs above
// them; one in the other band than its owner stays where it is, and so does except.
void LiftOwnedWindows(std::uintptr_t owner, std::uintptr_t except = 0, int depth = 0) {
    if (depth > 16) return;
    std::vector<std::uintptr_t> lifted;
    for (const std::uintptr_t value : OwnedWindows(owner)) {
        if (value != except && IsTopmost(value) == IsTopmost(owner)) lifted.push_back(value);
    }
    auto& order = State().zOrder;
    for (const std::uintptr_t value : lifted) RemoveFromZOrder(value);
    const auto at = std::find(order.begin(), order.end(), owner);
    order.insert(at, lifted.begin(), lifted.end());
    for (const std::uintptr_t value : lifted) LiftOwnedWindows(value, 0, depth + 1);
}

// A window that moved in the z-order takes its owner group along, as the system moves
// it unless told not to (NoOwnerZOrder): its owned windows directly above it, its owner
// directly below it (or at the top of its own band), and the owner's other windows
// between the two.
void MoveOwnerGroup(std::uintptr_t value) {
    LiftOwnedWindows(value);
    std::uintptr_t moved = value;
    for (int depth = 0; depth < 16; ++depth) {
        const auto found = State().windows.find(moved);
        if (found == State().windows.end() || IsNone(found->second.owner)) break;
        const std::uintptr_t owner = platform::HandleValue(found->second.owner);
        if (!InZOrder(owner)) break;
        PlaceBelow(owner, moved);
        LiftOwnedWindows(owner, moved);
        moved = owner;
    }
}

void ApplyInsertAfter(std::uintptr_t value, Window insertAfter, bool moveOwnerGroup) {
    WindowData& data = State().windows[value];
    if (insertAfter == platform::kInsertTopmost) {
        data.exStyle |= exstyle::Topmost;
        PlaceAtTopOfBand(value);
    } else if (insertAfter == platform::kInsertNoTopmost) {
        if ((data.exStyle & exstyle::Topmost) == 0) return;
        data.exStyle &= ~exstyle::Topmost;
        PlaceAtTopOfBand(value);
    } else if (insertAfter == platform::kInsertTop) {
        PlaceAtTopOfBand(value);
    } else if (insertAfter == platform::kInsertBottom) {
        data.exStyle &= ~exstyle::Topmost;
        RemoveFromZOrder(value);
        State().zOrder.push_back(value);
    } else if (Find(insertAfter) != nullptr) {
        PlaceBelow(value, platform::HandleValue(insertAfter));
    } else {
        return;
    }
    if (moveOwnerGroup) MoveOwnerGroup(value);
}

// Activation raises the window with its owner group.
void Activate(std::uintptr_t value) {
    State().foreground = Window{value};
    if (State().windows[value].parent == Window{}) {
        PlaceAtTopOfBand(value);
        MoveOwnerGroup(value);
    }
}

// The system never chooses a window of exstyle::NoActivate to activate.
bool CanActivate(std::uintptr_t value) {
    const auto found = State().windows.find(value);
    if (found == State().windows.end()) return false;
    const WindowData& data = found->second;
    return IsNone(data.parent) && !data.destroying && (data.style & style::Visible) != 0 &&
           (data.style & (style::Disabled | style::Minimize)) == 0 &&
           (data.exStyle & exstyle::NoActivate) == 0;
}

// The foreground window is going away (hidden, minimised or destroyed): the system
// activates another, a popup's owner when it can be, else the first window below the
// leaving one that can be, else the first from the top; failing all, none.
void ActivateOther(std::uintptr_t leaving) {
    WindowState& state = State();
    if (state.foreground != Window{leaving}) return;
    state.foreground = Window{};
    std::uintptr_t chosen = 0;
    const auto found = state.windows.find(leaving);
    if (found != state.windows.end() && (found->second.style & style::Popup) != 0 &&
        !IsNone(found->second.owner) && CanActivate(platform::HandleValue(found->second.owner))) {
        chosen = platform::HandleValue(found->second.owner);
    }
    const auto& order = state.zOrder;
    const auto at = std::find(order.begin(), order.end(), leaving);
    for (auto it = at == order.end() ? at : at + 1; chosen == 0 && it != order.end(); ++it) {
        if (CanActivate(*it)) chosen = *it;
    }
    for (auto it = order.begin(); chosen == 0 && it != at && it != order.end(); ++it) {
        if (CanActivate(*it)) chosen = *it;
    }
    if (chosen != 0) Activate(chosen);
}

void SetVisible(WindowData& data, bool visible) {
    if (visible && (data.style & style::Visible) == 0) data.invalid = true;
    data.style = visible ? (data.style | style::Visible) : (data.style & ~style::Visible);
}

// --- Delivery ------------------------------------------------------------------------

std::intptr_t Deliver(Window window, std::uint32_t message, std::uintptr_t wParam,
                      std::intptr_t lParam) {
    WindowData* data = FindQuietly(window);
    if (data == nullptr) return 0;
    const fake::detail::ProgramCode program;
    if (data->dialogProcedure != nullptr) {
        return data->dialogProcedure(window, message, wParam, lParam);
    }
    if (data->procedure != nullptr) return data->procedure(window, message, wParam, lParam);
    if (data->foreign) data->received.push_back(Message{window, message, wParam, lParam, {}});
    return platform::CallDefaultProcedure(window, message, wParam, lParam);
}

Window NewWindow(WindowData data) {
    WindowState& state = State();
    state.nextWindow += 4;
    const std::uintptr_t value = state.nextWindow;
    data.normalRect = data.rect;
    data.invalid = (data.style & style::Visible) != 0;
    const bool topLevel = data.parent == Window{};
    state.windows[value] = std::move(data);
    if (topLevel) PlaceAtTopOfBand(value);
    return Window{value};
}

// Dialog units as the system's dialog font measures them, rounded as MulDiv rounds.
std::int32_t DialogPixelsAcross(std::int32_t units) { return (units * kDialogBaseUnitX * 2 + 4) / 8; }
std::int32_t DialogPixelsDown(std::int32_t units) { return (units * kDialogBaseUnitY * 2 + 8) / 16; }

// The dialog templates are those of the program's compiled resources.
bool ReadProgramDialog(Module module, std::uint32_t templateId, fake::res::DialogTemplate& dialog) {
    if (!fake::IsProgramModule(module)) return false;
    const fake::res::Resource* resource = fake::FindProgramResource(fake::res::kTypeDialog, templateId);
    return resource != nullptr && fake::res::ReadDialogTemplate(resource->bytes, dialog);
}

std::string ControlClassName(const fake::res::Name& name) {
    if (!name.text.empty()) return fake::Cp932FromUtf16(name.text);
    switch (name.number) {
    case 0x80: return "Button";
    case 0x81: return "Edit";
    case 0x82: return "Static";
    case 0x83: return "ListBox";
    case 0x84: return "ScrollBar";
    case 0x85: return "ComboBox";
    default: return "#" + std::to_string(name.number);
    }
}

// A control of the template, as the dialog manager creates it; a numbered text (the
// icon of a static control) leaves the control without text.
void AddTemplateControl(Window dialog, const fake::res::DialogControl& control) {
    WindowData item;
    item.className = ControlClassName(control.className);
    item.title = fake::Cp932FromUtf16(control.text.text);
    item.style = control.style;
    item.exStyle = control.exStyle;
    item.rect = Rect{DialogPixelsAcross(control.x), DialogPixelsDown(control.y),
                     DialogPixelsAcross(control.x + control.cx), DialogPixelsDown(control.y + control.cy)};
    item.parent = dialog;
    item.itemId = static_cast<std::int32_t>(control.id);
    NewWindow(std::move(item));
}

WindowData* FindItem(Window dialog, std::int32_t id, Window* handle = nullptr) {
    const fake::detail::FakeCode inside;
    const Window item = platform::DialogItem(dialog, id);
    if (handle != nullptr) *handle = item;
    return platform::IsNone(item) ? nullptr : Find(item);
}

fake::ItemState* ControlState(Window control) {
    WindowData* data = Find(control);
    return data != nullptr ? &data->item : nullptr;
}

// As the system's control does: first up to the low end, then down to the high one, so
// a range whose ends are the wrong way round holds its high end only.
std::int32_t ClampToRange(const fake::ItemState& s, std::int32_t position) {
    return std::min(std::max(position, s.rangeMin), s.rangeMax);
}

const char* ControlClassName(platform::ControlKind kind) {
    switch (kind) {
    case platform::ControlKind::DropDownList: return "ComboBox";
    case platform::ControlKind::CheckBox: return "Button";
    case platform::ControlKind::Slider: return "msctls_trackbar32";
    case platform::ControlKind::HotKey: return "msctls_hotkey32";
    }
    return nullptr;
}

std::uintptr_t CommandParameter(std::int32_t id, std::uint32_t code) {
    return platform::MakeWords(static_cast<std::uint32_t>(id), code);
}

bool IsClass(const WindowData& data, const char* className) {
    return Upper(data.className.c_str()) == Upper(className);
}

// What a control tells its dialog when the keyboard comes to it or leaves it, as the
// system's controls do: a list always, a button only with the style that asks for it.
void NoticeFocus(Window control, bool gained) {
    const WindowData* data = FindQuietly(control);
    if (data == nullptr || platform::IsNone(data->parent)) return;
    std::uint32_t code = 0;
    if (IsClass(*data, "ComboBox")) {
        code = gained ? kComboSetFocus : kComboKillFocus;
    } else if (IsClass(*data, "Button") && (data->style & kButtonNotifyStyle) != 0) {
        code = gained ? kButtonSetFocus : kButtonKillFocus;
    } else {
        return;
    }
    Deliver(data->parent, msg::Command, CommandParameter(data->itemId, code),
            static_cast<std::intptr_t>(platform::HandleValue(control)));
}

void MoveFocus(Window to) {
    WindowState& state = State();
    const Window from = state.focus;
    if (from == to) return;
    state.focus = to;
    NoticeFocus(from, false);
    NoticeFocus(to, true);
}

// The mouse lets go of a slider's thumb: the slider tells its dialog the track ended and
// where the thumb stands, as the system's does when it loses the capture.
void ReleaseSlider() {
    WindowState& state = State();
    const Window slider = state.capture;
    state.capture = Window{};
    const WindowData* data = FindQuietly(slider);
    if (data == nullptr || platform::IsNone(data->parent)) return;
    Deliver(data->parent, msg::HScroll, kTrackEndTrack,
            static_cast<std::intptr_t>(platform::HandleValue(slider)));
}

// The window itself or one of its controls.
bool WithinWindow(Window inner, Window window) {
    if (platform::IsNone(inner)) return false;
    if (inner == window) return true;
    const WindowData* data = FindQuietly(inner);
    return data != nullptr && data->parent == window;
}

}  // namespace

namespace platform {

// --- Window list -------------------------------------------------------------------

Window ForegroundWindow() {
    const fake::detail::Operation call(fake::Call::ForegroundWindow);
    if (call.Refused()) return Window{};
    WindowState& state = State();
    if (!IsNone(state.foreground) && FindQuietly(state.foreground) == nullptr) {
        state.foreground = Window{};
    }
    return state.foreground;
}

bool BringToForeground(Window window) {
    const fake::detail::Operation call(fake::Call::BringToForeground);
    if (call.Refused()) return false;
    if (Find(window) == nullptr || State().foregroundLocked) return false;
    Activate(HandleValue(window));
    return true;
}

Window DesktopWindow() { return Window{kDesktopValue}; }

Window TopChildWindow(Window parent) {
    const fake::detail::Operation call(fake::Call::TopChildWindow);
    if (call.Refused()) return Window{};
    WindowState& state = State();
    if (IsNone(parent) || parent == DesktopWindow()) {
        return state.zOrder.empty() ? Window{} : Window{state.zOrder.front()};
    }
    if (Find(parent) == nullptr) return Window{};
    for (const auto& [value, data] : state.windows) {
        if (data.parent == parent && !data.destroying) return Window{value};
    }
    return Window{};
}

Window WindowBelow(Window window) {
    const fake::detail::Operation call(fake::Call::WindowBelow);
    if (call.Refused()) return Window{};
    ++fake::WindowCalls().below;
    WindowState& state = State();
    const WindowData* data = Find(window);
    if (data == nullptr) return Window{};
    if (IsNone(data->parent)) {
        const auto at = std::find(state.zOrder.begin(), state.zOrder.end(), HandleValue(window));
        if (at == state.zOrder.end() || at + 1 == state.zOrder.end()) return Window{};
        return Window{*(at + 1)};
    }
    for (auto it = state.windows.upper_bound(HandleValue(window)); it != state.windows.end(); ++it) {
        if (it->second.parent == data->parent && !it->second.destroying) return Window{it->first};
    }
    return Window{};
}

bool IsLiveWindow(Window window) {
    const fake::detail::Operation call(fake::Call::IsLiveWindow);
    if (call.Refused()) return false;
    return window == DesktopWindow() || (!IsNone(window) && FindQuietly(window) != nullptr);
}

bool ReadWindowRect(Window window, Rect& rect) {
    const fake::detail::Operation call(fake::Call::ReadWindowRect);
    if (call.Refused()) return false;
    if (window == DesktopWindow()) {
        rect = State().desktop;
        return true;
    }
    const WindowData* data = FindQuietly(window);
    if (data == nullptr) return false;
    rect = data->rect;
    return true;
}

bool ReadMonitorRect(Window window, Rect& monitor) {
    const fake::detail::Operation call(fake::Call::ReadMonitorRect);
    if (call.Refused()) return false;
    ++fake::WindowCalls().monitors;
    monitor = fake::NearestMonitor(window).rect;
    return true;
}

bool ReadMonitors(platform::MonitorList& list) {
    const fake::detail::Operation call(fake::Call::ReadMonitors);
    if (call.Refused()) return false;
    ++fake::WindowCalls().monitors;
    list = platform::MonitorList{};
    for (const fake::Monitor& monitor : fake::Monitors()) {
        if (list.count == platform::kMaxMonitors) break;
        const bool primary = list.count == 0;
        list.monitors[list.count++] = {monitor.rect, monitor.workArea, monitor.dpi, primary};
    }
    return list.count > 0;
}

std::uint32_t ReadWindowDpi(Window window) {
    const fake::detail::Operation call(fake::Call::ReadWindowDpi);
    if (call.Refused()) return 0;
    return fake::NearestMonitor(window).dpi;
}

std::int32_t ReadWindowClass(Window window, char* buffer, std::int32_t size) {
    const fake::detail::Operation call(fake::Call::ReadWindowClass);
    if (call.Refused()) return 0;
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    const WindowData* data = FindQuietly(window);
    if (data == nullptr) return 0;
    return platform::CopyCp932Prefix(buffer, size, data->className, platform::LoneLeadByte::Drop);
}

bool SystemInFullscreenState() {
    const fake::detail::Operation call(fake::Call::SystemInFullscreenState);
    if (call.Refused()) return false;
    return fake::SystemFullscreenState();
}

bool ReadVisibleFrame(Window window, Rect& rect) {
    const fake::detail::Operation call(fake::Call::ReadVisibleFrame);
    if (call.Refused()) return false;
    const WindowData* data = FindQuietly(window);
    if (data == nullptr) return ReadWindowRect(window, rect);
    rect = Rect{data->rect.left + data->frameInsets.left, data->rect.top + data->frameInsets.top,
                data->rect.right - data->frameInsets.right, data->rect.bottom - data->frameInsets.bottom};
    return true;
}

std::int32_t ReadWindowTitle(Window window, char* buffer, std::int32_t size) {
    const fake::detail::Operation call(fake::Call::ReadWindowTitle);
    if (call.Refused()) return 0;
    ++fake::WindowCalls().title;
    const WindowData* data = FindQuietly(window);
    if (data == nullptr) {
        if (buffer != nullptr && size > 0) buffer[0] = '\0';
        return 0;
    }
    return platform::CopyCp932Prefix(buffer, size, data->title, platform::LoneLeadByte::Drop);
}

bool WriteWindowTitle(Window window, const char* title) {
    const fake::detail::Operation call(fake::Call::WriteWindowTitle);
    if (call.Refused()) return false;
    WindowData* data = Find(window);
    if (data == nullptr) return false;
    data->title = title != nullptr ? title : "";
    return true;
}

std::uint32_t ReadWindowStyle(Window window) {
    const fake::detail::Operation call(fake::Call::ReadWindowStyle);
    if (call.Refused()) return 0;
    ++fake::WindowCalls().style;
    const WindowData* data = FindQuietly(window);
    return data != nullptr ? data->style : 0;
}

std::uint32_t ReadWindowExStyle(Window window) {
    const fake::detail::Operation call(fake::Call::ReadWindowExStyle);
    if (call.Refused()) return 0;
    ++fake::WindowCalls().exStyle;
    const WindowData* data = FindQuietly(window);
    return data != nullptr ? data->exStyle : 0;
}

bool ReadWorkArea(Rect& area) {
    const fake::detail::Operation call(fake::Call::ReadWorkArea);
    if (call.Refused()) return false;
    ++fake::WindowCalls().monitors;
    area = State().workArea;
    return true;
}

// --- Windows and their messages ----------------------------------------------------

bool RegisterWindowClass(const WindowClass& windowClass) {
    const fake::detail::Operation call(fake::Call::RegisterWindowClass);
    if (call.Refused()) return false;
    WindowState& state = State();
    const std::string key = Upper(windowClass.name);
    if (key.empty() || windowClass.procedure == nullptr) {
        SetLastErrorCode(err::InvalidParameter);
        return false;
    }
    if (state.classes.count(key) != 0) {
        SetLastErrorCode(err::ClassAlreadyExists);
        return false;
    }
    state.classes[key] = ClassData{windowClass.name, windowClass.style, windowClass.procedure,
                                   windowClass.cursor};
    return true;
}

Window CreateWindowOf(std::uint32_t exStyle, const char* className, const char* title,
                      std::uint32_t windowStyle, std::int32_t x, std::int32_t y, std::int32_t width,
                      std::int32_t height, Window owner, Module) {
    const fake::detail::Operation call(fake::Call::CreateWindowOf);
    if (call.Refused()) return Window{};
    WindowState& state = State();
    const auto found = state.classes.find(Upper(className));
    if (found == state.classes.end()) {
        SetLastErrorCode(err::ClassNotFound);
        return Window{};
    }
    if (!IsNone(owner) && Find(owner) == nullptr) return Window{};
    WindowData data;
    data.className = found->second.name;
    data.title = title != nullptr ? title : "";
    data.style = windowStyle;
    data.exStyle = exStyle;
    data.rect = Rect{x, y, x + width, y + height};
    data.owner = owner;
    data.procedure = found->second.procedure;
    const Window window = NewWindow(std::move(data));
    if (Deliver(window, msg::Create, 0, 0) == -1) {
        DestroyWindowOf(window);
        return Window{};
    }
    return window;
}

bool DestroyWindowOf(Window window) {
    const fake::detail::Operation call(fake::Call::DestroyWindowOf);
    if (call.Refused()) return false;
    WindowState& state = State();
    WindowData* data = Find(window);
    if (data == nullptr || data->destroying) return false;
    data->destroying = true;
    SetVisible(*data, false);
    ActivateOther(HandleValue(window));
    // The keyboard leaves a window that is hidden, and its control says so while the
    // dialog still lives.
    if (WithinWindow(state.focus, window)) MoveFocus(Window{});

    std::vector<std::uintptr_t> owned;
    for (const auto& [value, other] : state.windows) {
        if (other.owner == window && !other.destroying) owned.push_back(value);
    }
    for (const std::uintptr_t value : owned) DestroyWindowOf(Window{value});

    Deliver(window, msg::Destroy, 0, 0);
    // A control loses the capture as it is destroyed, after its dialog heard msg::Destroy.
    if (WithinWindow(state.capture, window)) ReleaseSlider();

    std::vector<std::uintptr_t> children;
    for (const auto& [value, other] : state.windows) {
        if (other.parent == window) children.push_back(value);
    }
    for (const std::uintptr_t value : children) state.windows.erase(value);
    std::erase_if(state.timers, [&](const fake::TimerRecord& t) { return t.window == window; });
    std::erase_if(state.hotKeys, [&](const fake::HotKeyRecord& h) { return h.window == window; });
    data = FindQuietly(window);
    if (data != nullptr && !IsNone(data->shape)) DeleteRegion(data->shape);
    if (state.foreground == window) state.foreground = Window{};
    RemoveFromZOrder(HandleValue(window));
    state.windows.erase(HandleValue(window));
    return true;
}

bool ShowWindowAs(Window window, std::int32_t showCommand) {
    WindowData* data = Find(window);
    if (data == nullptr) return false;
    const bool wasVisible = (data->style & style::Visible) != 0;
    switch (showCommand) {
    case show::Hide:
        SetVisible(*data, false);
        ActivateOther(HandleValue(window));
        break;
    case show::Minimize:
        SetVisible(*data, true);
        data->style = (data->style | style::Minimize) & ~style::Maximize;
        ActivateOther(HandleValue(window));
        break;
    case show::ShowMaximized:
        SetVisible(*data, true);
        if ((data->style & style::Maximize) == 0) {
            if ((data->style & style::Minimize) == 0) data->normalRect = data->rect;
            data->rect = State().workArea;
            data->invalid = true;
        }
        data->style = (data->style | style::Maximize) & ~style::Minimize;
        Activate(HandleValue(window));
        break;
    case show::Restore:
        SetVisible(*data, true);
        if ((data->style & style::Maximize) != 0) data->rect = data->normalRect;
        data->style &= ~(style::Maximize | style::Minimize);
        data->invalid = true;
        Activate(HandleValue(window));
        break;
    case show::ShowNoActivate:
        SetVisible(*data, true);
        break;
    default:  // show::Show and the other showing commands
        // Asked to show and activate, the system does so even for a window that is
        // never activated otherwise: such a window is shown with ShowNoActivate.
        SetVisible(*data, true);
        Activate(HandleValue(window));
        break;
    }
    return wasVisible;
}

bool UpdateWindowNow(Window window) {
    const fake::detail::Operation call(fake::Call::UpdateWindowNow);
    if (call.Refused()) return false;
    WindowData* data = Find(window);
    if (data == nullptr) return false;
    if ((data->style & style::Visible) != 0 && data->invalid) Deliver(window, msg::Paint, 0, 0);
    return true;
}

bool InvalidateWindow(Window window) {
    const fake::detail::Operation call(fake::Call::InvalidateWindow);
    if (call.Refused()) return false;
    ++fake::WindowCalls().invalidate;
    WindowData* data = Find(window);
    if (data == nullptr) return false;
    data->invalid = true;
    return true;
}

bool PlaceWindow(Window window, Window insertAfter, std::int32_t x, std::int32_t y,
                 std::int32_t width, std::int32_t height, std::uint32_t flags) {
    const fake::detail::Operation call(fake::Call::PlaceWindow);
    if (call.Refused()) return false;
    ++fake::WindowCalls().place;
    WindowData* data = Find(window);
    if (data == nullptr) return false;
    if ((flags & swp::NoMove) == 0) {
        data->rect = Rect{x, y, x + data->rect.Width(), y + data->rect.Height()};
    }
    if ((flags & swp::NoSize) == 0) {
        data->rect.right = data->rect.left + width;
        data->rect.bottom = data->rect.top + height;
        data->invalid = true;
    }
    if ((flags & swp::ShowWindow) != 0) SetVisible(*data, true);
    if ((flags & swp::HideWindow) != 0) {
        SetVisible(*data, false);
        ActivateOther(HandleValue(window));
    }
    if ((flags & swp::NoZOrder) == 0 && IsNone(data->parent)) {
        if (insertAfter == kInsertTopmost) ++fake::WindowCalls().raise;
        ApplyInsertAfter(HandleValue(window), insertAfter, (flags & swp::NoOwnerZOrder) == 0);
    }
    // Without NoActivate the system activates a shown window it places.
    if ((flags & swp::NoActivate) == 0 && IsNone(data->parent) && (data->style & style::Visible) != 0) {
        State().foreground = window;
    }
    return true;
}

bool MoveWindowTo(Window window, std::int32_t x, std::int32_t y, std::int32_t width,
                  std::int32_t height, bool repaint) {
    const fake::detail::Operation call(fake::Call::MoveWindowTo);
    if (call.Refused()) return false;
    WindowData* data = Find(window);
    if (data == nullptr) return false;
    data->rect = Rect{x, y, x + width, y + height};
    data->invalid = data->invalid || repaint;
    return true;
}

std::int32_t ReadWindowShape(Window window, Region region) {
    const fake::detail::Operation call(fake::Call::ReadWindowShape);
    if (call.Refused()) return rgn::KindError;
    const WindowData* data = Find(window);
    if (data == nullptr || IsNone(data->shape)) return rgn::KindError;
    return CombineRegions(region, data->shape, Region{}, rgn::Copy);
}

bool SetWindowShape(Window window, Region region, bool redraw) {
    const fake::detail::Operation call(fake::Call::SetWindowShape);
    if (call.Refused()) return false;
    WindowData* data = Find(window);
    if (data == nullptr) return false;
    if (!IsNone(data->shape)) DeleteRegion(data->shape);
    data->shape = region;
    data->invalid = data->invalid || redraw;
    return true;
}

bool SetWindowLayered(Window window, bool layered) {
    const fake::detail::Operation call(fake::Call::SetWindowLayered);
    if (call.Refused()) return false;
    WindowData* data = Find(window);
    if (data == nullptr) return false;
    const std::uint32_t before = data->exStyle;
    data->exStyle = layered ? (before | exstyle::Layered) : (before & ~exstyle::Layered);
    if (!layered) data->layeredOpaque = false;
    // Leaving the layered style, the window is painted as an ordinary one again.
    if (!layered && before != data->exStyle) data->invalid = true;
    return true;
}

bool SetWindowClickThrough(Window window, bool through) {
    const fake::detail::Operation call(fake::Call::SetWindowClickThrough);
    if (call.Refused()) return false;
    WindowData* data = Find(window);
    if (data == nullptr) return false;
    if (through) {
        if ((data->exStyle & exstyle::Layered) == 0) data->layeredOpaque = true;
        data->exStyle |= exstyle::Transparent | exstyle::Layered;
    } else {
        data->exStyle &= ~exstyle::Transparent;
    }
    return true;
}

bool ShowLayeredPicture(Window window, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height, Surface source, std::int32_t sourceX) {
    const fake::detail::Operation call(fake::Call::ShowLayeredPicture);
    if (call.Refused()) return false;
    WindowData* data = Find(window);
    if (data == nullptr || (data->exStyle & exstyle::Layered) == 0 || data->layeredOpaque) {
        return false;
    }
    const fake::PixelGrid picture = fake::BitmapGrid(fake::SelectedBitmap(source));
    // As the system: a 32-bit source with room for the whole window.
    if (picture.bitsPerPixel != 32 || width <= 0 || height <= 0 || sourceX < 0 ||
        sourceX > picture.width || width > picture.width - sourceX || height > picture.height) {
        platform::SetLastErrorCode(err::InvalidParameter);
        return false;
    }
    data->rect = Rect{x, y, x + width, y + height};
    State().layered = fake::LayeredUpdate{window, x, y, width, height, 255, picture, sourceX};
    return true;
}

std::intptr_t CallDefaultProcedure(Window window, std::uint32_t message, std::uintptr_t,
                                   std::intptr_t) {
    switch (message) {
    case msg::Close:
        DestroyWindowOf(window);
        return 0;
    case msg::NcHitTest:
        return kHitClient;
    default:
        return 0;
    }
}

std::int32_t FetchMessage(Message& message) {
    const fake::detail::Operation call(fake::Call::FetchMessage);
    if (call.Refused()) return -1;
    WindowState& state = State();
    for (;;) {
        if (!state.queue.empty()) {
            message = state.queue.front();
            state.queue.pop_front();
            return message.message == msg::Quit ? 0 : 1;
        }
        if (state.quitPosted) {
            state.quitPosted = false;
            message = Message{Window{}, msg::Quit, static_cast<std::uintptr_t>(state.quitCode), 0,
                              state.cursorPoint};
            return 0;
        }
        if (!state.idleHandler || !fake::detail::ProgramCode::Run(state.idleHandler)) {
            message = Message{};
            return state.idleResult;
        }
    }
}

void TranslateAndDispatch(const Message& message) {
    if (IsNone(message.window) || Find(message.window) == nullptr) return;
    Deliver(message.window, message.message, message.wParam, message.lParam);
}

bool PostToWindow(Window window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    const fake::detail::Operation call(fake::Call::PostToWindow);
    if (call.Refused()) return false;
    WindowState& state = State();
    if (!IsNone(window) && Find(window) == nullptr) return false;
    state.queue.push_back(Message{window, message, wParam, lParam, state.cursorPoint});
    return true;
}

std::intptr_t SendToWindow(Window window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam) {
    if (FindQuietly(window) == nullptr) return 0;
    return Deliver(window, message, wParam, lParam);
}

void PostQuit(std::int32_t exitCode) {
    State().quitPosted = true;
    State().quitCode = exitCode;
}

// --- Hot keys ----------------------------------------------------------------------

namespace {

std::uint32_t Combination(std::uint32_t modifiers) { return modifiers & ~hotkey::ModNoRepeat; }

bool HotKeyHeld(const WindowState& state, std::uint32_t modifiers, std::uint32_t key) {
    for (const fake::HotKeyRecord& held : state.hotKeys) {
        if (Combination(held.modifiers) == Combination(modifiers) && held.key == key) return true;
    }
    for (const auto& [heldModifiers, heldKey] : state.hotKeysElsewhere) {
        if (heldModifiers == Combination(modifiers) && heldKey == key) return true;
    }
    return false;
}

}  // namespace

// Stricter than the system, which keeps a second registration under a window's id
// beside the first: here it fails, so a program that forgets to release shows it.
bool RegisterHotKeyOf(Window window, std::int32_t id, std::uint32_t modifiers, std::uint32_t key) {
    const fake::detail::Operation call(fake::Call::RegisterHotKeyOf);
    if (call.Refused()) return false;
    WindowState& state = State();
    if (Find(window) == nullptr) return false;
    const bool sameId = std::any_of(state.hotKeys.begin(), state.hotKeys.end(), [&](const fake::HotKeyRecord& h) {
        return h.window == window && h.id == id;
    });
    if (sameId || HotKeyHeld(state, modifiers, key)) {
        SetLastErrorCode(err::HotKeyAlreadyRegistered);
        return false;
    }
    state.hotKeys.push_back(fake::HotKeyRecord{window, id, modifiers, key});
    return true;
}

bool UnregisterHotKeyOf(Window window, std::int32_t id) {
    const fake::detail::Operation call(fake::Call::UnregisterHotKeyOf);
    if (call.Refused()) return false;
    return std::erase_if(State().hotKeys, [&](const fake::HotKeyRecord& h) {
               return h.window == window && h.id == id;
           }) != 0;
}

// --- Timer -------------------------------------------------------------------------

std::uintptr_t StartTimer(Window window, std::uintptr_t id, std::uint32_t milliseconds) {
    const fake::detail::Operation call(fake::Call::StartTimer);
    if (call.Refused()) return 0;
    WindowState& state = State();
    if (Find(window) == nullptr || id == 0) return 0;
    for (fake::TimerRecord& timer : state.timers) {
        if (timer.window == window && timer.id == id) {
            timer.interval = milliseconds;
            return id;
        }
    }
    state.timers.push_back(fake::TimerRecord{window, id, milliseconds});
    return id;
}

bool StopTimer(Window window, std::uintptr_t id) {
    const fake::detail::Operation call(fake::Call::StopTimer);
    if (call.Refused()) return false;
    return std::erase_if(State().timers, [&](const fake::TimerRecord& t) {
               return t.window == window && t.id == id;
           }) != 0;
}

// --- Clock and input ---------------------------------------------------------------

std::uint32_t TickCount() {
    ++fake::WindowCalls().clock;
    return State().clock;
}

std::int32_t LocalHour() { return State().localHour; }

bool ReadLastInputTick(std::uint32_t& tick) {
    const fake::detail::Operation call(fake::Call::ReadLastInputTick);
    if (call.Refused()) return false;
    ++fake::WindowCalls().lastInput;
    tick = State().lastInput;
    return true;
}

// --- Cursors and icons -------------------------------------------------------------

Cursor LoadProgramCursor(Module module, std::uint32_t resourceId) {
    const fake::detail::Operation call(fake::Call::LoadProgramCursor);
    if (call.Refused()) return Cursor{};
    if (module != fake::ProgramModule() ||
        fake::FindProgramResource(fake::res::kTypeGroupCursor, resourceId) == nullptr) {
        SetLastErrorCode(err::ResourceNotFound);
        return Cursor{};
    }
    return Cursor{kCursorBase + resourceId};
}

Cursor LoadArrowCursor() {
    const fake::detail::Operation call(fake::Call::LoadArrowCursor);
    if (call.Refused()) return Cursor{};
    return Cursor{kCursorBase + kArrowCursorValue};
}

Cursor ShowCursorShape(Cursor cursor) { return std::exchange(State().currentCursor, cursor); }

Icon LoadIconImage(Module module, std::uint32_t resourceId, std::int32_t, std::int32_t) {
    const fake::detail::Operation call(fake::Call::LoadIconImage);
    if (call.Refused()) return Icon{};
    WindowState& state = State();
    if (module != fake::ProgramModule() ||
        fake::FindProgramResource(fake::res::kTypeGroupIcon, resourceId) == nullptr) {
        SetLastErrorCode(err::ResourceNotFound);
        return Icon{};
    }
    state.nextIcon += 4;
    state.icons[state.nextIcon] = true;
    return Icon{state.nextIcon};
}

bool DestroyIconImage(Icon icon) {
    const fake::detail::Operation call(fake::Call::DestroyIconImage);
    if (call.Refused()) return false;
    return State().icons.erase(HandleValue(icon)) != 0;
}

// --- Painting ----------------------------------------------------------------------

PaintScope::PaintScope(Window window) : window_(window) {
    const fake::detail::Operation call(fake::Call::PaintScope);
    if (call.Refused()) return;
    WindowData* data = Find(window);
    if (data == nullptr) return;
    data->invalid = false;
    surface_ = AcquireWindowSurface(window);
}

PaintScope::~PaintScope() {
    const fake::detail::FakeCode inside;
    if (!IsNone(surface_)) ReleaseWindowSurface(window_, surface_);
}

// --- Dialogs -----------------------------------------------------------------------

Window CreateDialogFrom(Module module, std::uint32_t templateId, Window parent, DialogProc procedure,
                        std::intptr_t parameter) {
    const fake::detail::Operation call(fake::Call::CreateDialogFrom);
    if (call.Refused()) return Window{};
    fake::res::DialogTemplate found;
    if (!ReadProgramDialog(module, templateId, found) || procedure == nullptr) {
        SetLastErrorCode(err::ResourceNotFound);
        return Window{};
    }
    if (!IsNone(parent) && Find(parent) == nullptr) return Window{};
    WindowData data;
    data.className = "#32770";
    data.title = fake::Cp932FromUtf16(found.title);
    data.style = found.style;
    data.rect = Rect{0, 0, DialogPixelsAcross(found.cx) + 2 * kDialogBorder,
                     DialogPixelsDown(found.cy) + 2 * kDialogBorder + kCaptionHeight};
    data.owner = parent;
    data.dialogProcedure = procedure;
    const Window dialog = NewWindow(std::move(data));
    for (const fake::res::DialogControl& control : found.controls) AddTemplateControl(dialog, control);
    State().dialogs.push_back(fake::DialogRecord{templateId, dialog, parent, parameter});
    Deliver(dialog, msg::InitDialog, 0, parameter);
    return IsLiveWindow(dialog) ? dialog : Window{};
}

Window DialogItem(Window dialog, std::int32_t id) {
    const fake::detail::Operation call(fake::Call::DialogItem);
    if (call.Refused()) return Window{};
    WindowState& state = State();
    const WindowData* owner = Find(dialog);
    if (owner == nullptr) return Window{};
    for (const auto& [value, data] : state.windows) {
        if (data.parent == dialog && data.itemId == id) return Window{value};
    }
    // Any window's control is found by its id; only a dialog has every id of its template.
    if (owner->dialogProcedure == nullptr) return Window{};
    WindowData item;
    item.className = "Control";
    item.style = style::Child | style::Visible;
    item.parent = dialog;
    item.itemId = id;
    return NewWindow(std::move(item));
}

bool WriteItemText(Window dialog, std::int32_t id, const char* text) {
    const fake::detail::Operation call(fake::Call::WriteItemText);
    if (call.Refused()) return false;
    WindowData* item = FindItem(dialog, id);
    if (item == nullptr) return false;
    item->title = text != nullptr ? text : "";
    return true;
}

std::int32_t ReadItemText(Window dialog, std::int32_t id, char* buffer, std::int32_t size) {
    const fake::detail::Operation call(fake::Call::ReadItemText);
    if (call.Refused()) return 0;
    WindowData* item = FindItem(dialog, id);
    if (item == nullptr) {
        if (buffer != nullptr && size > 0) buffer[0] = '\0';
        return 0;
    }
    return platform::CopyCp932Prefix(buffer, size, item->title, platform::LoneLeadByte::Drop);
}

EventHook WatchWindowEvents(WindowEventHandler handler) {
    const fake::detail::Operation call(fake::Call::WatchWindowEvents);
    if (call.Refused()) return EventHook{};
    if (handler == nullptr || fake::detail::EventHandler() != nullptr) return EventHook{};
    fake::detail::EventHandler() = handler;
    return EventHook{1};
}

bool StopWatchingWindowEvents(EventHook hook) {
    const fake::detail::Operation call(fake::Call::StopWatchingWindowEvents);
    if (call.Refused()) return false;
    if (IsNone(hook) || fake::detail::EventHandler() == nullptr) return false;
    fake::detail::EventHandler() = nullptr;
    return true;
}

// Named messages take ids from the range the system uses for them, one per name for the
// life of the process, as on Windows.
std::uint32_t RegisterNamedMessage(const char* name) {
    const fake::detail::Operation call(fake::Call::RegisterNamedMessage);
    if (call.Refused()) return 0;
    static std::map<std::string, std::uint32_t> registered;
    if (name == nullptr || name[0] == '\0') return 0;
    const auto found = registered.find(name);
    if (found != registered.end()) return found->second;
    const std::uint32_t id = 0xC000u + static_cast<std::uint32_t>(registered.size());
    registered.emplace(name, id);
    return id;
}

void AcceptDroppedFiles(Window window, bool accept) {
    WindowData* data = Find(window);
    if (data == nullptr) return;
    data->exStyle = accept ? (data->exStyle | exstyle::AcceptFiles)
                           : (data->exStyle & ~exstyle::AcceptFiles);
}

void TakeDroppedPaths(std::uintptr_t drop, std::uint32_t maxPaths, std::vector<std::string>& paths) {
    paths.clear();
    const fake::detail::Operation call(fake::Call::TakeDroppedPaths);
    auto& drops = State().drops;
    const auto found = drops.find(drop);
    if (found == drops.end()) return;
    if (!call.Refused()) {
        for (const std::string& path : found->second) {
            if (paths.size() >= maxPaths) break;
            if (path.empty() || path.size() > kMaxDroppedPathUnits) continue;
            paths.push_back(path);
        }
    }
    // Ended either way, as the system's memory of the drop is freed whatever was read.
    drops.erase(found);
}

// The dialog manager's part of input: what is meant for the dialog or one of its
// controls is handled there; Enter presses the default button (OK), Esc presses Cancel.
bool RouteToDialog(Window dialog, const Message& message) {
    if (IsNone(dialog) || FindQuietly(dialog) == nullptr) return false;
    const WindowData* target = FindQuietly(message.window);
    if (message.window != dialog && (target == nullptr || target->parent != dialog)) return false;
    if (message.message == msg::KeyDown &&
        (message.wParam == key::Return || message.wParam == key::Escape)) {
        SendToWindow(dialog, msg::Command, message.wParam == key::Return ? kIdOk : kIdCancel, 0);
        return true;
    }
    TranslateAndDispatch(message);
    return true;
}

bool EnableWindowInput(Window window, bool enable) {
    WindowData* data = Find(window);
    if (data == nullptr) return false;
    data->style = enable ? (data->style & ~style::Disabled) : (data->style | style::Disabled);
    return true;
}

bool IsWindowInputEnabled(Window window) {
    const WindowData* data = Find(window);
    return data != nullptr && (data->style & style::Disabled) == 0;
}

// --- Controls ----------------------------------------------------------------------
// A control's state is kept as plain values; the calls set and read them and tell the
// parent nothing, as the system's own do.

Window CreateControl(ControlKind kind, Window parent, std::int32_t id, const Rect& place) {
    const fake::detail::Operation call(fake::Call::CreateControl);
    if (call.Refused()) return Window{};
    const char* className = ControlClassName(kind);
    if (className == nullptr || Find(parent) == nullptr) {
        SetLastErrorCode(err::InvalidParameter);
        return Window{};
    }
    WindowData data;
    data.className = className;
    data.style = style::Child | style::Visible;
    data.rect = place;
    data.parent = parent;
    data.itemId = id;
    return NewWindow(std::move(data));
}

bool FillRowList(Window list, const char* const* texts, std::int32_t count) {
    fake::ItemState* s = ControlState(list);
    if (s == nullptr) return false;
    s->rowTexts.clear();
    s->selection = -1;
    s->firstShownRow = 0;
    for (std::int32_t i = 0; i < count; ++i) s->rowTexts.emplace_back(texts[i] != nullptr ? texts[i] : "");
    return true;
}

std::int32_t RowListCount(Window list) {
    const fake::ItemState* s = ControlState(list);
    return s != nullptr ? static_cast<std::int32_t>(s->rowTexts.size()) : 0;
}

// A list box's rows are at most 255 high, as the system's.
bool SetRowHeight(Window list, std::int32_t height) {
    fake::ItemState* s = ControlState(list);
    if (s == nullptr || height <= 0 || height > 255) return false;
    s->rowHeight = height;
    return true;
}

bool SelectRow(Window list, std::int32_t index) {
    fake::ItemState* s = ControlState(list);
    if (s == nullptr) return false;
    const bool named = index >= 0 && index < static_cast<std::int32_t>(s->rowTexts.size());
    s->selection = named ? index : -1;
    return named;
}

std::int32_t SelectedRow(Window list) {
    const fake::ItemState* s = ControlState(list);
    return s != nullptr ? s->selection : -1;
}

bool ReadShownRows(Window list, std::int32_t& first, std::int32_t& count) {
    const WindowData* data = Find(list);
    if (data == nullptr || data->item.rowHeight <= 0) return false;
    first = data->item.firstShownRow;
    count = (data->rect.Height() + data->item.rowHeight - 1) / data->item.rowHeight;
    return true;
}

// The fake hands its own record of the row behind lParam.
bool ReadDrawnRow(std::intptr_t lParam, DrawnRow& row) {
    const auto* drawn = reinterpret_cast<const DrawnRow*>(lParam);
    if (drawn == nullptr) return false;
    row = *drawn;
    return true;
}

bool FillDropDownList(Window list, const char* const* texts, std::int32_t count) {
    const fake::detail::Operation call(fake::Call::FillDropDownList);
    if (call.Refused()) return false;
    fake::ItemState* s = ControlState(list);
    if (s == nullptr) return false;
    s->comboTexts.clear();
    s->selection = -1;
    for (std::int32_t i = 0; i < count; ++i) s->comboTexts.emplace_back(texts[i] != nullptr ? texts[i] : "");
    return true;
}

std::int32_t DropDownItemCount(Window list) {
    const fake::ItemState* s = ControlState(list);
    return s != nullptr ? static_cast<std::int32_t>(s->comboTexts.size()) : 0;
}

std::int32_t ReadDropDownItem(Window list, std::int32_t index, char* buffer, std::int32_t size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    const fake::ItemState* s = ControlState(list);
    if (s == nullptr || index < 0 || index >= static_cast<std::int32_t>(s->comboTexts.size())) return 0;
    return platform::CopyCp932Prefix(buffer, size, s->comboTexts[static_cast<size_t>(index)],
                                     platform::LoneLeadByte::Drop);
}

bool SelectDropDownItem(Window list, std::int32_t index) {
    const fake::detail::Operation call(fake::Call::SelectDropDownItem);
    if (call.Refused()) return false;
    fake::ItemState* s = ControlState(list);
    if (s == nullptr) return false;
    const bool named = index >= 0 && index < static_cast<std::int32_t>(s->comboTexts.size());
    s->selection = named ? index : -1;
    return named;
}

std::int32_t DropDownSelection(Window list) {
    const fake::ItemState* s = ControlState(list);
    return s != nullptr ? s->selection : -1;
}

void SetCheckBox(Window box, bool checked) {
    if (fake::ItemState* s = ControlState(box); s != nullptr) s->check = checked ? 1 : 0;
}

bool IsCheckBoxChecked(Window box) {
    const fake::ItemState* s = ControlState(box);
    return s != nullptr && s->check != 0;
}

void SetSliderRange(Window slider, const SliderRange& range) {
    fake::ItemState* s = ControlState(slider);
    if (s == nullptr) return;
    s->rangeMin = range.low;
    s->rangeMax = range.high;
    s->position = ClampToRange(*s, s->position);
}

SliderRange ReadSliderRange(Window slider) {
    const fake::ItemState* s = ControlState(slider);
    return s != nullptr ? SliderRange{s->rangeMin, s->rangeMax} : SliderRange{};
}

void SetSliderPosition(Window slider, std::int32_t position) {
    if (fake::ItemState* s = ControlState(slider); s != nullptr) s->position = ClampToRange(*s, position);
}

void SetHotKeyControl(Window control, std::uint32_t combination) {
    if (fake::ItemState* s = ControlState(control); s != nullptr) s->hotKey = combination & 0xFFFFu;
}

std::uint32_t HotKeyControlValue(Window control) {
    const fake::ItemState* s = ControlState(control);
    return s != nullptr ? s->hotKey : 0;
}

std::int32_t SliderPosition(Window slider) {
    const fake::ItemState* s = ControlState(slider);
    return s != nullptr ? s->position : 0;
}

}  // namespace platform

namespace fake {

namespace detail {
platform::WindowEventHandler& EventHandler() {
    static platform::WindowEventHandler handler = nullptr;
    return handler;
}
}  // namespace detail

bool RaiseWindowEvent(platform::WindowEvent event, Window window) {
    const platform::WindowEventHandler handler = detail::EventHandler();
    if (handler == nullptr) return false;
    handler(event, window);
    return true;
}

bool& SystemFullscreenState() {
    static bool state = false;
    return state;
}

void SetFrameInsets(Window window, const Rect& insets) {
    if (WindowData* data = FindQuietly(window); data != nullptr) data->frameInsets = insets;
}

void AdvanceClock(std::uint32_t milliseconds) { State().clock += milliseconds; }
std::uint32_t ClockNow() { return State().clock; }
void GiveInput() { State().lastInput = State().clock; }
void SetLocalHour(std::int32_t hour) { State().localHour = hour; }

WindowCallCounts& WindowCalls() {
    static WindowCallCounts counts;
    return counts;
}

void ResetWindows() {
    ClearRefusals();
    const detail::FakeCode inside;
    WindowCalls() = WindowCallCounts{};
    SystemFullscreenState() = false;
    detail::EventHandler() = nullptr;
    WindowState& state = State();
    for (const auto& [value, data] : state.windows) {
        if (!platform::IsNone(data.shape)) platform::DeleteRegion(data.shape);
    }
    state = WindowState{};
    detail::ResetMenus();
    detail::ResetTray();
    ClearMessageBoxes();
    SetMessageBoxHandler({});
}

std::uintptr_t MakeDrop(const std::vector<std::string>& paths) {
    WindowState& state = State();
    state.nextDrop += 8;
    state.drops[state.nextDrop] = paths;
    return state.nextDrop;
}

std::int32_t OpenDropCount() { return static_cast<std::int32_t>(State().drops.size()); }

bool HasLayeredUpdate() { return State().layered.has_value(); }

const LayeredUpdate& LastLayeredUpdate() {
    static const LayeredUpdate none;
    return State().layered.has_value() ? *State().layered : none;
}

namespace {

// What the system tells every top-level window when the monitors or a work area change:
// sent, one window after the other from the top of the z-order, as a broadcast is.
void Broadcast(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    const std::vector<std::uintptr_t> order = State().zOrder;
    for (const std::uintptr_t value : order) {
        platform::SendToWindow(Window{value}, message, wParam, lParam);
    }
}

void BroadcastDisplayChange() {
    const Rect& primary = State().desktop;
    constexpr std::uintptr_t kBitsPerPixel = 32;
    Broadcast(platform::msg::DisplayChange, kBitsPerPixel,
              static_cast<std::intptr_t>(platform::MakeWords(
                  static_cast<std::uint32_t>(primary.Width()) & 0xFFFFu,
                  static_cast<std::uint32_t>(primary.Height()) & 0xFFFFu)));
}

}  // namespace

std::vector<Monitor> Monitors() {
    const WindowState& state = State();
    if (!state.monitors.empty()) return state.monitors;
    return {Monitor{state.desktop, state.workArea}};
}

void SetDesktopRect(const Rect& rect) {
    if (State().desktop == rect) return;
    State().desktop = rect;
    BroadcastDisplayChange();
}

void SetWorkArea(const Rect& area) {
    if (State().workArea == area) return;
    State().workArea = area;
    if (!State().monitors.empty()) State().monitors.front().workArea = area;
    Broadcast(platform::msg::SettingChange, platform::kWorkAreaSetting, 0);
}

void SetMonitors(const std::vector<Monitor>& monitors) {
    WindowState& state = State();
    if (monitors == state.monitors) return;
    // A window of ours that now lies on a monitor of another DPI hears of it too.
    std::vector<std::pair<Window, std::uint32_t>> dpis;
    for (const std::uintptr_t value : state.zOrder) {
        const WindowData& data = state.windows[value];
        if (data.procedure != nullptr) dpis.emplace_back(Window{value}, NearestMonitor(Window{value}).dpi);
    }
    state.monitors = monitors;
    if (!monitors.empty()) {
        state.desktop = monitors.front().rect;
        state.workArea = monitors.front().workArea;
    }
    BroadcastDisplayChange();
    for (const auto& [window, dpi] : dpis) {
        if (FindQuietly(window) != nullptr && NearestMonitor(window).dpi != dpi) SendDpiChanged(window);
    }
}

namespace {

std::int64_t Overlap(const Rect& a, const Rect& b) {
    const std::int64_t w = std::int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
    const std::int64_t h = std::int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

std::int64_t Distance(const Rect& a, const Rect& b) {
    const std::int64_t dx = std::max<std::int64_t>({0, std::int64_t{b.left} - a.right, std::int64_t{a.left} - b.right});
    const std::int64_t dy = std::max<std::int64_t>({0, std::int64_t{b.top} - a.bottom, std::int64_t{a.top} - b.bottom});
    return dx * dx + dy * dy;
}

}  // namespace

// As the system picks the nearest monitor: the one the window overlaps most, else the
// closest; the primary when there is a tie or no such window.
Monitor NearestMonitor(Window window) {
    const detail::FakeCode inside;
    const std::vector<Monitor> monitors = Monitors();
    Rect rect;
    if (!platform::ReadWindowRect(window, rect)) return monitors.front();
    std::size_t best = 0;
    for (std::size_t i = 1; i < monitors.size(); ++i) {
        const std::int64_t overlap = Overlap(rect, monitors[i].rect);
        const std::int64_t bestOverlap = Overlap(rect, monitors[best].rect);
        if (overlap > bestOverlap ||
            (overlap == 0 && bestOverlap == 0 && Distance(rect, monitors[i].rect) < Distance(rect, monitors[best].rect))) {
            best = i;
        }
    }
    return monitors[best];
}

bool SendDpiChanged(Window window) {
    const detail::FakeCode inside;
    Rect suggested;
    if (!platform::ReadWindowRect(window, suggested)) return false;
    const std::uint32_t dpi = NearestMonitor(window).dpi & 0xFFFFu;
    platform::SendToWindow(window, platform::msg::DpiChanged, platform::MakeWords(dpi, dpi),
                           reinterpret_cast<std::intptr_t>(&suggested));
    return true;
}

void SetCursorPoint(const Point& point) { State().cursorPoint = point; }
void SetForeground(Window window) { State().foreground = window; }
void LockForeground(bool locked) { State().foregroundLocked = locked; }

Window AddForeignWindow(const ForeignWindow& window) {
    WindowData data;
    data.className = window.className;
    data.title = window.title;
    data.style = window.style;
    data.exStyle = window.exStyle;
    data.rect = window.rect;
    data.foreign = true;
    return NewWindow(std::move(data));
}

const std::vector<Message>& ForeignMessages(Window window) {
    static const std::vector<Message> none;
    const WindowData* data = FindQuietly(window);
    return data != nullptr ? data->received : none;
}

std::vector<Window> ZOrder() {
    std::vector<Window> order;
    for (const std::uintptr_t value : State().zOrder) order.push_back(Window{value});
    return order;
}

Window WindowAtPoint(const Point& point) {
    for (const std::uintptr_t value : State().zOrder) {
        const WindowData* data = FindQuietly(Window{value});
        if (data == nullptr || (data->style & style::Visible) == 0) continue;
        // The system hands a click on a layered, transparent window to the one below.
        constexpr std::uint32_t kPassesClicks = exstyle::Layered | exstyle::Transparent;
        if ((data->exStyle & kPassesClicks) == kPassesClicks) continue;
        const Rect& r = data->rect;
        if (point.x < r.left || point.x >= r.right || point.y < r.top || point.y >= r.bottom) continue;
        if (!IsNone(data->shape)) {
            std::vector<Rect> rects;
            ReadRegionRects(data->shape, rects);
            const Point at{point.x - r.left, point.y - r.top};
            const auto holds = [&at](const Rect& rect) {
                return at.x >= rect.left && at.x < rect.right && at.y >= rect.top && at.y < rect.bottom;
            };
            if (std::none_of(rects.begin(), rects.end(), holds)) continue;
        }
        return Window{value};
    }
    return Window{};
}

Region WindowShape(Window window) {
    const WindowData* data = FindQuietly(window);
    return data != nullptr ? data->shape : Region{};
}

bool NeedsPaint(Window window) {
    const WindowData* data = FindQuietly(window);
    return data != nullptr && data->invalid;
}

bool IsWindowVisible(Window window) {
    const detail::FakeCode inside;
    return (platform::ReadWindowStyle(window) & style::Visible) != 0;
}

Window WindowOwner(Window window) {
    const WindowData* data = FindQuietly(window);
    return data != nullptr ? data->owner : Window{};
}

std::string WindowClassName(Window window) {
    const WindowData* data = FindQuietly(window);
    return data != nullptr ? data->className : std::string();
}

void SetIdleFetchResult(std::int32_t result) { State().idleResult = result; }
void SetIdleHandler(std::function<bool()> handler) { State().idleHandler = std::move(handler); }

std::int32_t PumpMessages() {
    WindowState& state = State();
    std::int32_t count = 0;
    while (!state.queue.empty()) {
        const Message message = state.queue.front();
        state.queue.pop_front();
        if (message.message == msg::Quit) {
            state.quitPosted = true;
            state.quitCode = static_cast<std::int32_t>(message.wParam);
            continue;
        }
        platform::TranslateAndDispatch(message);
        ++count;
    }
    return count;
}

const std::deque<Message>& QueuedMessages() { return State().queue; }
bool QuitPosted() { return State().quitPosted; }
std::int32_t QuitCode() { return State().quitCode; }

std::vector<TimerRecord> ActiveTimers() { return State().timers; }

namespace detail {

void RunMessageBoxLoop() {
    PumpMessages();
    for (const TimerRecord& timer : ActiveTimers()) FireTimer(timer.window, timer.id);
    PumpMessages();
}

}  // namespace detail

bool FireTimer(Window window, std::uintptr_t id) {
    const auto& timers = State().timers;
    const bool active = std::any_of(timers.begin(), timers.end(), [&](const TimerRecord& t) {
        return t.window == window && t.id == id;
    });
    if (!active) return false;
    Deliver(window, msg::Timer, id, 0);
    return true;
}

platform::Cursor CurrentCursor() { return State().currentCursor; }
std::int32_t LiveIconCount() { return static_cast<std::int32_t>(State().icons.size()); }

const std::vector<DialogRecord>& Dialogs() { return State().dialogs; }

ItemState Item(Window dialog, std::int32_t id) {
    WindowData* item = FindItem(dialog, id);
    if (item == nullptr) return ItemState{};
    ItemState state = item->item;
    state.text = item->title;
    state.enabled = (item->style & style::Disabled) == 0;
    return state;
}

bool ChooseComboItem(Window dialog, std::int32_t id, std::int32_t index) {
    const detail::FakeCode inside;
    Window handle{};
    WindowData* item = FindItem(dialog, id, &handle);
    if (item == nullptr || index < 0 || index >= static_cast<std::int32_t>(item->item.comboTexts.size())) {
        return false;
    }
    MoveFocus(handle);
    if (!platform::IsLiveWindow(dialog)) return true;
    item = FindItem(dialog, id);
    item->item.selection = index;
    const auto lParam = static_cast<std::intptr_t>(platform::HandleValue(handle));
    for (const std::uint32_t code : {kComboSelEndOk, kComboCloseUp, kComboSelChange}) {
        if (!platform::IsLiveWindow(dialog)) break;
        Deliver(dialog, msg::Command, CommandParameter(id, code), lParam);
    }
    return true;
}

bool ClickCheckBox(Window dialog, std::int32_t id) {
    Window handle{};
    WindowData* item = FindItem(dialog, id, &handle);
    if (item == nullptr || (item->style & style::Disabled) != 0) return false;
    MoveFocus(handle);
    item = FindQuietly(handle);
    if (item == nullptr) return true;
    item->item.check = item->item.check == 0 ? 1 : 0;
    Deliver(dialog, msg::Command, CommandParameter(id, kButtonClicked),
            static_cast<std::intptr_t>(platform::HandleValue(handle)));
    return true;
}

bool TypeHotKey(Window dialog, std::int32_t id, std::uint32_t combination) {
    Window handle{};
    WindowData* item = FindItem(dialog, id, &handle);
    if (item == nullptr || (item->style & style::Disabled) != 0) return false;
    MoveFocus(handle);
    item = FindQuietly(handle);
    if (item == nullptr) return true;
    item->item.hotKey = combination & 0xFFFFu;
    Deliver(dialog, msg::Command, CommandParameter(id, platform::kEditChange),
            static_cast<std::intptr_t>(platform::HandleValue(handle)));
    return true;
}

std::vector<HotKeyRecord> HotKeys() { return State().hotKeys; }

void HoldHotKeyElsewhere(std::uint32_t modifiers, std::uint32_t key) {
    State().hotKeysElsewhere.emplace_back(modifiers & ~platform::hotkey::ModNoRepeat, key);
}

bool PressHotKey(std::uint32_t modifiers, std::uint32_t key) {
    const detail::FakeCode inside;
    for (const HotKeyRecord& held : State().hotKeys) {
        if ((held.modifiers & ~platform::hotkey::ModNoRepeat) == (modifiers & ~platform::hotkey::ModNoRepeat) &&
            held.key == key) {
            return platform::PostToWindow(held.window, platform::msg::HotKey, static_cast<std::uintptr_t>(held.id),
                                          static_cast<std::intptr_t>(platform::MakeWords(modifiers, key)));
        }
    }
    return false;
}

bool PressButton(Window dialog, std::int32_t id) {
    Window handle{};
    WindowData* item = FindItem(dialog, id, &handle);
    if (item == nullptr || (item->style & style::Disabled) != 0) return false;
    MoveFocus(handle);
    if (!platform::IsLiveWindow(dialog)) return true;
    Deliver(dialog, msg::Command, CommandParameter(id, kButtonClicked),
            static_cast<std::intptr_t>(platform::HandleValue(handle)));
    return true;
}

namespace {

bool PickRow(Window dialog, std::int32_t id, std::int32_t index, bool twice) {
    Window handle{};
    WindowData* item = FindItem(dialog, id, &handle);
    if (item == nullptr || index < 0 || index >= static_cast<std::int32_t>(item->item.rowTexts.size())) {
        return false;
    }
    MoveFocus(handle);
    if (!platform::IsLiveWindow(dialog)) return true;
    FindItem(dialog, id)->item.selection = index;
    const auto lParam = static_cast<std::intptr_t>(platform::HandleValue(handle));
    Deliver(dialog, msg::Command, CommandParameter(id, platform::kRowSelectionChange), lParam);
    if (twice && platform::IsLiveWindow(dialog)) {
        Deliver(dialog, msg::Command, CommandParameter(id, platform::kRowDoubleClick), lParam);
    }
    return true;
}

}  // namespace

bool ClickRow(Window dialog, std::int32_t id, std::int32_t index) { return PickRow(dialog, id, index, false); }
bool DoubleClickRow(Window dialog, std::int32_t id, std::int32_t index) { return PickRow(dialog, id, index, true); }

bool ScrollRows(Window dialog, std::int32_t id, std::int32_t first) {
    WindowData* item = FindItem(dialog, id);
    if (item == nullptr) return false;
    const std::int32_t last = static_cast<std::int32_t>(item->item.rowTexts.size()) - 1;
    item->item.firstShownRow = std::max(0, std::min(first, last));
    return true;
}

std::vector<std::int32_t> DrawShownRows(Window dialog, std::int32_t id) {
    std::vector<std::int32_t> drawn;
    Window handle{};
    const WindowData* item = FindItem(dialog, id, &handle);
    std::int32_t first = 0;
    std::int32_t count = 0;
    if (item == nullptr || !platform::ReadShownRows(handle, first, count)) return drawn;
    const std::int32_t rows = static_cast<std::int32_t>(item->item.rowTexts.size());
    const std::int32_t height = item->item.rowHeight;
    const std::int32_t width = item->rect.Width();
    const std::int32_t selected = item->item.selection;
    for (std::int32_t row = first; row < rows && row < first + count; ++row) {
        const Surface surface = platform::AcquireWindowSurface(handle);
        platform::DrawnRow record;
        record.controlId = id;
        record.row = row;
        record.selected = row == selected;
        record.focused = State().focus == handle && record.selected;
        record.surface = surface;
        record.box = Rect{0, (row - first) * height, width, (row - first + 1) * height};
        Deliver(dialog, msg::DrawItem, static_cast<std::uintptr_t>(id), reinterpret_cast<std::intptr_t>(&record));
        platform::ReleaseWindowSurface(handle, surface);
        drawn.push_back(row);
        if (!platform::IsLiveWindow(dialog)) break;
    }
    return drawn;
}

namespace {

// The thumb dragged to position: the slider takes the keyboard, then tells its dialog.
bool DragThumb(Window dialog, std::int32_t id, std::int32_t position, std::uintptr_t code, bool held) {
    Window handle{};
    if (FindItem(dialog, id, &handle) == nullptr) return false;
    MoveFocus(handle);
    WindowData* item = FindQuietly(handle);
    if (item == nullptr) return true;
    ItemState& s = item->item;
    s.position = ClampToRange(s, position);
    if (held) State().capture = handle;
    const std::uintptr_t wParam = platform::MakeWords(static_cast<std::uint32_t>(code),
                                                      static_cast<std::uint32_t>(s.position));
    Deliver(dialog, msg::HScroll, wParam, static_cast<std::intptr_t>(platform::HandleValue(handle)));
    return true;
}

}  // namespace

bool MoveSlider(Window dialog, std::int32_t id, std::int32_t position) {
    return DragThumb(dialog, id, position, kTrackThumbPosition, false);
}

bool HoldSlider(Window dialog, std::int32_t id, std::int32_t position) {
    return DragThumb(dialog, id, position, kTrackThumbTrack, true);
}

bool PressDialogKey(Window dialog, std::uint32_t key) {
    const Window focus = State().focus;
    const Window to = WithinWindow(focus, dialog) ? focus : dialog;
    return platform::RouteToDialog(dialog, Message{to, msg::KeyDown, key, 0, {}});
}

Window FocusedWindow() { return State().focus; }

}  // namespace fake
