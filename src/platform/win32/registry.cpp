// The registry through the W functions. String data and names are the program's texts
// (CP932 bytes, escapes for what CP932 lacks) to the program and UTF-16 in the
// registry, converted with code page 932, so a character name in any script reads back
// the same whatever the system's locale is.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/win32/text_codec.h"

namespace platform {
namespace {

using win32::TextFromWide;
using win32::WideFromText;

HKEY ToHkey(RegKey key) {
    // HKEY_CURRENT_USER is sign-extended on 64-bit systems; our constant is not.
    if (key == reg::CurrentUser) return HKEY_CURRENT_USER;
    return reinterpret_cast<HKEY>(HandleValue(key));
}

RegKey FromHkey(HKEY key) { return RegKey{reinterpret_cast<std::uintptr_t>(key)}; }

bool IsStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// A null name stays null: the unnamed default value.
struct WideName {
    explicit WideName(const char* name) : present(name != nullptr), text(WideFromText(name)) {}
    const wchar_t* get() const { return present ? text.c_str() : nullptr; }
    bool present;
    std::wstring text;
};

std::uint32_t CopyOut(const std::string& bytes, void* data, std::uint32_t& size) {
    const auto needed = static_cast<std::uint32_t>(bytes.size());
    if (data == nullptr) {
        size = needed;
        return err::Success;
    }
    if (size < needed) {
        size = needed;
        return err::MoreData;
    }
    if (needed > 0) std::memcpy(data, bytes.data(), needed);
    size = needed;
    return err::Success;
}

// Reads string data whole as UTF-16 and gives it back as CP932. The value may grow
// between the size query and the read, so a short buffer is retried a few times.
std::uint32_t QueryStringValue(HKEY key, const wchar_t* name, std::string& bytes) {
    DWORD type = 0;
    DWORD size = 0;
    LONG result = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
    for (int attempt = 0; result == ERROR_SUCCESS && attempt < 4; ++attempt) {
        std::vector<wchar_t> wide(size / sizeof(wchar_t) + 1);
        DWORD got = static_cast<DWORD>(wide.size() * sizeof(wchar_t));
        result = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(wide.data()),
                                  &got);
        if (result == ERROR_MORE_DATA) {
            size = got;
            result = ERROR_SUCCESS;
            continue;
        }
        if (result == ERROR_SUCCESS) {
            bytes = TextFromWide(wide.data(), static_cast<int>(got / sizeof(wchar_t)));
        }
        return static_cast<std::uint32_t>(result);
    }
    return result == ERROR_SUCCESS ? err::MoreData : static_cast<std::uint32_t>(result);
}

// Enumerated names come as UTF-16 of at most nameSize - 1 characters; the CP932 form
// must fit the caller's buffer too.
std::uint32_t CopyName(const wchar_t* wide, DWORD chars, char* name, std::uint32_t& nameSize) {
    const std::string text = TextFromWide(wide, static_cast<int>(chars));
    const auto length = static_cast<std::uint32_t>(text.size());
    if (name == nullptr || length + 1 > nameSize) {
        nameSize = length;
        return err::MoreData;
    }
    std::memcpy(name, text.data(), length);
    name[length] = '\0';
    nameSize = length;
    return err::Success;
}

}  // namespace

std::uint32_t OpenRegistryKey(RegKey parent, const char* name, std::uint32_t access, RegKey& key) {
    HKEY opened = nullptr;
    const std::wstring wide = WideFromText(name);
    const LONG result = RegOpenKeyExW(ToHkey(parent), wide.c_str(), 0, access, &opened);
    key = result == ERROR_SUCCESS ? FromHkey(opened) : RegKey{};
    return static_cast<std::uint32_t>(result);
}

std::uint32_t CreateRegistryKey(RegKey parent, const char* name, std::uint32_t access,
                                RegKey& key) {
    HKEY created = nullptr;
    const std::wstring wide = WideFromText(name);
    wchar_t emptyClass[] = L"";
    const LONG result = RegCreateKeyExW(ToHkey(parent), wide.c_str(), 0, emptyClass,
                                        REG_OPTION_NON_VOLATILE, access, nullptr, &created,
                                        nullptr);
    key = result == ERROR_SUCCESS ? FromHkey(created) : RegKey{};
    return static_cast<std::uint32_t>(result);
}

