// Layered windows: the style switch and the picture that blends by its own alpha.
#include <windows.h>

#include <cstdint>

#include "platform/window_system.h"

namespace platform {
namespace {

HWND ToWindow(Window window) { return reinterpret_cast<HWND>(HandleValue(window)); }
HDC ToSurface(Surface surface) { return reinterpret_cast<HDC>(HandleValue(surface)); }

}  // namespace

bool SetWindowLayered(Window window, bool layered) {
    HWND handle = ToWindow(window);
    SetLastError(ERROR_SUCCESS);
    const LONG_PTR exStyle = GetWindowLongPtrW(handle, GWL_EXSTYLE);
    if (exStyle == 0 && GetLastError() != ERROR_SUCCESS) return false;
    const LONG_PTR wanted = layered ? (exStyle | WS_EX_LAYERED) : (exStyle & ~LONG_PTR{WS_EX_LAYERED});
    if (wanted == exStyle) return true;
    SetLastError(ERROR_SUCCESS);
    if (SetWindowLongPtrW(handle, GWL_EXSTYLE, wanted) == 0 && GetLastError() != ERROR_SUCCESS) {
        return false;
    }
    // Without the style the system no longer composes the window from its picture:
    // it has to be painted again, frame and all.
    if (!layered) RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    return true;
}

bool SetWindowClickThrough(Window window, bool through) {
    HWND handle = ToWindow(window);
    SetLastError(ERROR_SUCCESS);
    const LONG_PTR exStyle = GetWindowLongPtrW(handle, GWL_EXSTYLE);
    if (exStyle == 0 && GetLastError() != ERROR_SUCCESS) return false;
    const bool layered = (exStyle & WS_EX_LAYERED) != 0;
    const LONG_PTR wanted = through ? (exStyle | WS_EX_TRANSPARENT | WS_EX_LAYERED)
                                    : (exStyle & ~LONG_PTR{WS_EX_TRANSPARENT});
    if (wanted == exStyle) return true;
    SetLastError(ERROR_SUCCESS);
    if (SetWindowLongPtrW(handle, GWL_EXSTYLE, wanted) == 0 && GetLastError() != ERROR_SUCCESS) {
        return false;
    }
    // A window made layered here shows nothing until it is told how: wholly opaque, so
    // it is painted as before and its region still cuts it.
    if (through && !layered) return SetLayeredWindowAttributes(handle, 0, 255, LWA_ALPHA) != FALSE;
    return true;
}

bool ShowLayeredPicture(Window window, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height, Surface source, std::int32_t sourceX) {
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return false;
    POINT position{x, y};
    SIZE size{width, height};
    POINT origin{sourceX, 0};
    BLENDFUNCTION blend{};
    blend.BlendOp = AC_SRC_OVER;
    blend.SourceConstantAlpha = 255;
    blend.AlphaFormat = AC_SRC_ALPHA;
    const BOOL shown = UpdateLayeredWindow(ToWindow(window), screen, &position, &size,
                                           ToSurface(source), &origin, 0, &blend, ULW_ALPHA);
    ReleaseDC(nullptr, screen);
    return shown != FALSE;
}

}  // namespace platform
