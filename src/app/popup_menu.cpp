#include "app/popup_menu.h"

#include <string>

#include "app/app_values.h"
#include "app/mascot_voice.h"
#include "app/flock.h"
#include "common/interface_language.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "common/texts.h"
#include "platform/window_system.h"
#include "tracking/free_placement.h"
#include "tracking/tracking_values.h"

namespace {

namespace menu = platform::menu;

uint32_t CheckedWhen(bool on) { return on ? menu::StateChecked : menu::StatePlain; }

// Where character i's item is: the character menu itself, or past kCharactersPerGroup
// characters the group's submenu at position i / kCharactersPerGroup in it.
struct CharacterItemPlace {
    platform::Menu menu{};
    uint32_t position = 0;
};

CharacterItemPlace PlaceOfCharacterItem(platform::Menu characters, int32_t count, int32_t i) {
    if (count <= kCharactersPerGroup) return {characters, static_cast<uint32_t>(i)};
    return {platform::SubMenuAt(characters, i / kCharactersPerGroup),
            static_cast<uint32_t>(i % kCharactersPerGroup)};
}

// The cancel item says how long the one-off reminder has left, while one is set.
void ShowReminderLeft(platform::Menu popup) {
    const int32_t left = ReminderMinutesLeft();
    std::string text = Say(left > 0 ? texts::choice::kReminderCancelLeft : texts::choice::kReminderCancel);
    if (const size_t at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(left));
    platform::MenuItem change;
    change.mask = menu::MaskType;
    change.type = menu::TypeString;
    change.text = text.c_str();
    platform::UpdateMenuEntry(popup, IDM_REMINDCANCEL, false, change);
}

void SetItemState(platform::Menu popup, const MenuItemState& item) {
    platform::MenuItem change;
    change.mask = menu::MaskState;
    change.state = item.State;
    platform::UpdateMenuEntry(popup, item.Id, false, change);
}

void MarkCharacterItems(platform::Menu characters, const Mascot& mascot) {
    ProgramValues& program = Program();
    for (int32_t i = 0; i < program.Catalogue.Count; ++i) {
        CharacterRecord* record = program.Catalogue.RecordAt(i);
        if (record == nullptr) continue;
        platform::MenuItem change;
        change.mask = menu::MaskState | menu::MaskType;
        change.type = menu::TypeString | menu::TypeRadioCheck;
        change.state = CheckedWhen(i == mascot.CharacterIndex);
        // The display name carries the failed-load mark, so it is read afresh each time.
        change.text = record->GetDisplayName();
        const CharacterItemPlace place = PlaceOfCharacterItem(characters, program.Catalogue.Count, i);
        if (!platform::IsNone(place.menu)) platform::UpdateMenuEntry(place.menu, place.position, true, change);
    }
}

// The items of characters first to end - 1, at the menu's positions from 0.
void AddCharacterItems(platform::Menu menu, int32_t first, int32_t end) {
    const CharacterCatalogue& catalogue = Program().Catalogue;
    for (int32_t i = first; i < end; ++i) {
        CharacterRecord* record = catalogue.RecordAt(i);
        if (record == nullptr) continue;
        platform::MenuItem item;
        item.mask = menu::MaskId | menu::MaskType;
        item.type = menu::TypeString;
        item.id = IDM_SELECTCHARACTER + static_cast<uint32_t>(i);
        item.text = record->GetDisplayName();
        platform::InsertMenuEntry(menu, static_cast<uint32_t>(i - first), true, item);
    }
}

// Past kCharactersPerGroup characters, one submenu a group, named by the numbers of its
// first and last characters; false when a group's menu cannot be made.
bool AddCharacterGroups(platform::Menu characters, int32_t count) {
    for (int32_t first = 0; first < count; first += kCharactersPerGroup) {
        const int32_t end = first + kCharactersPerGroup < count ? first + kCharactersPerGroup : count;
        platform::MenuHandle group(platform::CreatePopupMenuOf());
        if (!group) return false;
        AddCharacterItems(group.get(), first, end);
        const std::string text = std::to_string(first + 1) + " - " + std::to_string(end);
        platform::MenuItem opener;
        opener.mask = menu::MaskSubMenu | menu::MaskType;
        opener.type = menu::TypeString;
        opener.submenu = group.get();
        opener.text = text.c_str();
        const auto position = static_cast<uint32_t>(first / kCharactersPerGroup);
        if (!platform::InsertMenuEntry(characters, position, true, opener)) return false;
        // The character menu holds the group now and destroys it with itself.
        (void)group.release();
    }
    return true;
}

bool BuildCharacterMenu(platform::Menu popup) {
    ProgramValues& program = Program();
    App().CharacterMenu.reset(platform::CreatePopupMenuOf());
    if (!App().CharacterMenu) return false;
    const int32_t count = program.Catalogue.Count;
    if (count <= kCharactersPerGroup) {
        AddCharacterItems(App().CharacterMenu.get(), 0, count);
    } else if (!AddCharacterGroups(App().CharacterMenu.get(), count)) {
        App().CharacterMenu.reset();
        return false;
    }
    platform::MenuItem opener;
    opener.mask = menu::MaskSubMenu | menu::MaskType;
    opener.type = menu::TypeString;
    opener.submenu = App().CharacterMenu.get();
    opener.text = Say(texts::choice::kCharacterMenuText);
    platform::InsertMenuEntry(popup, IDM_GALLERY, false, opener);
    return true;
}

}  // namespace

