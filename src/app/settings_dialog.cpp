#include "app/settings_dialog.h"

#include <cstdio>

#include "app/about_box.h"
#include "app/app_values.h"
#include "app/character_switch.h"
#include "app/hide_hotkey.h"
#include "app/popup_menu.h"
#include "app/start_with_windows.h"
#include "common/character_record.h"
#include "common/hotkey.h"
#include "common/interface_language.h"
#include "common/option_table.h"
#include "common/program_values.h"
#include "common/report.h"
#include "common/resource_ids.h"
#include "common/texts.h"
#include "platform/message_words.h"
#include "platform/window_system.h"
#include "settings/registry_store.h"

ListEntries NonEmptyTexts(const char* const* texts, std::int32_t count) {
    ListEntries entries;
    for (std::int32_t i = 0; i < count && i < kMaxListTexts; ++i) {
        if (texts[i] != nullptr && texts[i][0] != '\0') entries.texts[entries.count++] = texts[i];
    }
    return entries;
}

OffsetLabel FormatOffsetLabel(std::int32_t value) {
    OffsetLabel label;
    std::snprintf(label.text, sizeof label.text, "%d", static_cast<int>(value));
    return label;
}

std::int32_t ReadOffsetLabel(const char* text) { return text != nullptr ? ReadNumber(text) : 0; }

