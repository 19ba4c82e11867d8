#include "tracking/tracking_values.h"

#include <memory>

namespace {

std::unique_ptr<TrackingValues>& Storage() {
    static std::unique_ptr<TrackingValues> values = std::make_unique<TrackingValues>();
    return values;
}

}  // namespace

TrackingValues& Tracking() {
    return *Storage();
}

void ResetTrackingValues() {
    // As for the shared values: the fresh record is in place before the old one goes.
    Storage().reset(new TrackingValues);
}
