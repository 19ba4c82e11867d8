#include "app/popup_menu.h"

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

void SetItemState(platform::Menu popup, const MenuItemState& item) {
    platform::MenuItem change;
    change.mask = menu::MaskState;
    change.state = item.State;
    platform::UpdateMenuEntry(popup, item.Id, false, change);
}

void MarkCharacterItems(platform::Menu characters) {
    ProgramValues& program = Program();
    for (int32_t i = 0; i < program.Catalogue.Count; ++i) {
        CharacterRecord* record = program.Catalogue.RecordAt(i);
        if (record == nullptr) continue;
        platform::MenuItem change;
        change.mask = menu::MaskState | menu::MaskType;
        change.type = menu::TypeString | menu::TypeRadioCheck;
        change.state = CheckedWhen(i == program.CurrentIndex);
        // The display name carries the failed-load mark, so it is read afresh each time.
        change.text = record->GetDisplayName();
        platform::UpdateMenuEntry(characters, static_cast<uint32_t>(i), true, change);
    }
}

bool BuildCharacterMenu(platform::Menu popup) {
    ProgramValues& program = Program();
    program.CharacterMenu.reset(platform::CreatePopupMenuOf());
    if (!program.CharacterMenu) return false;
    for (int32_t i = 0; i < program.Catalogue.Count; ++i) {
        CharacterRecord* record = program.Catalogue.RecordAt(i);
        if (record == nullptr) continue;
        platform::MenuItem item;
        item.mask = menu::MaskId | menu::MaskType;
        item.type = menu::TypeString;
        item.id = IDM_SELECTCHARACTER + static_cast<uint32_t>(i);
        item.text = record->GetDisplayName();
        platform::InsertMenuEntry(program.CharacterMenu.get(), static_cast<uint32_t>(i), true, item);
    }
    platform::MenuItem opener;
    opener.mask = menu::MaskSubMenu | menu::MaskType;
    opener.type = menu::TypeString;
    opener.submenu = program.CharacterMenu.get();
    opener.text = Say(texts::choice::kCharacterMenuText);
    platform::InsertMenuEntry(popup, IDM_RELOADCHARACTERS, false, opener);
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
    // An item is grey exactly when its command would be ignored: one table for both.
    MenuStates states{};
    size_t next = 0;
    for (const CommandRow& row : kCommandTable) {
        uint32_t itemState = 0;
        switch (row.Menu) {
        case MenuItemKind::NoItem:
        case MenuItemKind::Unchanged:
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

MenuInputs CurrentMenuInputs() {
    const ProgramValues& program = Program();
    const CharacterRecord* current = program.Catalogue.Current;
    MenuInputs inputs;
    inputs.FreeAllowed = current == nullptr || current->FreeAllowed != 0;
    inputs.HomeMode = program.Modes.HomeMode;
    inputs.FreeMode = program.Modes.FreeMode;
    inputs.HiddenMode = program.Modes.HiddenMode;
    inputs.SideReversedMode = program.Modes.SideReversedMode;
    inputs.AllowHorzChg = program.LiveSettings.AllowHorzChg != 0;
    inputs.HasTarget = !platform::IsNone(Tracking().TargetWindow);
    inputs.TargetCanMinimize = Tracking().TargetCanMinimize;
    inputs.ClickThrough = program.LiveSettings.ClickThrough != 0;
    return inputs;
}

MenuBuildResult BuildMenus(platform::Module instance) {
    ProgramValues& program = Program();
    program.MenuResource.reset(platform::LoadMenuResource(instance, PopupMenuName()));
    program.PopupMenu = program.MenuResource ? platform::SubMenuAt(program.MenuResource.get(), 0)
                                             : platform::Menu{};
    if (platform::IsNone(program.PopupMenu)) return MenuBuildResult::PopupMissing;
    if (program.Catalogue.Count <= 1) return MenuBuildResult::Built;
    return BuildCharacterMenu(program.PopupMenu) ? MenuBuildResult::Built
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
    ProgramValues& program = Program();
    if (program.CharacterMenu && !platform::IsNone(program.PopupMenu)) {
        DetachSubmenu(program.PopupMenu, program.CharacterMenu.get());
    }
    program.CharacterMenu.reset();
    program.PopupMenu = platform::Menu{};
    program.MenuResource.reset();
}

void ApplyMenuStates() {
    const ProgramValues& program = Program();
    if (platform::IsNone(program.PopupMenu)) return;
    for (const MenuItemState& item : ComputeMenuStates(CurrentMenuInputs())) {
        SetItemState(program.PopupMenu, item);
    }
    if (program.CharacterMenu) MarkCharacterItems(program.CharacterMenu.get());
}

void ShowPopupMenu(int32_t x, int32_t y) {
    ApplyMenuStates();
    platform::TrackPopup(Program().PopupMenu, menu::TrackRightButton, x, y, Program().MascotWindow);
}
