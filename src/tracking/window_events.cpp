#include "tracking/window_events.h"

#include "common/program_values.h"
#include "platform/platform.h"
#include "tracking/target_selection.h"
#include "tracking/tracking_values.h"

namespace {

void OnWindowEvent(platform::WindowEvent event, platform::Window window) {
    const ProgramValues& program = Program();
    if (platform::IsNone(program.MascotWindow) ||
        !EventCallsForPass(event, window, Tracking().TargetWindow)) {
        return;
    }
    RunPass(program.MascotWindow);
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
