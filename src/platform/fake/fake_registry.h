#pragma once
// Test controls of the in-memory registry: a tree of keys below HKEY_CURRENT_USER that
// tests fill, inspect and make fail. Paths are backslash separated below
// HKEY_CURRENT_USER ("Software\\Veltrano"); names compare without regard to the case
// of ASCII letters, as the registry's do.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake/fake_refusals.h"

namespace fake {

// The error a handle of a deleted key gives (ERROR_KEY_DELETED).
inline constexpr std::uint32_t kKeyDeleted = 1018;

// An empty HKEY_CURRENT_USER holding an empty Software key; open handles are
// forgotten, injected failures and the logs cleared.
void ResetRegistry();

struct RegistryValue {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
};

// Creates the key and every missing key above it.
void PutRegistryKey(const std::string& path);
// Creates the key when needed and sets the value; an empty name is the unnamed default.
void PutRegistryValue(const std::string& path, const std::string& name, std::uint32_t type,
                      const void* data, std::size_t size);
void PutRegistryDword(const std::string& path, const std::string& name, std::uint32_t value);
// The bytes as given, with no terminating zero added.
void PutRegistryString(const std::string& path, const std::string& name,
                       const std::string& bytes);
// Removes the key with everything below it; nothing happens when it does not exist.
void RemoveRegistryTree(const std::string& path);

bool RegistryKeyExists(const std::string& path);
std::optional<RegistryValue> FindRegistryValue(const std::string& path, const std::string& name);
std::optional<std::uint32_t> FindRegistryDword(const std::string& path, const std::string& name);
std::vector<std::string> RegistrySubkeyNames(const std::string& path);
std::vector<std::string> RegistryValueNames(const std::string& path);

// Every open or creation of a key as asked for, in order.
struct RegistryOpenRecord {
    std::string path;
    std::uint32_t access = 0;
    bool creation = false;
};
const std::vector<RegistryOpenRecord>& RegistryOpenLog();
// Paths of the keys deleted through the platform interface, in order.
const std::vector<std::string>& RegistryDeletionLog();

// Handles handed out and not yet closed, and closes of handles that were not open
// (closed twice or never opened).
std::int32_t OpenRegistryHandleCount();
std::int32_t BadRegistryCloseCount();

// Makes every later call of that registry operation on the key at path (the key the
// handle refers to, or for OpenRegistryKey, CreateRegistryKey and DeleteRegistryKey the
// key named below it) fail with error; for QueryRegistryValue, SetRegistryValue and
// DeleteRegistryValue a value name narrows it to that value. (RefuseCall, in
// fake_refusals.h, refuses a call by its count instead, wherever it goes.)
void FailRegistryCall(Call call, const std::string& path, std::uint32_t error,
                      const std::optional<std::string>& valueName = std::nullopt);

}  // namespace fake
