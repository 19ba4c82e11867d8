#pragma once
// Regions, drawing surfaces, pixels and bitmaps.
#include <cstdint>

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

}  // namespace platform
