#include "app/controller_window.h"

#include "app/app_values.h"
#include "app/character_switch.h"
#include "app/hide_hotkey.h"
#include "app/popup_menu.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "platform/message_words.h"
#include "platform/window_system.h"
#include "tracking/monitor_watch.h"

namespace {

namespace msg = platform::msg;

constexpr char kTrayTip[] = "PerchlingWindow";
constexpr char kTaskbarCreated[] = "TaskbarCreated";
constexpr int32_t kTrayIconSize = 16;

// The icon's events come back as the controller's own mouse messages through the
// message loop, so the menu and the double-click action never run inside the shell's
// callback. The mascot window goes to the foreground first: a popup menu closes
// properly when the user clicks elsewhere only while its owner is the foreground window.
void OnTrayCallback(platform::Window controller, std::uintptr_t iconId, std::intptr_t mouseMessage) {
    if (iconId != kTrayIconId) return;
    if (mouseMessage != msg::LButtonDblClk && mouseMessage != msg::RButtonDown) return;
    platform::BringToForeground(FirstMascot().Window);
    platform::PostToWindow(controller, static_cast<uint32_t>(mouseMessage), 0, 0);
}

// The tray icon and its menu are the first mascot's.
void OnDoubleClick() {
    const Mascot& first = FirstMascot();
    const uint32_t command = first.Modes.HiddenMode ? IDM_HIDE : IDM_ABOUT;
    platform::PostToWindow(first.Window, msg::Command, command, 0);
}

// A mascot's own right click carries its place in the flock; the tray's carries 0, the
// first mascot's.
void OnRightButton(std::uintptr_t wParam, std::intptr_t lParam) {
    const Point at = platform::PointFromParam(lParam);
    Flock& flock = Program().Mascots;
    Mascot* mascot = &FirstMascot();
    if (wParam < static_cast<std::uintptr_t>(flock.Count()) &&
        !platform::IsNone(flock.At(static_cast<int32_t>(wParam)).Window)) {
        mascot = &flock.At(static_cast<int32_t>(wParam));
    }
    ShowPopupMenu(*mascot, at.x, at.y);
}

}  // namespace

bool RegisterControllerClass(platform::Module instance) {
    platform::WindowClass windowClass;
    windowClass.name = kControllerClassName;
    windowClass.style = 0;  // no double clicks of its own: they come only from the tray
    windowClass.procedure = &ControllerProcedure;
    windowClass.instance = instance;
    windowClass.cursor = platform::LoadArrowCursor();
    windowClass.background = platform::StockBrush::LightGray;
    return platform::RegisterWindowClass(windowClass);
}

platform::Window CreateControllerWindow(platform::Module instance) {
    const platform::Window window = platform::CreateWindowOf(
        0, kControllerClassName, kControllerClassName, platform::style::Popup | platform::style::Caption,
        0, 0, 0, 0, platform::Window{}, instance);
    if (platform::IsNone(window)) return window;
    App().TaskbarCreatedMessage = platform::RegisterNamedMessage(kTaskbarCreated);
    platform::ShowWindowAs(window, platform::show::Hide);
    platform::UpdateWindowNow(window);
    return window;
}

void AddTrayIcon(platform::Module instance, platform::Window controller) {
    AppValues& app = App();
    const uint32_t iconId = app.SecondaryInstance ? IDI_PERCHLING_SECONDARY : IDI_PERCHLING;
    app.TrayIconImage.reset(platform::LoadIconImage(instance, iconId, kTrayIconSize, kTrayIconSize));

    platform::TrayIconRecord& record = app.TrayIcon;
    record = platform::TrayIconRecord{};
    record.window = controller;
    record.id = kTrayIconId;
    record.flags = platform::tray::FlagMessage | platform::tray::FlagTip;
    if (app.TrayIconImage) record.flags |= platform::tray::FlagIcon;
    record.callbackMessage = msg::TrayCallback;
    record.icon = app.TrayIconImage.get();
    CopyTipText(record.tip, sizeof record.tip, kTrayTip);
    platform::NotifyTray(platform::tray::Add, record);
}

// A task bar made anew has none of the old icons: the icon goes back with the tip and
// picture it has now (a character switch may have changed the tip since it was added).
void ReAddTrayIcon() {
    platform::TrayIconRecord record = App().TrayIcon;
    if (platform::IsNone(record.window)) return;
    record.flags = platform::tray::FlagMessage | platform::tray::FlagTip;
    if (!platform::IsNone(record.icon)) record.flags |= platform::tray::FlagIcon;
    platform::NotifyTray(platform::tray::Add, record);
}

void RemoveTrayIcon() {
    AppValues& app = App();
    platform::NotifyTray(platform::tray::Delete, app.TrayIcon);
    app.TrayIconImage.reset();
}

std::intptr_t ControllerProcedure(platform::Window window, uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam) {
    switch (message) {
    case msg::TrayCallback:
        OnTrayCallback(window, wParam, lParam);
        return 0;
    case msg::LButtonDblClk:
        OnDoubleClick();
        return 0;
    case msg::RButtonDown:
    case msg::NcRButtonDown:
        OnRightButton(wParam, lParam);
        return 0;
    case msg::HotKey:
        OnHotkeyPressed(wParam);
        return 0;
    case msg::Destroy:
        platform::PostQuit(0);
        return 0;
    default:
        if (message != 0 && message == App().TaskbarCreatedMessage) {
            ReAddTrayIcon();
            // The monitors are read again even before the first mascot is made.
            if (Program().Mascots.Count() == 0) KeepMonitors();
            for (const Mascot& mascot : Program().Mascots) FollowMonitorChange(mascot.Window);
            return 0;
        }
        return platform::CallDefaultProcedure(window, message, wParam, lParam);
    }
}
