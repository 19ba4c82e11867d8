// The mascot on top on the screen, not only in the system's list of the z-order: after a
// window of another program comes up over it, each thing of ours that can change the
// stacking (a dialog closing, a box closing, a switch, a reload) puts it back on top, and
// the screen's own pixels show the mascot again where the other window covered it.
//
// What Wine (8, on Xvfb without a window manager) shows: a window that is mapped goes on
// top of the screen's stacking, above the topmost mascot, while Wine's list keeps the
// mascot above it; the pass, reading the list, finds the mascot above its target and
// leaves the z-order alone, so the mascot stays covered until something of ours puts it
// back (the test notes it as a property when the screen never covered it). A plain raise
// of a window the list already has first is no change to Wine, and the screen is not
// told: the raise leaves the topmost band first. On Windows the list and the screen
// agree and the raise changes nothing that shows; the count of raises is checked on the
// in-memory desktop.
#include "support/mascot_session.h"

#include "layer/support/test_files.h"
#include "support/png_bytes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr RECT kTargetRect = {100, 100, 600, 400};
constexpr WORD kAboutCommand = 40002;
constexpr WORD kReloadCommand = 40030;
constexpr WORD kFirstCharacter = 4901;
// The cover's colour, which no sample of the built-in picture has.
constexpr COLORREF kCover = RGB(0, 255, 0);
constexpr std::uint32_t kCoverPixel = 0x0000FF00u;  // as a 32-bit row holds it

// A colour-keyed picture of 60 x 50: magenta around a block, which no cover colour is.
std::vector<uint8_t> BlockBitmap(std::uint32_t colour) {
    layer::BmpImage image{60, 50, 24, {}, {}, false};
    for (LONG y = 0; y < 50; ++y) {
        for (LONG x = 0; x < 60; ++x) {
            const bool figure = x >= 5 && x < 55 && y >= 5 && y < 45;
            image.pixels.push_back(figure ? colour : 0x00FF00FFu);
        }
    }
    return layer::BmpBytes(image);
}

// A PNG whose chunks hold together (so it is gathered) but whose data does not inflate
// (so picking it fails with a box).
std::vector<uint8_t> BrokenPng() {
    std::vector<png_bytes::Chunk> chunks =
        png_bytes::RgbaChunks(4, 2, std::vector<png_bytes::Rgba>(8, png_bytes::Rgba{1, 2, 3, 255}));
    chunks[1].data = {0x78, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
    return png_bytes::Assemble(chunks);
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// What the screen shows in the rectangle, as its pixels; empty when it cannot be read.
std::vector<std::uint32_t> ScreenPixels(const RECT& box) {
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    std::vector<std::uint32_t> pixels;
    if (width <= 0 || height <= 0) return pixels;
    HDC screen = GetDC(nullptr);
    HDC copy = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(copy, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section != nullptr && bits != nullptr) {
        HGDIOBJ old = SelectObject(copy, section);
        if (BitBlt(copy, 0, 0, width, height, screen, box.left, box.top, SRCCOPY)) {
            GdiFlush();
            const auto* from = static_cast<const std::uint32_t*>(bits);
            pixels.assign(from, from + static_cast<size_t>(width) * static_cast<size_t>(height));
        }
        SelectObject(copy, old);
    }
    if (section != nullptr) DeleteObject(section);
    DeleteDC(copy);
    ReleaseDC(nullptr, screen);
    return pixels;
}

class Stacking : public MascotSession {
protected:
    // A plain window of the driver over the mascot's place, shown without taking the
    // foreground (so the target stays), as a dialog of another program comes up.
    HWND Cover(HWND mascot) {
        static const wchar_t* const kClass = L"PerchlingE2ECover";
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = CreateSolidBrush(kCover);
        windowClass.lpszClassName = kClass;
        RegisterClassW(&windowClass);
        const RECT at = WindowRect(mascot);
        HWND cover = CreateWindowExW(WS_EX_NOACTIVATE, kClass, L"", WS_POPUP, at.left - 20, at.top - 20,
                                     at.right - at.left + 40, at.bottom - at.top + 40, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
        if (cover != nullptr) {
            // Never activated: when a box or dialog of ours closes, the system gives the
            // foreground back to the target, not to this window.
            EnableWindow(cover, FALSE);
            ShowWindow(cover, SW_SHOWNOACTIVATE);
            UpdateWindow(cover);
            covers_.push_back(cover);
        }
        return cover;
    }
    void TearDown() override {
        for (HWND cover : covers_) DestroyWindow(cover);
        MascotSession::TearDown();
    }

    // How many of the mascot's pixels on the screen are the picture's rather than the
    // cover's.
    static size_t ShownPixels(HWND mascot) {
        size_t shown = 0;
        for (std::uint32_t pixel : ScreenPixels(WindowRect(mascot))) {
            if ((pixel & 0x00FFFFFFu) != kCoverPixel) ++shown;
        }
        return shown;
    }
    // Once the screen shows the mascot over the cover: most of its outline's pixels.
    static bool ShowsAboveTheCover(HWND mascot, size_t outline) {
        return WaitFor([&] { return ShownPixels(mascot) * 2 > outline; });
    }
    // Closes the box or dialog the process shows now.
    static bool CloseDialog(DWORD processId, WORD id) {
        HWND dialog = WaitForDialog(processId);
        if (dialog == nullptr) return false;
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        return WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); });
    }

    std::vector<HWND> covers_;
};

