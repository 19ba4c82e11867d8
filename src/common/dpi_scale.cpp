#include "common/dpi_scale.h"

#include <limits>

namespace {

int32_t Saturate(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Division rounding toward positive infinity, for negative edges as well.
int64_t CeilDivide(int64_t numerator, int64_t denominator) {
    const int64_t quotient = numerator / denominator;
    return numerator % denominator > 0 ? quotient + 1 : quotient;
}

}  // namespace

int32_t ScaleCoordinate(int32_t value, uint32_t dpi) {
    if (dpi == 0 || dpi == kBaseDpi) return value;
    return Saturate(CeilDivide(int64_t{value} * dpi, kBaseDpi));
}

Rect ScaleRect(const Rect& rect, uint32_t dpi) {
    return Rect{ScaleCoordinate(rect.left, dpi), ScaleCoordinate(rect.top, dpi),
                ScaleCoordinate(rect.right, dpi), ScaleCoordinate(rect.bottom, dpi)};
}
