// What the user sees of the mascot, read back from the screen: for every way it is
// drawn (a colour-keyed picture cut to its outline, a bitmap resource or a PNG without
// alpha, also with clicks passing through; a picture with its own alpha on a layered
// window, also with clicks passing through) and every scale (the system DPI, the user's
// size), the figure's pixels stand where the picture is opaque, scaled nearest-neighbour,
// and the window below shows through everywhere else. What the screen must show comes
// from the program's own picture (the built-in character in the program file, the PNGs
// handed to it) and the scale, never from a picture the program drew.
#include "support/mascot_session.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/png_bytes.h"
#include "support/screen_pixels.h"
#include "support/system_dpi.h"

namespace {

using namespace e2e;
using png_bytes::Rgba;

// The colour of the window the mascot is shown over; the pictures hold none of it.
const COLORREF kBelow = RGB(20, 140, 70);

// The built-in character's colour key, as its description in the program states it.
const COLORREF kBuiltInKey = RGB(36, 0, 255);

// A picture with alpha of 36 x 28: clear above a diagonal cut at the top-left and in a
// hole, half clear on the cut's edge and the left column of the figure, opaque elsewhere
// in colours that change from pixel to pixel, so a shift or a wrong scale shows. Its
// figure reaches the right and bottom edges. A block in the colour its definition names
// as the colour key stays: a picture with alpha is never colour-keyed.
constexpr LONG kGlassWidth = 36;
constexpr LONG kGlassHeight = 28;
constexpr Rgba kGlassKey{10, 20, 30, 255};

std::vector<Rgba> GlassPixels() {
    std::vector<Rgba> pixels;
    for (LONG y = 0; y < kGlassHeight; ++y) {
        for (LONG x = 0; x < kGlassWidth; ++x) {
            const LONG diagonal = (x - 4) + (y - 2);
            const bool figure = x >= 4 && y >= 2 && diagonal >= 6;
            const bool hole = x >= 18 && x < 22 && y >= 14 && y < 18;
            const bool edge = diagonal == 6 || x == 4;
            const bool keyed = x >= 26 && x < 30 && y >= 20 && y < 24;
            Rgba p{static_cast<std::uint8_t>(40 + 5 * x), static_cast<std::uint8_t>(230 - 7 * y),
                   static_cast<std::uint8_t>((x * 13 + y * 29) % 200), 255};
            if (keyed) p = kGlassKey;
            if (!figure || hole) p.a = 0;
            else if (edge) p.a = 128;
            pixels.push_back(p);
        }
    }
    return pixels;
}

// The same picture without its alpha, keyed: where the alpha is zero it holds the key.
const COLORREF kPngKey = RGB(255, 0, 255);

std::vector<Rgba> KeyedGlassPixels() {
    std::vector<Rgba> pixels = GlassPixels();
    for (Rgba& p : pixels) p = p.a == 0 ? Rgba{255, 0, 255, 255} : Rgba{p.r, p.g, p.b, 255};
    return pixels;
}

PixelGrid KeyedGlassColours() {
    PixelGrid colours{kGlassWidth, kGlassHeight, {}};
    for (const Rgba& p : KeyedGlassPixels()) {
        colours.pixels.push_back((std::uint32_t{p.r} << 16) | (std::uint32_t{p.g} << 8) | p.b);
    }
    return colours;
}

// The picture as a decoder hands it to a layered window: premultiplied.
PixelGrid GlassPicture() {
    PixelGrid picture{kGlassWidth, kGlassHeight, {}};
    for (const Rgba& p : GlassPixels()) picture.pixels.push_back(png_bytes::Premultiplied(p));
    return picture;
}

// The built-in character (a bitmap resource) and a PNG without alpha are colour-keyed;
// a PNG with alpha is layered.
enum class Drawing { Keyed, KeyedClickThrough, KeyedPng, Layered, LayeredClickThrough };

struct Case {
    Drawing drawing;
    DWORD dpi;
    DWORD sizePercent;
};

std::string CaseName(const Case& c) {
    const char* drawings[] = {"Keyed", "KeyedClickThrough", "KeyedPng", "Layered", "LayeredClickThrough"};
    return std::string(drawings[static_cast<int>(c.drawing)]) + "At" + std::to_string(c.dpi) + "DpiSize" +
           std::to_string(c.sizePercent);
}

void PrintTo(const Case& c, std::ostream* out) { *out << CaseName(c); }

// Every scale for the colour-keyed picture; pictures with alpha at their own size.
// A picture with alpha at another scale joins this table as its own rows.
const Case kCases[] = {
    {Drawing::Keyed, 96, 100},
    {Drawing::Keyed, 120, 100},
    {Drawing::Keyed, 144, 100},
    {Drawing::Keyed, 192, 100},
    {Drawing::Keyed, 288, 100},
    {Drawing::Keyed, 96, 50},
    {Drawing::Keyed, 96, 150},
    {Drawing::Keyed, 96, 200},
    {Drawing::Keyed, 120, 150},
    {Drawing::KeyedClickThrough, 96, 100},
    {Drawing::KeyedClickThrough, 144, 100},
    {Drawing::KeyedClickThrough, 96, 200},
    {Drawing::KeyedPng, 96, 100},
    {Drawing::KeyedPng, 144, 100},
    {Drawing::KeyedPng, 96, 150},
    {Drawing::Layered, 96, 100},
    {Drawing::Layered, 120, 100},
    {Drawing::Layered, 144, 100},
    {Drawing::Layered, 192, 100},
    {Drawing::Layered, 288, 100},
    {Drawing::Layered, 96, 50},
    {Drawing::Layered, 96, 150},
    {Drawing::Layered, 96, 200},
    {Drawing::Layered, 120, 150},
    {Drawing::Layered, 144, 150},
    {Drawing::LayeredClickThrough, 96, 100},
    {Drawing::LayeredClickThrough, 144, 100},
};

// A plain window of one colour at the bottom-left of the work area. Without a caption it
// is no target, and it leaves part of the monitor free, so it is no fullscreen work either.
HWND OpenBelow() {
    static HBRUSH brush = CreateSolidBrush(kBelow);  // the class's, for the driver's lifetime
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = brush;
    windowClass.lpszClassName = L"PerchlingE2EPlain";
    RegisterClassW(&windowClass);  // fails harmlessly when an earlier test registered it
    const RECT area = WorkArea();
    const int width = std::min<LONG>(600, area.right - area.left - 100);
    const int height = std::min<LONG>(480, area.bottom - area.top - 100);
    HWND below = CreateWindowExW(0, L"PerchlingE2EPlain", L"", WS_POPUP | WS_VISIBLE, area.left,
                                 area.bottom - height, width, height, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (below != nullptr) UpdateWindow(below);
    return below;
}

class ScreenPixels : public MascotSession, public testing::WithParamInterface<Case> {
protected:
    void TearDown() override {
        MascotSession::TearDown();
        if (below_ != nullptr) DestroyWindow(below_);
        DrainMessages();
    }

    HWND below_ = nullptr;
    SystemDpi dpi_;
};

// The program runs once as the case draws it, and the screen at the mascot is read.
TEST_P(ScreenPixels, ShowTheFigureWhereItIsOpaqueAndTheWindowBelowElsewhere) {
    const Case& c = GetParam();
    const bool layered = c.drawing == Drawing::Layered || c.drawing == Drawing::LayeredClickThrough;
    const bool clickThrough = c.drawing == Drawing::KeyedClickThrough || c.drawing == Drawing::LayeredClickThrough;
    // The PNGs come from a definition file; without one, the built-in character is the
    // first.
    if (layered) {
        ASSERT_TRUE(WriteBesideProgram(L"glass.png", png_bytes::RgbaPng(kGlassWidth, kGlassHeight, GlassPixels())));
        const std::string definitions = "Glass\n\tImageFile:glass.png\n\tTransColor:10,20,30\n";
        ASSERT_TRUE(WriteBesideProgram(L"ledgewatch.cfg", std::vector<uint8_t>(definitions.begin(), definitions.end())));
    } else if (c.drawing == Drawing::KeyedPng) {
        ASSERT_TRUE(WriteBesideProgram(L"keyed.png", png_bytes::RgbPng(kGlassWidth, kGlassHeight, KeyedGlassPixels())));
        const std::string definitions = "Keyed\n\tImageFile:keyed.png\n\tTransColor:255,0,255\n";
        ASSERT_TRUE(WriteBesideProgram(L"ledgewatch.cfg", std::vector<uint8_t>(definitions.begin(), definitions.end())));
    }
    if (c.sizePercent != 100) PutDword(kConfig, L"SizePercent", c.sizePercent);
    if (clickThrough) PutDword(kConfig, L"ClickThrough", 1);
    dpi_.Set(c.dpi);
    below_ = OpenBelow();
    ASSERT_NE(below_, nullptr);
    // Placed freely in the middle of the window below: at home the picture's clear
    // margins would lie off the screen, where nothing can be read.
    const RECT under = WindowRect(below_);
    PutDword(kConfig, L"SaveStatus", 1);
    PutDword(kApplication, L"FreeChecked", 1);
    PutDword(kApplication, L"XPosition", static_cast<DWORD>((under.left + under.right) / 2));
    PutDword(kApplication, L"YPosition", static_cast<DWORD>((under.top + under.bottom) / 2));

    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr) << "no visible PerchlingWindow";
    ExpectTopmost(mascot);
    if (clickThrough) {
        EXPECT_EQ(GetWindowLongPtrW(mascot, GWL_EXSTYLE) & WS_EX_TRANSPARENT, WS_EX_TRANSPARENT);
    }

    const std::uint32_t scale = ScaleOf(c.dpi, c.sizePercent);
    if (layered) {
        ExpectTitle(mascot, L"Glass");
        EXPECT_TRUE(GetWindowLongPtrW(mascot, GWL_EXSTYLE) & WS_EX_LAYERED);
        ExpectScreenShows(mascot, GlassPicture(), RECT{0, 0, kGlassWidth, kGlassHeight}, scale, kBelow);
    } else if (c.drawing == Drawing::KeyedPng) {
        ExpectTitle(mascot, L"Keyed");
        EXPECT_FALSE(GetWindowLongPtrW(mascot, GWL_EXSTYLE) & WS_EX_LAYERED);
        ExpectScreenShows(mascot, KeyedAsAlpha(KeyedGlassColours(), kPngKey), RECT{0, 0, kGlassWidth, kGlassHeight},
                          scale, kBelow);
    } else {
        ExpectTitle(mascot, Wide(kBuiltInName));
        const std::optional<PixelGrid> colours = ModuleBitmapPixels(ProgramCopy(), L"IDB_CHRBITS");
        const std::optional<RECT> box = BuiltInBox();
        ASSERT_TRUE(colours.has_value() && box.has_value()) << "no IDB_CHRBITS in the program";
        ExpectScreenShows(mascot, KeyedAsAlpha(*colours, kBuiltInKey), *box, scale, kBelow);
    }
    ExitThroughCommand(child, mascot);
}

INSTANTIATE_TEST_SUITE_P(EveryDrawingAndScale, ScreenPixels, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return CaseName(info.param); });

}  // namespace
