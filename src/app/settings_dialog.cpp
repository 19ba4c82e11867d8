#include "app/settings_dialog.h"

#include <cstdio>

#include "app/about_box.h"
#include "app/popup_menu.h"
#include "common/character_record.h"
#include "common/interface_language.h"
#include "common/program_values.h"
#include "common/report.h"
#include "common/resource_ids.h"
#include "common/texts.h"
#include "platform/message_words.h"
#include "platform/window_system.h"
#include "settings/registry_store.h"

const char* const kCornerTexts[kDisplayCornerTextCount] = {
    texts::kCornerDefault,
    texts::kCornerBottomRight,
    texts::kCornerTopRight,
    texts::kCornerBottomLeft,
    texts::kCornerTopLeft,
    texts::kCornerPercent,
};

const char* const kEnglishCornerTexts[kDisplayCornerTextCount] = {
    texts::english::kCornerDefault,
    texts::english::kCornerBottomRight,
    texts::english::kCornerTopRight,
    texts::english::kCornerBottomLeft,
    texts::english::kCornerTopLeft,
    texts::english::kCornerPercent,
};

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

ListEntries NonEmptyTexts(const char* const* texts, std::int32_t count) {
    ListEntries entries;
    for (std::int32_t i = 0; i < count && i < kDoubleClickTextCount; ++i) {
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

void FillControls(Window dialog, const Settings& s) {
    const bool english = SpokenLanguage() == Language::English;
    const ListEntries corners =
        NonEmptyTexts(english ? kEnglishCornerTexts : kCornerTexts, kDisplayCornerTextCount);
    ListEntries homeCorners = corners;
    homeCorners.count = kHomeCornerTextCount;
    FillList(dialog, IDC_HOMEPOSITION, homeCorners, s.HomePosition);
    FillList(dialog, IDC_CORNERPOSITION, corners, s.CornerPosition);
    EnableVerticalLoopBox(dialog, s.CornerPosition);
    // A value the list does not offer (the About box, exit) shows as none chosen.
    FillList(dialog, IDC_DBLCLKACTION,
             NonEmptyTexts(english ? kEnglishDoubleClickTexts : kDoubleClickTexts, kDoubleClickTextCount),
             DoubleClickListPosition(s.DblClkAction));
    FillList(dialog, IDC_LANGUAGE,
             NonEmptyTexts(english ? kEnglishLanguageTexts : kLanguageTexts, kLanguageTextCount),
             s.LanguageChoice);
    SetUpSlider(dialog, IDC_XOFFSET, IDC_XOFFSET_TEXT, s.XOffsetMin, s.XOffsetMax, s.XOffset);
    SetUpSlider(dialog, IDC_YOFFSET, IDC_YOFFSET_TEXT, s.YOffsetMin, s.YOffsetMax, s.YOffset);
    SetCheck(dialog, IDC_ALLOWVIRTCHG, s.AllowVirtChg);
    SetCheck(dialog, IDC_ALLOWHORZCHG, s.AllowHorzChg);
    SetCheck(dialog, IDC_SAVESTATUS, s.SaveStatus);
}

// --- Messages ------------------------------------------------------------------------

std::intptr_t OnInitDialog(Window dialog) {
    ProgramValues& program = Program();
    program.SettingsDialog = dialog;
    CentreOnMascotMonitor(dialog);
    FillControls(dialog, program.LiveSettings);
    // A second copy never saves its state at exit, so it does not offer to switch saving.
    if (program.SecondaryInstance) {
        platform::EnableWindowInput(platform::DialogItem(dialog, IDC_SAVESTATUS), false);
    }
    // The whole record, positions included: Cancel puts back everything as it was.
    program.Snapshot = program.LiveSettings;
    platform::ShowWindowAs(dialog, platform::show::Show);
    return kTrue;
}

// The menus are made anew in the language now chosen; the dialogs speak it from their
// next opening.
void SpeakChoice(std::int32_t choice) {
    const Language before = SpokenLanguage();
    SpeakChosenLanguage(choice);
    if (SpokenLanguage() == before) return;
    DestroyMenus();
    if (BuildMenus(Program().Instance) != MenuBuildResult::Built) {
        report(0, Say(texts::choice::kPopupMenuFailed), nullptr);
    }
}

void OnConfirm(Window dialog) {
    Settings& s = Program().LiveSettings;
    s.HomePosition = ListSelection(dialog, IDC_HOMEPOSITION);
    s.CornerPosition = ListSelection(dialog, IDC_CORNERPOSITION);
    s.DblClkAction = DoubleClickActionAt(ListSelection(dialog, IDC_DBLCLKACTION));
    s.XOffset = ShownOffset(dialog, IDC_XOFFSET_TEXT);
    s.YOffset = ShownOffset(dialog, IDC_YOFFSET_TEXT);
    s.AllowVirtChg = CheckState(dialog, IDC_ALLOWVIRTCHG);
    s.AllowHorzChg = CheckState(dialog, IDC_ALLOWHORZCHG);
    s.SaveStatus = CheckState(dialog, IDC_SAVESTATUS);
    s.LanguageChoice = ListSelection(dialog, IDC_LANGUAGE);
    SpeakChoice(s.LanguageChoice);
    // SaveConfig has already named the key it could not open; this says what it meant.
    if (s.SaveStatus != 0 && !SaveConfig(s)) {
        platform::ShowMessageBox(dialog, Say(texts::choice::kRegistrySaveFailed), nullptr,
                                 platform::mb::Ok);
    }
    platform::DestroyWindowOf(dialog);
}

void OnCancel(Window dialog) {
    Program().LiveSettings = Program().Snapshot;
    platform::DestroyWindowOf(dialog);
}

std::intptr_t OnCommand(Window dialog, std::uintptr_t wParam) {
    if (platform::HighWord(wParam) == kSelectionChange) return kFalse;
    Settings& s = Program().LiveSettings;
    switch (platform::LowWord(wParam)) {
    case IDC_HOMEPOSITION:
        s.HomePosition = ListSelection(dialog, IDC_HOMEPOSITION);
        return kFalse;
    case IDC_CORNERPOSITION:
        s.CornerPosition = ListSelection(dialog, IDC_CORNERPOSITION);
        EnableVerticalLoopBox(dialog, s.CornerPosition);
        return kFalse;
    case IDC_DBLCLKACTION:
        s.DblClkAction = DoubleClickActionAt(ListSelection(dialog, IDC_DBLCLKACTION));
        return kFalse;
    case IDC_ALLOWVIRTCHG:
        s.AllowVirtChg = CheckState(dialog, IDC_ALLOWVIRTCHG);
        return kFalse;
    case IDC_ALLOWHORZCHG:
        s.AllowHorzChg = CheckState(dialog, IDC_ALLOWHORZCHG);
        return kFalse;
    case IDC_SAVESTATUS:
        s.SaveStatus = CheckState(dialog, IDC_SAVESTATUS);
        return kFalse;
    case IDC_LANGUAGE:
        s.LanguageChoice = ListSelection(dialog, IDC_LANGUAGE);
        return kFalse;
    case platform::kIdOk:
        OnConfirm(dialog);
        return kTrue;
    case platform::kIdCancel:
        OnCancel(dialog);
        return kTrue;
    default:
        return kFalse;
    }
}

void TakeSliderPosition(Window dialog, std::int32_t sliderId, std::int32_t labelId, std::int32_t& field) {
    const std::int32_t position = platform::SliderPosition(platform::DialogItem(dialog, sliderId));
    ShowOffset(dialog, labelId, position);
    field = position;
}

std::intptr_t OnHScroll(Window dialog, std::intptr_t lParam) {
    const Window from = Window{static_cast<std::uintptr_t>(lParam)};
    Settings& s = Program().LiveSettings;
    if (!platform::IsNone(from) && from == platform::DialogItem(dialog, IDC_XOFFSET)) {
        TakeSliderPosition(dialog, IDC_XOFFSET, IDC_XOFFSET_TEXT, s.XOffset);
    } else if (!platform::IsNone(from) && from == platform::DialogItem(dialog, IDC_YOFFSET)) {
        TakeSliderPosition(dialog, IDC_YOFFSET, IDC_YOFFSET_TEXT, s.YOffset);
    }
    return kFalse;
}

// The title-bar close keeps every edit and writes nothing.
std::intptr_t OnClose(Window dialog) {
    platform::DestroyWindowOf(dialog);
    Program().SettingsDialog = Window{};
    return kTrue;
}

std::intptr_t OnDestroy() {
    Program().SettingsDialog = Window{};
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