TEST_F(Stacking, EachChangeOfOursPutsTheMascotBackOnTopOfTheScreen) {
    HWND target = OpenTarget(L"E2E target", kTargetRect);
    ASSERT_NE(target, nullptr);
    // Two characters to switch between, and one whose pick fails.
    ASSERT_TRUE(WriteBesideProgram(L"one.bmp", BlockBitmap(0x00203040u)));
    ASSERT_TRUE(WriteBesideProgram(L"two.bmp", BlockBitmap(0x00402010u)));
    ASSERT_TRUE(WriteBesideProgram(L"broken.png", BrokenPng()));
    ASSERT_TRUE(WriteBesideProgram(L"ledgewatch.cfg", Bytes("One\n\tImageFile:one.bmp\nTwo\n\tImageFile:two.bmp\n"
                                                             "Broken\n\tImageFile:broken.png\n")));
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    ASSERT_TRUE(WaitFor([&] { return ShownPixels(mascot) >= 50u * 40u; })) << "the screen does not show the mascot";
    const size_t outline = ShownPixels(mascot);
    if (ScreenPixels(WindowRect(mascot)).empty()) GTEST_SKIP() << "platform gap: the screen cannot be read back";

    struct Step {
        const char* name;
        std::function<bool()> act;  // false: the step could not be taken
    };
    const DWORD id = child.Id();
    const std::vector<Step> steps = {
        {"the About box closed", [&] {
             PostCommand(mascot, kAboutCommand);
             return CloseDialog(id, IDOK);
         }},
        {"the Settings dialog cancelled", [&] {
             PostCommand(mascot, 40011);
             return CloseDialog(id, IDCANCEL);
         }},
        {"a reload", [&] {
             PostCommand(mascot, kReloadCommand);
             return true;
         }},
        {"a switch", [&] {
             PostCommand(mascot, kFirstCharacter + 1);
             return true;
         }},
        {"a failed pick's box closed", [&] {
             PostCommand(mascot, kFirstCharacter + 2);
             return CloseDialog(id, IDOK);
         }},
        {"a switch back", [&] {
             PostCommand(mascot, kFirstCharacter);
             return true;
         }},
    };
    bool sawSinking = false;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_NE(Cover(mascot), nullptr);
        // Wine stacks the new window above the topmost mascot on the screen, and the
        // passes go on leaving the mascot there.
        DrainMessages();
        Sleep(200);
        DrainMessages();
        if (ShownPixels(mascot) * 2 <= outline) sawSinking = true;
        ASSERT_TRUE(step.act());
        EXPECT_TRUE(ShowsAboveTheCover(mascot, outline))
            << "the screen shows " << ShownPixels(mascot) << " of the mascot's " << outline << " pixels";
        ExpectTopmost(mascot);
    }
    if (!sawSinking) {
        RecordProperty("platform", "the screen never stacked a new window above the mascot");
    }
    ExitThroughCommand(child, mascot);
}



}  // namespace
