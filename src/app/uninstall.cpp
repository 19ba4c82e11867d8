#include "app/uninstall.h"

#include "common/report.h"
#include "platform/process.h"
#include "settings/registry_removal.h"

namespace {

// The mascot window's class name, so the box reads as coming from the mascot.
const char kUninstallCaption[] = "PerchlingWindow";
// レジストリは使用されていません
const char kNotPresentText[] =
    "\x83\x8C\x83W\x83X\x83g\x83\x8A\x82\xCD\x8Eg\x97p\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82"
    "\xB9\x82\xF1";
// レジストリの削除が完了しました
const char kRemovedText[] =
    "\x83\x8C\x83W\x83X\x83g\x83\x8A\x82\xCC\x8D\xED\x8F\x9C\x82\xAA\x8A\xAE\x97\xB9\x82\xB5\x82"
    "\xDC\x82\xB5\x82\xBD";
// レジストリの削除に失敗しました
const char kFailedText[] =
    "\x83\x8C\x83W\x83X\x83g\x83\x8A\x82\xCC\x8D\xED\x8F\x9C\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC"
    "\x82\xB5\x82\xBD";

}  // namespace

void RunUninstallFlow(bool wholeVendorKey) {
    switch (RemoveStoredSettings(wholeVendorKey)) {
    case RemovalOutcome::NotPresent:
        report(0, kNotPresentText, kUninstallCaption);
        break;
    case RemovalOutcome::Removed:
        report(0, kRemovedText, kUninstallCaption);
        break;
    case RemovalOutcome::Failed:
        report(platform::LastErrorCode(), kFailedText, nullptr);
        break;
    }
}
