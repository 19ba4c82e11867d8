// PNG pictures decoded by the system's imaging component, after our own checker has
// proven the bytes, into premultiplied pixels; and the 32-bit bitmaps that hold them.
#include <windows.h>
#include <objbase.h>
#include <wincodec.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/alpha_bitmaps.h"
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

// Each section CreateAlphaBitmap made, as it made it, until DeleteBitmap deletes it. The
// read-back goes by this: what the system reports of a section does not say which way
// its rows run.
std::unordered_map<HBITMAP, MadeAlphaBitmap>& MadeSections() {
    static std::unordered_map<HBITMAP, MadeAlphaBitmap> sections;
    return sections;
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
    if (!AlphaPictureFits(picture)) return Bitmap{};
    void* bits = nullptr;
    HBITMAP section = win32::TopDown32BitSection(picture.width, picture.height, bits);
    if (section == nullptr) return Bitmap{};
    const BITMAPINFOHEADER made = win32::TopDown32BitHeader(picture.width, picture.height);
    try {
        MadeSections()[section] = MadeAlphaBitmap{made.biWidth, made.biHeight, bits};
    } catch (const std::bad_alloc&) {
        DeleteObject(section);
        return Bitmap{};
    }
    // Our pixel order is the section's: the rows go across as one block.
    std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof(std::uint32_t));
    return Bitmap{reinterpret_cast<std::uintptr_t>(section)};
}

bool ReadAlphaPixels(Bitmap bitmap, AlphaPicture& picture) {
    const HBITMAP handle = reinterpret_cast<HBITMAP>(HandleValue(bitmap));
    const auto found = MadeSections().find(handle);
    if (found == MadeSections().end()) return false;
    const MadeAlphaBitmap& made = found->second;
    DIBSECTION section{};
    if (GetObjectW(handle, sizeof section, &section) != static_cast<int>(sizeof section)) return false;
    const ReportedBitmap reported{section.dsBm.bmWidth, section.dsBm.bmHeight, section.dsBm.bmBitsPixel,
                                  section.dsBm.bmBits};
    if (!IsAsMade(made, reported)) return false;
    // Drawing into the section may still be queued.
    GdiFlush();
    AlphaPicture read;
    read.width = made.width;
    read.height = static_cast<std::int32_t>(RowCount(made.height));
    read.pixels.resize(static_cast<std::size_t>(read.width) * static_cast<std::size_t>(read.height));
    const auto* bits = static_cast<const std::uint32_t*>(made.bits);
    const std::size_t width = static_cast<std::size_t>(read.width);
    for (std::int32_t y = 0; y < read.height; ++y) {
        std::memcpy(read.pixels.data() + static_cast<std::size_t>(y) * width, bits + StoredRow(made, y) * width,
                    width * sizeof(std::uint32_t));
    }
    picture = std::move(read);
    return true;
}

namespace win32 {

void ForgetAlphaSection(HBITMAP section) { MadeSections().erase(section); }

}  // namespace win32

}  // namespace platform
