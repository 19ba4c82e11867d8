#pragma once
// How many mascots a flock holds at most: what seats them and what stores them agree.
#include <cstdint>

inline constexpr int32_t kMaxMascots = 8;
