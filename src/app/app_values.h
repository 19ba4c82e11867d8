#pragma once
// What the application keeps for the whole run, one record per process reached through
// App(): its module and instance marker, the Settings dialog's snapshot, the tray icon,
// the menus, the heartbeat and the cursors. What it keeps for one mascot (the character
// shown, the window's shape, the frame timer, the strip playing) is its part of that
// mascot's record (common/mascot.h). Only this layer touches it; what the layers below
// need of it is passed to them. Global for the same reason as the shared program values
// (common/program_values.h): the window procedures and the system's callbacks carry no
// pointer of ours.
#include <cstdint>

#include "app/show_failure.h"
#include "common/mascot.h"
#include "common/settings.h"
#include "platform/geometry.h"
#include "platform/handles.h"
#include "platform/types.h"
#include "platform/window_system.h"

struct AppValues {
    platform::Module Instance{};
    bool SecondaryInstance = false;
    // The named mutex a primary instance holds for its whole run; none in a second copy.
    platform::MutexHandle InstanceMarker;

    // The settings as the Settings dialog found them, put back by Cancel.
    Settings Snapshot;
    // Why the last character that could not be shown was not: its message names it.
    ShowFailure LastShowFailure;

    platform::TrayIconRecord TrayIcon;
    // The picture the tray icon record names.
    platform::IconHandle TrayIconImage;
    // The task bar announces with this message that it was made anew (after the shell
    // restarted), without the icons it had; 0 when it could not be registered.
    uint32_t TaskbarCreatedMessage = 0;
    // The hide combination the controller window holds now, 0 for none; and the last
    // combination the user was told could not be held (each is told once).
    int32_t HeldHotkey = 0;
    int32_t HotkeyToldNotHeld = 0;

    // The loaded menu resource, its first popup (the menu shown, part of the resource)
    // and the character submenu, which exists only with more than one character.
    platform::MenuHandle MenuResource;
    platform::Menu PopupMenu{};
    platform::MenuHandle CharacterMenu;

    // The heartbeat of the whole flock, on the first mascot's window (the first one
    // made): the id its timer runs under, 0 while none runs.
    std::uintptr_t MascotTimer = 0;
    // Shown over the mascot: the hand while it can be dragged, the arrow otherwise.
    // Shared cursors of the system and of the program's resources; never destroyed.
    platform::Cursor DragCursor{};
    platform::Cursor ArrowCursor{};
};

AppValues& App();
// The record back to its initial state, each handle held here released.
void ResetAppValues();

// Every layer's record back to how it is before the entry runs: the application's, the
// shared values (common/program_values.h) and tracking's (tracking/tracking_values.h),
// each handle they hold released, the catalogue destroyed. A test starts each case from
// there.
void ResetProgramValues();
