#pragma once
// Every option and saved state of the Settings record, one row each: where it is
// stored and in what form, its default, what keeps it in range and the Settings
// dialog's control that edits it. The defaults, the clamps, the registry's load and
// save and the dialog all walk this table, so an option is added as one row.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>

#include "common/double_click_actions.h"
#include "common/settings.h"

// --- The Settings dialog's list texts --------------------------------------------------
inline constexpr int32_t kHomeCornerTextCount = 5;     // HomePosition 0..4
inline constexpr int32_t kDisplayCornerTextCount = 6;  // CornerPosition 0..5
inline constexpr int32_t kLanguageTextCount = 3;       // LanguageChoice 0..2

// The sizes offered for the character, in percent of the size the monitor's DPI gives.
inline constexpr int32_t kSizePercents[] = {50, 75, 100, 150, 200, 300, 400};
inline constexpr int32_t kSizePercentCount = static_cast<int32_t>(std::size(kSizePercents));
inline constexpr int32_t kDefaultSizePercent = 100;

// The minutes offered for the break reminder (15 to 120); none is 0.
inline constexpr int32_t kBreakMinuteChoices[] = {15, 20, 30, 45, 60, 90, 120};
inline constexpr int32_t kBreakMinuteChoiceCount = static_cast<int32_t>(std::size(kBreakMinuteChoices));
// What the list offers while the reminder is off.
inline constexpr int32_t kOfferedBreakMinutes = 60;

// The most items a list holds; the double-click list holds one for each action at most.
inline constexpr int32_t kMaxListTexts =
    std::max({kDisplayCornerTextCount, kLanguageTextCount, kSizePercentCount, kDoubleClickActionCount,
              kBreakMinuteChoiceCount});

// The display-corner texts; the home-corner list takes the first five.
extern const char* const kCornerTexts[kDisplayCornerTextCount];
// The same in English, entry for entry.
extern const char* const kEnglishCornerTexts[kDisplayCornerTextCount];
// By LanguageChoice value: automatic, Japanese, English.
extern const char* const kLanguageTexts[kLanguageTextCount];
extern const char* const kEnglishLanguageTexts[kLanguageTextCount];
// The size items, the same in either language.
extern const char* const kSizeTexts[kSizePercentCount];
// The break reminder's minutes in each language.
extern const char* const kBreakMinuteTexts[kBreakMinuteChoiceCount];
extern const char* const kEnglishBreakMinuteTexts[kBreakMinuteChoiceCount];

// The key a row is stored in: the application key holds the state of the last run,
// its subkey Config the options of the Settings dialog.
enum class OptionKey : uint8_t { State, Config };

enum class OptionForm : uint8_t {
    Dword,          // REG_DWORD, the field's value as it is
    InvertedDword,  // REG_DWORD of 1 when the flag is off, else 0 (DisableVirtChg)
    Text,           // REG_SZ of the text's bytes, no terminating zero
};

enum class OptionClamp : uint8_t {
    None,
    Saturate,         // above the upper bound becomes it, else below the lower bound becomes it
    DefaultOutside,   // a value outside the bounds (a later version's) means the default
    DefaultUnlisted,  // a value not among the listed ones means the default
    Hotkey,           // ClampHotkey (common/hotkey.h)
    OffOrListed,      // 0 (off) or one of the listed values; anything else means the default
};

// HotKey: the system's hot-key control, with a check box (switchId) that turns the
// combination off; the value is the control's while the box is ticked, else 0.
// SwitchedList: a List with such a check box; unticked, the value is 0 and the list
// shows the row's offered value.
enum class OptionControl : uint8_t { None, List, CheckBox, Slider, HotKey, SwitchedList };

// Where a List control's items come from.
enum class OptionItems : uint8_t {
    Own,  // the row's texts, below
    // The double-click choices of the application's command table, which also says
    // which value each item stands for; the Settings dialog fills them from there.
    DoubleClickCommands,
};

struct OptionRow {
    const char* name = nullptr;  // the registry value
    OptionKey key = OptionKey::Config;
    OptionForm form = OptionForm::Dword;
    int32_t Settings::*field = nullptr;                 // integer rows
    char (Settings::*text)[kTextFieldSize] = nullptr;  // text rows; empty by default
    // The same value of each further mascot of a flock, stored in that mascot's own
    // subkey under the same name and in the same form; none for what the flock shares.
    int32_t MascotState::*mascotField = nullptr;
    char (MascotState::*mascotText)[kTextFieldSize] = nullptr;
    int32_t defaultValue = 0;
    // The state of the last run that the defaults leave alone (the hidden mode).
    bool keptByDefaults = false;
    // Stored only while it differs from its default and removed when it is back at it,
    // so that a record at the defaults stores exactly what earlier versions stored.
    bool storedOffDefault = false;

    OptionClamp clamp = OptionClamp::None;
    int32_t low = 0;
    int32_t high = 0;
    // Bounds held in the record itself instead of low and high.
    int32_t Settings::*lowField = nullptr;
    int32_t Settings::*highField = nullptr;
    // DefaultUnlisted: the values allowed. A List control offers them in this order
    // (item i stands for listed[i]); without them item i stands for the value i.
    const int32_t* listed = nullptr;
    int32_t listedCount = 0;
    // A List control's item texts in Japanese and in English, entry for entry; an empty
    // text is not offered (so it stands only after the items offered).
    const char* const* texts = nullptr;
    const char* const* englishTexts = nullptr;
    int32_t textCount = 0;

    OptionItems items = OptionItems::Own;

    OptionControl control = OptionControl::None;
    int32_t controlId = 0;  // common/resource_ids.h
    int32_t labelId = 0;    // a slider's number label
    int32_t switchId = 0;   // a hot-key control's or a switched list's check box
    int32_t offered = 0;    // what a switched list shows while its box is unticked
};

std::span<const OptionRow> OptionRows();

// The row of the Settings dialog's control, null for none.
const OptionRow* OptionRowOfControl(int32_t controlId);

// The row's bounds, those in the record or its own.
int32_t OptionLow(const OptionRow& row, const Settings& settings);
int32_t OptionHigh(const OptionRow& row, const Settings& settings);
// The value kept for row when it holds value.
int32_t ClampOption(const OptionRow& row, const Settings& settings, int32_t value);
// The same for a further mascot's value; a row of a mascot's own keeps its bounds in
// the row, never in the record.
int32_t ClampMascotOption(const OptionRow& row, int32_t value);

// A List control's item for the row's value, -1 when no item stands for it; and the
// value an item stands for (fallback for no item).
int32_t OptionListItem(const OptionRow& row, int32_t value);
int32_t OptionListValue(const OptionRow& row, int32_t item, int32_t fallback);
