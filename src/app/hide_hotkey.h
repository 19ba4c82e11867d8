#pragma once
// The key combination that hides and shows the mascot, held for the whole session by
// the controller window. Its presses are the popup menu's hide command, so the two can
// never disagree.
#include <cstdint>

#include "platform/types.h"

// The id the controller window registers the combination under.
inline constexpr std::int32_t kHideHotkeyId = 1;

// Holds the combination of the live settings in place of the one held before; none
// while it is off and never in a second copy, which leaves the combination to the
// first copy without a word. A combination the session already holds for another
// program is not taken: the user is told once for each combination.
void FollowHotkey();
// Lets the combination go (while the Settings dialog edits it, and at the end).
void ReleaseHotkey();
// The controller window's msg::Hotkey.
void OnHotkeyPressed(std::uintptr_t id);
