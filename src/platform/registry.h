#pragma once
// The current user's registry. Results are system error codes (err::Success is 0).
// Key and value names and the data of string values are texts in the program's form
// (CP932 bytes, the characters CP932 lacks escaped: platform/text_form.h); the Win32
// implementation stores strings as UTF-16, so they read back the same on any locale. A
// name written by an earlier version (UTF-16 of CP932 text) reads as the same CP932
// bytes as before; a name beyond CP932 is stored as its own UTF-16 and comes back as
// the same escaped bytes.
#include <cstdint>

#include "platform/types.h"

namespace platform {

std::uint32_t OpenRegistryKey(RegKey parent, const char* name, std::uint32_t access, RegKey& key);
std::uint32_t CreateRegistryKey(RegKey parent, const char* name, std::uint32_t access, RegKey& key);
std::uint32_t CloseRegistryKey(RegKey key);
// size: in, the buffer's size in bytes; out, the bytes stored (or needed, with err::MoreData).
// String data comes back as CP932 bytes with its terminating zero when one was stored.
std::uint32_t QueryRegistryValue(RegKey key, const char* name, std::uint32_t& type, void* data,
                                 std::uint32_t& size);
std::uint32_t SetRegistryValue(RegKey key, const char* name, std::uint32_t type, const void* data,
                               std::uint32_t size);
std::uint32_t QueryRegistryCounts(RegKey key, std::uint32_t& subkeys, std::uint32_t& values);
// nameSize: in, the buffer's size in characters; out, the name's length.
std::uint32_t EnumRegistryKey(RegKey key, std::uint32_t index, char* name, std::uint32_t& nameSize);
std::uint32_t EnumRegistryValue(RegKey key, std::uint32_t index, char* name, std::uint32_t& nameSize);
std::uint32_t DeleteRegistryValue(RegKey key, const char* name);
std::uint32_t DeleteRegistryKey(RegKey parent, const char* name);

}  // namespace platform
