#pragma once
// The key combination that hides and shows the mascot, stored and edited in the form of
// the system's hot-key control (the virtual key in the low byte, hotkey::Control* flags
// in the next; 0 for none), and what the system's registration takes of it.
#include <cstdint>

#include "platform/types.h"

// Ctrl+Alt+P.
inline constexpr int32_t kDefaultHotkey =
    static_cast<int32_t>(((platform::hotkey::ControlControl | platform::hotkey::ControlAlt) << 8) | 'P');

// The value kept of a stored or typed combination. Flags the control never gives (a
// later version's or a hostile value, anything beyond 16 bits) mean the default; a
// combination no one could press safely means none: no key or one the control cannot
// show (a mouse button, a modifier key alone), or neither Ctrl nor Alt, which would take
// a plain key from every other program.
int32_t ClampHotkey(int32_t value);

// RegisterHotKey's modifiers for a combination, a key held down toggling only once.
uint32_t HotkeyModifiers(int32_t combination);
uint32_t HotkeyKey(int32_t combination);

// The combination in words, as the user knows it ("Ctrl+Alt+P"); the buffer always ends
// in a zero.
inline constexpr int32_t kHotkeyNameSize = 40;
struct HotkeyName {
    char text[kHotkeyNameSize] = {};
};
HotkeyName NameHotkey(int32_t combination);
