#include "app/uninstall.h"

#include <cstdint>

#include "app/start_with_windows.h"
#include "common/interface_language.h"
#include "common/report.h"
#include "common/texts.h"
#include "platform/process.h"
#include "settings/registry_removal.h"

namespace {

// The mascot window's class name, so the box reads as coming from the mascot.
const char kUninstallCaption[] = "PerchlingWindow";

}  // namespace

void RunUninstallFlow(bool wholeVendorKey) {
    // A Run value that starts another copy of the program is that copy's to keep.
    bool runValueRemoved = false;
    const bool runValueDone = RemoveOwnStartWithWindows(runValueRemoved);
    const uint32_t runValueError = runValueDone ? 0 : platform::LastErrorCode();
    RemovalOutcome outcome = RemoveStoredSettings(wholeVendorKey);
    if (!runValueDone && outcome != RemovalOutcome::Failed) {
        outcome = RemovalOutcome::Failed;
        platform::SetLastErrorCode(runValueError);
    } else if (runValueRemoved && outcome == RemovalOutcome::NotPresent) {
        outcome = RemovalOutcome::Removed;
    }
    switch (outcome) {
    case RemovalOutcome::NotPresent:
        inform(Say(texts::choice::kRegistryNotPresent), kUninstallCaption);
        break;
    case RemovalOutcome::Removed:
        inform(Say(texts::choice::kRegistryRemoved), kUninstallCaption);
        break;
    case RemovalOutcome::Failed:
        report(platform::LastErrorCode(), Say(texts::choice::kRegistryRemovalFailed), nullptr);
        break;
    }
}