MenuStates ComputeMenuStates(const MenuInputs& in) {
    CommandState state;
    state.FreeAllowed = in.FreeAllowed;
    state.FreeMode = in.FreeMode;
    state.FreePlacement = FreePlacementInForce(in.FreeMode, in.FreeAllowed);
    state.HomeMode = in.HomeMode;
    state.HiddenMode = in.HiddenMode;
    state.SideReversedMode = in.SideReversedMode;
    state.HasTarget = in.HasTarget;
    state.TargetCanMinimize = in.TargetCanMinimize;
    state.AllowHorzChg = in.AllowHorzChg;
    state.ClickThrough = in.ClickThrough;
    state.Quiet = in.Quiet;
    state.ReminderSet = in.ReminderSet;
    state.FirstMascot = in.FirstMascot;
    state.FlockFull = in.FlockFull;
    // An item is grey exactly when its command would be ignored: one table for both.
    MenuStates states{};
    size_t next = 0;
    for (const CommandRow& row : kCommandTable) {
        uint32_t itemState = 0;
        switch (row.Menu) {
        case MenuItemKind::NoItem:
        case MenuItemKind::Unchanged:
        case MenuItemKind::Inserted:
            continue;
        case MenuItemKind::Default:
            itemState = menu::StateDefault;
            break;
        case MenuItemKind::Stated:
            itemState = row.Ignored != nullptr && row.Ignored(state)
                            ? menu::StateGrayed
                            : CheckedWhen(row.Checked != nullptr && row.Checked(state));
            break;
        }
        states[next++] = MenuItemState{row.Id, itemState};
    }
    return states;
}

MenuInputs CurrentMenuInputs(const Mascot& mascot) {
    const ProgramValues& program = Program();
    const CharacterRecord* current = mascot.Character;
    MenuInputs inputs;
    inputs.FreeAllowed = current == nullptr || current->FreeAllowed != 0;
    inputs.HomeMode = mascot.Modes.HomeMode;
    inputs.FreeMode = mascot.Modes.FreeMode;
    inputs.HiddenMode = mascot.Modes.HiddenMode;
    inputs.SideReversedMode = mascot.Modes.SideReversedMode;
    inputs.AllowHorzChg = program.LiveSettings.AllowHorzChg != 0;
    inputs.HasTarget = !platform::IsNone(mascot.TargetWindow);
    inputs.TargetCanMinimize = mascot.TargetCanMinimize;
    inputs.ClickThrough = ClicksThrough(mascot);
    inputs.Quiet = QuietChosen();
    inputs.ReminderSet = ReminderMinutesLeft() > 0;
    inputs.FirstMascot = &mascot == &program.Mascots.First();
    inputs.FlockFull = LiveMascotCount() >= kMaxMascots;
    return inputs;
}

MenuBuildResult BuildMenus(platform::Module instance) {
    ProgramValues& program = Program();
    App().MenuResource.reset(platform::LoadMenuResource(instance, PopupMenuName()));
    App().PopupMenu = App().MenuResource ? platform::SubMenuAt(App().MenuResource.get(), 0)
                                             : platform::Menu{};
    if (platform::IsNone(App().PopupMenu)) return MenuBuildResult::PopupMissing;
    if (program.Catalogue.Count <= 1) return MenuBuildResult::Built;
    return BuildCharacterMenu(App().PopupMenu) ? MenuBuildResult::Built
                                                 : MenuBuildResult::CharacterMenuFailed;
}

namespace {

// Destroying a menu destroys the submenus its items hold, so the character submenu
// leaves the popup before it goes; otherwise the popup would destroy its handle again.
void DetachSubmenu(platform::Menu popup, platform::Menu submenu) {
    const int32_t count = platform::MenuEntryCount(popup);
    for (int32_t position = 0; position < count; ++position) {
        platform::MenuItemReading reading;
        const auto item = static_cast<uint32_t>(position);
        if (platform::ReadMenuEntry(popup, item, true, reading) && reading.submenu == submenu) {
            platform::MenuItem detached;
            detached.mask = platform::menu::MaskSubMenu;
            platform::UpdateMenuEntry(popup, item, true, detached);
            return;
        }
    }
}

}  // namespace

void DestroyMenus() {
    AppValues& app = App();
    if (app.CharacterMenu && !platform::IsNone(app.PopupMenu)) {
        DetachSubmenu(app.PopupMenu, app.CharacterMenu.get());
    }
    app.CharacterMenu.reset();
    app.PopupMenu = platform::Menu{};
    app.MenuResource.reset();
}

void ApplyMenuStates(const Mascot& mascot) {
    const AppValues& app = App();
    if (platform::IsNone(app.PopupMenu)) return;
    for (const MenuItemState& item : ComputeMenuStates(CurrentMenuInputs(mascot))) {
        SetItemState(app.PopupMenu, item);
    }
    if (app.CharacterMenu) MarkCharacterItems(app.CharacterMenu.get(), mascot);
    ShowReminderLeft(app.PopupMenu);
}

void ShowPopupMenu(const Mascot& mascot, int32_t x, int32_t y) {
    const platform::Menu popup = App().PopupMenu;
    ApplyMenuStates(mascot);
    // A further mascot's menu has its own way out, after the item that adds one; the
    // first mascot's never has it.
    const bool further = &mascot != &Program().Mascots.First() && !platform::IsNone(popup);
    bool inserted = false;
    if (further) {
        platform::MenuItem item;
        item.mask = menu::MaskId | menu::MaskType;
        item.type = menu::TypeString;
        item.id = IDM_REMOVEMASCOT;
        item.text = Say(texts::choice::kRemoveMascotMenuText);
        inserted = platform::InsertMenuEntry(popup, IDM_SETTINGS, false, item);
    }
    platform::TrackPopup(popup, menu::TrackRightButton, x, y, mascot.Window);
    if (inserted) platform::RemoveMenuEntry(popup, IDM_REMOVEMASCOT, false);
}
