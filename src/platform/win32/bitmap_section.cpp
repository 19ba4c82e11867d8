// Bitmaps built from checked pictures; see bitmap_section.h.
#include "platform/win32/bitmap_section.h"

#include <cstring>
#include <vector>

namespace platform::win32 {
namespace {

// A header with room for a full palette or the three masks after it.
struct SectionInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

HBITMAP CreateSection(const SectionInfo& info, void*& bits) {
    bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP section = CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(&info),
                                       DIB_RGB_COLORS, &bits, nullptr, 0);
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    if (section != nullptr && bits == nullptr) {
        DeleteObject(section);
        return nullptr;
    }
    return section;
}

RGBQUAD QuadFromColor(std::uint32_t color) {
    RGBQUAD quad{};
    quad.rgbRed = static_cast<BYTE>(color);
    quad.rgbGreen = static_cast<BYTE>(color >> 8);
    quad.rgbBlue = static_cast<BYTE>(color >> 16);
    return quad;
}

}  // namespace

HBITMAP SectionInPictureFormat(const std::uint8_t* data, const BitmapLayout& layout) {
    if (data == nullptr || layout.palette.size() > 256) return nullptr;
    SectionInfo info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = layout.width;
    info.header.biHeight = layout.topDown ? -layout.height : layout.height;
    info.header.biPlanes = 1;
    info.header.biBitCount = layout.bitsPerPixel;
    info.header.biCompression = layout.bitFields ? BI_BITFIELDS : BI_RGB;
    if (layout.bitFields) {
        std::memcpy(info.colors, layout.masks, sizeof layout.masks);
    } else {
        info.header.biClrUsed = static_cast<DWORD>(layout.palette.size());
        for (std::size_t i = 0; i < layout.palette.size(); ++i) {
            info.colors[i] = QuadFromColor(layout.palette[i]);
        }
    }
    void* bits = nullptr;
    HBITMAP section = CreateSection(info, bits);
    if (section == nullptr) return nullptr;
    // Our row size is the system's for this format: the rows go across as one block.
    std::memcpy(bits, data + layout.pixelOffset, layout.stride * static_cast<std::size_t>(layout.height));
    return section;
}

HBITMAP ScreenFormatSection(const std::uint8_t* data, const BitmapLayout& layout) {
    if (data == nullptr) return nullptr;
    void* bits = nullptr;
    HBITMAP section = TopDown32BitSection(layout.width, layout.height, bits);
    if (section == nullptr) return nullptr;
    // The section stores 0x00RRGGBB; our colours are 0x00BBGGRR.
    auto* out = static_cast<std::uint32_t*>(bits);
    for (std::int32_t y = 0; y < layout.height; ++y) {
        for (std::int32_t x = 0; x < layout.width; ++x) {
            const std::uint32_t color = BitmapPixel(data, layout, x, y);
            *out++ = ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
        }
    }
    return section;
}

BITMAPINFOHEADER TopDown32BitHeader(std::int32_t width, std::int32_t height) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = -height;  // top row first
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    return header;
}

HBITMAP TopDown32BitSection(std::int32_t width, std::int32_t height, void*& bits) {
    SectionInfo info{};
    info.header = TopDown32BitHeader(width, height);
    return CreateSection(info, bits);
}

}  // namespace platform::win32
