#pragma once
// Test controls of the in-memory graphics and modules: regions as rectangle sets,
// surfaces and bitmaps as pixel grids, modules registered by path.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/alpha_bitmaps.h"
#include "platform/bitmap_reader.h"
#include "platform/types.h"

namespace fake {

// A picture: colours 0x00BBGGRR, top row first, width*height of them. A palettised
// grid (1, 4 or 8 bits per pixel) holds only colours of its palette.
struct PixelGrid {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;
    std::int32_t bitsPerPixel = 24;
    std::vector<std::uint32_t> palette;
    // One alpha per pixel for a picture with its own alpha (32 bits); empty otherwise.
    std::vector<std::uint8_t> alpha;
};

// A grid of one colour.
PixelGrid FilledGrid(std::int32_t width, std::int32_t height, std::uint32_t color);

// A bitmap resource of a module: a grid; a .bmp file whose bytes after the file header
// are the resource, as a resource compiler stores it; or the resource's bytes as given.
struct BitmapSource {
    BitmapSource(PixelGrid pixels) : grid(std::move(pixels)) {}
    BitmapSource(std::string path) : file(std::move(path)) {}
    BitmapSource(const char* path) : file(path) {}
    static BitmapSource Bytes(std::vector<std::uint8_t> resource) {
        BitmapSource source{PixelGrid{}};
        source.bytes = std::move(resource);
        source.fromBytes = true;
        return source;
    }
    PixelGrid grid;
    std::string file;
    std::vector<std::uint8_t> bytes;
    bool fromBytes = false;
};

using StringTable = std::map<std::uint32_t, std::string>;      // id -> CP932 text
using BitmapTable = std::map<std::string, BitmapSource>;       // resource name -> picture

// One drawing copy between surfaces, as it was asked for.
struct Blit {
    platform::Surface destination{};
    platform::Window destinationWindow{};  // none for a memory surface
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    platform::Surface source{};
    platform::Bitmap sourceBitmap{};  // what the source surface held at the time
    std::int32_t sourceX = 0;
    std::int32_t sourceY = 0;
};

// Clears every region, surface, bitmap, module and recorded blit; the program
// module comes back with its built-in contents.
void ResetGraphics();

std::int32_t LiveRegionCount();
std::int32_t LiveSurfaceCount();  // memory surfaces and borrowed window surfaces
std::int32_t LiveBitmapCount();   // not counting the stock bitmap of memory surfaces
std::int32_t OpenModuleCount();   // opened by OpenResourceModule and not yet closed

// A bitmap owned by the caller (DeleteBitmap), made from a grid; none when the grid
// is inconsistent.
platform::Bitmap CreateBitmapFromGrid(const PixelGrid& grid);
// The bitmap's pixels and format; an empty grid for an unknown bitmap.
PixelGrid BitmapGrid(platform::Bitmap bitmap);
// The bitmap selected into a surface now, none for an unknown surface.
platform::Bitmap SelectedBitmap(platform::Surface surface);

// The record CreateAlphaBitmap keeps of a bitmap it made (bits: where the grid's pixels
// lie), held with the bitmap and gone when it is deleted; false for a bitmap without one.
bool NoteMadeAlphaBitmap(platform::Bitmap bitmap, const platform::MadeAlphaBitmap& made);
bool FindMadeAlphaBitmap(platform::Bitmap bitmap, platform::MadeAlphaBitmap& made);
// What the system reports of a bitmap, as Windows and Wine report a section: its height
// positive whichever way its rows run; all zero for an unknown bitmap.
platform::ReportedBitmap ReportOfBitmap(platform::Bitmap bitmap);

// What was painted onto a window's surfaces (0 where nothing was).
std::uint32_t WindowPixel(platform::Window window, std::int32_t x, std::int32_t y);
const std::vector<Blit>& Blits();

// A host file's bytes; false when it cannot be read or is larger than any picture may be.
bool ReadWholeFile(const char* path, std::vector<std::uint8_t>& bytes);

// Reads a picture with the program's bitmap reader (platform/bitmap_reader.h); false
// for anything it refuses.
bool DecodeBitmapBytes(const std::uint8_t* data, std::size_t size, platform::BitmapForm form,
                       PixelGrid& grid);

// Modules. A path is matched without regard to ASCII letter case, as file names are;
// resource names likewise, and "#12" names resource number 12.
void AddModule(const char* fullPath, StringTable strings, BitmapTable bitmaps = {});
// A module holding the string tables and bitmaps of compiled resources (a .res file's
// bytes, as a resource compiler writes them for a module); false for a malformed file.
bool AddModuleFromResources(const char* fullPath, const std::uint8_t* data, std::size_t size);
void RemoveModule(const char* fullPath);
// The program's own module: the string tables, bitmaps, menus, dialogs, icons and
// cursors of its compiled resources (resources/perchling.rc).
platform::Module ProgramModule();
// A bitmap of the program module, as LoadBitmapResource serves it; empty for none.
PixelGrid ProgramBitmapGrid(const char* name);

namespace detail {
void ResetModules();
void ResetTextDrawing();
}

}  // namespace fake
