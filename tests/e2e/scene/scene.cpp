// Sets the scene for the README's screenshots: finds the running mascot and asks it,
// as the user would through its menu, to open the popup menu or a dialog.
//   perchling_scene menu | about | settings | gallery | hide | show | exit | rect | arrange | hop
// rect prints the mascot window's screen rectangle as "x y width height"; arrange puts
// Notepad, the window the mascot perches on, clear of the screen's corner. hop puts two
// Notepads apart, brings the lower one to the front, then the other, and films the
// screen around both every 30 ms into hop-NN.bmp in the current folder.
// Exits 0 once the request is done, 1 when there is no mascot, 2 on a bad request.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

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

std::vector<HWND> Notepads() {
    std::vector<HWND> found;
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            wchar_t name[32] = {};
            GetClassNameW(window, name, 32);
            if (std::wcscmp(name, L"Notepad") == 0 && IsWindowVisible(window)) {
                reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The screen's pixels in the rectangle as a 24-bit bitmap file.
bool SaveScreen(const RECT& area, const char* path) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    HDC screen = GetDC(nullptr);
    HDC copy = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(copy, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool saved = false;
    if (section != nullptr && bits != nullptr) {
        HGDIOBJ old = SelectObject(copy, section);
        if (BitBlt(copy, 0, 0, width, height, screen, area.left, area.top, SRCCOPY)) {
            GdiFlush();
            const DWORD stride = static_cast<DWORD>((width * 3 + 3) & ~3);
            BITMAPFILEHEADER file = {};
            file.bfType = 0x4D42;
            file.bfOffBits = sizeof file + sizeof info.bmiHeader;
            file.bfSize = file.bfOffBits + stride * static_cast<DWORD>(height);
            if (FILE* out = std::fopen(path, "wb")) {
                saved = std::fwrite(&file, sizeof file, 1, out) == 1 &&
                        std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
                        std::fwrite(bits, stride, static_cast<size_t>(height), out) == static_cast<size_t>(height);
                std::fclose(out);
            }
        }
        SelectObject(copy, old);
        DeleteObject(section);
    }
    DeleteDC(copy);
    ReleaseDC(nullptr, screen);
    return saved;
}

// Two Notepads apart; the mascot hops from the lower one to the upper one on film.
int FilmHop() {
    std::vector<HWND> notepads = Notepads();
    if (notepads.size() < 2) return 1;
    SetWindowPos(notepads[0], nullptr, 60, 380, 300, 200, SWP_NOZORDER);
    SetWindowPos(notepads[1], nullptr, 440, 150, 300, 200, SWP_NOZORDER);
    SetForegroundWindow(notepads[0]);
    Sleep(2000);
    const RECT area = {30, 60, 600, 430};
    const DWORD start = GetTickCount();
    bool switched = false;
    for (int frame = 0; frame < 40; ++frame) {
        if (!switched && GetTickCount() - start >= 240) {
            SetForegroundWindow(notepads[1]);
            switched = true;
        }
        char name[32];
        std::snprintf(name, sizeof name, "hop-%02d.bmp", frame);
        if (!SaveScreen(area, name)) return 1;
        const DWORD due = start + static_cast<DWORD>(frame + 1) * 30;
        const DWORD now = GetTickCount();
        if (due > now) Sleep(due - now);
    }
    return 0;
}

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
    if (std::strcmp(request, "hop") == 0) return FilmHop();
    if (std::strcmp(request, "menu") == 0) {
        OpenMenu(mascot);
    } else if (std::strcmp(request, "about") == 0) {
        Post(mascot, IDM_ABOUT);
    } else if (std::strcmp(request, "settings") == 0) {
        Post(mascot, IDM_SETTINGS);
    } else if (std::strcmp(request, "gallery") == 0) {
        Post(mascot, IDM_GALLERY);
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
