#pragma once
// The commands the mascot window carries out, and when each is ignored; each command is
// a row of the command table (app/command_table.h).
#include <cstdint>

#include "platform/types.h"

// What the guards and the menu's marks depend on, as plain values.
struct CommandState {
    bool FreePlacement = false;  // free placement in force
    bool FreeAllowed = true;     // of the current character; on while there is none
    bool FreeMode = false;       // the user's mode, whether or not the character allows it
    bool HomeMode = false;
    bool HiddenMode = false;
    bool SideReversedMode = false;
    bool HasTarget = false;
    bool TargetCanMinimize = false;
    bool TargetCanMaximize = false;
    bool AllowHorzChg = false;
    bool ClickThrough = false;  // the mouse passes through the mascot
    bool Quiet = false;         // the user chose quiet
    bool ReminderSet = false;   // a one-off reminder is set
    bool FirstMascot = true;    // the flock's first, the one the tray's menu is
    bool FlockFull = false;     // as many mascots as the program holds
};

// Whether id is one of the mascot's own commands (the rest select characters).
bool IsMascotCommand(std::uint32_t id);
// Whether the mascot command id does not apply now and is dropped without a word.
bool IsCommandIgnored(std::uint32_t id, const CommandState& state);
struct Mascot;

// The guards' inputs as the mascot and the program stand now.
CommandState CurrentCommandState(const Mascot& mascot);

// A command message (its wParam) received by a mascot's window; nothing for a window
// of no mascot.
void HandleMascotCommand(platform::Window mascot, std::uintptr_t wParam);
