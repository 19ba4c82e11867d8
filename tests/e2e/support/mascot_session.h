// A session with the running mascot: perchling.exe copied alone into a directory of its
// own (so no stray definition file or module lies beside it), a clean store, target
// windows made by the driver, and every program started ended again at teardown.
#pragma once

#include "e2e_driver.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

// ペル=オーブリン
inline const char kBuiltInName[] = "\x83y\x83\x8B=\x83I\x81[\x83u\x83\x8A\x83\x93";
inline const wchar_t kMutexName[] = L"VELTRANO_MUTEX_PERCHLING";

constexpr WORD kExitCommand = 40001;
constexpr WORD kSwapSidesCommand = 40021;
constexpr WORD kHideCommand = 40022;

// The built-in character's geometry, as its description in the program states it.
constexpr RECT kBuiltInBase = {9, 69, 69, 76};
constexpr RECT kBuiltInView = {5, 3, 75, 74};

// The box of the pixels of the bitmap that are not the transparent colour; the
// program's outline must have exactly this box. Takes the bitmap over.
inline std::optional<RECT> OpaqueBoxOf(HBITMAP bitmap, COLORREF transparent) {
    if (bitmap == nullptr) return std::nullopt;
    BITMAP info = {};
    GetObjectW(bitmap, sizeof info, &info);
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = info.bmWidth;
    format.bmiHeader.biHeight = -info.bmHeight;  // top-down rows
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight);
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), pixels.data(),
                               &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
    if (rows != info.bmHeight) return std::nullopt;

    // 32-bit rows hold 0x00RRGGBB; a COLORREF is 0x00BBGGRR.
    const DWORD key = (static_cast<DWORD>(GetRValue(transparent)) << 16) |
                      (static_cast<DWORD>(GetGValue(transparent)) << 8) | GetBValue(transparent);
    RECT box = {info.bmWidth, info.bmHeight, 0, 0};
    for (LONG y = 0; y < info.bmHeight; ++y) {
        for (LONG x = 0; x < info.bmWidth; ++x) {
            if ((pixels[static_cast<size_t>(y) * info.bmWidth + x] & 0xFFFFFF) == key) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    }
    if (box.left >= box.right) return std::nullopt;
    return box;
}

// ... of a bitmap resource of a module.
inline std::optional<RECT> OpaqueBox(const std::wstring& modulePath, const wchar_t* bitmapName,
                                     COLORREF transparent) {
    HMODULE module = LoadLibraryExW(modulePath.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) return std::nullopt;
    HBITMAP bitmap = LoadBitmapW(module, bitmapName);
    FreeLibrary(module);
    return OpaqueBoxOf(bitmap, transparent);
}

// ... of a bitmap file.
inline std::optional<RECT> OpaqueBoxOfFile(const std::wstring& path, COLORREF transparent) {
    return OpaqueBoxOf(static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                                       LR_LOADFROMFILE | LR_CREATEDIBSECTION)),
                       transparent);
}

// Where a character with these base and view boxes perches with the stored defaults: on
// the target's top edge at its left side, looping to the bottom edge when it would leave
// the work area at the top, then kept inside the work area.
inline POINT PerchWith(const RECT& target, const RECT& base, const RECT& view) {
    const RECT area = WorkArea();
    LONG x = target.left - base.left;
    LONG y = target.top - base.top;
    if (y + view.top < area.top) y = target.bottom - base.bottom;
    if (x + view.left < area.left) {
        x = area.left - view.left;
    } else if (x + view.right > area.right) {
        x = area.right - view.right;
    }
    if (y + view.top < area.top) {
        y = area.top - view.top;
    } else if (y + view.bottom > area.bottom) {
        y = area.bottom - view.bottom;
    }
    return {x, y};
}

// Where the built-in character perches with the stored defaults.
inline POINT BuiltInPerch(const RECT& target) { return PerchWith(target, kBuiltInBase, kBuiltInView); }

// The built-in character's home with the defaults: the bottom-left corner of the work area.
inline POINT BuiltInHome() {
    const RECT area = WorkArea();
    return {area.left - kBuiltInView.left, area.bottom - kBuiltInView.bottom};
}

// The point the program stores at exit: the middle of the character's box on the screen.
inline POINT ScreenCentre(const RECT& window, const RECT& box) {
    const LONG left = window.left + box.left;
    const LONG top = window.top + box.top;
    return {left + (box.right - box.left) / 2, top + (box.bottom - box.top) / 2};
}

inline void PostCommand(HWND window, WORD id) { PostMessageW(window, WM_COMMAND, id, 0); }

// The mascot back on the screen as the character: a pick hides the window, gives it the
// new picture, shape and title, and shows it again last, so the title alone comes
// before the mascot does.
inline bool WaitForCharacter(HWND mascot, const std::wstring& name) {
    return WaitFor([&] { return WindowText(mascot) == name && IsWindowVisible(mascot); });
}

