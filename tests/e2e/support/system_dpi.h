// The system DPI a user sets: the prefix's LogPixels, read by each program started after
// it is changed (a running session keeps its own).
#pragma once

#include "e2e_driver.h"

#include <optional>

namespace e2e {

inline const wchar_t kDesktopKey[] = L"Control Panel\\Desktop";
inline const wchar_t kLogPixels[] = L"LogPixels";

// The system DPI for programs started from now on; the value as it was comes back
// at the end of the test.
class SystemDpi {
public:
    SystemDpi() : before_(ReadDword(kDesktopKey, kLogPixels)) {}
    ~SystemDpi() {
        if (before_) {
            PutDword(kDesktopKey, kLogPixels, *before_);
            return;
        }
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, kLogPixels);
            RegCloseKey(key);
        }
    }
    SystemDpi(const SystemDpi&) = delete;
    SystemDpi& operator=(const SystemDpi&) = delete;
    void Set(DWORD dpi) { PutDword(kDesktopKey, kLogPixels, dpi); }

private:
    std::optional<DWORD> before_;
};

// An edge of the 96-DPI picture as it lands at dpi: ceil(edge * dpi / 96).
inline LONG Scaled(LONG edge, DWORD dpi) {
    return static_cast<LONG>((edge * static_cast<LONG>(dpi) + 95) / 96);
}

}  // namespace e2e
