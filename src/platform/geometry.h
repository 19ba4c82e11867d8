#pragma once
// Plain screen geometry shared by the pure computations and the window-system layer.
#include <cstdint>

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Right and bottom are exclusive.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The top-left corner that centres a box of the given size within an area (division
// truncating toward zero).
inline Point CentredOrigin(const Rect& box, const Rect& area) {
    const int64_t x = (int64_t{area.right} - area.left - (int64_t{box.right} - box.left)) / 2;
    const int64_t y = (int64_t{area.bottom} - area.top - (int64_t{box.bottom} - box.top)) / 2;
    return Point{static_cast<int32_t>(area.left + x), static_cast<int32_t>(area.top + y)};
}
