#pragma once
// The program-wide values, one each per process, kept together in one record that every
// layer reaches through Program(). They are deliberately global: the window procedures
// and the system's callbacks (timer, window events, tray) carry no pointer of ours, and a
// mascot exists once per process. Tests start each case from ResetProgramValues(), which puts
// the whole record back to its initial state.
#include <cstdint>

#include "common/character_catalogue.h"
#include "common/interface_language.h"
#include "common/settings.h"
#include "platform/handles.h"
#include "platform/types.h"
#include "platform/window_system.h"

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

    // The monitors with their work areas and DPIs, read at start and again whenever the
    // system says they changed; none before the first reading.
    platform::MonitorList Monitors;

    // The target of the last reposition pass.
    platform::Window TargetWindow{};
    bool TargetCanMinimize = false;
    bool TargetCanMaximize = false;

    // The mascot window's heartbeat: the id its timer runs under, 0 while none runs.
    std::uintptr_t MascotTimer = 0;
    // The animated character's frame timer: its id while it runs (0 while none does) and
    // the interval it was started with.
    std::uintptr_t FrameTimer = 0;
    uint32_t FrameTimerInterval = 0;
    // The mascot is hidden because fullscreen work is in front (the user's hidden mode
    // is not changed by it).
    bool HiddenForFullscreen = false;
    // The system's last answer on fullscreen work, and the ticks until it is asked again.
    bool SystemFullscreen = false;
    int32_t FullscreenQueryCountdown = 0;
    // A pass is under way: one started by a window event inside it (in a message box's
    // own loop) must not run a second one.
    bool PassRunning = false;
    // The watch on other programs' windows that runs a pass as soon as one changes.
    platform::EventHookHandle WindowEventWatch;
    // Shown over the mascot: the hand while it can be dragged, the arrow otherwise.
    // Shared cursors of the system and of the program's resources; never destroyed.
    platform::Cursor DragCursor{};
    platform::Cursor ArrowCursor{};
};

ProgramValues& Program();
// Everything back to how it is before the entry runs: each handle held here is
// released, the catalogue destroyed. A test starts each case from there.
void ResetProgramValues();
