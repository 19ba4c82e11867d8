// PNG pictures decoded by the system's imaging component, after our own checker has
// proven the bytes, into premultiplied pixels; and the 32-bit bitmaps that hold them.
#include <windows.h>
#include <objbase.h>
#include <wincodec.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/bitmap_reader.h"
#include "platform/graphics.h"
#include "platform/png_reader.h"
#include "platform/win32/bitmap_section.h"

namespace platform {
namespace {

// One owner per interface pointer.
template <typename Interface>
class ComPointer {
public:
    ComPointer() = default;
    ~ComPointer() {
        if (pointer_ != nullptr) pointer_->Release();
    }
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;
    Interface* get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    Interface** out() { return &pointer_; }

private:
    Interface* pointer_ = nullptr;
};

// The component library for one decode on this thread; undone only if this call began it.
class ComScope {
public:
    ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    // A thread already in another apartment kind can still use the component.
    bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};

// Frame 0 of the bytes, converted to premultiplied BGRA and copied out.
bool DecodeWithImaging(const std::uint8_t* data, DWORD size, const PngLayout& layout,
                       AlphaPicture& picture) {
    ComPointer<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out())))) {
        return false;
    }
    ComPointer<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.out())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), size))) {
        return false;
    }
    ComPointer<IWICBitmapDecoder> decoder;
    ComPointer<IWICBitmapFrameDecode> frame;
    ComPointer<IWICFormatConverter> converter;
    if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                decoder.out())) ||
        FAILED(decoder->GetFrame(0, frame.out())) ||
        FAILED(factory->CreateFormatConverter(converter.out())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA,
                                     WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom))) {
        return false;
    }
    UINT width = 0;
    UINT height = 0;
    // The decoder must agree with the header our checker read.
    if (FAILED(converter->GetSize(&width, &height)) ||
        width != static_cast<UINT>(layout.width) || height != static_cast<UINT>(layout.height)) {
        return false;
    }
    AlphaPicture decoded;
    decoded.width = layout.width;
    decoded.height = layout.height;
    decoded.pixels.resize(static_cast<std::size_t>(width) * height);
    const UINT stride = width * 4;
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * height,
                                     reinterpret_cast<BYTE*>(decoded.pixels.data())))) {
        return false;
    }
    picture = std::move(decoded);
    return true;
}

}  // namespace

bool DecodePngPicture(const std::uint8_t* data, std::size_t size, AlphaPicture& picture) {
    PngLayout layout;
    if (!ReadPngLayout(data, size, layout)) return false;
    if (layout.checkedSize > std::numeric_limits<DWORD>::max()) return false;
    const ComScope com;
    if (!com.usable()) return false;
    return DecodeWithImaging(data, static_cast<DWORD>(layout.checkedSize), layout, picture);
}

Bitmap CreateAlphaBitmap(const AlphaPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0 || picture.width > kMaxPictureSide ||
        picture.height > kMaxPictureSide ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
        return Bitmap{};
    }
    void* bits = nullptr;
    HBITMAP section = win32::TopDown32BitSection(picture.width, picture.height, bits);
    if (section == nullptr) return Bitmap{};
    // Our pixel order is the section's: the rows go across as one block.
    std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof(std::uint32_t));
    return Bitmap{reinterpret_cast<std::uintptr_t>(section)};
}

bool ReadAlphaPixels(Bitmap bitmap, AlphaPicture& picture) {
    DIBSECTION section{};
    if (GetObjectW(reinterpret_cast<HBITMAP>(HandleValue(bitmap)), sizeof section, &section) !=
            static_cast<int>(sizeof section) ||
        section.dsBm.bmBits == nullptr || section.dsBm.bmBitsPixel != 32 ||
        section.dsBmih.biHeight >= 0 || section.dsBm.bmWidth <= 0 ||
        section.dsBm.bmWidth > kMaxPictureSide || section.dsBm.bmHeight > kMaxPictureSide) {
        return false;
    }
    // Drawing into the section may still be queued.
    GdiFlush();
    picture.width = section.dsBm.bmWidth;
    picture.height = section.dsBm.bmHeight;
    const std::size_t count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    const auto* bits = static_cast<const std::uint32_t*>(section.dsBm.bmBits);
    picture.pixels.assign(bits, bits + count);
    return true;
}

}  // namespace platform