// Keys pressed together: they go down in order and come up the other way round, as
// fingers do.
inline void PressKeys(const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *key;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A key the foreground window takes no notice of: a session nobody has typed in counts
// as idle since it began, and a character with a sleep strip would be asleep.
inline void PressShift() { PressKeys({VK_SHIFT}); }

// A click of the left button at a point of the screen, as the user gives it.
inline void ClickScreen(POINT at) {
    const double width = GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1;
    const double height = GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1;
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        input.mi.dx = static_cast<LONG>((at.x - GetSystemMetrics(SM_XVIRTUALSCREEN)) * 65535.0 / width);
        input.mi.dy = static_cast<LONG>((at.y - GetSystemMetrics(SM_YVIRTUALSCREEN)) * 65535.0 / height);
        input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    }
    inputs[0].mi.dwFlags |= MOUSEEVENTF_MOVE;
    inputs[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    SendInput(3, inputs, sizeof(INPUT));
}

// The popup menu the process shows now, none while it shows none.
inline HWND VisibleMenuWindow(DWORD processId) {
    for (HWND window : ProcessWindows(processId, L"#32768")) {
        if (IsWindowVisible(window)) return window;
    }
    return nullptr;
}

// The dialog (or message box) the process shows, once it is visible; null when none
// came up.
inline HWND WaitForDialog(DWORD processId) {
    HWND dialog = nullptr;
    WaitFor([&] {
        dialog = FindProcessWindow(processId, L"#32770");
        return dialog != nullptr && IsWindowVisible(dialog);
    });
    return dialog != nullptr && IsWindowVisible(dialog) ? dialog : nullptr;
}

inline bool MutexHeld() {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, kMutexName);
    if (mutex == nullptr) return false;
    CloseHandle(mutex);
    return true;
}

// Would the program take this window as its target? The same tests it makes, read
// from outside.
inline bool QualifiesAsTarget(HWND window) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR extended = GetWindowLongPtrW(window, GWL_EXSTYLE);
    return (style & WS_VISIBLE) && (style & (WS_BORDER | WS_DLGFRAME)) &&
           !(style & (WS_MINIMIZE | WS_CHILD)) && !(extended & WS_EX_TOOLWINDOW) &&
           !WindowText(window).empty();
}

// Wine shows the notification area as a titled window of its own when the display has
// no tray; such a window would be a target, which a desktop of Windows never offers.
// The driver hides every such stranger, so the only targets are the ones it opens.
inline void HideForeignTargets(const std::vector<DWORD>& ownProcesses) {
    struct Walk {
        const std::vector<DWORD>* own;
        std::vector<HWND> strangers;
    } walk{&ownProcesses, {}};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* walk = reinterpret_cast<Walk*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == GetCurrentProcessId()) return TRUE;
            for (DWORD own : *walk->own) {
                if (owner == own) return TRUE;
            }
            if (QualifiesAsTarget(window)) walk->strangers.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    for (HWND stranger : walk.strangers) ShowWindow(stranger, SW_HIDE);
    WaitFor([&] {
        for (HWND stranger : walk.strangers) {
            if (IsWindowVisible(stranger)) return false;
        }
        return true;
    });
}

class MascotSession : public testing::Test {
protected:
    void SetUp() override {
        DeleteTree(kApplication);
        ASSERT_TRUE(MakeProgramDirectory()) << "cannot copy " << Narrow(ProgramPath());
        RegisterTargetClass();
    }

    void TearDown() override {
        children_.clear();  // each ends its program if it still runs
        for (HWND target : targets_) {
            if (IsWindow(target)) DestroyWindow(target);
        }
        DrainMessages();
        RemoveProgramDirectory();
        DeleteTree(kApplication);
    }

    const std::wstring& ProgramCopy() const { return program_; }

    // A fixture that sets this before SetUp names the program's directory with it too.
    std::wstring folderName_;

    // Puts a file from the build beside the program copy.
    bool AddBesideProgram(const std::wstring& source, const wchar_t* name) {
        const std::wstring destination = directory_ + name;
        if (!CopyFileW(source.c_str(), destination.c_str(), FALSE)) return false;
        extraFiles_.push_back(destination);
        return true;
    }

    // The program copy's folder, with its closing backslash.
    std::wstring ProgramDirectory() const { return directory_; }

