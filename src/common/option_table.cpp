/*
 * Holds the table that describes each option and the functions that read a row for its callers. A
 * value from the store or the dialog goes through ClampOption or ClampMascotOption, which pick the
 * bounds and leave the rule to ClampBetween. OptionListItem and OptionListValue translate between
 * a value and its place in a list, and the clamps use the same lookup to tell whether a value is
 * allowed. The text arrays are matched to values by position alone, so their order is part of what
 * the stored numbers mean.
 */
#include "common/option_table.h"

#include "common/hotkey.h"
#include "common/resource_ids.h"
#include "common/texts.h"

// The index is the stored corner value, so a new text may only go at the end: moving one would
// change what existing settings show. The home list stops before the last entry by its smaller
// count.
const char* const kCornerTexts[kDisplayCornerTextCount] = {
    texts::kCornerDefault,
    texts::kCornerBottomRight,
    texts::kCornerTopRight,
    texts::kCornerBottomLeft,
    texts::kCornerTopLeft,
    texts::kCornerPercent,
};

// Has to keep the order of kCornerTexts, since a row pairs the two by index.
const char* const kEnglishCornerTexts[kDisplayCornerTextCount] = {
    texts::english::kCornerDefault,
    texts::english::kCornerBottomRight,
    texts::english::kCornerTopRight,
    texts::english::kCornerBottomLeft,
    texts::english::kCornerTopLeft,
    texts::english::kCornerPercent,
};

// The order follows the kLanguageChoice constants: entry 2 is the text for kLanguageChoiceEnglish.
const char* const kLanguageTexts[kLanguageTextCount] = {
    texts::kLanguageAutomatic,
    texts::kLanguageJapanese,
    texts::kLanguageEnglish,
};

const char* const kEnglishLanguageTexts[kLanguageTextCount] = {
    texts::english::kLanguageAutomatic,
    texts::english::kLanguageJapanese,
    texts::english::kLanguageEnglish,
};

// Entry i is the text for kSizePercents[i]. The array length catches an extra text but not a
// swapped one, or a missing one, which would be a null pointer.
const char* const kSizeTexts[kSizePercentCount] = {"50%", "75%", "100%", "150%", "200%", "300%", "400%"};

// Runs parallel to kBreakMinuteChoices: entry 3 is the text for 45 minutes. A change to the
// choices needs the same change here and in the English texts.
const char* const kBreakMinuteTexts[kBreakMinuteChoiceCount] = {
    texts::kBreakMinutes15, texts::kBreakMinutes20, texts::kBreakMinutes30, texts::kBreakMinutes45,
    texts::kBreakMinutes60, texts::kBreakMinutes90, texts::kBreakMinutes120,
};
const char* const kEnglishBreakMinuteTexts[kBreakMinuteChoiceCount] = {
    texts::english::kBreakMinutes15, texts::english::kBreakMinutes20, texts::english::kBreakMinutes30,
    texts::english::kBreakMinutes45, texts::english::kBreakMinutes60, texts::english::kBreakMinutes90,
    texts::english::kBreakMinutes120,
};

