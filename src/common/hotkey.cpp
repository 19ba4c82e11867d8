/*
 * Checks a stored key combination, splits it into the parts that registration takes and spells it
 * out for the user. It all rests on one layout, which HotkeyKey and Flags take apart by masking.
 * Neither looks at bits above 15, so a value from outside has to pass ClampHotkey first.
 */
#include "common/hotkey.h"

#include <cstdio>
#include <cstring>

namespace hk = platform::hotkey;

namespace {

constexpr uint32_t kKnownFlags = hk::ControlShift | hk::ControlControl | hk::ControlAlt | hk::ControlExtended;

uint32_t Flags(int32_t combination) { return (static_cast<uint32_t>(combination) >> 8) & 0xFFu; }

// No key, the mouse buttons, the modifier keys alone (either side) and the Windows keys.
bool KeyShown(uint32_t key) {
    switch (key) {
    case 0x00: case 0x01: case 0x02: case 0x04: case 0x05: case 0x06: case 0x07:
    case 0x10: case 0x11: case 0x12: case 0x5B: case 0x5C: case 0xFF:
        return false;
    default:
        return !(key >= 0xA0 && key <= 0xA5);
    }
}

struct KeyWord {
    uint32_t key;
    const char* word;
};

constexpr KeyWord kKeyWords[] = {
    {0x08, "Backspace"}, {0x09, "Tab"},      {0x0D, "Enter"},    {0x13, "Pause"},
    {0x1B, "Esc"},       {0x20, "Space"},    {0x21, "PageUp"},   {0x22, "PageDown"},
    {0x23, "End"},       {0x24, "Home"},     {0x25, "Left"},     {0x26, "Up"},
    {0x27, "Right"},     {0x28, "Down"},     {0x2C, "PrintScreen"}, {0x2D, "Insert"},
    {0x2E, "Delete"},    {0x6A, "Num *"},    {0x6B, "Num +"},    {0x6D, "Num -"},
    {0x6E, "Num ."},     {0x6F, "Num /"},
};

// Writes after the text already in out, which must end in a zero within size. What does not fit is
// cut, and the zero is still written.
void AppendKey(char* out, size_t size, uint32_t key) {
    const size_t used = std::strlen(out);
    char* at = out + used;
    const size_t left = size - used;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
        std::snprintf(at, left, "%c", static_cast<char>(key));
        return;
    }
    // The number pad has codes apart from the digit row's: 0x65 becomes Num 5.
    if (key >= 0x60 && key <= 0x69) {
        std::snprintf(at, left, "Num %u", static_cast<unsigned>(key - 0x60));
        return;
    }
    // 0x7B is 11 past the first function key and becomes F12.
    if (key >= 0x70 && key <= 0x87) {
        std::snprintf(at, left, "F%u", static_cast<unsigned>(key - 0x70 + 1));
        return;
    }
    for (const KeyWord& word : kKeyWords) {
        if (word.key == key) {
            std::snprintf(at, left, "%s", word.word);
            return;
        }
    }
    // The punctuation keys differ between keyboard layouts: their code says which.
    std::snprintf(at, left, "0x%02X", static_cast<unsigned>(key));
}

}  // namespace

int32_t ClampHotkey(int32_t value) {
    if (value == 0) return 0;
    // The range is tested as well as the flags because Flags masks the higher bits away: 0x10241
    // would otherwise pass as 0x0241.
    if (value < 0 || value > 0xFFFF || (Flags(value) & ~kKnownFlags) != 0) return kDefaultHotkey;
    if (!KeyShown(HotkeyKey(value))) return 0;
    // Shift alone does not count, since Shift with a letter is ordinary typing.
    if ((Flags(value) & (hk::ControlControl | hk::ControlAlt)) == 0) return 0;
    return value;
}

uint32_t HotkeyModifiers(int32_t combination) {
    const uint32_t flags = Flags(combination);
    // Shift and Alt sit on different bits in the control's flags and in the registration's, so
    // each flag is mapped by itself. The extended flag is not passed on.
    uint32_t modifiers = hk::ModNoRepeat;
    if ((flags & hk::ControlShift) != 0) modifiers |= hk::ModShift;
    if ((flags & hk::ControlControl) != 0) modifiers |= hk::ModControl;
    if ((flags & hk::ControlAlt) != 0) modifiers |= hk::ModAlt;
    return modifiers;
}

uint32_t HotkeyKey(int32_t combination) { return static_cast<uint32_t>(combination) & 0xFFu; }

HotkeyName NameHotkey(int32_t combination) {
    HotkeyName name;
    const uint32_t flags = Flags(combination);
    // In the order the hot-key control shows them.
    std::snprintf(name.text, sizeof name.text, "%s%s%s", (flags & hk::ControlControl) != 0 ? "Ctrl+" : "",
                  (flags & hk::ControlShift) != 0 ? "Shift+" : "", (flags & hk::ControlAlt) != 0 ? "Alt+" : "");
    // The modifiers must be written first, as AppendKey starts at their end. The longest name,
    // Ctrl+Shift+Alt+PrintScreen, takes 26 characters and a zero.
    AppendKey(name.text, sizeof name.text, HotkeyKey(combination));
    return name;
}
