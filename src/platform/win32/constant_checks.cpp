// The interface's constants are the system's own values, copied so that the logic and
// the fake never see <windows.h>. Here every copy is checked against the system
// headers at compile time: a wrong copy stops the Win32 build.
#include <windows.h>
#include <shellapi.h>
#include <commctrl.h>

#include "platform/types.h"
#include "platform/window_system.h"

namespace platform {
namespace {

template <typename Copy, typename System>
constexpr bool Same(Copy copy, System system) {
    return static_cast<unsigned long long>(copy) == static_cast<unsigned long long>(system);
}

#define PERCHLING_SAME(copy, system) static_assert(Same(copy, system), #copy " differs from " #system)

PERCHLING_SAME(msg::Create, WM_CREATE);
PERCHLING_SAME(msg::Destroy, WM_DESTROY);
PERCHLING_SAME(msg::Paint, WM_PAINT);
PERCHLING_SAME(msg::Close, WM_CLOSE);
PERCHLING_SAME(msg::Quit, WM_QUIT);
PERCHLING_SAME(msg::SettingChange, WM_SETTINGCHANGE);
PERCHLING_SAME(msg::DisplayChange, WM_DISPLAYCHANGE);
PERCHLING_SAME(kWorkAreaSetting, SPI_SETWORKAREA);
PERCHLING_SAME(msg::SetCursor, WM_SETCURSOR);
PERCHLING_SAME(msg::NcHitTest, WM_NCHITTEST);
PERCHLING_SAME(msg::NcLButtonDblClk, WM_NCLBUTTONDBLCLK);
PERCHLING_SAME(msg::NcLButtonUp, WM_NCLBUTTONUP);
PERCHLING_SAME(msg::EnterSizeMove, WM_ENTERSIZEMOVE);
PERCHLING_SAME(msg::ExitSizeMove, WM_EXITSIZEMOVE);
PERCHLING_SAME(msg::NcRButtonDown, WM_NCRBUTTONDOWN);
PERCHLING_SAME(msg::KeyDown, WM_KEYDOWN);
PERCHLING_SAME(msg::KeyUp, WM_KEYUP);
PERCHLING_SAME(msg::Char, WM_CHAR);
PERCHLING_SAME(msg::SysKeyDown, WM_SYSKEYDOWN);
PERCHLING_SAME(msg::SysKeyUp, WM_SYSKEYUP);
PERCHLING_SAME(msg::SysChar, WM_SYSCHAR);
PERCHLING_SAME(msg::InitDialog, WM_INITDIALOG);
PERCHLING_SAME(msg::Command, WM_COMMAND);
PERCHLING_SAME(msg::Timer, WM_TIMER);
PERCHLING_SAME(msg::HScroll, WM_HSCROLL);
PERCHLING_SAME(msg::LButtonDblClk, WM_LBUTTONDBLCLK);
PERCHLING_SAME(msg::LButtonUp, WM_LBUTTONUP);
PERCHLING_SAME(msg::RButtonDown, WM_RBUTTONDOWN);
#ifdef WM_DPICHANGED
PERCHLING_SAME(msg::DpiChanged, WM_DPICHANGED);
#endif
PERCHLING_SAME(msg::HotKey, WM_HOTKEY);
PERCHLING_SAME(kEditChange, EN_CHANGE);
PERCHLING_SAME(msg::DrawItem, WM_DRAWITEM);
PERCHLING_SAME(kRowSelectionChange, LBN_SELCHANGE);
PERCHLING_SAME(kRowDoubleClick, LBN_DBLCLK);
PERCHLING_SAME(msg::User, WM_USER);

PERCHLING_SAME(style::Popup, WS_POPUP);
PERCHLING_SAME(style::Child, WS_CHILD);
PERCHLING_SAME(style::Minimize, WS_MINIMIZE);
PERCHLING_SAME(style::Visible, WS_VISIBLE);
PERCHLING_SAME(style::Disabled, WS_DISABLED);
PERCHLING_SAME(style::Maximize, WS_MAXIMIZE);
PERCHLING_SAME(style::Caption, WS_CAPTION);
PERCHLING_SAME(style::Border, WS_BORDER);
PERCHLING_SAME(style::DlgFrame, WS_DLGFRAME);
PERCHLING_SAME(style::SysMenu, WS_SYSMENU);
PERCHLING_SAME(style::ThickFrame, WS_THICKFRAME);
PERCHLING_SAME(style::MinimizeBox, WS_MINIMIZEBOX);
PERCHLING_SAME(style::MaximizeBox, WS_MAXIMIZEBOX);
PERCHLING_SAME(style::OverlappedWindow, WS_OVERLAPPEDWINDOW);
PERCHLING_SAME(exstyle::Topmost, WS_EX_TOPMOST);
PERCHLING_SAME(exstyle::ToolWindow, WS_EX_TOOLWINDOW);
PERCHLING_SAME(exstyle::Layered, WS_EX_LAYERED);
PERCHLING_SAME(classstyle::DblClks, CS_DBLCLKS);

PERCHLING_SAME(swp::NoSize, SWP_NOSIZE);
PERCHLING_SAME(swp::NoMove, SWP_NOMOVE);
PERCHLING_SAME(swp::NoZOrder, SWP_NOZORDER);
PERCHLING_SAME(swp::NoRedraw, SWP_NOREDRAW);
PERCHLING_SAME(swp::NoActivate, SWP_NOACTIVATE);
PERCHLING_SAME(swp::ShowWindow, SWP_SHOWWINDOW);
PERCHLING_SAME(swp::HideWindow, SWP_HIDEWINDOW);
PERCHLING_SAME(swp::NoCopyBits, SWP_NOCOPYBITS);
PERCHLING_SAME(swp::NoOwnerZOrder, SWP_NOOWNERZORDER);
PERCHLING_SAME(show::Hide, SW_HIDE);
PERCHLING_SAME(show::ShowMaximized, SW_SHOWMAXIMIZED);
PERCHLING_SAME(show::Show, SW_SHOW);
PERCHLING_SAME(show::Minimize, SW_MINIMIZE);
PERCHLING_SAME(show::Restore, SW_RESTORE);
PERCHLING_SAME(kHitCaption, HTCAPTION);
PERCHLING_SAME(key::Tab, VK_TAB);
PERCHLING_SAME(key::Return, VK_RETURN);
PERCHLING_SAME(key::Escape, VK_ESCAPE);
PERCHLING_SAME(kIdOk, IDOK);
PERCHLING_SAME(kIdCancel, IDCANCEL);
PERCHLING_SAME(mb::Ok, MB_OK);
PERCHLING_SAME(mb::IconError, MB_ICONERROR);
PERCHLING_SAME(mb::IconInformation, MB_ICONINFORMATION);
PERCHLING_SAME(kInvalidColor, CLR_INVALID);

PERCHLING_SAME(menu::MaskState, MIIM_STATE);
PERCHLING_SAME(menu::MaskId, MIIM_ID);
PERCHLING_SAME(menu::MaskSubMenu, MIIM_SUBMENU);
PERCHLING_SAME(menu::MaskType, MIIM_TYPE);
PERCHLING_SAME(menu::TypeString, MFT_STRING);
PERCHLING_SAME(menu::TypeSeparator, MFT_SEPARATOR);
PERCHLING_SAME(menu::TypeRadioCheck, MFT_RADIOCHECK);
PERCHLING_SAME(menu::StatePlain, MFS_ENABLED);
PERCHLING_SAME(menu::StateGrayed, MFS_GRAYED);
PERCHLING_SAME(menu::StateChecked, MFS_CHECKED);
PERCHLING_SAME(menu::StateDefault, MFS_DEFAULT);
PERCHLING_SAME(menu::TrackRightButton, TPM_RIGHTBUTTON);

PERCHLING_SAME(tray::Add, NIM_ADD);
PERCHLING_SAME(tray::Modify, NIM_MODIFY);
PERCHLING_SAME(tray::Delete, NIM_DELETE);
PERCHLING_SAME(tray::FlagMessage, NIF_MESSAGE);
PERCHLING_SAME(tray::FlagIcon, NIF_ICON);
PERCHLING_SAME(tray::FlagTip, NIF_TIP);

PERCHLING_SAME(rgn::And, RGN_AND);
PERCHLING_SAME(rgn::Or, RGN_OR);
PERCHLING_SAME(rgn::Xor, RGN_XOR);
PERCHLING_SAME(rgn::Diff, RGN_DIFF);
PERCHLING_SAME(rgn::Copy, RGN_COPY);
PERCHLING_SAME(rgn::KindError, ERROR);
PERCHLING_SAME(rgn::KindNull, NULLREGION);
PERCHLING_SAME(rgn::KindSimple, SIMPLEREGION);
PERCHLING_SAME(rgn::KindComplex, COMPLEXREGION);

PERCHLING_SAME(err::Success, ERROR_SUCCESS);
PERCHLING_SAME(err::FileNotFound, ERROR_FILE_NOT_FOUND);
PERCHLING_SAME(err::PathNotFound, ERROR_PATH_NOT_FOUND);
PERCHLING_SAME(err::AccessDenied, ERROR_ACCESS_DENIED);
PERCHLING_SAME(err::InvalidHandle, ERROR_INVALID_HANDLE);
PERCHLING_SAME(err::NotEnoughMemory, ERROR_NOT_ENOUGH_MEMORY);
PERCHLING_SAME(err::InvalidParameter, ERROR_INVALID_PARAMETER);
PERCHLING_SAME(err::MoreData, ERROR_MORE_DATA);
PERCHLING_SAME(err::NoMoreItems, ERROR_NO_MORE_ITEMS);
PERCHLING_SAME(err::ResourceNotFound, ERROR_RESOURCE_NAME_NOT_FOUND);
PERCHLING_SAME(err::InvalidWindowHandle, ERROR_INVALID_WINDOW_HANDLE);
PERCHLING_SAME(err::NoMoreFiles, ERROR_NO_MORE_FILES);
PERCHLING_SAME(err::InsufficientBuffer, ERROR_INSUFFICIENT_BUFFER);
PERCHLING_SAME(err::NotOwner, ERROR_NOT_OWNER);
PERCHLING_SAME(err::InvalidMenuHandle, ERROR_INVALID_MENU_HANDLE);
PERCHLING_SAME(err::ClassNotFound, ERROR_CANNOT_FIND_WND_CLASS);
PERCHLING_SAME(err::ClassAlreadyExists, ERROR_CLASS_ALREADY_EXISTS);
PERCHLING_SAME(err::HotKeyAlreadyRegistered, ERROR_HOTKEY_ALREADY_REGISTERED);
PERCHLING_SAME(hotkey::ControlShift, HOTKEYF_SHIFT);
PERCHLING_SAME(hotkey::ControlControl, HOTKEYF_CONTROL);
PERCHLING_SAME(hotkey::ControlAlt, HOTKEYF_ALT);
PERCHLING_SAME(hotkey::ControlExtended, HOTKEYF_EXT);
PERCHLING_SAME(hotkey::ModAlt, MOD_ALT);
PERCHLING_SAME(hotkey::ModControl, MOD_CONTROL);
PERCHLING_SAME(hotkey::ModShift, MOD_SHIFT);
PERCHLING_SAME(hotkey::ModWin, MOD_WIN);
PERCHLING_SAME(hotkey::ModNoRepeat, MOD_NOREPEAT);

// reg::CurrentUser is a key of our own that the registry layer maps to HKEY_CURRENT_USER.
PERCHLING_SAME(reg::TypeNone, REG_NONE);
PERCHLING_SAME(reg::TypeSz, REG_SZ);
PERCHLING_SAME(reg::TypeExpandSz, REG_EXPAND_SZ);
PERCHLING_SAME(reg::TypeBinary, REG_BINARY);
PERCHLING_SAME(reg::TypeDword, REG_DWORD);
PERCHLING_SAME(reg::TypeMultiSz, REG_MULTI_SZ);
PERCHLING_SAME(reg::AccessOpen, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE);
PERCHLING_SAME(reg::AccessAll, KEY_ALL_ACCESS);
PERCHLING_SAME(kMaxPath, MAX_PATH);

#undef PERCHLING_SAME

}  // namespace
}  // namespace platform
