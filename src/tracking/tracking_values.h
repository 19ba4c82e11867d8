#pragma once
// What following windows keeps between passes for the whole program, one record per
// process reached through Tracking(): only this layer changes it. What the passes keep
// for one mascot (its target, its step aside for fullscreen work, its hop) is tracking's
// part of that mascot's record (common/mascot.h), which the application reads. Global
// for the same reason as the shared program values: the timer and the window events
// reach the pass without a pointer of ours.
#include <cstdint>

#include "platform/geometry.h"
#include "platform/handles.h"
#include "platform/types.h"
#include "platform/window_system.h"
#include "tracking/flock_seats.h"

struct Mascot;

// The application's turn of a mascot's figure to face the other way (its picture, shape
// and window); true when it turned.
using FigureTurn = bool (*)(Mascot& mascot);

struct TrackingValues {
    // The monitors with their work areas and DPIs, read at start and again whenever the
    // system says they changed; none before the first reading.
    platform::MonitorList Monitors;

    // The system's last answer on fullscreen work, and the ticks until it is asked again.
    bool SystemFullscreen = false;
    int32_t FullscreenQueryCountdown = 0;
    // A pass is under way: one started by a window event inside it (in a message box's
    // own loop) must not run a second one.
    bool PassRunning = false;
    // The windows the first mascot perched on, most recent first, where the flock's
    // further mascots sit; and when the pass last asked whether they still qualify.
    RecentWindows Recent;
    bool RecentJudged = false;
    uint32_t RecentJudgedAt = 0;
    // The watch on other programs' windows that runs a pass as soon as one changes.
    platform::EventHookHandle WindowEventWatch;
    // Set by the application as its mascot windows are made; none leaves every figure as
    // it is shown.
    FigureTurn TurnFigure = nullptr;
};

TrackingValues& Tracking();
// The record back to its initial state, the window watch released.
void ResetTrackingValues();
