#include "platform/language.h"

#include <windows.h>

namespace platform {

std::uint16_t UserInterfaceLanguage() { return static_cast<std::uint16_t>(GetUserDefaultUILanguage()); }

}  // namespace platform
