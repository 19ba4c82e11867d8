// PNG picture files; see png_picture.h.
#include "character/png_picture.h"

#include <cstddef>
#include <utility>

#include "character/shape_outline.h"
#include "platform/png_reader.h"

bool ReadPngPicture(const char* path, PngPicture& picture) {
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadPictureFile(path, bytes)) return false;
    PngPicture read;
    read.isPng = platform::HasPngSignature(bytes.data(), bytes.size());
    if (read.isPng) {
        platform::PngLayout layout;
        if (!platform::ReadPngLayout(bytes.data(), bytes.size(), layout)) return false;
        read.hasAlpha = layout.hasAlpha;
        if (!platform::DecodePngPicture(bytes.data(), bytes.size(), read.pixels)) return false;
    }
    picture = std::move(read);
    return true;
}

platform::Bitmap LoadPictureFile(const char* path, bool* ownAlpha) {
    PngPicture picture;
    if (!ReadPngPicture(path, picture)) return {};
    if (ownAlpha != nullptr) *ownAlpha = picture.isPng && picture.hasAlpha;
    if (picture.isPng) return platform::CreateAlphaBitmap(picture.pixels);
    return platform::LoadBitmapFile(path);
}

void CollectAlphaOutlineRects(const platform::AlphaPicture& picture, std::vector<Rect>& rects) {
    rects.clear();
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() !=
            static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
        return;
    }
    // Seen through its alpha alone, a pixel is either shown or not; 0 plays the
    // transparent colour of a colour-keyed picture.
    std::vector<std::uint32_t> shown(picture.pixels.size());
    for (std::size_t i = 0; i < shown.size(); ++i) shown[i] = (picture.pixels[i] >> 24) != 0 ? 1u : 0u;
    CollectOutlineRects(shown.data(), static_cast<std::uint32_t>(picture.width),
                        static_cast<std::uint32_t>(picture.height), 0, rects);
}
