// Ordinary windows of a process of their own, for the mascots of a flock to perch on: one
// captioned top-level window of class PerchlingFlockTarget for each argument
// "TITLE:LEFT,TOP,RIGHT,BOTTOM", made in that order, each activated as it is made, so
// the last one is in front. A window given kActivate (WM_APP + 1) comes to the front
// itself, as the user's click would bring it: the driver never has to hand the
// foreground across processes. The program ends when its last window is closed.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

constexpr UINT kActivate = WM_APP + 1;
constexpr wchar_t kClassName[] = L"PerchlingFlockTarget";
int openWindows = 0;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kActivate:
        SetForegroundWindow(window);
        return 0;
    case WM_DESTROY:
        if (--openWindows == 0) PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// "TITLE:LEFT,TOP,RIGHT,BOTTOM"; the title is what comes before the last colon.
bool ParseWindow(const wchar_t* argument, std::wstring& title, RECT& rect) {
    const wchar_t* colon = std::wcsrchr(argument, L':');
    if (colon == nullptr || colon == argument) return false;
    title.assign(argument, static_cast<size_t>(colon - argument));
    int left = 0, top = 0, right = 0, bottom = 0;
    if (std::swscanf(colon + 1, L"%d,%d,%d,%d", &left, &top, &right, &bottom) != 4) return false;
    rect = {left, top, right, bottom};
    return right > left && bottom > top;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count < 2) return 2;
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassW(&windowClass)) return 1;
    for (int i = 1; i < count; ++i) {
        std::wstring title;
        RECT rect = {};
        if (!ParseWindow(arguments[i], title, rect)) return 2;
        HWND window = CreateWindowExW(0, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                      rect.left, rect.top, rect.right - rect.left,
                                      rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
        if (window == nullptr) return 1;
        ++openWindows;
        SetForegroundWindow(window);
    }
    LocalFree(arguments);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
