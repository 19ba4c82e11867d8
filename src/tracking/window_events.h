#pragma once
// Following without waiting for the next tick: where the system reports that the
// foreground changed or the target moved, was resized, minimised, restored or destroyed,
// one pass runs at once. The timer's heartbeat goes on regardless; where the system
// reports nothing (or not across programs), the timer alone follows.
#include "platform/types.h"
#include "platform/window_system.h"

// Whether the event can change where the mascot belongs.
bool EventCallsForPass(platform::WindowEvent event, platform::Window window, platform::Window target);

// Starts watching (kept in tracking's values until the program ends).
void StartFollowingWindowEvents();
void StopFollowingWindowEvents();
