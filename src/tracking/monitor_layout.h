#pragma once
// Choices over the monitors the program keeps between the system's notices: a pure
// computation, so the pass asks the system nothing about monitors.
#include "platform/geometry.h"
#include "platform/window_system.h"

// The monitor the system takes as nearest a rectangle: the one it overlaps most, else
// the one closest to it; on a tie the earlier in the list (the primary comes first).
// None only for an empty list.
const platform::MonitorFacts* NearestMonitor(const platform::MonitorList& monitors, const Rect& rect);

// The primary monitor: the one marked so, else the first; none for an empty list.
const platform::MonitorFacts* PrimaryMonitor(const platform::MonitorList& monitors);

// Whether every pixel of box lies on some monitor's work area (an empty box lies
// nowhere).
bool LiesOnWorkAreas(const platform::MonitorList& monitors, const Rect& box);

// Where box's top-left corner goes so that the user can see it and reach it: where it
// is when it lies on the work areas already; otherwise moved as little as it takes into
// the work area of the monitor nearest it, the left and top edges kept inside first
// when it is larger than that area. Unchanged for an empty list.
Point BroughtOntoWorkArea(const platform::MonitorList& monitors, const Rect& box);
