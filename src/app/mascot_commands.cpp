#include "app/mascot_commands.h"

#include "app/about_box.h"
#include "app/app_values.h"
#include "app/character_reload.h"
#include "app/pack_install.h"
#include "app/character_switch.h"
#include "app/command_table.h"
#include "app/mascot_voice.h"
#include "app/flock.h"
#include "app/gallery_dialog.h"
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

void Exit(Mascot&) {
    ProgramValues& program = Program();
    if (!platform::IsNone(program.ControllerWindow)) {
        platform::PostToWindow(program.ControllerWindow, platform::msg::Close, 0, 0);
    }
    // The mascot's own destruction follows the controller's and must not close it again.
    program.ControllerWindow = platform::Window{};
}

void OpenAbout(Mascot&) {
    OpenDialog(Program().AboutDialog, AboutDialogId(), &AboutDialogProcedure);
}

void ToggleHome(Mascot& mascot) {
    RuntimeModes& modes = mascot.Modes;
    modes.FreeMode = false;
    modes.HomeMode = !modes.HomeMode;
}

void ToggleFree(Mascot& mascot) {
    RuntimeModes& modes = mascot.Modes;
    modes.HomeMode = false;
    modes.FreeMode = !modes.FreeMode;
}

void OpenSettings(Mascot&) {
    OpenDialog(Program().SettingsDialog, SettingsDialogId(), &SettingsDialogProcedure);
}

void CloseTarget(Mascot& mascot) {
    platform::PostToWindow(mascot.TargetWindow, platform::msg::Close, 0, 0);
}

void MinimizeTarget(Mascot& mascot) {
    platform::ShowWindowAs(mascot.TargetWindow, platform::show::Minimize);
}

void MaximizeOrRestoreTarget(Mascot& mascot) {
    const platform::Window target = mascot.TargetWindow;
    const bool maximized = (platform::ReadWindowStyle(target) & platform::style::Maximize) != 0;
    platform::ShowWindowAs(target, maximized ? platform::show::Restore : platform::show::ShowMaximized);
}

void SwapSides(Mascot& mascot) {
    RuntimeModes& modes = mascot.Modes;
    modes.SideReversedMode = !modes.SideReversedMode;
}

void ToggleHidden(Mascot& mascot) {
    RuntimeModes& modes = mascot.Modes;
    modes.HiddenMode = !modes.HiddenMode;
    platform::ShowWindowAs(mascot.Window, modes.HiddenMode ? platform::show::Hide : platform::show::Show);
    platform::UpdateWindowNow(mascot.Window);
}

void AddMascot(Mascot& mascot) { AddMascotBeside(mascot); }

void RemoveMascot(Mascot& mascot) { RemoveFurtherMascot(mascot); }

void ReloadCharacters(Mascot& mascot) { ::ReloadCharacters(mascot.Window, &reposition); }

// The tray icon's menu stays the way back: the mascot itself no longer takes clicks.
void ToggleClickThrough(Mascot& mascot) {
    SetClickThrough(mascot, !ClicksThrough(mascot));
    FollowClickThrough(mascot.Window);
}

// The menu's choices, in the order of kReminderMinutes.
void RemindIn5(Mascot&) { AskOneOffReminder(0); }
void RemindIn10(Mascot&) { AskOneOffReminder(1); }
void RemindIn25(Mascot&) { AskOneOffReminder(2); }
void RemindIn60(Mascot&) { AskOneOffReminder(3); }
void CancelReminder(Mascot&) { CancelAskedReminder(); }
void ToggleQuiet(Mascot&) { ::ToggleQuiet(); }
void OpenCharacterFolder(Mascot&) { ::OpenCharacterFolder(); }
void OpenGallery(Mascot& mascot) { ::OpenGallery(mascot.Window); }

}  // namespace command_actions

bool IsMascotCommand(std::uint32_t id) { return FindCommand(id) != nullptr; }

bool IsCommandIgnored(std::uint32_t id, const CommandState& state) {
    const CommandRow* row = FindCommand(id);
    return row != nullptr && row->Ignored != nullptr && row->Ignored(state);
}

CommandState CurrentCommandState(const Mascot& mascot) {
    const ProgramValues& program = Program();
    const CharacterRecord* current = mascot.Character;
    const RuntimeModes& modes = mascot.Modes;
    CommandState state;
    state.FreeAllowed = current == nullptr || current->FreeAllowed != 0;
    state.FreeMode = modes.FreeMode;
    state.FreePlacement = FreePlacementInForce(modes.FreeMode, state.FreeAllowed);
    state.HomeMode = modes.HomeMode;
    state.HiddenMode = modes.HiddenMode;
    state.SideReversedMode = modes.SideReversedMode;
    state.HasTarget = !platform::IsNone(mascot.TargetWindow);
    state.TargetCanMinimize = mascot.TargetCanMinimize;
    state.TargetCanMaximize = mascot.TargetCanMaximize;
    state.AllowHorzChg = program.LiveSettings.AllowHorzChg != 0;
    state.ClickThrough = ClicksThrough(mascot);
    state.Quiet = QuietChosen();
    state.ReminderSet = ReminderMinutesLeft() > 0;
    state.FirstMascot = &mascot == &program.Mascots.First();
    state.FlockFull = LiveMascotCount() >= kMaxMascots;
    return state;
}

void HandleMascotCommand(platform::Window window, std::uintptr_t wParam) {
    Mascot* mascot = Program().Mascots.Of(window);
    if (mascot == nullptr || platform::HighWord(wParam) == kAcceleratorCode) return;
    const std::uint32_t id = platform::LowWord(wParam);
    const CommandRow* row = FindCommand(id);
    if (row == nullptr) {
        SelectCharacterCommand(window, id, &reposition);
        return;
    }
    if (IsCommandIgnored(id, CurrentCommandState(*mascot))) return;
    row->Action(*mascot);
}
