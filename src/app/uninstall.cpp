#include "app/uninstall.h"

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
    switch (RemoveStoredSettings(wholeVendorKey)) {
    case RemovalOutcome::NotPresent:
        report(0, Say(texts::choice::kRegistryNotPresent), kUninstallCaption);
        break;
    case RemovalOutcome::Removed:
        report(0, Say(texts::choice::kRegistryRemoved), kUninstallCaption);
        break;
    case RemovalOutcome::Failed:
        report(platform::LastErrorCode(), Say(texts::choice::kRegistryRemovalFailed), nullptr);
        break;
    }
}
