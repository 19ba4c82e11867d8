#include "app/hide_hotkey.h"

#include <cstdio>

#include "app/app_values.h"
#include "common/hotkey.h"
#include "common/interface_language.h"
#include "common/program_values.h"
#include "common/report.h"
#include "common/resource_ids.h"
#include "common/texts.h"
#include "platform/process.h"
#include "platform/window_system.h"

namespace {

// The message names the combination between its two parts.
void TellNotHeld(std::int32_t combination, std::uint32_t error) {
    const bool taken = error == platform::err::HotKeyAlreadyRegistered;
    char text[kReportBufferSize] = {};
    std::snprintf(text, sizeof text, "%s%s%s", Say(taken ? texts::choice::kHotkeyTaken : texts::choice::kHotkeyFailed),
                  NameHotkey(combination).text, Say(texts::choice::kHotkeyChooseAnother));
    // That another program holds it says it all; the system's text for a failure does not.
    report(taken ? 0 : error, text, nullptr);
}

}  // namespace

void ReleaseHotkey() {
    AppValues& app = App();
    if (app.HeldHotkey == 0) return;
    platform::UnregisterHotKeyOf(Program().ControllerWindow, kHideHotkeyId);
    app.HeldHotkey = 0;
}

void FollowHotkey() {
    AppValues& app = App();
    const std::int32_t wanted = Program().LiveSettings.Hotkey;
    // Before start-up has made the controller window there is nothing to hold it.
    if (app.HeldHotkey == wanted || app.SecondaryInstance || platform::IsNone(Program().ControllerWindow)) return;
    ReleaseHotkey();
    if (wanted == 0) return;
    if (platform::RegisterHotKeyOf(Program().ControllerWindow, kHideHotkeyId, HotkeyModifiers(wanted),
                                   HotkeyKey(wanted))) {
        app.HeldHotkey = wanted;
        return;
    }
    const std::uint32_t error = platform::LastErrorCode();
    if (app.HotkeyToldNotHeld == wanted) return;
    app.HotkeyToldNotHeld = wanted;
    TellNotHeld(wanted, error);
}

void OnHotkeyPressed(std::uintptr_t id) {
    if (id != static_cast<std::uintptr_t>(kHideHotkeyId)) return;
    // The shortcut key hides and shows the whole flock, as the first mascot goes: shown,
    // every mascot in sight hides; hidden, the first one and those the key hid come
    // back, so a mascot the user hid on its own stays hidden.
    const Mascot& first = FirstMascot();
    const bool show = first.Modes.HiddenMode;
    for (Mascot& mascot : Program().Mascots) {
        if (platform::IsNone(mascot.Window)) continue;
        const bool change = show ? (&mascot == &first || mascot.HiddenByShortcut) : !mascot.Modes.HiddenMode;
        mascot.HiddenByShortcut = !show && change;
        if (change) platform::PostToWindow(mascot.Window, platform::msg::Command, IDM_HIDE, 0);
    }
}
