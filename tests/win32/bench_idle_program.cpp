// The yardsticks perchling.exe is measured against by cost_driver.exe: an empty topmost
// window with a message loop and nothing else; with PERCHLING_BENCH_TIMER, the same
// window ticking the way the mascot ticks (a 1 ms timer stopped and started again
// around an empty handler), so what the mascot costs beyond that is its pass alone;
// with PERCHLING_BENCH_TRAY also a tray icon, so the memory of the shell's libraries
// is in the yardstick too. WM_COMMAND 40001, the mascot's exit command, ends each of
// them, so the driver ends every program the same way.
#include <windows.h>
#include <shellapi.h>

namespace {

constexpr wchar_t kClassName[] = L"PerchlingBenchWindow";
constexpr WORD kExitCommand = 40001;
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerMilliseconds = 1;  // what the mascot asks for
constexpr UINT kTrayId = 1;
constexpr UINT kTrayCallback = WM_APP + 10;

UINT_PTR timer = 0;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (timer == 0 || wParam != timer) break;
        // The mascot's heartbeat without its pass.
        KillTimer(window, timer);
        timer = SetTimer(window, kTimerId, kTimerMilliseconds, nullptr);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kExitCommand) DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        if (timer != 0) KillTimer(window, timer);
        timer = 0;
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

#if defined(PERCHLING_BENCH_TRAY)
NOTIFYICONDATAW TrayRecord(HWND window) {
    NOTIFYICONDATAW tray = {};
    tray.cbSize = sizeof tray;
    tray.hWnd = window;
    tray.uID = kTrayId;
    tray.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    tray.uCallbackMessage = kTrayCallback;
    tray.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    lstrcpynW(tray.szTip, L"Perchling bench", static_cast<int>(sizeof tray.szTip / sizeof tray.szTip[0]));
    return tray;
}
#endif

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &Procedure;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    windowClass.lpszClassName = kClassName;
    if (RegisterClassW(&windowClass) == 0) return 1;
    // Where and how large the mascot usually is: a small topmost popup.
    HWND window = CreateWindowExW(WS_EX_TOPMOST, kClassName, L"Perchling bench",
                                  WS_POPUP | WS_VISIBLE, 40, 40, 96, 96, nullptr, nullptr,
                                  instance, nullptr);
    if (window == nullptr) return 1;
#if defined(PERCHLING_BENCH_TIMER)
    timer = SetTimer(window, kTimerId, kTimerMilliseconds, nullptr);
#endif
#if defined(PERCHLING_BENCH_TRAY)
    NOTIFYICONDATAW tray = TrayRecord(window);
    Shell_NotifyIconW(NIM_ADD, &tray);
#endif
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
#if defined(PERCHLING_BENCH_TRAY)
    Shell_NotifyIconW(NIM_DELETE, &tray);
#endif
    return static_cast<int>(message.wParam);
}
