// A game, a video or a slide show in front: the mascot keeps out of its way and comes
// back when it ends. The driver's own fullscreen window stands in for the game.
#include "support/mascot_session.h"

namespace {

using namespace e2e;

constexpr wchar_t kFullscreenClass[] = L"PerchlingE2EFullscreen";

HWND OpenFullscreenWindow() {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kFullscreenClass;
    RegisterClassW(&windowClass);  // fails harmlessly when an earlier test registered it
    HWND window = CreateWindowExW(0, kFullscreenClass, L"E2E game", WS_POPUP | WS_VISIBLE, 0, 0,
                                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window != nullptr) SetForegroundWindow(window);
    return window;
}

class Fullscreen : public MascotSession {};

TEST_F(Fullscreen, TheMascotHidesWhileAFullscreenWindowIsInFrontAndComesBackAfter) {
    HWND target = OpenTarget(L"E2E target", {100, 100, 600, 400});
    ASSERT_NE(target, nullptr);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    ExpectWindowReaches(mascot, {91, 31});

    HWND game = OpenFullscreenWindow();
    ASSERT_NE(game, nullptr);
    ExpectVisible(mascot, false);

    DestroyWindow(game);
    SetForegroundWindow(target);
    ExpectVisible(mascot, true);
    ExpectWindowReaches(mascot, {91, 31});
    ExpectTopmost(mascot);

    ExitThroughCommand(child, mascot);
}

}  // namespace
