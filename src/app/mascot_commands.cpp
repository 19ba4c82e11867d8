#include "app/mascot_commands.h"

#include "app/about_box.h"
#include "app/app_values.h"
#include "app/character_reload.h"
#include "app/character_switch.h"
#include "app/command_table.h"
#include "app/settings_dialog.h"
#include "common/interface_language.h"
#include "common/program_values.h"
#include "platform/message_words.h"
#include "platform/platform.h"
#include "tracking/free_placement.h"
#include "tracking/target_selection.h"
#include "tracking/tracking_values.h"

namespace {

// The code a command from an accelerator carries in the high word.
constexpr std::uint32_t kAcceleratorCode = 1;

// Each dialog exists at most once: asking again brings it to the front.
void OpenDialog(platform::Window& dialog, std::uint32_t templateId, platform::DialogProc procedure) {
    if (!platform::IsNone(dialog)) {
        platform::BringToForeground(dialog);
        return;
    }
    dialog = platform::CreateDialogFrom(App().Instance, templateId, platform::Window{},
                                        procedure, 0);
}

}  // namespace

namespace command_actions {

void Exit(platform::Window) {
    ProgramValues& program = Program();
    if (!platform::IsNone(program.ControllerWindow)) {
        platform::PostToWindow(program.ControllerWindow, platform::msg::Close, 0, 0);
    }
    // The mascot's own destruction follows the controller's and must not close it again.
    program.ControllerWindow = platform::Window{};
}

void OpenAbout(platform::Window) {
    OpenDialog(Program().AboutDialog, AboutDialogId(), &AboutDialogProcedure);
}

void ToggleHome(platform::Window) {
    RuntimeModes& modes = Program().Modes;
    modes.FreeMode = false;
    modes.HomeMode = !modes.HomeMode;
}

void ToggleFree(platform::Window) {
    RuntimeModes& modes = Program().Modes;
    modes.HomeMode = false;
    modes.FreeMode = !modes.FreeMode;
}

void OpenSettings(platform::Window) {
    OpenDialog(Program().SettingsDialog, SettingsDialogId(), &SettingsDialogProcedure);
}

void CloseTarget(platform::Window) {
    platform::PostToWindow(Tracking().TargetWindow, platform::msg::Close, 0, 0);
}

void MinimizeTarget(platform::Window) {
    platform::ShowWindowAs(Tracking().TargetWindow, platform::show::Minimize);
}

void MaximizeOrRestoreTarget(platform::Window) {
    const platform::Window target = Tracking().TargetWindow;
    const bool maximized = (platform::ReadWindowStyle(target) & platform::style::Maximize) != 0;
    platform::ShowWindowAs(target, maximized ? platform::show::Restore : platform::show::ShowMaximized);
}

void SwapSides(platform::Window) {
    RuntimeModes& modes = Program().Modes;
    modes.SideReversedMode = !modes.SideReversedMode;
}

void ToggleHidden(platform::Window mascot) {
    RuntimeModes& modes = Program().Modes;
    modes.HiddenMode = !modes.HiddenMode;
    platform::ShowWindowAs(mascot, modes.HiddenMode ? platform::show::Hide : platform::show::Show);
    platform::UpdateWindowNow(mascot);
}

void ReloadCharacters(platform::Window mascot) { ::ReloadCharacters(mascot, &reposition); }

// The tray icon's menu stays the way back: the mascot itself no longer takes clicks.
void ToggleClickThrough(platform::Window mascot) {
    Settings& settings = Program().LiveSettings;
    settings.ClickThrough = settings.ClickThrough != 0 ? 0 : 1;
    FollowClickThrough(mascot);
}

}  // namespace command_actions

bool IsMascotCommand(std::uint32_t id) { return FindCommand(id) != nullptr; }

bool IsCommandIgnored(std::uint32_t id, const CommandState& state) {
    const CommandRow* row = FindCommand(id);
    return row != nullptr && row->Ignored != nullptr && row->Ignored(state);
}

CommandState CurrentCommandState() {
    const ProgramValues& program = Program();
    const CharacterRecord* current = program.Catalogue.Current;
    CommandState state;
    state.FreeAllowed = current == nullptr || current->FreeAllowed != 0;
    state.FreeMode = program.Modes.FreeMode;
    state.FreePlacement = FreePlacementInForce(program.Modes.FreeMode, state.FreeAllowed);
    state.HomeMode = program.Modes.HomeMode;
    state.HiddenMode = program.Modes.HiddenMode;
    state.SideReversedMode = program.Modes.SideReversedMode;
    state.HasTarget = !platform::IsNone(Tracking().TargetWindow);
    state.TargetCanMinimize = Tracking().TargetCanMinimize;
    state.TargetCanMaximize = Tracking().TargetCanMaximize;
    state.AllowHorzChg = program.LiveSettings.AllowHorzChg != 0;
    state.ClickThrough = program.LiveSettings.ClickThrough != 0;
    return state;
}

void HandleMascotCommand(platform::Window mascot, std::uintptr_t wParam) {
    if (platform::HighWord(wParam) == kAcceleratorCode) return;
    const std::uint32_t id = platform::LowWord(wParam);
    const CommandRow* row = FindCommand(id);
    if (row == nullptr) {
        SelectCharacterCommand(mascot, id, &reposition);
        return;
    }
    if (IsCommandIgnored(id, CurrentCommandState())) return;
    row->Action(mascot);
}
