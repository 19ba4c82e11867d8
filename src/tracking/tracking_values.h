#pragma once
// What following windows keeps between passes, one record per process reached through
// Tracking(): only this layer changes it; the application reads what it needs (the
// target and whether it can be minimised or maximised, whether the mascot stepped aside
// for fullscreen work, whether it hops or its target moves). Global for the same reason
// as the shared program values: the timer and the window events reach the pass without
// a pointer of ours.
#include <cstdint>

#include "platform/geometry.h"
#include "platform/handles.h"
#include "platform/types.h"
#include "platform/window_system.h"

// How the pass moves a character with a hop or a move strip; all at rest for one
// without them, whose passes never touch it.
struct MotionState {
    // A hop under way: from where to where the window's corner goes, when it started
    // and how long it takes.
    bool Hopping = false;
    Point HopFrom{};
    Point HopTo{};
    uint32_t HopStart = 0;
    uint32_t HopDuration = 0;
    // What the last pass saw: its target, the target's frame and where placement put the
    // window (none while placement left it alone).
    bool Seen = false;
    platform::Window SeenTarget{};
    Rect SeenFrame{};
    bool SeenPlaced = false;
    Point SeenSpot{};
    // The target moves or is resized: the tick the pass last saw it change.
    bool TargetMoving = false;
    uint32_t TargetMovedAt = 0;
};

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
    // Read by the application to choose the strip a character with actions shows.
    MotionState Motion;
};

TrackingValues& Tracking();
// The record back to its initial state, the window watch released.
void ResetTrackingValues();
