#pragma once
// The 16-bit words that message parameters pack: a command's id and notification code,
// a point in lParam, a low/high pair. The one place that knows the layout.
#include <cstdint>

#include "platform/geometry.h"

namespace platform {

constexpr std::uint32_t LowWord(std::uintptr_t value) {
    return static_cast<std::uint32_t>(value & 0xFFFFu);
}

constexpr std::uint32_t HighWord(std::uintptr_t value) {
    return static_cast<std::uint32_t>((value >> 16) & 0xFFFFu);
}

// Low word first, as the system packs a command's id and code or a range.
constexpr std::uint32_t MakeWords(std::uint32_t low, std::uint32_t high) {
    return (low & 0xFFFFu) | ((high & 0xFFFFu) << 16);
}

// A screen point in lParam: each coordinate cut to a signed 16-bit word, as the system
// packs it; far coordinates of a large desktop wrap.
constexpr std::intptr_t PointParam(Point point) {
    return static_cast<std::intptr_t>(
        MakeWords(static_cast<std::uint32_t>(point.x), static_cast<std::uint32_t>(point.y)));
}

constexpr Point PointFromParam(std::intptr_t lParam) {
    const auto bits = static_cast<std::uintptr_t>(lParam);
    return Point{static_cast<std::int16_t>(LowWord(bits)), static_cast<std::int16_t>(HighWord(bits))};
}

}  // namespace platform
