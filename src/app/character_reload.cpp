#include "app/character_reload.h"

#include <cstring>
#include <utility>

#include "app/app_values.h"
#include "app/popup_menu.h"
#include "character/gather_characters.h"
#include "common/interface_language.h"
#include "common/program_values.h"
#include "common/report.h"
#include "common/texts.h"
#include "platform/window_system.h"
#include "tracking/tracking_values.h"

namespace {

// The gathered record at index shown in place of the current character; false when
// its picture cannot be shown.
bool ShowGathered(platform::Window mascot, CharacterCatalogue& gathered, int32_t index) {
    CharacterRecord* record = gathered.RecordAt(index);
    return record != nullptr && ShowInPlaceOfCurrent(mascot, *record);
}

// The index shown, trying first (when there is one), then the start index and the ones
// after it in turn; -1 when none can be shown.
int32_t ShowFirstThatLoads(platform::Window mascot, CharacterCatalogue& gathered, int32_t first,
                           int32_t start) {
    if (first >= 0 && ShowGathered(mascot, gathered, first)) return first;
    for (int32_t k = 0; k < gathered.Count; ++k) {
        const int32_t index = (start + k) % gathered.Count;
        if (index != first && ShowGathered(mascot, gathered, index)) return index;
    }
    return -1;
}

// The character submenu comes and goes with the number of characters, and lists them
// in their new order.
void RebuildMenus() {
    DestroyMenus();
    switch (BuildMenus(App().Instance)) {
    case MenuBuildResult::PopupMissing:
        report(platform::LastErrorCode(), Say(texts::choice::kPopupMenuFailed), nullptr);
        break;
    case MenuBuildResult::CharacterMenuFailed:
        report(platform::LastErrorCode(), Say(texts::choice::kCharacterMenuFailed), nullptr);
        break;
    case MenuBuildResult::Built:
        break;
    }
}

}  // namespace

int32_t FindSameCharacter(const CharacterCatalogue& catalogue, const CharacterRecord* shown) {
    if (shown == nullptr) return -1;
    for (const CharacterRecord* record = catalogue.First; record != nullptr; record = record->Next) {
        if (std::strcmp(record->Name, shown->Name) == 0 && SameSource(*record, *shown)) {
            return record->Index;
        }
    }
    return -1;
}

namespace {

// Every mascot but the one that asked keeps its character when the new catalogue still
// has it; one whose picture cannot be shown any more is hidden rather than left with a
// record that goes with the old catalogue.
void ShowGatheredOnOthers(const Mascot& asking, CharacterCatalogue& gathered, int32_t start) {
    for (Mascot& other : Program().Mascots) {
        if (&other == &asking || platform::IsNone(other.Window)) continue;
        const int32_t kept = FindSameCharacter(gathered, other.Character);
        const int32_t shown = ShowFirstThatLoads(other.Window, gathered, kept, start);
        CharacterRecord* record = gathered.RecordAt(shown);
        other.Character = record != nullptr ? ShownRecord(other, *record) : nullptr;
        if (record == nullptr) other.OwnCharacter.reset();
        other.CharacterIndex = shown;
        other.Actions = ActionState{};
        other.Motion = MotionState{};
        if (shown < 0) platform::ShowWindowAs(other.Window, platform::show::Hide);
    }
}

}  // namespace

void ReloadCharacters(platform::Window window, RepositionPass reposition) {
    ProgramValues& program = Program();
    Mascot* mascot = program.Mascots.Of(window);
    if (mascot == nullptr) return;
    const char* directory = program.ModuleDirectory[0] != '\0' ? program.ModuleDirectory : nullptr;
    CharacterCatalogue gathered;
    // The folder is asked for again: the system may name it only now.
    program.UserCharacterFolder = FindUserCharacterFolder();
    // GatherCharacters has told the user when there is no character at all.
    const int32_t start = GatherCharacters(gathered, program.LiveSettings, App().Instance, directory,
                                           program.UserCharacterFolder.c_str());
    if (start == kNoCharacters) return;

    const int32_t kept = FindSameCharacter(gathered, mascot->Character);
    App().LastShowFailure = ShowFailure{};
    const int32_t shown = ShowFirstThatLoads(window, gathered, kept, start);
    if (shown < 0) {
        ReportShowFailure();
        return;
    }

    // The shown records' pictures are the only ones held; the old records go with their
    // catalogue, the pictures shown before already released by the switch.
    mascot->Character = ShownRecord(*mascot, *gathered.RecordAt(shown));
    ShowGatheredOnOthers(*mascot, gathered, start);
    program.Catalogue.SwapRecords(gathered);
    gathered.ClearCatalogue();
    mascot->CharacterIndex = shown;
    // The strip that was playing belonged to a record that is gone.
    mascot->Actions = ActionState{};
    mascot->Motion = MotionState{};
    RebuildMenus();
    // The windows were reshaped in place, as a switch does.
    NoteStackingChange();
    if (reposition != nullptr) reposition(window);
    if (CharacterRecord* first = program.Mascots.First().Character; first != nullptr) {
        SetTrayTip(first->GetDisplayName());
    }
}