namespace {

using K = OptionKey;
using F = OptionForm;
using C = OptionClamp;
using Control = OptionControl;

// In the order the registry store writes them, as earlier versions did.
constexpr OptionRow kRows[] = {
    // The state of the last run, in the application key.
    {.name = "TargetDll", .key = K::State, .form = F::Text, .text = &Settings::TargetDll,
     .mascotText = &MascotState::TargetDll},
    {.name = "TargetCharacter", .key = K::State, .form = F::Text, .text = &Settings::TargetCharacter,
     .mascotText = &MascotState::TargetCharacter},
    {.name = "HomeChecked", .key = K::State, .field = &Settings::HomeChecked,
     .mascotField = &MascotState::HomeChecked},
    {.name = "FreeChecked", .key = K::State, .field = &Settings::FreeChecked,
     .mascotField = &MascotState::FreeChecked},
    {.name = "SideReversed", .key = K::State, .field = &Settings::SideReversed,
     .mascotField = &MascotState::SideReversed},
    {.name = "HideMascot", .key = K::State, .field = &Settings::HideMascot,
     .mascotField = &MascotState::HideMascot, .keptByDefaults = true},
    {.name = "XPosition", .key = K::State, .field = &Settings::XPosition,
     .mascotField = &MascotState::XPosition},
    {.name = "YPosition", .key = K::State, .field = &Settings::YPosition,
     .mascotField = &MascotState::YPosition},

    // The options, in Config.
    {.name = "HomePosition", .field = &Settings::HomePosition, .clamp = C::Saturate, .low = 0,
     .high = 4, .texts = kCornerTexts, .englishTexts = kEnglishCornerTexts,
     .textCount = kHomeCornerTextCount, .control = Control::List, .controlId = IDC_HOMEPOSITION},
    {.name = "CornerPosition", .field = &Settings::CornerPosition, .clamp = C::Saturate, .low = 0,
     .high = 5, .texts = kCornerTexts, .englishTexts = kEnglishCornerTexts,
     .textCount = kDisplayCornerTextCount, .control = Control::List, .controlId = IDC_CORNERPOSITION},
    // The actions and their items are the command table's.
    {.name = "DblClkAction", .field = &Settings::DblClkAction, .clamp = C::Saturate, .low = 0,
     .high = kDoubleClickActionCount - 1, .items = OptionItems::DoubleClickCommands,
     .control = Control::List, .controlId = IDC_DBLCLKACTION},
    {.name = "XOffset", .field = &Settings::XOffset, .clamp = C::Saturate,
     .lowField = &Settings::XOffsetMin, .highField = &Settings::XOffsetMax,
     .control = Control::Slider, .controlId = IDC_XOFFSET, .labelId = IDC_XOFFSET_TEXT},
    {.name = "YOffset", .field = &Settings::YOffset, .clamp = C::Saturate,
     .lowField = &Settings::YOffsetMin, .highField = &Settings::YOffsetMax,
     .control = Control::Slider, .controlId = IDC_YOFFSET, .labelId = IDC_YOFFSET_TEXT},
    {.name = "DisableVirtChg", .form = F::InvertedDword, .field = &Settings::AllowVirtChg,
     .defaultValue = 1, .control = Control::CheckBox, .controlId = IDC_ALLOWVIRTCHG},
    {.name = "DisableHorzChg", .form = F::InvertedDword, .field = &Settings::AllowHorzChg,
     .defaultValue = 1, .control = Control::CheckBox, .controlId = IDC_ALLOWHORZCHG},
    {.name = "SaveStatus", .field = &Settings::SaveStatus, .control = Control::CheckBox,
     .controlId = IDC_SAVESTATUS},
    // Absent in what earlier versions wrote: automatic; a later version's choice too.
    {.name = "Language", .field = &Settings::LanguageChoice, .storedOffDefault = true,
     .clamp = C::DefaultOutside, .low = 0,
     .high = 2, .texts = kLanguageTexts, .englishTexts = kEnglishLanguageTexts,
     .textCount = kLanguageTextCount, .control = Control::List, .controlId = IDC_LANGUAGE},
    {.name = "SizePercent", .field = &Settings::SizePercent, .defaultValue = kDefaultSizePercent,
     .storedOffDefault = true, .clamp = C::DefaultUnlisted, .listed = kSizePercents, .listedCount = kSizePercentCount,
     .texts = kSizeTexts, .englishTexts = kSizeTexts, .textCount = kSizePercentCount,
     .control = Control::List, .controlId = IDC_SIZEPERCENT},
    // Each mascot's own, as its hidden mode is; the first one's stays here, where
    // earlier versions kept it.
    {.name = "ClickThrough", .field = &Settings::ClickThrough,
     .mascotField = &MascotState::ClickThrough, .storedOffDefault = true,
     .control = Control::CheckBox,
     .controlId = IDC_CLICKTHROUGH},
    // Absent in what earlier versions wrote: Ctrl+Alt+P; 0 is none.
    {.name = "Hotkey", .field = &Settings::Hotkey, .defaultValue = kDefaultHotkey,
     .storedOffDefault = true, .clamp = C::Hotkey, .control = Control::HotKey,
     .controlId = IDC_HOTKEY, .switchId = IDC_HOTKEY_ON},
    // Absent in what earlier versions wrote: the mascot speaks, and no break reminder.
    {.name = "Quiet", .field = &Settings::Quiet, .storedOffDefault = true, .control = Control::CheckBox,
     .controlId = IDC_QUIET},
    {.name = "BreakMinutes", .field = &Settings::BreakMinutes, .storedOffDefault = true,
     .clamp = C::OffOrListed, .listed = kBreakMinuteChoices, .listedCount = kBreakMinuteChoiceCount,
     .texts = kBreakMinuteTexts, .englishTexts = kEnglishBreakMinuteTexts, .textCount = kBreakMinuteChoiceCount,
     .control = Control::SwitchedList, .controlId = IDC_BREAKMINUTES, .switchId = IDC_BREAKREMINDER,
     .offered = kOfferedBreakMinutes},
    // Only a test stores it, by hand; the dialog never shows it.
    {.name = "ReminderTestSeconds", .field = &Settings::ReminderTestSeconds, .storedOffDefault = true,
     .clamp = C::DefaultOutside, .low = 0, .high = 3600},
};

// Means something only for a row with a listed array. Without one OptionListItem returns the value
// itself, and every value from 0 up would count as listed.
bool Listed(const OptionRow& row, int32_t value) { return OptionListItem(row, value) >= 0; }

}  // namespace

