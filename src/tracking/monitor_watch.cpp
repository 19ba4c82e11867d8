#include "tracking/monitor_watch.h"

#include <algorithm>
#include <limits>

#include "common/program_values.h"
#include "platform/platform.h"
#include "tracking/free_placement.h"
#include "tracking/monitor_layout.h"
#include "tracking/target_selection.h"
#include "tracking/tracking_values.h"

namespace {

namespace swp = platform::swp;

// Moves without touching the size, the z-order or the activation.
constexpr uint32_t kShiftFlags = swp::NoSize | swp::NoZOrder | swp::NoActivate | swp::NoOwnerZOrder;

// What the user sees of the mascot on the screen: the character's box, or the window
// itself without a character.
bool ShownBox(const Mascot& mascot, Rect& window, Rect& box) {
    if (!platform::ReadWindowRect(mascot.Window, window)) return false;
    box = window;
    if (const CharacterRecord* current = mascot.Character; current != nullptr) {
        const Rect& b = current->BoundingBox;
        box = Rect{window.left + b.left, window.top + b.top, window.left + b.right, window.top + b.bottom};
    }
    return true;
}

}  // namespace

void KeepMonitors() {
    platform::MonitorList read;
    if (!platform::ReadMonitors(read)) {
        Rect area;
        if (!platform::ReadWorkArea(area)) return;
        const platform::Window desktop = platform::DesktopWindow();
        Rect whole = area;
        platform::ReadWindowRect(desktop, whole);
        read = platform::MonitorList{};
        read.monitors[0] = platform::MonitorFacts{whole, area, platform::ReadWindowDpi(desktop), true};
        read.count = 1;
    }
    Tracking().Monitors = read;
}

const platform::MonitorList& KeptMonitors() {
    if (Tracking().Monitors.count == 0) KeepMonitors();
    return Tracking().Monitors;
}

bool IsMonitorNotice(std::uint32_t message, std::uintptr_t wParam) {
    namespace msg = platform::msg;
    if (message == msg::DisplayChange) return true;
    return message == msg::SettingChange && wParam == platform::kWorkAreaSetting;
}

void KeepFreePlaceOnMonitors(platform::Window mascot) {
    const Mascot* record = Program().Mascots.Of(mascot);
    if (record == nullptr || !FreePlacementInForce(*record)) return;
    Rect window;
    Rect box;
    if (!ShownBox(*record, window, box)) return;
    const Point at = BroughtOntoWorkArea(KeptMonitors(), box);
    if (at.x == box.left && at.y == box.top) return;
    platform::PlaceWindow(mascot, platform::kInsertTopmost, window.left + (at.x - box.left),
                          window.top + (at.y - box.top), 0, 0, kShiftFlags);
}

void FollowMonitorChange(platform::Window mascot) {
    KeepMonitors();
    Mascot* record = Program().Mascots.Of(mascot);
    if (record == nullptr) return;
    KeepFreePlaceOnMonitors(mascot);
    // Before the first character there is nothing to place (and a pass would report
    // that none is chosen); the first selection places it.
    if (record->Character != nullptr) RunPass(*record);
}

Point RestorablePosition(Point stored) {
    // The point as a pixel of its own: it must lie on a work area, not on its far edge.
    const int32_t x = std::min(stored.x, std::numeric_limits<int32_t>::max() - 1);
    const int32_t y = std::min(stored.y, std::numeric_limits<int32_t>::max() - 1);
    return BroughtOntoWorkArea(KeptMonitors(), Rect{x, y, x + 1, y + 1});
}
