#pragma once
// Test controls and records of the in-memory window system.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/window_system.h"

namespace fake {

// --- Message boxes: every box shown, in order; each returns kIdOk at once. ---------
struct MessageBoxRecord {
    platform::Window owner{};
    std::string text;
    std::optional<std::string> caption;  // nullopt for a null caption
    std::uint32_t style = 0;
};
const std::vector<MessageBoxRecord>& MessageBoxes();
void ClearMessageBoxes();

}  // namespace fake
