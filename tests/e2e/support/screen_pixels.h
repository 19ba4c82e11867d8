// What the screen really shows, read back pixel by pixel, and what it must show where the
// mascot is: the program's own picture scaled nearest-neighbour, blended by its alpha
// over the window below it. Styles and regions say what the program asked for; only the
// screen says what the user sees.
#pragma once

#include "e2e_driver.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// Pixels top row first. On the screen and in a picture without alpha they are 0x00RRGGBB;
// a picture's are 0xAARRGGBB with the colour premultiplied by the alpha, as a layered
// window takes them.
struct PixelGrid {
    LONG width = 0;
    LONG height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(LONG x, LONG y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    bool operator==(const PixelGrid&) const = default;
};

// The one reader of the screen: what it shows in the rectangle (screen coordinates);
// nullopt when the system does not hand the pixels back.
inline std::optional<PixelGrid> ReadScreen(const RECT& area) {
    PixelGrid grid;
    grid.width = area.right - area.left;
    grid.height = area.bottom - area.top;
    if (grid.width <= 0 || grid.height <= 0) return std::nullopt;
    HDC screen = GetDC(nullptr);
    HDC copy = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = grid.width;
    info.bmiHeader.biHeight = -grid.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(copy, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool read = false;
    if (section != nullptr && bits != nullptr) {
        HGDIOBJ old = SelectObject(copy, section);
        if (BitBlt(copy, 0, 0, grid.width, grid.height, screen, area.left, area.top, SRCCOPY)) {
            GdiFlush();
            const auto* from = static_cast<const std::uint32_t*>(bits);
            grid.pixels.resize(static_cast<size_t>(grid.width) * static_cast<size_t>(grid.height));
            for (size_t i = 0; i < grid.pixels.size(); ++i) grid.pixels[i] = from[i] & 0xFFFFFFu;
            read = true;
        }
        SelectObject(copy, old);
    }
    if (section != nullptr) DeleteObject(section);
    DeleteDC(copy);
    ReleaseDC(nullptr, screen);
    if (!read) return std::nullopt;
    return grid;
}

// What the screen shows of the window's rectangle now.
inline std::optional<PixelGrid> ReadScreen(HWND window) { return ReadScreen(WindowRect(window)); }

// A bitmap's pixels as colours 0x00RRGGBB; the bitmap stays the caller's.
inline std::optional<PixelGrid> BitmapPixels(HBITMAP bitmap) {
    BITMAP info = {};
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof info, &info) == 0) return std::nullopt;
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = info.bmWidth;
    format.bmiHeader.biHeight = -info.bmHeight;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    PixelGrid grid{info.bmWidth, info.bmHeight, {}};
    grid.pixels.resize(static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight));
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), grid.pixels.data(),
                               &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != info.bmHeight) return std::nullopt;
    for (std::uint32_t& pixel : grid.pixels) pixel &= 0xFFFFFFu;
    return grid;
}

inline std::uint32_t Rgb(COLORREF colour) {
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

// A colour-keyed picture as the premultiplied picture it stands for: the key's pixels
// clear, every other one opaque.
inline PixelGrid KeyedAsAlpha(const PixelGrid& colours, COLORREF key) {
    PixelGrid picture = colours;
    for (std::uint32_t& pixel : picture.pixels) pixel = pixel == Rgb(key) ? 0u : 0xFF000000u | pixel;
    return picture;
}

// A bitmap resource of a module (the program file too), as the program is given it.
inline std::optional<PixelGrid> ModuleBitmapPixels(const std::wstring& modulePath, const wchar_t* name) {
    HMODULE module = LoadLibraryExW(modulePath.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) return std::nullopt;
    HBITMAP bitmap = LoadBitmapW(module, name);
    FreeLibrary(module);
    std::optional<PixelGrid> pixels = BitmapPixels(bitmap);
    if (bitmap != nullptr) DeleteObject(bitmap);
    return pixels;
}

// An edge of the picture shown at scale (shown pixels per 96 of its own): the first shown
// pixel whose source lies at or past it.
inline LONG ScaledEdge(LONG edge, std::uint32_t scale) {
    return static_cast<LONG>((static_cast<std::int64_t>(edge) * scale + 95) / 96);
}

// The scale of a monitor's dpi with the user's size: dpi * percent / 100, rounded down.
inline std::uint32_t ScaleOf(std::uint32_t dpi, std::uint32_t percent) { return dpi * percent / 100; }

// The picture at scale as the window's rectangle of the given size holds it: each pixel
// the picture's pixel under it, floor(x * 96 / scale), nearest-neighbour.
inline PixelGrid Sampled(const PixelGrid& picture, std::uint32_t scale, LONG width, LONG height) {
    PixelGrid shown{width, height, {}};
    shown.pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (LONG y = 0; y < height; ++y) {
        const LONG sy = static_cast<LONG>(static_cast<std::int64_t>(y) * 96 / scale);
        for (LONG x = 0; x < width; ++x) {
            const LONG sx = static_cast<LONG>(static_cast<std::int64_t>(x) * 96 / scale);
            shown.pixels.push_back(sx < picture.width && sy < picture.height ? picture.At(sx, sy) : 0u);
        }
    }
    return shown;
}

// A premultiplied pixel laid over the colour below by its alpha: 0 shows the colour below
// alone, 255 the pixel alone.
inline std::uint32_t Over(std::uint32_t pixel, std::uint32_t below) {
    const std::uint32_t alpha = pixel >> 24;
    std::uint32_t shown = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t top = (pixel >> shift) & 0xFFu;
        const std::uint32_t bottom = (below >> shift) & 0xFFu;
        shown |= std::min<std::uint32_t>(255u, top + (bottom * (255u - alpha) + 127u) / 255u) << shift;
    }
    return shown;
}

