#pragma once
// The placement's picture boxes and pixel offsets at the DPI the character is shown
// at: a pure computation. Screen rectangles (target, work area) are screen pixels
// already and stay as they are; percentages stay percentages.
#include <cstdint>

#include "tracking/placement.h"

PlacementInput ScalePlacementInput(const PlacementInput& input, uint32_t dpi);
