// Regions, drawing surfaces, pixels and bitmaps on GDI.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/bitmap_reader.h"
#include "platform/graphics.h"
#include "platform/win32/bitmap_section.h"
#include "platform/win32/text_codec.h"

namespace platform {
namespace {

HRGN ToRegion(Region region) { return reinterpret_cast<HRGN>(HandleValue(region)); }
HDC ToSurface(Surface surface) { return reinterpret_cast<HDC>(HandleValue(surface)); }
HBITMAP ToBitmap(Bitmap bitmap) { return reinterpret_cast<HBITMAP>(HandleValue(bitmap)); }
HWND ToWindow(Window window) { return reinterpret_cast<HWND>(HandleValue(window)); }

Region FromRegion(HRGN region) { return Region{reinterpret_cast<std::uintptr_t>(region)}; }
Surface FromSurface(HDC surface) { return Surface{reinterpret_cast<std::uintptr_t>(surface)}; }
Bitmap FromBitmap(HGDIOBJ bitmap) { return Bitmap{reinterpret_cast<std::uintptr_t>(bitmap)}; }

Rect FromRect(const RECT& r) {
    return {static_cast<std::int32_t>(r.left), static_cast<std::int32_t>(r.top),
            static_cast<std::int32_t>(r.right), static_cast<std::int32_t>(r.bottom)};
}

// GDI hands pixels out as 0x00RRGGBB in memory order B, G, R, A; ours are 0x00BBGGRR.
std::uint32_t ColorFromDibPixel(std::uint32_t pixel) {
    return ((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16);
}

// A bitmap must not be selected into a surface while its bits are read, so a
// placeholder takes its place for the call.
class DeselectedScope {
public:
    DeselectedScope(HDC surface, HBITMAP bitmap) : surface_(surface) {
        if (GetCurrentObject(surface, OBJ_BITMAP) != bitmap) return;
        placeholder_ = CreateBitmap(1, 1, 1, 1, nullptr);
        if (placeholder_ != nullptr) restore_ = SelectObject(surface, placeholder_);
    }
    ~DeselectedScope() {
        if (restore_ != nullptr && restore_ != HGDI_ERROR) SelectObject(surface_, restore_);
        if (placeholder_ != nullptr) DeleteObject(placeholder_);
    }
    DeselectedScope(const DeselectedScope&) = delete;
    DeselectedScope& operator=(const DeselectedScope&) = delete;

private:
    HDC surface_;
    HBITMAP placeholder_ = nullptr;
    HGDIOBJ restore_ = nullptr;
};

// A picture file's bytes, refused unread when it is larger than any picture may be.
bool ReadPictureFileAt(const std::wstring& path, std::vector<std::uint8_t>& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) != FALSE && size.QuadPart >= 0 &&
              static_cast<std::uint64_t>(size.QuadPart) <= kMaxPictureFileBytes;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        std::size_t filled = 0;
        while (ok && filled < bytes.size()) {
            DWORD got = 0;
            const DWORD want = static_cast<DWORD>((std::min)(bytes.size() - filled, std::size_t{1} << 24));
            ok = ReadFile(file, bytes.data() + filled, want, &got, nullptr) != FALSE && got > 0;
            filled += got;
        }
    }
    CloseHandle(file);
    return ok;
}

}  // namespace

// --- Regions -----------------------------------------------------------------------

Region CreateRectRegion(std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom) {
    return FromRegion(CreateRectRgn(left, top, right, bottom));
}

std::int32_t CombineRegions(Region destination, Region a, Region b, std::int32_t mode) {
    return CombineRgn(ToRegion(destination), ToRegion(a), ToRegion(b), mode);
}

std::int32_t ReadRegionBox(Region region, Rect& box) {
    RECT r{};
    const int kind = GetRgnBox(ToRegion(region), &r);
    if (kind != ERROR) box = FromRect(r);
    return kind;
}

bool DeleteRegion(Region region) { return DeleteObject(ToRegion(region)) != FALSE; }

Region CreateRegionFromRects(const Rect* rects, std::size_t count) {
    if (count == 0) return FromRegion(CreateRectRgn(0, 0, 0, 0));
    if (rects == nullptr ||
        count > (std::numeric_limits<DWORD>::max() - sizeof(RGNDATAHEADER)) / sizeof(RECT))
        return Region{};
    // RECT-sized cells keep the header and the rectangles after it aligned.
    static_assert(sizeof(RGNDATAHEADER) % sizeof(RECT) == 0);
    std::vector<RECT> storage(sizeof(RGNDATAHEADER) / sizeof(RECT) + count);
    auto* data = reinterpret_cast<RGNDATA*>(storage.data());
    RECT* out = reinterpret_cast<RECT*>(data->Buffer);
    RECT bound{rects[0].left, rects[0].top, rects[0].right, rects[0].bottom};
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = {rects[i].left, rects[i].top, rects[i].right, rects[i].bottom};
        bound.left = (std::min)(bound.left, out[i].left);
        bound.top = (std::min)(bound.top, out[i].top);
        bound.right = (std::max)(bound.right, out[i].right);
        bound.bottom = (std::max)(bound.bottom, out[i].bottom);
    }
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(count);
    data->rdh.nRgnSize = static_cast<DWORD>(count * sizeof(RECT));
    data->rdh.rcBound = bound;
    const DWORD size = static_cast<DWORD>(sizeof(RGNDATAHEADER) + count * sizeof(RECT));
    return FromRegion(ExtCreateRegion(nullptr, size, data));
}

