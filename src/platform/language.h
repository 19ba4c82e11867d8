#pragma once
// The user's interface language, as the system reports it.
#include <cstdint>

namespace platform {

// The language id of the user's interface language (0x0411 Japanese, 0x0409 English).
std::uint16_t UserInterfaceLanguage();

}  // namespace platform
