#pragma once
// How many mascots a flock holds at most: what seats them, what stores them and the
// flock of their records agree.
#include <cstdint>

inline constexpr int32_t kMaxMascots = 8;
