#include "app/popup_menu.h"

#include "app/app_values.h"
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
        platform::UpdateMenuEntry(characters, static_cast<uint32_t>(i), true, change);
    }
}

bool BuildCharacterMenu(platform::Menu popup) {
    ProgramValues& program = Program();
    App().CharacterMenu.reset(platform::CreatePopupMenuOf());
    if (!App().CharacterMenu) return false;
    for (int32_t i = 0; i < program.Catalogue.Count; ++i) {
        CharacterRecord* record = program.Catalogue.RecordAt(i);
        if (record == nullptr) continue;
        platform::MenuItem item;
        item.mask = menu::MaskId | menu::MaskType;
        item.type = menu::TypeString;
        item.id = IDM_SELECTCHARACTER + static_cast<uint32_t>(i);
        item.text = record->GetDisplayName();
        platform::InsertMenuEntry(App().CharacterMenu.get(), static_cast<uint32_t>(i), true, item);
    }
    platform::MenuItem opener;
    opener.mask = menu::MaskSubMenu | menu::MaskType;
    opener.type = menu::TypeString;
    opener.submenu = App().CharacterMenu.get();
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
    inputs.ClickThrough = program.LiveSettings.ClickThrough != 0;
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
}

void ShowPopupMenu(const Mascot& mascot, int32_t x, int32_t y) {
    ApplyMenuStates(mascot);
    platform::TrackPopup(App().PopupMenu, menu::TrackRightButton, x, y, mascot.Window);
}
