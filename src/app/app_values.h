#pragma once
// What the application keeps for the whole run, one record per process reached through
// App(): its module and instance marker, the Settings dialog's snapshot, the shown
// character's index, the tray icon, the menus, the mascot window's shape, timers,
// action strips and cursors. Only this layer touches it; what the layers below need of
// it is passed to them. Global for the same reason as the shared program values
// (common/program_values.h): the window procedures and the system's callbacks carry no
// pointer of ours.
#include <cstdint>

#include "app/show_failure.h"
#include "common/settings.h"
#include "platform/geometry.h"
#include "platform/handles.h"
#include "platform/types.h"
#include "platform/window_system.h"

// What a character with actions shows; all at rest for one without them, whose frames
// never touch it. How the pass moves it (a hop, a moving target) is tracking's
// (MotionState, tracking/tracking_values.h).
struct ActionState {
    // The action whose strip shows (an ActionKind), -1 while the character shows its own
    // frames; the frame shown, counted within the strip.
    int32_t Playing = -1;
    int32_t StripFrame = 0;
    // The user drags the mascot in free placement, from where its window was when the
    // drag began (a drag that never moved it was a click).
    bool Dragging = false;
    Point DragFrom{};
    // A single click plays the click strip once; the button's release after a double
    // click is no click of its own.
    bool Clicked = false;
    bool AfterDoubleClick = false;
    // Sleep: when the system was last asked for the user's last input, and whether the
    // user has been away long enough.
    bool InputAsked = false;
    uint32_t InputAskedAt = 0;
    bool Sleeping = false;
};

struct AppValues {
    platform::Module Instance{};
    bool SecondaryInstance = false;
    // The named mutex a primary instance holds for its whole run; none in a second copy.
    platform::MutexHandle InstanceMarker;

    // The settings as the Settings dialog found them, put back by Cancel.
    Settings Snapshot;
    // The shown character's place in the catalogue, -1 before the first.
    int32_t CurrentIndex = -1;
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
    // The shape last given to the mascot window, none before the first switch. The
    // window system owns it; it is kept only to know that a shape is set.
    platform::Region WindowRegion{};

    // The mascot window's heartbeat: the id its timer runs under, 0 while none runs.
    std::uintptr_t MascotTimer = 0;
    // The animated character's frame timer: its id while it runs (0 while none does) and
    // the interval it was started with.
    std::uintptr_t FrameTimer = 0;
    uint32_t FrameTimerInterval = 0;
    ActionState Actions;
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
