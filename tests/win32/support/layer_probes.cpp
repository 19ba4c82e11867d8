// The real system's answers to the layer tests' questions about the platform.
#include <windows.h>

#include "layer/support/layer_platform.h"

namespace layer {

bool RunsOnWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool HasNotificationArea() { return FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr; }

}  // namespace layer
