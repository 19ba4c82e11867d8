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

uint32_t ScaleByPercent(uint32_t scale, uint32_t percent) {
    if (scale == 0) scale = kBaseDpi;
    const uint64_t product = uint64_t{scale} * percent / 100;
    if (product == 0) return 1;
    return product > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(product);
}

Rect ScaleRect(const Rect& rect, uint32_t dpi) {
    return Rect{ScaleCoordinate(rect.left, dpi), ScaleCoordinate(rect.top, dpi),
                ScaleCoordinate(rect.right, dpi), ScaleCoordinate(rect.bottom, dpi)};
}