inline bool Near(std::uint32_t a, std::uint32_t b) {
    constexpr int kBlendRounding = 2;
    for (int shift = 0; shift <= 16; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu)) >
            kBlendRounding) {
            return false;
        }
    }
    return true;
}

// Wine on a display without a compositor blends no layered window with what lies below
// it: a pixel of zero alpha is cut out, every other one is drawn opaque in its
// premultiplied colour. Where the alpha is partial, that fallback stands for the blend.
inline bool LayeredBlendsFallBack() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

inline std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(value & 0xFFFFFFu));
    return text;
}

// How far the screen is from what it must show: the pixels of the figure (alpha 255),
// of the window below (alpha 0) and of the edges between that differ, the last by more
// than the rounding a blend may do.
struct ScreenDifference {
    size_t figure = 0;
    size_t below = 0;
    size_t between = 0;
    std::string first;  // the first few that differ, for the failure message
    bool None() const { return figure == 0 && below == 0 && between == 0; }
};

inline ScreenDifference Compare(const PixelGrid& sampled, COLORREF below, const PixelGrid& seen) {
    ScreenDifference difference;
    if (sampled.width != seen.width || sampled.height != seen.height) {
        difference.figure = sampled.pixels.size();
        difference.first = " the screen was read at another size";
        return difference;
    }
    const std::uint32_t under = Rgb(below);
    const bool fallBack = LayeredBlendsFallBack();
    int listed = 0;
    for (LONG y = 0; y < sampled.height; ++y) {
        for (LONG x = 0; x < sampled.width; ++x) {
            const std::uint32_t pixel = sampled.At(x, y);
            const std::uint32_t alpha = pixel >> 24;
            const std::uint32_t want = Over(pixel, under);
            const std::uint32_t got = seen.At(x, y);
            const bool same = alpha == 0 || alpha == 255
                                  ? want == got
                                  : Near(want, got) || (fallBack && Near(pixel & 0xFFFFFFu, got));
            if (same) continue;
            (alpha == 255 ? difference.figure : alpha == 0 ? difference.below : difference.between) += 1;
            if (listed++ < 6) {
                difference.first += " (" + std::to_string(x) + ", " + std::to_string(y) + ") " + Hex(got) +
                                    " for " + Hex(want) + " at alpha " + std::to_string(alpha) + ";";
            }
        }
    }
    return difference;
}

// The screen at the window shows exactly the picture at scale over the colour below,
// once the program has drawn it; the window's size is the picture's box scaled, its
// right and bottom edges (box) being those of what the picture holds.
inline void ExpectScreenShows(HWND window, const PixelGrid& picture, const RECT& box, std::uint32_t scale,
                              COLORREF below, Where where = Where::current()) {
    CallerTrace trace(where);
    const LONG width = ScaledEdge(box.right, scale);
    const LONG height = ScaledEdge(box.bottom, scale);
    const bool sized = WaitFor([&] {
        const RECT rect = WindowRect(window);
        return rect.right - rect.left == width && rect.bottom - rect.top == height;
    });
    ASSERT_TRUE(sized) << "the window is " << Show(WindowRect(window)) << ", expected " << width << " x "
                       << height << " at scale " << scale;
    const RECT rect = WindowRect(window);
    ASSERT_TRUE(rect.left >= GetSystemMetrics(SM_XVIRTUALSCREEN) && rect.top >= GetSystemMetrics(SM_YVIRTUALSCREEN) &&
                rect.right <= GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN) &&
                rect.bottom <= GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN))
        << "the window at " << Show(rect) << " reaches off the screen, where nothing can be read";
    // The pointer kept off the window: a cursor drawn over it is no part of the picture.
    POINT pointer = {};
    if (GetCursorPos(&pointer) && PtInRect(&rect, pointer)) {
        SetCursorPos(rect.right + 8, rect.top > 8 ? rect.top - 8 : rect.bottom + 8);
    }
    const PixelGrid sampled = Sampled(picture, scale, width, height);
    ScreenDifference difference;
    // The program draws on its own time; the bound only limits the wait for a wrong picture.
    const bool shown = WaitFor([&] {
        const std::optional<PixelGrid> seen = ReadScreen(window);
        if (!seen) {
            difference = ScreenDifference{};
            difference.figure = sampled.pixels.size();
            difference.first = " the screen could not be read";
            return false;
        }
        difference = Compare(sampled, below, *seen);
        return difference.None();
    }, 200);
    EXPECT_TRUE(shown) << "at scale " << scale << ", " << width << " x " << height << ": "
                       << difference.figure << " pixels of the figure, " << difference.below
                       << " of the window below and " << difference.between
                       << " of the edges differ:" << difference.first;
}

}  // namespace e2e
