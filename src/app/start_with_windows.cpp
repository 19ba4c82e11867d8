/*
 * Ties the Run value to the path of the running program, which is asked for afresh on each call
 * that needs it.
 */
#include "app/start_with_windows.h"

#include <cstdint>

#include "app/app_values.h"
#include "common/program_values.h"
#include "platform/process.h"
#include "settings/run_value.h"

namespace {

struct ProgramPath {
    char text[kRunCommandSize] = {};
    bool known = false;
};

// A length of 0 leaves known false, and the callers check that before they use the text.
ProgramPath OwnPath() {
    ProgramPath path;
    path.known = platform::ModuleFilePath(App().Instance, path.text, sizeof path.text) > 0;
    return path;
}

}  // namespace

bool StartsWithWindows() {
    const ProgramPath path = OwnPath();
    return path.known && ReadRunValue(path.text) == RunValueState::OwnPath;
}

bool SetStartWithWindows(bool on) {
    // Switching off needs no path and removes the value whichever program it starts, unlike
    // RemoveOwnStartWithWindows.
    if (!on) return RemoveRunValue();
    const ProgramPath path = OwnPath();
    return path.known && WriteRunValue(path.text);
}

bool RemoveOwnStartWithWindows(bool& removed) {
    removed = false;
    const ProgramPath path = OwnPath();
    if (!path.known || ReadRunValue(path.text) != RunValueState::OwnPath) return true;
    removed = RemoveRunValue();
    return removed;
}
