#pragma once
// The window the user sees: a topmost popup cut to the character's outline, whose
// timer runs the reposition passes and which turns mouse actions into commands.
#include <cstdint>

#include "app/command_table.h"
#include "platform/geometry.h"
#include "platform/types.h"

inline constexpr char kMascotClassName[] = "PerchlingWindow";
inline constexpr std::uintptr_t kMascotTimerId = 1;
// Asks for ticks as fast as the system gives them.
inline constexpr std::uint32_t kMascotTimerInterval = 1;

// The command of each double-click action (DblClkAction), 0 for none: the command
// table's.
inline constexpr auto DoubleClickCommands = DoubleClickCommandsOfTable();

// The command a double-click gives for this action; 0 for none or an unknown action.
std::uint32_t DoubleClickCommand(std::int32_t action);

// Where the character's middle stands on the screen: the middle of its bounding box
// moved by the window's top-left corner, or of the window itself without a character.
Point StoredCentre(const Rect& window, const Rect* boundingBox);

// Makes a mascot: its hidden, empty window at the stored position, owned by controller,
// and its record at rest in the program's flock (the first one registers the window
// class and owns the heartbeat); none on failure or when the flock is full.
// A further mascot starts at its own place: at, where its character's middle goes.
platform::Window CreateMascotWindow(platform::Module instance, platform::Window controller,
                                    const Point* at = nullptr);

std::intptr_t MascotProcedure(platform::Window window, std::uint32_t message,
                              std::uintptr_t wParam, std::intptr_t lParam);
