#include "app/mascot_commands.h"

#include "app/about_box.h"
#include "app/character_switch.h"
#include "app/settings_dialog.h"
#include "common/interface_language.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "platform/message_words.h"
#include "platform/platform.h"
#include "tracking/free_placement.h"
#include "tracking/target_selection.h"

namespace {

// The code a command from an accelerator carries in the high word.
constexpr std::uint32_t kAcceleratorCode = 1;

// The target commands act on the window the mascot perches on; without one, or
// while the mascot is hidden, placed freely or at home, there is none to act on.
bool TargetCommandIgnored(const CommandState& state) {
    return !state.HasTarget || state.HiddenMode || state.FreePlacement || state.HomeMode;
}

void Exit() {
    ProgramValues& program = Program();
    if (!platform::IsNone(program.ControllerWindow)) {
        platform::PostToWindow(program.ControllerWindow, platform::msg::Close, 0, 0);
    }
    // The mascot's own destruction follows the controller's and must not close it again.
    program.ControllerWindow = platform::Window{};
}

// Each dialog exists at most once: asking again brings it to the front.
void OpenDialog(platform::Window& dialog, std::uint32_t templateId, platform::DialogProc procedure) {
    if (!platform::IsNone(dialog)) {
        platform::BringToForeground(dialog);
        return;
    }
    dialog = platform::CreateDialogFrom(Program().Instance, templateId, platform::Window{},
                                        procedure, 0);
}

void MaximizeOrRestore(platform::Window target) {
    const bool maximized = (platform::ReadWindowStyle(target) & platform::style::Maximize) != 0;
    platform::ShowWindowAs(target, maximized ? platform::show::Restore : platform::show::ShowMaximized);
}

void ToggleHidden(platform::Window mascot) {
    RuntimeModes& modes = Program().Modes;
    modes.HiddenMode = !modes.HiddenMode;
    platform::ShowWindowAs(mascot, modes.HiddenMode ? platform::show::Hide : platform::show::Show);
    platform::UpdateWindowNow(mascot);
}

// The tray icon's menu stays the way back: the mascot itself no longer takes clicks.
void ToggleClickThrough(platform::Window mascot) {
    Settings& settings = Program().LiveSettings;
    settings.ClickThrough = settings.ClickThrough != 0 ? 0 : 1;
    FollowClickThrough(mascot);
}

void CarryOut(platform::Window mascot, std::uint32_t id) {
    ProgramValues& program = Program();
    RuntimeModes& modes = program.Modes;
    switch (id) {
    case IDM_EXIT:
        Exit();
        break;
    case IDM_ABOUT:
        OpenDialog(program.AboutDialog, AboutDialogId(), &AboutDialogProcedure);
        break;
    case IDM_HOME:
        modes.FreeMode = false;
        modes.HomeMode = !modes.HomeMode;
        break;
    case IDM_FREE:
        modes.HomeMode = false;
        modes.FreeMode = !modes.FreeMode;
        break;
    case IDM_SETTINGS:
        OpenDialog(program.SettingsDialog, SettingsDialogId(), &SettingsDialogProcedure);
        break;
    case IDM_CLOSETARGET:
        platform::PostToWindow(program.TargetWindow, platform::msg::Close, 0, 0);
        break;
    case IDM_MINIMIZETARGET:
        platform::ShowWindowAs(program.TargetWindow, platform::show::Minimize);
        break;
    case IDM_MAXIMIZETARGET:
        MaximizeOrRestore(program.TargetWindow);
        break;
    case IDM_SWAPSIDES:
        modes.SideReversedMode = !modes.SideReversedMode;
        break;
    case IDM_HIDE:
        ToggleHidden(mascot);
        break;
    case IDM_CLICKTHROUGH:
        ToggleClickThrough(mascot);
        break;
    default:
        break;
    }
}

}  // namespace

bool IsMascotCommand(std::uint32_t id) {
    switch (id) {
    case IDM_EXIT:
    case IDM_ABOUT:
    case IDM_HOME:
    case IDM_FREE:
    case IDM_SETTINGS:
    case IDM_CLOSETARGET:
    case IDM_MINIMIZETARGET:
    case IDM_MAXIMIZETARGET:
    case IDM_SWAPSIDES:
    case IDM_HIDE:
    case IDM_CLICKTHROUGH:
        return true;
    default:
        return false;
    }
}

bool IsCommandIgnored(std::uint32_t id, const CommandState& state) {
    switch (id) {
    case IDM_HOME:
        return state.FreePlacement || state.HiddenMode;
    case IDM_FREE:
        return !state.FreeAllowed || state.HomeMode || state.HiddenMode;
    case IDM_CLOSETARGET:
        return TargetCommandIgnored(state);
    case IDM_MINIMIZETARGET:
        return TargetCommandIgnored(state) || !state.TargetCanMinimize;
    case IDM_MAXIMIZETARGET:
        return TargetCommandIgnored(state) || !state.TargetCanMaximize;
    case IDM_SWAPSIDES:
        return state.HomeMode || state.FreePlacement || !state.HasTarget || !state.AllowHorzChg ||
               state.HiddenMode;
    default:
        return false;
    }
}

CommandState CurrentCommandState() {
    const ProgramValues& program = Program();
    const CharacterRecord* current = program.Catalogue.Current;
    CommandState state;
    state.FreeAllowed = current == nullptr || current->FreeAllowed != 0;
    state.FreePlacement = FreePlacementInForce(program.Modes.FreeMode, state.FreeAllowed);
    state.HomeMode = program.Modes.HomeMode;
    state.HiddenMode = program.Modes.HiddenMode;
    state.HasTarget = !platform::IsNone(program.TargetWindow);
    state.TargetCanMinimize = program.TargetCanMinimize;
    state.TargetCanMaximize = program.TargetCanMaximize;
    state.AllowHorzChg = program.LiveSettings.AllowHorzChg != 0;
    return state;
}

void HandleMascotCommand(platform::Window mascot, std::uintptr_t wParam) {
    if (platform::HighWord(wParam) == kAcceleratorCode) return;
    const std::uint32_t id = platform::LowWord(wParam);
    if (!IsMascotCommand(id)) {
        SelectCharacterCommand(mascot, id, &reposition);
        return;
    }
    if (IsCommandIgnored(id, CurrentCommandState())) return;
    CarryOut(mascot, id);
}