std::uint32_t CloseRegistryKey(RegKey key) {
    if (key == reg::CurrentUser) return err::Success;
    return static_cast<std::uint32_t>(RegCloseKey(ToHkey(key)));
}

std::uint32_t QueryRegistryValue(RegKey key, const char* name, std::uint32_t& type, void* data,
                                 std::uint32_t& size) {
    const WideName wide(name);
    DWORD storedType = 0;
    DWORD storedSize = 0;
    LONG result = RegQueryValueExW(ToHkey(key), wide.get(), nullptr, &storedType, nullptr,
                                   &storedSize);
    if (result != ERROR_SUCCESS) return static_cast<std::uint32_t>(result);
    type = storedType;
    if (IsStringType(storedType)) {
        std::string bytes;
        if (const std::uint32_t read = QueryStringValue(ToHkey(key), wide.get(), bytes)) {
            return read;
        }
        return CopyOut(bytes, data, size);
    }
    if (data == nullptr) {
        size = storedSize;
        return err::Success;
    }
    DWORD got = size;
    result = RegQueryValueExW(ToHkey(key), wide.get(), nullptr, &storedType,
                              static_cast<BYTE*>(data), &got);
    type = storedType;
    size = got;
    return static_cast<std::uint32_t>(result);
}

std::uint32_t SetRegistryValue(RegKey key, const char* name, std::uint32_t type, const void* data,
                               std::uint32_t size) {
    const WideName wide(name);
    if (IsStringType(type)) {
        const std::wstring text =
            WideFromText(static_cast<const char*>(data), static_cast<int>(size));
        return static_cast<std::uint32_t>(
            RegSetValueExW(ToHkey(key), wide.get(), 0, type,
                           reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() * sizeof(wchar_t))));
    }
    return static_cast<std::uint32_t>(RegSetValueExW(ToHkey(key), wide.get(), 0, type,
                                                     static_cast<const BYTE*>(data), size));
}

std::uint32_t QueryRegistryCounts(RegKey key, std::uint32_t& subkeys, std::uint32_t& values) {
    DWORD subkeyCount = 0;
    DWORD valueCount = 0;
    const LONG result = RegQueryInfoKeyW(ToHkey(key), nullptr, nullptr, nullptr, &subkeyCount,
                                         nullptr, nullptr, &valueCount, nullptr, nullptr, nullptr,
                                         nullptr);
    if (result == ERROR_SUCCESS) {
        subkeys = subkeyCount;
        values = valueCount;
    }
    return static_cast<std::uint32_t>(result);
}

std::uint32_t EnumRegistryKey(RegKey key, std::uint32_t index, char* name,
                              std::uint32_t& nameSize) {
    std::vector<wchar_t> wide(nameSize > 0 ? nameSize : 1);
    DWORD chars = nameSize;
    const LONG result = RegEnumKeyExW(ToHkey(key), index, wide.data(), &chars, nullptr, nullptr,
                                      nullptr, nullptr);
    if (result != ERROR_SUCCESS) return static_cast<std::uint32_t>(result);
    return CopyName(wide.data(), chars, name, nameSize);
}

std::uint32_t EnumRegistryValue(RegKey key, std::uint32_t index, char* name,
                                std::uint32_t& nameSize) {
    std::vector<wchar_t> wide(nameSize > 0 ? nameSize : 1);
    DWORD chars = nameSize;
    const LONG result = RegEnumValueW(ToHkey(key), index, wide.data(), &chars, nullptr, nullptr,
                                      nullptr, nullptr);
    if (result != ERROR_SUCCESS) return static_cast<std::uint32_t>(result);
    return CopyName(wide.data(), chars, name, nameSize);
}

std::uint32_t DeleteRegistryValue(RegKey key, const char* name) {
    const WideName wide(name);
    return static_cast<std::uint32_t>(RegDeleteValueW(ToHkey(key), wide.get()));
}

std::uint32_t DeleteRegistryKey(RegKey parent, const char* name) {
    const std::wstring wide = WideFromText(name);
    return static_cast<std::uint32_t>(RegDeleteKeyW(ToHkey(parent), wide.c_str()));
}

}  // namespace platform
