// A plain program with one known menu, for asking whether this system lets one
// process read another's menus: a hidden window of class PerchlingMenuOwner whose menu
// bar holds one checked item, id 4242, "Probe". It runs until the window is closed.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &Procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"PerchlingMenuOwner";
    if (!RegisterClassW(&windowClass)) return 1;
    HMENU bar = CreateMenu();
    if (bar == nullptr || !AppendMenuW(bar, MF_STRING | MF_CHECKED, 4242, L"Probe")) return 1;
    HWND window = CreateWindowExW(0, L"PerchlingMenuOwner", L"menu owner", WS_OVERLAPPEDWINDOW,
                                  0, 0, 200, 100, nullptr, bar, instance, nullptr);
    if (window == nullptr) return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
