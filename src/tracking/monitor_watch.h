#pragma once
// The monitors, their work areas and DPIs change rarely, and the system says when: they
// are kept between its notices instead of being asked on every pass, and a change is
// followed at once.
#include <cstdint>

#include "platform/types.h"
#include "platform/window_system.h"

// Reads the monitors afresh into tracking's values. When the system names none, the
// primary's work area stands alone; when that cannot be read either, the list kept so
// far stays.
void KeepMonitors();

// The kept monitors, read first when they never were.
const platform::MonitorList& KeptMonitors();

// Whether a message to one of the program's top-level windows says that the monitors
// or a work area changed (a change of DPI and a new task bar are told otherwise).
bool IsMonitorNotice(std::uint32_t message, std::uintptr_t wParam);

// After such a notice to a mascot's window, or a task bar made anew (which may cover
// another part of the screen): the monitors read again, that mascot brought back onto a
// present monitor when it is freely placed, and its pass run at once.
void FollowMonitorChange(platform::Window mascot);

// A freely placed mascot (whose place no pass decides) is brought onto the work area
// of the monitor nearest it unless it lies on the work areas already.
void KeepFreePlaceOnMonitors(platform::Window mascot);

// A position to restore (the stored centre of the character), brought onto the work
// area of the monitor nearest it.
Point RestorablePosition(Point stored);
