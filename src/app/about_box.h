#pragma once
// The About box (template 104): modeless, centred on the mascot's monitor, closed by
// OK or Esc.
#include <cstdint>

#include "platform/geometry.h"
#include "platform/types.h"

// Centres a dialog on the monitor the mascot is on (the desktop when that cannot be
// read), so it opens where the user is looking.
void CentreOnMascotMonitor(platform::Window dialog);

std::intptr_t AboutDialogProcedure(platform::Window dialog, std::uint32_t message,
                                   std::uintptr_t wParam, std::intptr_t lParam);
