#pragma once
// The program-wide values that several layers share, one each per process, reached
// through Program(). They are deliberately global: the window procedures and the
// system's callbacks (timer, window events, tray) carry no pointer of ours, and a mascot
// exists once per process. What only one layer uses is kept in that layer's own record
// (Tracking(): tracking/tracking_values.h). Tests start each case from
// ResetProgramValues() (app/app_values.h), which puts every record back to its initial
// state.
#include <cstdint>

#include "common/character_catalogue.h"
#include "common/interface_language.h"
#include "common/settings.h"
#include "platform/handles.h"
#include "platform/types.h"
#include "platform/window_system.h"

// What a character with actions is doing; all at rest for one without them, whose passes
// and frames never touch it.
struct ActionState {
    // The action whose strip shows (an ActionKind), -1 while the character shows its own
    // frames; the frame shown, counted within the strip.
    int32_t Playing = -1;
    int32_t StripFrame = 0;
    // A hop under way: from where to where the window's corner goes, when it started
    // and how long it takes.
    bool Hopping = false;
    Point HopFrom{};
    Point HopTo{};
    uint32_t HopStart = 0;
    uint32_t HopDuration = 0;
    // What the last pass saw: its target, the target's frame and where placement put the
    // window (none while placement left it alone).
    bool Seen = false;
    platform::Window SeenTarget{};
    Rect SeenFrame{};
    bool SeenPlaced = false;
    Point SeenSpot{};
    // The target moves or is resized: the tick the pass last saw it change.
    bool TargetMoving = false;
    uint32_t TargetMovedAt = 0;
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

struct ProgramValues {
    platform::Module Instance{};
    bool SecondaryInstance = false;
    // The named mutex a primary instance holds for its whole run; none in a second copy.
    platform::MutexHandle InstanceMarker;
    // The program's directory ending in a backslash, in the program's text form (any
    // name, the characters CP932 lacks escaped: platform/text_form.h); empty when its
    // path could not be read or does not fit. Character modules are opened from here by
    // full path.
    char ModuleDirectory[kRecordTextSize] = {};
    platform::Window ControllerWindow{};
    platform::Window MascotWindow{};
    platform::Window AboutDialog{};
    platform::Window SettingsDialog{};

    // The language of the menus, dialogs and messages.
    Language Spoken = Language::Japanese;

    Settings LiveSettings;
    Settings Snapshot;
    RuntimeModes Modes;

    CharacterCatalogue Catalogue;
    int32_t CurrentIndex = -1;

    platform::TrayIconRecord TrayIcon;
    // The picture the tray icon record names.
    platform::IconHandle TrayIconImage;
    // The task bar announces with this message that it was made anew (after the shell
    // restarted), without the icons it had; 0 when it could not be registered.
    uint32_t TaskbarCreatedMessage = 0;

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

ProgramValues& Program();
// This record back to how it is before the entry runs: each handle held here is
// released, the catalogue destroyed. Tests reset every layer's record at once with
// ResetProgramValues (app/app_values.h).
void ResetSharedValues();