    // The bytes of a file beside the program copy (the program's report, say); empty
    // when there is none.
    std::string ReadBesideProgram(const wchar_t* name) const {
        std::string bytes;
        HANDLE file = CreateFileW((directory_ + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return bytes;
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
        CloseHandle(file);
        return bytes;
    }

    // Writes a file of these bytes beside the program copy.
    bool WriteBesideProgram(const std::wstring& name, const std::vector<uint8_t>& bytes) {
        const std::wstring path = directory_ + name;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        extraFiles_.push_back(path);
        DWORD written = 0;
        const bool whole = bytes.empty() ||
                           (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                                      nullptr) &&
                            written == bytes.size());
        CloseHandle(file);
        return whole;
    }

    // An empty directory beside the program copy, where a file might be expected.
    bool MakeDirectoryBesideProgram(const std::wstring& name) {
        const std::wstring path = directory_ + name;
        if (!CreateDirectoryW(path.c_str(), nullptr)) return false;
        extraDirectories_.push_back(path);
        return true;
    }

    // An ordinary titled window of the driver at the rectangle, made the foreground window.
    HWND OpenTarget(const wchar_t* title, const RECT& rect) {
        HWND target = CreateWindowExW(0, kTargetClass, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                      rect.left, rect.top, rect.right - rect.left,
                                      rect.bottom - rect.top, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        if (target == nullptr) return nullptr;
        targets_.push_back(target);
        SetForegroundWindow(target);
        WaitFor([&] { return GetForegroundWindow() == target; });
        return target;
    }

    ChildProcess& Start(const std::wstring& arguments = L"") {
        children_.push_back(std::make_unique<ChildProcess>());
        ChildProcess& child = *children_.back();
        EXPECT_TRUE(child.Start(program_, arguments)) << "error " << GetLastError();
        return child;
    }

    // Another program of the test's (one that makes windows for the mascot, say), ended
    // at teardown like the program; its windows are never hidden as strangers.
    ChildProcess& StartHelper(const std::wstring& program, const std::wstring& arguments) {
        children_.push_back(std::make_unique<ChildProcess>());
        ChildProcess& child = *children_.back();
        EXPECT_TRUE(child.Start(program, arguments)) << "error " << GetLastError();
        return child;
    }

    // As a start from the desktop would: relative paths are found beside the program.
    ChildProcess& StartInProgramDirectory(const std::wstring& arguments = L"") {
        children_.push_back(std::make_unique<ChildProcess>());
        ChildProcess& child = *children_.back();
        EXPECT_TRUE(child.Start(program_, arguments, directory_.c_str())) << "error " << GetLastError();
        return child;
    }

    // The child's mascot window once the first character has been put up: shown, sized.
    // By then the program has its tray icon, so the desktop is cleared of strangers.
    HWND WaitForMascot(const ChildProcess& child) {
        HWND mascot = nullptr;
        WaitFor([&] {
            if (!child.Running()) return true;
            mascot = FindProcessWindow(child.Id(), L"PerchlingWindow");
            if (mascot == nullptr || !IsWindowVisible(mascot)) return false;
            const RECT rect = WindowRect(mascot);
            return rect.right > rect.left && rect.bottom > rect.top;
        });
        HideForeignTargets(ChildIds());
        return mascot != nullptr && IsWindowVisible(mascot) ? mascot : nullptr;
    }

    std::vector<DWORD> ChildIds() const {
        std::vector<DWORD> ids;
        for (const auto& child : children_) ids.push_back(child->Id());
        return ids;
    }

    // Exit as the menu gives it, then the end of the process with code 0.
    static void ExitThroughCommand(ChildProcess& child, HWND mascot, Where where = Where::current()) {
        CallerTrace trace(where);
        PostCommand(mascot, kExitCommand);
        ASSERT_TRUE(child.WaitForExit()) << "perchling.exe did not end";
        EXPECT_EQ(child.ExitCode().value_or(0xFFFFFFFFu), 0u);
    }

    std::optional<RECT> BuiltInBox() const {
        return OpaqueBox(program_, L"IDB_CHRBITS", RGB(36, 0, 255));
    }

private:
    static constexpr const wchar_t* kTargetClass = L"PerchlingE2ETarget";

    static void RegisterTargetClass() {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = kTargetClass;
        RegisterClassW(&windowClass);  // fails harmlessly when an earlier test registered it
    }

    bool MakeProgramDirectory() {
        static int serial = 0;
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        directory_ = std::wstring(temp) + L"perchling-e2e-" + std::to_wstring(GetCurrentProcessId()) +
                     L"-" + std::to_wstring(++serial) + folderName_ + L"\\";
        if (!CreateDirectoryW(directory_.c_str(), nullptr)) return false;
        program_ = directory_ + L"perchling.exe";
        return CopyFileW(ProgramPath().c_str(), program_.c_str(), FALSE) != FALSE;
    }

    void RemoveProgramDirectory() {
        for (const std::wstring& file : extraFiles_) DeleteFileW(file.c_str());
        for (const std::wstring& folder : extraDirectories_) RemoveDirectoryW(folder.c_str());
        if (!program_.empty()) DeleteFileW(program_.c_str());
        if (!directory_.empty()) RemoveDirectoryW(directory_.c_str());
    }

    std::wstring directory_;
    std::wstring program_;
    std::vector<std::wstring> extraFiles_;
    std::vector<std::wstring> extraDirectories_;
    std::vector<HWND> targets_;
    std::vector<std::unique_ptr<ChildProcess>> children_;
};

}  // namespace e2e
