#pragma once
// The program-wide values that several layers share, one each per process, reached
// through Program(). They are deliberately global: the window procedures and the
// system's callbacks (timer, window events, tray) carry no pointer of ours, and a mascot
// exists once per process. What only one layer uses is kept in that layer's own record
// (Tracking(): tracking/tracking_values.h; App(): app/app_values.h). Tests start each case from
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
    // The program's directory ending in a backslash, in the program's text form (any
    // name, the characters CP932 lacks escaped: platform/text_form.h); empty when its
    // path could not be read or does not fit. Character modules are opened from here by
    // full path.
    char ModuleDirectory[kRecordTextSize] = {};
    // The program's windows. The application makes them; tracking passes over them (never
    // the target, never fullscreen work) and runs the window events' passes for the mascot.
    platform::Window ControllerWindow{};
    platform::Window MascotWindow{};
    platform::Window AboutDialog{};
    platform::Window SettingsDialog{};

    // The language of the menus, dialogs and messages.
    Language Spoken = Language::Japanese;

    Settings LiveSettings;
    RuntimeModes Modes;

    CharacterCatalogue Catalogue;

    // Written by the application's strips, clicks and drags and by the pass's hops.
    ActionState Actions;
};

ProgramValues& Program();
// This record back to how it is before the entry runs: each handle held here is
// released, the catalogue destroyed. Tests reset every layer's record at once with
// ResetProgramValues (app/app_values.h).
void ResetSharedValues();
