// PNG pictures for the in-memory desktop: checked by the program's own PNG checker,
// exactly as the real program checks them, then decoded by a portable decoder.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/alpha_bitmaps.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_refusals.h"
#include "platform/graphics.h"
#include "platform/png_reader.h"

#include "platform/fake/stb_png.h"

namespace {

// 8-bit R, G, B, A to 0xAARRGGBB with the colour scaled by the alpha, rounded as the
// system's converter rounds.
std::uint32_t Premultiplied(const unsigned char* rgba) {
    const std::uint32_t alpha = rgba[3];
    auto scale = [alpha](std::uint32_t channel) { return (channel * alpha + 127) / 255; };
    return (alpha << 24) | (scale(rgba[0]) << 16) | (scale(rgba[1]) << 8) | scale(rgba[2]);
}

std::uint32_t ChunkLength(const std::uint8_t* at) {
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) |
           at[3];
}

bool IsImageData(const std::uint8_t* chunk) {
    return chunk[4] == 'I' && chunk[5] == 'D' && chunk[6] == 'A' && chunk[7] == 'T';
}

// The checked bytes without their empty image data chunks. They carry nothing, but the
// decoder copies a chunk into its image data buffer before it has one, so an empty
// first chunk would have it copy to a null pointer. The chunk walk was proven by the
// checker.
std::vector<std::uint8_t> WithoutEmptyImageData(const std::uint8_t* data, std::size_t checkedSize) {
    std::vector<std::uint8_t> kept(data, data + platform::kPngSignatureSize);
    kept.reserve(checkedSize);
    for (std::size_t at = platform::kPngSignatureSize; at + 12 <= checkedSize;) {
        const std::size_t chunkSize = std::size_t{12} + ChunkLength(data + at);
        if (chunkSize > checkedSize - at) break;
        const bool empty = chunkSize == 12;
        if (!empty || !IsImageData(data + at)) kept.insert(kept.end(), data + at, data + at + chunkSize);
        at += chunkSize;
    }
    return kept;
}

}  // namespace

namespace platform {

bool ReadPictureFile(const char* path, std::vector<std::uint8_t>& bytes) {
    const fake::detail::Operation call(fake::Call::ReadPictureFile);
    if (call.Refused()) return false;
    bytes.clear();
    return path != nullptr && fake::ReadWholeFile(path, bytes);
}

bool DecodePngPicture(const std::uint8_t* data, std::size_t size, AlphaPicture& picture) {
    const fake::detail::Operation call(fake::Call::DecodePngPicture);
    if (call.Refused()) return false;
    PngLayout layout;
    if (!ReadPngLayout(data, size, layout) || layout.checkedSize > 0x7FFFFFFFu) return false;
    int width = 0;
    int height = 0;
    int channels = 0;
    const std::vector<std::uint8_t> decodable = WithoutEmptyImageData(data, layout.checkedSize);
    unsigned char* rgba = stbi_load_from_memory(decodable.data(), static_cast<int>(decodable.size()),
                                                &width, &height, &channels, 4);
    if (rgba == nullptr) return false;
    const bool sized = width == layout.width && height == layout.height;
    AlphaPicture decoded;
    if (sized) {
        decoded.width = width;
        decoded.height = height;
        const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        decoded.pixels.reserve(count);
        for (std::size_t i = 0; i < count; ++i) decoded.pixels.push_back(Premultiplied(rgba + 4 * i));
    }
    stbi_image_free(rgba);
    if (!sized) return false;
    picture = std::move(decoded);
    return true;
}

Bitmap CreateAlphaBitmap(const AlphaPicture& picture) {
    const fake::detail::Operation call(fake::Call::CreateAlphaBitmap);
    if (call.Refused()) return Bitmap{};
    if (!AlphaPictureFits(picture)) return Bitmap{};
    fake::PixelGrid grid;
    grid.width = picture.width;
    grid.height = picture.height;
    grid.bitsPerPixel = 32;
    grid.pixels.reserve(picture.pixels.size());
    grid.alpha.reserve(picture.pixels.size());
    // The grid keeps colours as 0x00BBGGRR, as a 32-bit section's pixels read back.
    for (const std::uint32_t pixel : picture.pixels) {
        grid.pixels.push_back(((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu));
        grid.alpha.push_back(static_cast<std::uint8_t>(pixel >> 24));
    }
    const Bitmap bitmap = fake::CreateBitmapFromGrid(grid);
    if (IsNone(bitmap)) return bitmap;
    // Made as the real one is made: a section stored top row first.
    fake::NoteMadeAlphaBitmap(bitmap, MadeAlphaBitmap{picture.width, -picture.height,
                                                      fake::ReportOfBitmap(bitmap).bits});
    return bitmap;
}

bool ReadAlphaPixels(Bitmap bitmap, AlphaPicture& picture) {
    const fake::detail::Operation call(fake::Call::ReadAlphaPixels);
    if (call.Refused()) return false;
    MadeAlphaBitmap made;
    if (!fake::FindMadeAlphaBitmap(bitmap, made) || !IsAsMade(made, fake::ReportOfBitmap(bitmap))) {
        return false;
    }
    const fake::PixelGrid grid = fake::BitmapGrid(bitmap);
    if (grid.alpha.size() != grid.pixels.size()) return false;
    // The grid holds the rows top row first whichever way the section stores them.
    picture.width = grid.width;
    picture.height = grid.height;
    picture.pixels.clear();
    picture.pixels.reserve(grid.pixels.size());
    for (std::size_t i = 0; i < grid.pixels.size(); ++i) {
        const std::uint32_t color = grid.pixels[i];
        picture.pixels.push_back((std::uint32_t{grid.alpha[i]} << 24) | ((color & 0xFFu) << 16) |
                                 (color & 0xFF00u) | ((color >> 16) & 0xFFu));
    }
    return true;
}

}  // namespace platform