namespace {

using platform::Window;

constexpr std::intptr_t kTrue = 1;
constexpr std::intptr_t kFalse = 0;
// A list's selection change; the lists take their value on their other notifications.
constexpr std::uint32_t kSelectionChange = 1;
// An offset label holds at most 259 characters.
constexpr std::int32_t kLabelReadSize = 260;

// --- Controls ------------------------------------------------------------------------

void FillList(Window dialog, std::int32_t id, const ListEntries& entries, std::int32_t selected) {
    const Window list = platform::DialogItem(dialog, id);
    platform::FillDropDownList(list, entries.texts, entries.count);
    // An index without an item leaves the box empty.
    platform::SelectDropDownItem(list, selected);
}

std::int32_t ListSelection(Window dialog, std::int32_t id) {
    return platform::DropDownSelection(platform::DialogItem(dialog, id));
}

void SetCheck(Window dialog, std::int32_t id, std::int32_t flag) {
    platform::SetCheckBox(platform::DialogItem(dialog, id), flag != 0);
}

std::int32_t CheckState(Window dialog, std::int32_t id) {
    return platform::IsCheckBoxChecked(platform::DialogItem(dialog, id)) ? 1 : 0;
}

void ShowOffset(Window dialog, std::int32_t labelId, std::int32_t value) {
    platform::WriteItemText(dialog, labelId, FormatOffsetLabel(value).text);
}

std::int32_t ShownOffset(Window dialog, std::int32_t labelId) {
    char text[kLabelReadSize] = {};
    platform::ReadItemText(dialog, labelId, text, kLabelReadSize);
    return ReadOffsetLabel(text);
}

void SetUpSlider(Window dialog, std::int32_t sliderId, std::int32_t labelId, std::int32_t low,
                 std::int32_t high, std::int32_t position) {
    const Window slider = platform::DialogItem(dialog, sliderId);
    platform::SetSliderRange(slider, platform::SliderRange{low, high});
    platform::SetSliderPosition(slider, position);
    ShowOffset(dialog, labelId, position);
}

void EnableVerticalLoopBox(Window dialog, std::int32_t cornerPosition) {
    platform::EnableWindowInput(platform::DialogItem(dialog, IDC_ALLOWVIRTCHG),
                                VerticalLoopBoxEnabled(cornerPosition));
}

// The combination is edited only while its box is ticked.
void EnableHotkeyControl(Window dialog, const OptionRow& row) {
    platform::EnableWindowInput(platform::DialogItem(dialog, row.controlId), CheckState(dialog, row.switchId) != 0);
}

// Turned off, the control still offers the default, ready for the box to be ticked.
void SetUpHotkey(Window dialog, const OptionRow& row, std::int32_t value) {
    SetCheck(dialog, row.switchId, value != 0 ? 1 : 0);
    platform::SetHotKeyControl(platform::DialogItem(dialog, row.controlId),
                               static_cast<std::uint32_t>(value != 0 ? value : row.defaultValue));
    EnableHotkeyControl(dialog, row);
}

// A combination no one could press safely (the control cleared, a modifier alone)
// counts as none, as it would when stored.
std::int32_t ShownHotkey(Window dialog, const OptionRow& row) {
    if (CheckState(dialog, row.switchId) == 0) return 0;
    const std::uint32_t shown = platform::HotKeyControlValue(platform::DialogItem(dialog, row.controlId));
    return ClampHotkey(static_cast<std::int32_t>(shown & 0xFFFFu));
}

// The list of a switched row is chosen from only while its box is ticked.
void EnableSwitchedList(Window dialog, const OptionRow& row) {
    platform::EnableWindowInput(platform::DialogItem(dialog, row.controlId), CheckState(dialog, row.switchId) != 0);
}

// The items of an option's list, in the language spoken.
ListEntries ListTexts(const OptionRow& row) {
    const bool english = SpokenLanguage() == Language::English;
    if (row.items == OptionItems::DoubleClickCommands) {
        return NonEmptyTexts(english ? kEnglishDoubleClickTexts : kDoubleClickTexts, kDoubleClickTextCount);
    }
    return NonEmptyTexts(english ? row.englishTexts : row.texts, row.textCount);
}

// The item of a list that stands for value, -1 for none: a double-click action the
// list does not offer (the About box, exit) shows as none chosen.
std::int32_t ListItem(const OptionRow& row, std::int32_t value) {
    if (row.items == OptionItems::DoubleClickCommands) return DoubleClickListPosition(value);
    return OptionListItem(row, value);
}

// The value a list's item stands for (fallback: current, for a list of listed values).
std::int32_t ListValue(const OptionRow& row, std::int32_t item, std::int32_t current) {
    if (row.items == OptionItems::DoubleClickCommands) return DoubleClickActionAt(item);
    return OptionListValue(row, item, current);
}

void FillControl(Window dialog, const OptionRow& row, const Settings& s) {
    const std::int32_t value = s.*row.field;
    switch (row.control) {
    case OptionControl::List:
        FillList(dialog, row.controlId, ListTexts(row), ListItem(row, value));
        break;
    case OptionControl::CheckBox:
        SetCheck(dialog, row.controlId, value);
        break;
    case OptionControl::Slider:
        SetUpSlider(dialog, row.controlId, row.labelId, OptionLow(row, s), OptionHigh(row, s), value);
        break;
    case OptionControl::HotKey:
        SetUpHotkey(dialog, row, value);
        break;
    case OptionControl::SwitchedList:
        SetCheck(dialog, row.switchId, value != 0 ? 1 : 0);
        FillList(dialog, row.controlId, ListTexts(row), ListItem(row, value != 0 ? value : row.offered));
        EnableSwitchedList(dialog, row);
        break;
    case OptionControl::None:
        break;
    }
}

// What the control shows, as the row's value: a list without a choice gives -1 where
// the items are the values or the double-click actions (no action), and keeps the
// value otherwise.
std::int32_t ControlValue(Window dialog, const OptionRow& row, std::int32_t current) {
    switch (row.control) {
    case OptionControl::List:
        return ListValue(row, ListSelection(dialog, row.controlId), current);
    case OptionControl::CheckBox:
        return CheckState(dialog, row.controlId);
    case OptionControl::Slider:
        return ShownOffset(dialog, row.labelId);
    case OptionControl::HotKey:
        return ShownHotkey(dialog, row);
    case OptionControl::SwitchedList:
        if (CheckState(dialog, row.switchId) == 0) return 0;
        return ListValue(row, ListSelection(dialog, row.controlId), row.offered);
    case OptionControl::None:
        break;
    }
    return current;
}

void FillControls(Window dialog, const Settings& s) {
    for (const OptionRow& row : OptionRows()) {
        if (row.control != OptionControl::None) FillControl(dialog, row, s);
    }
    EnableVerticalLoopBox(dialog, s.CornerPosition);
    SetCheck(dialog, IDC_STARTWITHWINDOWS, StartsWithWindows() ? 1 : 0);
}

// What the mascots show of the options, brought up to the record: the dialog's preview
// while it is open, and what Cancel puts back. The options are every mascot's.
void ShowOnMascot() {
    for (const Mascot& mascot : Program().Mascots) {
        RefitToSize(mascot.Window);
        FollowClickThrough(mascot.Window);
    }
}

// A change of one option's control, taken at once.
void TakeControl(Window dialog, const OptionRow& row) {
    Settings& s = Program().LiveSettings;
    s.*row.field = ControlValue(dialog, row, s.*row.field);
    if (row.field == &Settings::CornerPosition) EnableVerticalLoopBox(dialog, s.CornerPosition);
    if (row.control == OptionControl::HotKey) EnableHotkeyControl(dialog, row);
    if (row.control == OptionControl::SwitchedList) EnableSwitchedList(dialog, row);
    if (row.field == &Settings::SizePercent || row.field == &Settings::ClickThrough) ShowOnMascot();
}

// --- Messages ------------------------------------------------------------------------

std::intptr_t OnInitDialog(Window dialog) {
    ProgramValues& program = Program();
    program.SettingsDialog = dialog;
    CentreOnMascotMonitor(dialog);
    FillControls(dialog, program.LiveSettings);
    // A second copy never saves its state at exit, so it does not offer to switch saving;
    // nor does it hold the hide combination, which is the first copy's.
    if (App().SecondaryInstance) {
        platform::EnableWindowInput(platform::DialogItem(dialog, IDC_SAVESTATUS), false);
        platform::EnableWindowInput(platform::DialogItem(dialog, IDC_STARTWITHWINDOWS), false);
        platform::EnableWindowInput(platform::DialogItem(dialog, IDC_HOTKEY_ON), false);
        platform::EnableWindowInput(platform::DialogItem(dialog, IDC_HOTKEY), false);
    }
    // Let go while the dialog is open, so that the user can type into the control the
    // very combination held now; the dialog's end holds what it keeps.
    ReleaseHotkey();
    // The whole record, positions included: Cancel puts back everything as it was.
    App().Snapshot = program.LiveSettings;
    platform::ShowWindowAs(dialog, platform::show::Show);
    return kTrue;
}

// The menus are made anew in the language now chosen, and the character's name shown
// in it; the dialogs speak it from their next opening.
void SpeakChoice(std::int32_t choice) {
    const Language before = SpokenLanguage();
    SpeakChosenLanguage(choice);
    if (SpokenLanguage() == before) return;
    DestroyMenus();
    if (BuildMenus(App().Instance) != MenuBuildResult::Built) {
        report(0, Say(texts::choice::kPopupMenuFailed), nullptr);
    }
    for (const Mascot& mascot : Program().Mascots) ShowCurrentName(mascot.Window);
}

// The Run key is the truth of starting with Windows: it changes only on OK, and only
// when the box says otherwise than the key; a second copy leaves it to the first.
void ConfirmStartWithWindows(Window dialog) {
    if (App().SecondaryInstance) return;
    const bool wanted = CheckState(dialog, IDC_STARTWITHWINDOWS) != 0;
    if (wanted == StartsWithWindows()) return;
    if (!SetStartWithWindows(wanted)) {
        report(platform::LastErrorCode(), Say(texts::choice::kRunValueFailed), nullptr);
    }
}

// The dialog is over once the program no longer names it: the notices its controls
// still send while they are destroyed (a list losing the focus, a slider the mouse)
// would otherwise undo what Cancel put back.
bool Ended(Window dialog) { return dialog != Program().SettingsDialog; }

void End(Window dialog) {
    Program().SettingsDialog = Window{};
    platform::DestroyWindowOf(dialog);
    FollowHotkey();
}

// What OK and the title-bar close keep: every control as it shows now, also a list whose
// choice was only moved by the keyboard and not yet taken; then what follows from the
// options kept (the menus in the language chosen, the mascot at its size).
void KeepWhatTheControlsShow(Window dialog) {
    Settings& s = Program().LiveSettings;
    for (const OptionRow& row : OptionRows()) {
        if (row.control != OptionControl::None) s.*row.field = ControlValue(dialog, row, s.*row.field);
    }
    SpeakChoice(s.LanguageChoice);
    ShowOnMascot();
}

void OnConfirm(Window dialog) {
    KeepWhatTheControlsShow(dialog);
    ConfirmStartWithWindows(dialog);
    // SaveConfig has already named the key it could not open; this says what it meant.
    const Settings& s = Program().LiveSettings;
    if (s.SaveStatus != 0 && !SaveConfig(s)) {
        platform::ShowMessageBox(dialog, Say(texts::choice::kRegistrySaveFailed), nullptr,
                                 platform::mb::IconError | platform::mb::Ok);
    }
    End(dialog);
}

void OnCancel(Window dialog) {
    Program().LiveSettings = App().Snapshot;
    ShowOnMascot();
    End(dialog);
}

std::intptr_t OnCommand(Window dialog, std::uintptr_t wParam) {
    if (Ended(dialog) || platform::HighWord(wParam) == kSelectionChange) return kFalse;
    const std::int32_t id = platform::LowWord(wParam);
    switch (id) {
    case platform::kIdOk:
        OnConfirm(dialog);
        return kTrue;
    case platform::kIdCancel:
        OnCancel(dialog);
        return kTrue;
    default:
        break;
    }
    const OptionRow* row = OptionRowOfControl(id);
    // The sliders tell their moves by scrolling.
    if (row != nullptr && row->control != OptionControl::Slider) TakeControl(dialog, *row);
    return kFalse;
}

void TakeSliderPosition(Window dialog, std::int32_t sliderId, std::int32_t labelId, std::int32_t& field) {
    const std::int32_t position = platform::SliderPosition(platform::DialogItem(dialog, sliderId));
    ShowOffset(dialog, labelId, position);
    field = position;
}

std::intptr_t OnHScroll(Window dialog, std::intptr_t lParam) {
    const Window from = Window{static_cast<std::uintptr_t>(lParam)};
    if (Ended(dialog) || platform::IsNone(from)) return kFalse;
    for (const OptionRow& row : OptionRows()) {
        if (row.control == OptionControl::Slider && from == platform::DialogItem(dialog, row.controlId)) {
            TakeSliderPosition(dialog, row.controlId, row.labelId, Program().LiveSettings.*row.field);
            break;
        }
    }
    return kFalse;
}

// The title-bar close keeps every edit, as OK does, but writes nothing: neither the
// options nor the Run key.
std::intptr_t OnClose(Window dialog) {
    if (!Ended(dialog)) KeepWhatTheControlsShow(dialog);
    End(dialog);
    return kTrue;
}

std::intptr_t OnDestroy() {
    Program().SettingsDialog = Window{};
    NoteStackingChange();
    return kFalse;
}

}  // namespace

std::intptr_t SettingsDialogProcedure(Window dialog, std::uint32_t message, std::uintptr_t wParam,
                                      std::intptr_t lParam) {
    switch (message) {
    case platform::msg::InitDialog:
        return OnInitDialog(dialog);
    case platform::msg::Command:
        return OnCommand(dialog, wParam);
    case platform::msg::HScroll:
        return OnHScroll(dialog, lParam);
    case platform::msg::Close:
        return OnClose(dialog);
    case platform::msg::Destroy:
        return OnDestroy();
    default:
        return kFalse;
    }
}
