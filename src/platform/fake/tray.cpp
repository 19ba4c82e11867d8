// The notification area of the in-memory window system.
#include <algorithm>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "platform/fake/fake_refusals.h"
#include "platform/fake/fake_windows.h"
#include "platform/window_system.h"

namespace {

using platform::TrayIconRecord;
namespace tray = platform::tray;

struct TrayState {
    std::map<std::pair<std::uintptr_t, std::uint32_t>, TrayIconRecord> icons;
    std::vector<fake::TrayCall> calls;
};

TrayState& State() {
    static TrayState state;
    return state;
}

// The shell takes only the fields the flags name.
void Take(TrayIconRecord& held, const TrayIconRecord& given) {
    held.window = given.window;
    held.id = given.id;
    held.flags |= given.flags;
    if ((given.flags & tray::FlagMessage) != 0) held.callbackMessage = given.callbackMessage;
    if ((given.flags & tray::FlagIcon) != 0) held.icon = given.icon;
    if ((given.flags & tray::FlagTip) != 0) {
        std::copy(std::begin(given.tip), std::end(given.tip), std::begin(held.tip));
        held.tip[sizeof held.tip - 1] = '\0';
    }
}

bool Apply(std::uint32_t operation, const TrayIconRecord& record) {
    auto& icons = State().icons;
    const auto key = std::make_pair(platform::HandleValue(record.window), record.id);
    const auto found = icons.find(key);
    switch (operation) {
    case tray::Add:
        if (found != icons.end()) return false;
        Take(icons[key], record);
        return true;
    case tray::Modify:
        if (found == icons.end()) return false;
        Take(found->second, record);
        return true;
    case tray::Delete:
        if (found == icons.end()) return false;
        icons.erase(found);
        return true;
    default:
        return false;
    }
}

}  // namespace

namespace platform {

bool NotifyTray(std::uint32_t operation, const TrayIconRecord& record) {
    const fake::detail::Operation call(fake::Call::NotifyTray);
    if (call.Refused()) return false;
    const bool succeeded = Apply(operation, record);
    State().calls.push_back(fake::TrayCall{operation, record, succeeded});
    return succeeded;
}

}  // namespace platform

namespace fake {

const std::vector<TrayCall>& TrayCalls() { return State().calls; }

std::optional<platform::TrayIconRecord> TrayIcon(platform::Window window, std::uint32_t id) {
    const auto& icons = State().icons;
    const auto found = icons.find(std::make_pair(platform::HandleValue(window), id));
    if (found == icons.end()) return std::nullopt;
    return found->second;
}

namespace detail {
void ResetTray() { State() = TrayState{}; }
}  // namespace detail

}  // namespace fake
