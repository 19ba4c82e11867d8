#include "tracking/placement_scale.h"

#include "common/dpi_scale.h"

PlacementInput ScalePlacementInput(const PlacementInput& input, uint32_t dpi) {
    PlacementInput scaled = input;
    scaled.BaseRect = ScaleRect(input.BaseRect, dpi);
    scaled.ViewRect = ScaleRect(input.ViewRect, dpi);
    if (input.CornerPosition != kPercentCorner) {
        scaled.XOffset = ScaleCoordinate(input.XOffset, dpi);
        scaled.YOffset = ScaleCoordinate(input.YOffset, dpi);
    }
    return scaled;
}
