#pragma once
// The one record of options and saved state, and the working modes started from it.
#include <cstdint>

#include "common/flock_size.h"

inline constexpr int32_t kTextFieldSize = 261;  // 260 bytes of text and a terminating zero
inline constexpr int32_t kPercentCorner = 5;    // CornerPosition: placement by percentages of the target

struct Settings {
    int32_t XOffsetMax = 0;
    int32_t XOffsetMin = 0;
    int32_t YOffsetMax = 0;
    int32_t YOffsetMin = 0;
    char TargetDll[kTextFieldSize] = {};
    char TargetCharacter[kTextFieldSize] = {};
    int32_t AllowVirtChg = 0;
    int32_t AllowHorzChg = 0;
    int32_t SaveStatus = 0;
    int32_t HomePosition = 0;
    int32_t CornerPosition = 0;
    int32_t DblClkAction = 0;
    // 0 automatic (the user's interface language), 1 Japanese, 2 English.
    int32_t LanguageChoice = 0;
    int32_t XOffset = 0;
    int32_t YOffset = 0;
    int32_t HomeChecked = 0;
    int32_t FreeChecked = 0;
    int32_t SideReversed = 0;
    int32_t HideMascot = 0;
    int32_t XPosition = 0;
    int32_t YPosition = 0;
    // The character's size in percent of what the monitor's DPI gives it: one of
    // kSizePercents (common/option_table.h), 100 as in earlier versions.
    int32_t SizePercent = 0;
    // The mouse passes through the mascot to the window below.
    int32_t ClickThrough = 0;
    // The key combination that hides and shows the mascot (common/hotkey.h), 0 for none.
    int32_t Hotkey = 0;
    // No chatter and no event lines: only reminders speak.
    int32_t Quiet = 0;
    // The break reminder's minutes, one of kBreakMinuteChoices (common/option_table.h);
    // 0 for none.
    int32_t BreakMinutes = 0;
    // For tests only, stored by hand: every one-off reminder comes this many seconds
    // after it is asked for; 0, as ever, for the minutes of the menu.
    int32_t ReminderTestSeconds = 0;

    // Bounds 100/0/100/0, then ApplyDefaults and ClampSettings.
    Settings();
};

void ApplyDefaults(Settings& settings);
void ClampSettings(Settings& settings);

// What is one further mascot's own in a flock: its character, its position and its
// modes. The first mascot keeps the same values in the Settings record; the fields
// bear the names of theirs, and the option table gives both.
struct MascotState {
    char TargetDll[kTextFieldSize] = {};
    char TargetCharacter[kTextFieldSize] = {};
    int32_t HomeChecked = 0;
    int32_t FreeChecked = 0;
    int32_t SideReversed = 0;
    int32_t HideMascot = 0;
    int32_t XPosition = 0;
    int32_t YPosition = 0;
    int32_t ClickThrough = 0;

    // ApplyMascotDefaults and ClampMascotState.
    MascotState();
};

void ApplyMascotDefaults(MascotState& mascot);
void ClampMascotState(MascotState& mascot);

// The stored state of a flock beyond its first mascot, whose state is the Settings
// record's: how many mascots there are, 1..kMaxMascots, and the second to the
// Count-th mascot's own in Further[0] to Further[Count - 2].
struct FlockState {
    int32_t Count = 1;
    MascotState Further[kMaxMascots - 1];
};

// A stored count kept in 1..kMaxMascots: a later version's larger flock brings back as
// many as this one holds.
int32_t ClampMascotCount(int32_t count);

struct RuntimeModes {
    bool HomeMode = false;
    bool FreeMode = false;
    bool HiddenMode = false;
    bool SideReversedMode = false;
};

RuntimeModes StartRuntimeModes(const Settings& settings);
