// Sets the scene for the README's screenshots: finds the running mascot and asks it,
// as the user would through its menu, to open the popup menu or a dialog.
//   perchling_scene menu | about | settings | hide | show | exit | rect | arrange
// rect prints the mascot window's screen rectangle as "x y width height"; arrange puts
// Notepad, the window the mascot perches on, clear of the screen's corner.
// Exits 0 once the request is done, 1 when there is no mascot, 2 on a bad request.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "common/resource_ids.h"

namespace {

HWND FindMascot() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        HWND mascot = FindWindowW(L"PerchlingWindow", nullptr);
        if (mascot != nullptr && IsWindowVisible(mascot)) return mascot;
        Sleep(100);
    }
    return nullptr;
}

// The menu opens where the cursor is, as it does for a right-click on the mascot.
void OpenMenu(HWND mascot) {
    RECT box = {};
    GetWindowRect(mascot, &box);
    SetCursorPos((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    PostMessageW(mascot, WM_RBUTTONDOWN, 0, 0);
}

bool Post(HWND mascot, WPARAM command) { return PostMessageW(mascot, WM_COMMAND, command, 0) != FALSE; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    if (std::strcmp(argv[1], "arrange") == 0) {
        HWND notepad = FindWindowW(L"Notepad", nullptr);
        if (notepad == nullptr) return 1;
        SetWindowPos(notepad, nullptr, 140, 110, 520, 340, SWP_NOZORDER);
        return 0;
    }
    HWND mascot = FindMascot();
    if (mascot == nullptr) return 1;
    const char* request = argv[1];
    if (std::strcmp(request, "menu") == 0) {
        OpenMenu(mascot);
    } else if (std::strcmp(request, "about") == 0) {
        Post(mascot, IDM_ABOUT);
    } else if (std::strcmp(request, "settings") == 0) {
        Post(mascot, IDM_SETTINGS);
    } else if (std::strcmp(request, "hide") == 0 || std::strcmp(request, "show") == 0) {
        Post(mascot, IDM_HIDE);
    } else if (std::strcmp(request, "rect") == 0) {
        RECT box = {};
        GetWindowRect(mascot, &box);
        std::printf("%ld %ld %ld %ld\n", box.left, box.top, box.right - box.left, box.bottom - box.top);
    } else if (std::strcmp(request, "exit") == 0) {
        Post(mascot, IDM_EXIT);
    } else {
        return 2;
    }
    return 0;
}
