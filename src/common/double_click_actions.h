#pragma once
// How many double-click actions there are (DblClkAction 0 to this less one). The
// options table clamps the stored value to them, below the application, whose command
// table gives each action its command and checks at compile time that it gives this many.
#include <cstdint>

inline constexpr int32_t kDoubleClickActionCount = 11;