// The span refers to a constant table of static lifetime, so it and pointers to its rows stay
// good. Whoever walks it gets the rows in the store's order.
std::span<const OptionRow> OptionRows() { return kRows; }

// Finds a row by its main control or by its check box, so a click on IDC_HOTKEY_ON leads to the
// Hotkey row just as IDC_HOTKEY does. A slider's label is not looked up and gives null.
const OptionRow* OptionRowOfControl(int32_t controlId) {
    // An unused switchId is 0, so a search for 0 would otherwise stop at the first row that has a
    // control, HomePosition.
    if (controlId == 0) return nullptr;
    for (const OptionRow& row : kRows) {
        if (row.control != OptionControl::None && (row.controlId == controlId || row.switchId == controlId)) {
            return &row;
        }
    }
    return nullptr;
}

// For the two offsets the bound comes from the settings passed in, so their minimum and maximum
// must be filled in before the offsets are clamped.
int32_t OptionLow(const OptionRow& row, const Settings& settings) {
    return row.lowField != nullptr ? settings.*row.lowField : row.low;
}

int32_t OptionHigh(const OptionRow& row, const Settings& settings) {
    return row.highField != nullptr ? settings.*row.highField : row.high;
}

namespace {

// Applies the row's rule to a value once the caller has settled the bounds. The bounds matter to
// Saturate and DefaultOutside only; the other rules go by the list, by ClampHotkey or by nothing.
int32_t ClampBetween(const OptionRow& row, int32_t low, int32_t high, int32_t value) {
    switch (row.clamp) {
    case OptionClamp::None:
        return value;
    case OptionClamp::Saturate:
        // The upper bound first, as ever: with bounds the wrong way round it wins.
        if (value > high) return high;
        // With CornerPosition's bounds 0 and 5, a value of 9 becomes 5 and -3 becomes 0.
        if (value < low) return low;
        return value;
    case OptionClamp::DefaultOutside:
        // Falls back instead of taking the nearest bound, because an unknown choice is not close
        // to any known one: Language 7 becomes 0, automatic, and not 2, English.
        return value < low || value > high ? row.defaultValue : value;
    case OptionClamp::DefaultUnlisted:
        // A size of 120 is not offered and becomes 100, while 150 stays.
        return Listed(row, value) ? value : row.defaultValue;
    case OptionClamp::Hotkey:
        return ClampHotkey(value);
    case OptionClamp::OffOrListed:
        // 0 is tested by itself because it is not among the listed minutes. BreakMinutes 45 stays,
        // and 25 becomes the default 0, which turns the reminder off.
        return value == 0 || Listed(row, value) ? value : row.defaultValue;
    }
    // Reached only by a clamp value that none of the cases names; the value then passes unchanged.
    return value;
}

}  // namespace

int32_t ClampOption(const OptionRow& row, const Settings& settings, int32_t value) {
    return ClampBetween(row, OptionLow(row, settings), OptionHigh(row, settings), value);
}

// Takes no Settings, so a row with a mascotField must not use lowField or highField: its own low
// and high would both be 0, and Saturate would turn each value into 0.
int32_t ClampMascotOption(const OptionRow& row, int32_t value) {
    return ClampBetween(row, row.low, row.high, value);
}

// For SizePercent 150 is item 3. A row without a list returns the value unchecked, so it should be
// clamped before it is used as an index. BreakMinutes 0 gives -1, as off is no item of the list.
int32_t OptionListItem(const OptionRow& row, int32_t value) {
    if (row.listed == nullptr) return value;
    for (int32_t i = 0; i < row.listedCount; ++i) {
        if (row.listed[i] == value) return i;
    }
    return -1;
}

int32_t OptionListValue(const OptionRow& row, int32_t item, int32_t fallback) {
    if (row.listed == nullptr) return item;
    // The range test covers a list with nothing selected, where item is negative. For BreakMinutes
    // item 3 gives 45, and item 7 is past the end and gives fallback.
    return item >= 0 && item < row.listedCount ? row.listed[item] : fallback;
}
