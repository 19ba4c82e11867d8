#pragma once
// Handles and constants of the window-system layer. The numeric values are the
// system's own, so the Win32 implementation passes them through unchanged and the
// fake reports the same figures the real system would.
//
// None of these names may be a Win32 macro: the Win32 implementation includes
// <windows.h> next to this header.
#include <cstdint>

#include "platform/geometry.h"

namespace platform {

// A default-constructed handle ({}) is "none".
enum class Window : std::uintptr_t {};
enum class Region : std::uintptr_t {};
enum class Bitmap : std::uintptr_t {};
enum class Surface : std::uintptr_t {};  // a drawing context, screen or memory
enum class Module : std::uintptr_t {};
enum class Menu : std::uintptr_t {};
enum class Cursor : std::uintptr_t {};
enum class Icon : std::uintptr_t {};
enum class Mutex : std::uintptr_t {};
enum class RegKey : std::uintptr_t {};
enum class FileSearch : std::uintptr_t {};
enum class File : std::uintptr_t {};
enum class EventHook : std::uintptr_t {};  // a watch on other programs' window events

template <typename Handle>
constexpr bool IsNone(Handle h) {
    return h == Handle{};
}
template <typename Handle>
constexpr std::uintptr_t HandleValue(Handle h) {
    return static_cast<std::uintptr_t>(h);
}

// Insert-after values of PlaceWindow.
inline constexpr Window kInsertTop = Window{0};
inline constexpr Window kInsertBottom = Window{1};
inline constexpr Window kInsertTopmost = Window{~std::uintptr_t{0}};          // (HWND)-1
inline constexpr Window kInsertNoTopmost = Window{~std::uintptr_t{0} - 1};    // (HWND)-2

inline constexpr std::uint32_t kInvalidColor = 0xFFFFFFFFu;  // ReadPixel/WritePixel failure

namespace msg {
inline constexpr std::uint32_t Create = 0x0001;
inline constexpr std::uint32_t Destroy = 0x0002;
inline constexpr std::uint32_t Paint = 0x000F;
inline constexpr std::uint32_t Close = 0x0010;
// An owner-drawn control asks its parent to draw one of its items (ReadDrawnRow).
inline constexpr std::uint32_t DrawItem = 0x002B;
inline constexpr std::uint32_t Quit = 0x0012;
// A system setting changed; wParam names it (kWorkAreaSetting for the work area).
inline constexpr std::uint32_t SettingChange = 0x001A;
inline constexpr std::uint32_t SetCursor = 0x0020;
// A click is about to activate the window; kMouseNoActivate answers that it must not.
inline constexpr std::uint32_t MouseActivate = 0x0021;
// The monitors were added, removed, rearranged or set to another resolution.
inline constexpr std::uint32_t DisplayChange = 0x007E;
inline constexpr std::uint32_t NcHitTest = 0x0084;
inline constexpr std::uint32_t NcLButtonUp = 0x00A2;
inline constexpr std::uint32_t NcLButtonDblClk = 0x00A3;
inline constexpr std::uint32_t NcRButtonDown = 0x00A4;
inline constexpr std::uint32_t KeyDown = 0x0100;
inline constexpr std::uint32_t KeyUp = 0x0101;
inline constexpr std::uint32_t Char = 0x0102;
inline constexpr std::uint32_t SysKeyDown = 0x0104;
inline constexpr std::uint32_t SysKeyUp = 0x0105;
inline constexpr std::uint32_t SysChar = 0x0106;
inline constexpr std::uint32_t InitDialog = 0x0110;
inline constexpr std::uint32_t Command = 0x0111;
inline constexpr std::uint32_t Timer = 0x0113;
inline constexpr std::uint32_t HScroll = 0x0114;
inline constexpr std::uint32_t LButtonDown = 0x0201;
inline constexpr std::uint32_t LButtonUp = 0x0202;
inline constexpr std::uint32_t LButtonDblClk = 0x0203;
inline constexpr std::uint32_t RButtonDown = 0x0204;
// The window has come onto a monitor of another DPI: the new DPI in wParam's low
// word, the system's suggested window rectangle behind lParam.
inline constexpr std::uint32_t DpiChanged = 0x02E0;
// A hot key the window registered was pressed: its id in wParam.
inline constexpr std::uint32_t HotKey = 0x0312;
// The user starts and ends moving the window (dragging it by what acts as its caption).
inline constexpr std::uint32_t EnterSizeMove = 0x0231;
inline constexpr std::uint32_t ExitSizeMove = 0x0232;
// Files were dropped on a window that accepts them: the drop in wParam (TakeDroppedPaths).
inline constexpr std::uint32_t DropFiles = 0x0233;
inline constexpr std::uint32_t User = 0x0400;
inline constexpr std::uint32_t TrayCallback = User + 10;  // 1034
}  // namespace msg

// A key combination in the two forms the system has for it.
namespace hotkey {
// The hot-key control's (HKM_GETHOTKEY, HKM_SETHOTKEY): the virtual key in the low
// byte, these flags in the next.
inline constexpr std::uint32_t ControlShift = 0x01;    // HOTKEYF_SHIFT
inline constexpr std::uint32_t ControlControl = 0x02;  // HOTKEYF_CONTROL
inline constexpr std::uint32_t ControlAlt = 0x04;      // HOTKEYF_ALT
inline constexpr std::uint32_t ControlExtended = 0x08;  // HOTKEYF_EXT: an extended key, no modifier
// RegisterHotKey's modifiers.
inline constexpr std::uint32_t ModAlt = 0x0001;
inline constexpr std::uint32_t ModControl = 0x0002;
inline constexpr std::uint32_t ModShift = 0x0004;
inline constexpr std::uint32_t ModWin = 0x0008;
inline constexpr std::uint32_t ModNoRepeat = 0x4000;  // a key held down toggles once
}  // namespace hotkey

// The wParam of msg::SettingChange when a work area changed (SPI_SETWORKAREA).
inline constexpr std::uintptr_t kWorkAreaSetting = 0x002F;

namespace style {
inline constexpr std::uint32_t Popup = 0x80000000u;
inline constexpr std::uint32_t Child = 0x40000000u;
inline constexpr std::uint32_t Minimize = 0x20000000u;
inline constexpr std::uint32_t Visible = 0x10000000u;
inline constexpr std::uint32_t Disabled = 0x08000000u;
inline constexpr std::uint32_t Maximize = 0x01000000u;
inline constexpr std::uint32_t Caption = 0x00C00000u;
inline constexpr std::uint32_t Border = 0x00800000u;
inline constexpr std::uint32_t DlgFrame = 0x00400000u;
inline constexpr std::uint32_t SysMenu = 0x00080000u;
inline constexpr std::uint32_t ThickFrame = 0x00040000u;
inline constexpr std::uint32_t MinimizeBox = 0x00020000u;
inline constexpr std::uint32_t MaximizeBox = 0x00010000u;
inline constexpr std::uint32_t OverlappedWindow = 0x00CF0000u;
}  // namespace style

namespace exstyle {
inline constexpr std::uint32_t Topmost = 0x00000008u;
inline constexpr std::uint32_t AcceptFiles = 0x00000010u;
inline constexpr std::uint32_t ToolWindow = 0x00000080u;
inline constexpr std::uint32_t Transparent = 0x00000020u;
inline constexpr std::uint32_t Layered = 0x00080000u;
// Never made the active or the foreground window, by a click or by the system.
inline constexpr std::uint32_t NoActivate = 0x08000000u;
}  // namespace exstyle

namespace classstyle {
inline constexpr std::uint32_t DblClks = 0x0008u;
}

namespace swp {
inline constexpr std::uint32_t NoSize = 0x0001;
inline constexpr std::uint32_t NoMove = 0x0002;
inline constexpr std::uint32_t NoZOrder = 0x0004;
inline constexpr std::uint32_t NoRedraw = 0x0008;
inline constexpr std::uint32_t NoActivate = 0x0010;
inline constexpr std::uint32_t ShowWindow = 0x0040;
inline constexpr std::uint32_t HideWindow = 0x0080;
inline constexpr std::uint32_t NoCopyBits = 0x0100;
inline constexpr std::uint32_t NoOwnerZOrder = 0x0200;
}  // namespace swp

namespace show {
inline constexpr std::int32_t Hide = 0;
inline constexpr std::int32_t ShowMaximized = 3;
// Shown where it is in the z-order, the active window staying active.
inline constexpr std::int32_t ShowNoActivate = 4;
inline constexpr std::int32_t Show = 5;
inline constexpr std::int32_t Minimize = 6;
inline constexpr std::int32_t Restore = 9;
}  // namespace show

inline constexpr std::intptr_t kHitCaption = 2;  // HTCAPTION
inline constexpr std::intptr_t kMouseNoActivate = 3;  // MA_NOACTIVATE
// Virtual keys the dialog navigation answers to.
namespace key {
inline constexpr std::uint32_t Tab = 0x09;
inline constexpr std::uint32_t Return = 0x0D;
inline constexpr std::uint32_t Escape = 0x1B;
}  // namespace key

inline constexpr std::uint32_t kIdOk = 1;
inline constexpr std::uint32_t kIdCancel = 2;

namespace mb {
inline constexpr std::uint32_t Ok = 0x0000;
inline constexpr std::uint32_t IconError = 0x0010;
inline constexpr std::uint32_t IconInformation = 0x0040;
}  // namespace mb

namespace menu {
// MENUITEMINFO masks, types and states.
inline constexpr std::uint32_t MaskState = 0x0001;
inline constexpr std::uint32_t MaskId = 0x0002;
inline constexpr std::uint32_t MaskSubMenu = 0x0004;
inline constexpr std::uint32_t MaskType = 0x0010;
inline constexpr std::uint32_t TypeString = 0x0000;
inline constexpr std::uint32_t TypeSeparator = 0x0800;
inline constexpr std::uint32_t TypeRadioCheck = 0x0200;
inline constexpr std::uint32_t StatePlain = 0x0000;
inline constexpr std::uint32_t StateGrayed = 0x0003;
inline constexpr std::uint32_t StateChecked = 0x0008;
inline constexpr std::uint32_t StateDefault = 0x1000;
inline constexpr std::uint32_t TrackRightButton = 0x0002;  // TPM_RIGHTBUTTON
}  // namespace menu

namespace tray {
inline constexpr std::uint32_t Add = 0;     // NIM_ADD
inline constexpr std::uint32_t Modify = 1;  // NIM_MODIFY
inline constexpr std::uint32_t Delete = 2;  // NIM_DELETE
inline constexpr std::uint32_t FlagMessage = 0x1;
inline constexpr std::uint32_t FlagIcon = 0x2;
inline constexpr std::uint32_t FlagTip = 0x4;
}  // namespace tray

namespace rgn {
// CombineRegions modes and region kinds (ERROR, NULLREGION, SIMPLEREGION, COMPLEXREGION).
inline constexpr std::int32_t And = 1;
inline constexpr std::int32_t Or = 2;
inline constexpr std::int32_t Xor = 3;
inline constexpr std::int32_t Diff = 4;
inline constexpr std::int32_t Copy = 5;
inline constexpr std::int32_t KindError = 0;
inline constexpr std::int32_t KindNull = 1;
inline constexpr std::int32_t KindSimple = 2;
inline constexpr std::int32_t KindComplex = 3;
}  // namespace rgn

namespace err {
inline constexpr std::uint32_t Success = 0;
inline constexpr std::uint32_t FileNotFound = 2;
inline constexpr std::uint32_t PathNotFound = 3;
inline constexpr std::uint32_t AccessDenied = 5;
inline constexpr std::uint32_t InvalidHandle = 6;
inline constexpr std::uint32_t NotEnoughMemory = 8;
inline constexpr std::uint32_t InvalidParameter = 87;
inline constexpr std::uint32_t MoreData = 234;
inline constexpr std::uint32_t NoMoreItems = 259;
inline constexpr std::uint32_t ResourceNotFound = 1814;     // ERROR_RESOURCE_NAME_NOT_FOUND
inline constexpr std::uint32_t InvalidWindowHandle = 1400;
inline constexpr std::uint32_t NoMoreFiles = 18;
inline constexpr std::uint32_t AlreadyExists = 183;
inline constexpr std::uint32_t InsufficientBuffer = 122;
inline constexpr std::uint32_t NotOwner = 288;
inline constexpr std::uint32_t InvalidMenuHandle = 1401;
inline constexpr std::uint32_t ClassNotFound = 1407;       // ERROR_CANNOT_FIND_WND_CLASS
inline constexpr std::uint32_t ClassAlreadyExists = 1410;
inline constexpr std::uint32_t HotKeyAlreadyRegistered = 1409;
}  // namespace err

namespace reg {
inline constexpr RegKey CurrentUser = RegKey{0x80000001u};  // HKEY_CURRENT_USER
inline constexpr std::uint32_t TypeNone = 0;
inline constexpr std::uint32_t TypeSz = 1;
inline constexpr std::uint32_t TypeExpandSz = 2;
inline constexpr std::uint32_t TypeBinary = 3;
inline constexpr std::uint32_t TypeDword = 4;
inline constexpr std::uint32_t TypeMultiSz = 7;
// KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, and KEY_ALL_ACCESS.
inline constexpr std::uint32_t AccessOpen = 0x2001F;
inline constexpr std::uint32_t AccessAll = 0xF003F;
}  // namespace reg

inline constexpr int32_t kMaxPath = 260;

}  // namespace platform