bool ReadRegionRects(Region region, std::vector<Rect>& rects) {
    const DWORD size = GetRegionData(ToRegion(region), 0, nullptr);
    if (size < sizeof(RGNDATAHEADER)) return false;
    std::vector<RECT> storage(size / sizeof(RECT) + 1);
    auto* data = reinterpret_cast<RGNDATA*>(storage.data());
    if (GetRegionData(ToRegion(region), size, data) == 0) return false;
    const DWORD count = data->rdh.nCount;
    if (count > (size - sizeof(RGNDATAHEADER)) / sizeof(RECT)) return false;
    const RECT* in = reinterpret_cast<const RECT*>(data->Buffer);
    rects.clear();
    for (DWORD i = 0; i < count; ++i) rects.push_back(FromRect(in[i]));
    return true;
}

// --- Surfaces and pixels -----------------------------------------------------------

Surface AcquireWindowSurface(Window window) { return FromSurface(GetDC(ToWindow(window))); }

bool ReleaseWindowSurface(Window window, Surface surface) {
    return ReleaseDC(ToWindow(window), ToSurface(surface)) == 1;
}

Surface CreateCompatibleSurface(Surface surface) {
    return FromSurface(CreateCompatibleDC(ToSurface(surface)));
}

bool DeleteSurface(Surface surface) { return DeleteDC(ToSurface(surface)) != FALSE; }

Bitmap SelectBitmap(Surface surface, Bitmap bitmap) {
    const HGDIOBJ previous = SelectObject(ToSurface(surface), ToBitmap(bitmap));
    return previous == HGDI_ERROR ? Bitmap{} : FromBitmap(previous);
}

std::uint32_t ReadPixel(Surface surface, std::int32_t x, std::int32_t y) {
    return GetPixel(ToSurface(surface), x, y);
}

std::uint32_t WritePixel(Surface surface, std::int32_t x, std::int32_t y, std::uint32_t color) {
    return SetPixel(ToSurface(surface), x, y, color);
}

bool CopySurface(Surface destination, std::int32_t x, std::int32_t y, std::int32_t width,
                 std::int32_t height, Surface source, std::int32_t sourceX, std::int32_t sourceY) {
    return BitBlt(ToSurface(destination), x, y, width, height, ToSurface(source), sourceX, sourceY,
                  SRCCOPY) != FALSE;
}

// --- Bitmaps -----------------------------------------------------------------------

bool ReadBitmapSize(Bitmap bitmap, std::int32_t& width, std::int32_t& height) {
    BITMAP header{};
    if (GetObjectW(ToBitmap(bitmap), sizeof header, &header) == 0) return false;
    width = header.bmWidth;
    height = std::abs(header.bmHeight);
    return true;
}

bool DeleteBitmap(Bitmap bitmap) {
    if (DeleteObject(ToBitmap(bitmap)) == FALSE) return false;
    win32::ForgetAlphaSection(ToBitmap(bitmap));
    return true;
}

Bitmap LoadBitmapFile(const char* path) {
    if (path == nullptr) return Bitmap{};
    std::vector<std::uint8_t> bytes;
    BitmapLayout layout;
    if (!ReadPictureFileAt(win32::WidePathFromText(path), bytes) ||
        !ReadBitmapLayout(bytes.data(), bytes.size(), BitmapForm::File, layout)) {
        return Bitmap{};
    }
    return FromBitmap(win32::SectionInPictureFormat(bytes.data(), layout));
}

Bitmap CreatePixelBitmap(std::int32_t width, std::int32_t height, const std::uint32_t* pixels) {
    if (pixels == nullptr || width <= 0 || height <= 0) return Bitmap{};
    void* bits = nullptr;
    HBITMAP section = win32::TopDown32BitSection(width, height, bits);
    if (section == nullptr) return Bitmap{};
    auto* rows = static_cast<std::uint32_t*>(bits);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Swapping red and blue is its own inverse.
    for (std::size_t i = 0; i < count; ++i) rows[i] = ColorFromDibPixel(pixels[i]);
    GdiFlush();
    return FromBitmap(section);
}

bool ReadPictureFile(const char* path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    return path != nullptr && ReadPictureFileAt(win32::WidePathFromText(path), bytes);
}

bool ReadBitmapPixels(Surface surface, Bitmap bitmap, std::int32_t width, std::int32_t height,
                      std::uint32_t* pixels) {
    std::int32_t actualWidth = 0;
    std::int32_t actualHeight = 0;
    if (pixels == nullptr || !ReadBitmapSize(bitmap, actualWidth, actualHeight) ||
        width != actualWidth || height != actualHeight || width <= 0 || height <= 0)
        return false;

    BITMAPINFO info{};
    info.bmiHeader = win32::TopDown32BitHeader(width, height);
    int rows = 0;
    {
        const DeselectedScope deselected(ToSurface(surface), ToBitmap(bitmap));
        rows = GetDIBits(ToSurface(surface), ToBitmap(bitmap), 0, static_cast<UINT>(height), pixels,
                         &info, DIB_RGB_COLORS);
    }
    if (rows != height) return false;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i) pixels[i] = ColorFromDibPixel(pixels[i]);
    return true;
}

}  // namespace platform
