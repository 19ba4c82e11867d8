#include "tracking/window_events.h"

#include "common/program_values.h"
#include "platform/platform.h"
#include "tracking/target_selection.h"
#include "tracking/tracking_values.h"

namespace {

// Each mascot the event concerns has its pass; a pass that the event's own pass led to
// (inside a message box's loop) is refused by RunPass.
void OnWindowEvent(platform::WindowEvent event, platform::Window window) {
    for (const Mascot& mascot : Program().Mascots) {
        if (platform::IsNone(mascot.Window)) continue;
        if (EventCallsForPass(event, window, mascot.TargetWindow)) {
            // One pass for the whole flock, whichever mascot's window it was.
            RunFlockPass();
            return;
        }
    }
}

}  // namespace

bool EventCallsForPass(platform::WindowEvent event, platform::Window window, platform::Window target) {
    if (event == platform::WindowEvent::ForegroundChanged) return true;
    return !platform::IsNone(target) && window == target;
}

void StartFollowingWindowEvents() {
    Tracking().WindowEventWatch.reset(platform::WatchWindowEvents(&OnWindowEvent));
}

void StopFollowingWindowEvents() { Tracking().WindowEventWatch.reset(); }
