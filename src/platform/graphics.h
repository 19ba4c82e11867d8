#pragma once
// Regions, drawing surfaces, pixels and bitmaps.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace platform {

// --- Regions ---------------------------------------------------------------------
Region CreateRectRegion(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
// Returns the resulting kind (rgn::Kind*), rgn::KindError on failure. For rgn::Copy, b is unused.
std::int32_t CombineRegions(Region destination, Region a, Region b, std::int32_t mode);
std::int32_t ReadRegionBox(Region region, Rect& box);  // rgn::KindError on failure
bool DeleteRegion(Region region);

// --- Surfaces and pixels ---------------------------------------------------------
Surface AcquireWindowSurface(Window window);  // GetDC
bool ReleaseWindowSurface(Window window, Surface surface);
Surface CreateCompatibleSurface(Surface surface);
bool DeleteSurface(Surface surface);
// Returns the bitmap selected before, none on failure.
Bitmap SelectBitmap(Surface surface, Bitmap bitmap);
std::uint32_t ReadPixel(Surface surface, std::int32_t x, std::int32_t y);  // kInvalidColor on failure
// Returns the colour actually stored, kInvalidColor on failure.
std::uint32_t WritePixel(Surface surface, std::int32_t x, std::int32_t y, std::uint32_t color);
bool CopySurface(Surface destination, std::int32_t x, std::int32_t y, std::int32_t width,
                 std::int32_t height, Surface source, std::int32_t sourceX, std::int32_t sourceY);

// --- Bitmaps ---------------------------------------------------------------------
bool ReadBitmapSize(Bitmap bitmap, std::int32_t& width, std::int32_t& height);
bool DeleteBitmap(Bitmap bitmap);
// A bitmap file at its own size, as a device-independent section.
Bitmap LoadBitmapFile(const char* path);

// --- Bulk access, for building an outline in one pass ----------------------------
// The bitmap's pixels as 0x00BBGGRR colours, top row first; pixels holds width*height.
bool ReadBitmapPixels(Surface surface, Bitmap bitmap, std::int32_t width, std::int32_t height,
                      std::uint32_t* pixels);
// A bitmap owned by the caller holding these 0x00BBGGRR colours, top row first (width*height
// of them), in a format every surface can select; none on failure.
Bitmap CreatePixelBitmap(std::int32_t width, std::int32_t height, const std::uint32_t* pixels);
// One region made of the given rectangles (none for an empty list is not an error:
// an empty region is returned).
Region CreateRegionFromRects(const Rect* rects, std::size_t count);
// The region's rectangles in the system's own order, for comparing outlines.
bool ReadRegionRects(Region region, std::vector<Rect>& rects);

// --- Pictures with their own alpha -------------------------------------------------
// Pixels 0xAARRGGBB with the colour premultiplied by the alpha (in memory B, G, R, A, as
// a 32-bit section and a layered window take them), top row first, width*height of them.
struct AlphaPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;
};
// A picture file's bytes; false when it cannot be read or is larger than any picture
// may be (kMaxPictureFileBytes).
bool ReadPictureFile(const char* path, std::vector<std::uint8_t>& bytes);
// Decodes PNG bytes into premultiplied pixels. The bytes go to the system's decoder only
// once the PNG checker (platform/png_reader.h) has accepted them, and only as far as it
// checked them; false for anything refused or not decoded at the checked size.
bool DecodePngPicture(const std::uint8_t* data, std::size_t size, AlphaPicture& picture);
// A 32-bit bitmap holding the picture's pixels as they are (colours and alpha); none for
// an inconsistent picture.
Bitmap CreateAlphaBitmap(const AlphaPicture& picture);
// The pixels of a bitmap made by CreateAlphaBitmap, alpha and all; false for any other.
bool ReadAlphaPixels(Bitmap bitmap, AlphaPicture& picture);

}  // namespace platform
