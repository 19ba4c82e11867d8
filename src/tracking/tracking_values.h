#pragma once
// What following windows keeps between passes, one record per process reached through
// Tracking(): only this layer changes it; the application reads what it needs (the
// target and whether it can be minimised or maximised, whether the mascot stepped aside
// for fullscreen work). Global for the same reason as the shared program values: the
// timer and the window events reach the pass without a pointer of ours.
#include <cstdint>

#include "platform/handles.h"
#include "platform/types.h"
#include "platform/window_system.h"

struct TrackingValues {
    // The monitors with their work areas and DPIs, read at start and again whenever the
    // system says they changed; none before the first reading.
    platform::MonitorList Monitors;

    // The target of the last reposition pass.
    platform::Window TargetWindow{};
    bool TargetCanMinimize = false;
    bool TargetCanMaximize = false;

    // The mascot is hidden because fullscreen work is in front (the user's hidden mode
    // is not changed by it).
    bool HiddenForFullscreen = false;
    // The system's last answer on fullscreen work, and the ticks until it is asked again.
    bool SystemFullscreen = false;
    int32_t FullscreenQueryCountdown = 0;
    // A pass is under way: one started by a window event inside it (in a message box's
    // own loop) must not run a second one.
    bool PassRunning = false;
    // The watch on other programs' windows that runs a pass as soon as one changes.
    platform::EventHookHandle WindowEventWatch;
};

TrackingValues& Tracking();
// The record back to its initial state, the window watch released.
void ResetTrackingValues();
