#pragma once
// The program-wide values that several layers share, one each per process, reached
// through Program(). They are deliberately global: the window procedures and the
// system's callbacks (timer, window events, tray) carry no pointer of ours. What belongs
// to one mascot is in its record of the flock (common/mascot.h), found from its window.
// What only one layer uses is kept in that layer's own record
// (Tracking(): tracking/tracking_values.h; App(): app/app_values.h). Tests start each
// case from ResetProgramValues() (app/app_values.h), which puts every record back to its
// initial state.
#include <cstdint>
#include <string>

#include "common/character_catalogue.h"
#include "common/interface_language.h"
#include "common/mascot.h"
#include "common/settings.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "platform/types.h"
#include "platform/window_system.h"

struct ProgramValues {
    // The program's directory ending in a backslash, in the program's text form (any
    // name, the characters CP932 lacks escaped: platform/text_form.h); empty when its
    // path could not be read or does not fit. Character modules are opened from here by
    // full path. Longer than a record's texts: a folder of any length is read, and what
    // the record holds joined to it (a definition file's picture) must fit the record.
    char ModuleDirectory[platform::kMaxProgramPathBytes] = {};
    // The user's characters folder ending in a backslash (common/user_packs.h), as the
    // last gathering found it; empty when the system names no folder for it.
    std::string UserCharacterFolder;
    // The program's windows. The application makes them; tracking passes over them (never
    // the target, never fullscreen work) and runs the window events' passes for the
    // mascots, whose windows are in their records.
    platform::Window ControllerWindow{};
    platform::Window AboutDialog{};
    platform::Window SettingsDialog{};
    platform::Window GalleryDialog{};

    // The language of the menus, dialogs and messages.
    Language Spoken = Language::Japanese;

    Settings LiveSettings;

    // The characters every mascot chooses from; each mascot's record names the one it
    // shows.
    CharacterCatalogue Catalogue;

    // The mascots, made by the application.
    Flock Mascots;
};

ProgramValues& Program();
// Whether window is one of the program's dialogs (About, Settings, the gallery), which a
// mascot never perches on.
bool IsProgramDialog(const ProgramValues& program, platform::Window window);
// The first mascot's record (Program().Mascots.First()): the one the tray icon's menu and
// the stored options under Config belong to.
Mascot& FirstMascot();

// Whether the mouse passes through mascot, and the change of it: the Settings record's
// for the first mascot, its record's own for any other.
bool ClicksThrough(const Mascot& mascot);
void SetClickThrough(Mascot& mascot, bool through);

// Something of ours may have changed how the windows are stacked: a box or a dialog
// closed, the picture was refitted, the characters reloaded. The system's list of the
// z-order and what the screen stacks can then disagree (a window that comes or goes may
// be stacked on the screen above a topmost one that the list still has on top), so the
// next pass of each mascot puts it back on top once, whatever the list says
// (Mascot::StackingChanged).
void NoteStackingChange();
// This record back to how it is before the entry runs: each handle held here is
// released, the catalogue destroyed. Tests reset every layer's record at once with
// ResetProgramValues (app/app_values.h).
void ResetSharedValues();
