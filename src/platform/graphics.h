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

}  // namespace platform
