#include "settings/registry_removal.h"

#include "platform/process.h"
#include "platform/registry.h"

namespace {

namespace err = platform::err;

bool Fail(uint32_t code) {
    platform::SetLastErrorCode(code);
    return false;
}

// Subkeys from the last index to the first, so that the indices still to be visited
// stay valid while the entries behind them go.
bool RemoveSubkeys(platform::RegKey key, uint32_t count) {
    for (uint32_t index = count; index-- > 0;) {
        char name[platform::kMaxPath] = {};
        uint32_t nameSize = platform::kMaxPath;
        const uint32_t found = platform::EnumRegistryKey(key, index, name, nameSize);
        if (found == err::NoMoreItems) return true;
        if (found != err::Success) return Fail(found);

        RegKeyHolder subkey;
        if (const uint32_t opened = subkey.OpenRootAt(key, name)) return Fail(opened);
        const bool removed = RemoveKeyTree(subkey);
        subkey.CloseAll();
        if (!removed) return false;
    }
    return true;
}

bool RemoveValues(platform::RegKey key, uint32_t count) {
    for (uint32_t index = count; index-- > 0;) {
        char name[platform::kMaxPath] = {};
        uint32_t nameSize = platform::kMaxPath;
        const uint32_t found = platform::EnumRegistryValue(key, index, name, nameSize);
        if (found == err::NoMoreItems) return true;
        if (found != err::Success) return Fail(found);
        // An unnamed default value is never ours to delete; the key stays.
        if (name[0] == '\0') return Fail(err::Success);
        if (const uint32_t deleted = platform::DeleteRegistryValue(key, name)) return Fail(deleted);
    }
    return true;
}

}  // namespace

bool RemoveKeyTree(RegKeyHolder& holder) {
    const platform::RegKey key = holder.Current();
    uint32_t subkeys = 0;
    uint32_t values = 0;
    if (const uint32_t counted = platform::QueryRegistryCounts(key, subkeys, values)) {
        return Fail(counted);
    }
    if (!RemoveSubkeys(key, subkeys) || !RemoveValues(key, values)) return false;
    if (const uint32_t deleted = platform::DeleteRegistryKey(key, "")) return Fail(deleted);
    return true;
}

RemovalOutcome RemoveStoredSettings(bool wholeVendorKey) {
    RegKeyHolder holder;
    holder.OpenRoot();
    RemovalOutcome outcome = RemovalOutcome::NotPresent;
    uint32_t failure = err::Success;
    if (OpenStoreKey(holder, !wholeVendorKey)) {
        const bool removed = RemoveKeyTree(holder);
        failure = removed ? err::Success : platform::LastErrorCode();
        outcome = removed ? RemovalOutcome::Removed : RemovalOutcome::Failed;
    } else if (platform::LastErrorCode() != err::FileNotFound) {
        // A key that is there but cannot be opened is no key that is not there.
        failure = platform::LastErrorCode();
        outcome = RemovalOutcome::Failed;
    }
    holder.CloseAll();
    // Closing the handles must not hide why the removal failed.
    if (outcome == RemovalOutcome::Failed) platform::SetLastErrorCode(failure);
    return outcome;
}
