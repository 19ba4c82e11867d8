#pragma once
// The About box (template 104): modeless, centred on the desktop, closed by OK.
#include <cstdint>

#include "platform/geometry.h"
#include "platform/types.h"

// The top-left corner that centres a dialog of rectangle dialog on a desktop of
// rectangle desktop, counted from the desktop's origin.
Point CentredDialogOrigin(const Rect& dialog, const Rect& desktop);

std::intptr_t AboutDialogProcedure(platform::Window dialog, std::uint32_t message,
                                   std::uintptr_t wParam, std::intptr_t lParam);
