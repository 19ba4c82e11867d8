#include "app/app_values.h"

#include <memory>

#include "app/balloon_state.h"
#include "app/gallery_dialog.h"
#include "common/program_values.h"
#include "tracking/tracking_values.h"

namespace {

std::unique_ptr<AppValues>& Storage() {
    static std::unique_ptr<AppValues> values = std::make_unique<AppValues>();
    return values;
}

}  // namespace

AppValues& App() {
    return *Storage();
}

void ResetAppValues() {
    // As for the shared values: the fresh record is in place before the old one goes.
    Storage().reset(new AppValues);
}

void ResetProgramValues() {
    // In the order the one record of before released them: the window watch, the menus
    // and the tray icon's picture before the catalogue.
    ResetTrackingValues();
    ResetVoiceValues();
    // The gallery's gathering and pictures go while the graphics they came from are there.
    ForgetGallery();
    ResetAppValues();
    ResetSharedValues();
}
