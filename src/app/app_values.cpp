#include "app/app_values.h"

#include "common/program_values.h"
#include "tracking/tracking_values.h"

void ResetProgramValues() {
    // In the order the one record of before released them: the window watch before the
    // catalogue.
    ResetTrackingValues();
    ResetSharedValues();
}
