// The in-memory graphics: regions kept as y-x bands the way the system keeps them,
// so their rectangle lists compare with the real ones; bitmaps as pixel grids.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_refusals.h"
#include "platform/graphics.h"

namespace fake {
namespace {

using platform::Bitmap;
using platform::Region;
using platform::Surface;
using platform::Window;

// Each kind of handle has its own range, so a handle of the wrong kind is never
// mistaken for a live one.
constexpr std::uintptr_t kRegionBase = 0x10000000u;
// One counter serves regions, surfaces and bitmaps, and each handle is its base plus the next
// count. A region made first is 0x10000001, and a surface made right after it is 0x20000002.
constexpr std::uintptr_t kSurfaceBase = 0x20000000u;
constexpr std::uintptr_t kBitmapBase = 0x30000000u;
// Lies in the bitmap range but has no entry in the bitmap map, so FindBitmap has to test for this
// value before it searches.
constexpr std::uintptr_t kStockBitmapValue = 0x3FFFFFFFu;

// Half open: left is covered and right is not, so {0, 10} covers columns 0 to 9 and a span
// starting at 10 touches it without overlapping.
struct Span {
    std::int32_t left = 0;
    std::int32_t right = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

// Rows top..bottom covered by the same sorted, disjoint, non-touching spans.
struct Band {
    // Half open like a span: a band from 0 to 10 covers rows 0 to 9. A region's bands run
    // downwards without overlap, and none has an empty span list; ReadRegionBox takes front() and
    // back() of the spans without a check.
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    std::vector<Span> spans;
};
using Bands = std::vector<Band>;

// A pixel grid and the memory surface that holds it. While selectedInto names a surface,
// DeleteBitmap refuses the bitmap and no other surface can select it. The stock bitmap's
// selectedInto stays none, since many surfaces may hold it at once.
struct BitmapData {
    PixelGrid grid;
    Surface selectedInto{};
    // CreateAlphaBitmap's record of how it made the bitmap: gone with the bitmap, as the
    // real record is dropped when its section is deleted.
    bool madeForAlpha = false;
    // Means something only while madeForAlpha is true; FindMadeAlphaBitmap checks that flag before
    // it hands this out.
    platform::MadeAlphaBitmap made;
};

// Pixel calls on a memory surface go to the bitmap it has selected, and on a window surface to
// that window's stored pixels. The bitmap is kept as a handle and looked up at each use, so no
// pointer to it is held here.
struct SurfaceData {
    bool memory = false;
    Window window{};  // for a window surface
    Bitmap selected{};
};

// ResetGraphics replaces the whole object, which also sets the counter back to 1. A handle kept
// across a reset can therefore name a new object of the same kind.
struct GraphicsState {
    std::uintptr_t nextHandle = 1;
    std::map<std::uintptr_t, Bands> regions;
    std::map<std::uintptr_t, SurfaceData> surfaces;
    std::map<std::uintptr_t, BitmapData> bitmaps;
    // Pixels drawn to windows, by window handle and then by (x, y). Only written points are
    // stored, and they belong to the window rather than the surface, so they outlive
    // ReleaseWindowSurface.
    std::map<std::uintptr_t, std::map<std::pair<std::int32_t, std::int32_t>, std::uint32_t>>
        windowPixels;
    std::vector<Blit> blits;
};

GraphicsState& State() {
    static GraphicsState state;
    return state;
}

PixelGrid StockGrid() {
    // A memory surface starts with a one-pixel monochrome bitmap selected.
    PixelGrid grid;
    grid.width = 1;
    grid.height = 1;
    grid.bitsPerPixel = 1;
    grid.palette = {0x000000u, 0xFFFFFFu};
    // Pixels are stored as colours, not as palette indices, at each bit depth; this one is black
    // itself and not index 0.
    grid.pixels = {0x000000u};
    return grid;
}

// One object shared by the memory surfaces that have no other bitmap selected, so a pixel written
// through one of them is read back through the others. It lives outside GraphicsState and is reset
// separately.
BitmapData& StockBitmap() {
    static BitmapData stock{StockGrid(), {}, false, {}};
    return stock;
}

// --- Region algebra ----------------------------------------------------------------

bool Keep(bool inA, bool inB, std::int32_t mode) {
    // Decides for one cell whether the result covers it, given whether a and b do. Diff is a
    // without b, so the order of the operands matters there. Copy is not a case here because
    // CombineRegions handles it before any cell is looked at.
    switch (mode) {
    case platform::rgn::And: return inA && inB;
    case platform::rgn::Or: return inA || inB;
    case platform::rgn::Xor: return inA != inB;
    case platform::rgn::Diff: return inA && !inB;
    default: return false;
    }
}

// Cuts the row at each edge of either list and keeps the pieces the mode asks for. With a = {0,
// 10} and b = {5, 15} the edges are 0, 5, 10, 15: Xor keeps 0 to 5 and 10 to 15, And keeps 5 to
// 10, and Or keeps all three pieces, joined into {0, 15}.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b,
                               std::int32_t mode) {
    std::vector<std::int32_t> xs;
    for (const Span& s : a) xs.insert(xs.end(), {s.left, s.right});
    for (const Span& s : b) xs.insert(xs.end(), {s.left, s.right});
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());

    // The cursor only moves forward, so each list is walked once. This holds because the spans are
    // sorted and x rises from call to call; asking for a smaller x later would miss spans already
    // passed.
    auto covers = [](const std::vector<Span>& spans, std::size_t& cursor, std::int32_t x) {
        while (cursor < spans.size() && spans[cursor].right <= x) ++cursor;
        return cursor < spans.size() && spans[cursor].left <= x;
    };
    std::vector<Span> out;
    std::size_t ca = 0;
    std::size_t cb = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        // Testing the left end of a piece is enough: no span begins or ends between two
        // neighbouring edges, so the whole piece is either covered or not.
        if (!Keep(covers(a, ca, xs[i]), covers(b, cb, xs[i]), mode)) continue;
        // Joins pieces that touch, so that equal coverage has one form only. AppendBand compares
        // span lists with ==, and {0, 5}, {5, 10} would not equal {0, 10}.
        if (!out.empty() && out.back().right == xs[i]) {
            out.back().right = xs[i + 1];
        } else {
            out.push_back({xs[i], xs[i + 1]});
        }
    }
    return out;
}

// The spans covering row y, or a shared empty list when y lies in a gap. Like the cursor in
// CombineSpans, this one needs y to rise between calls. The reference points into bands, so it
// lasts only as long as they do.
const std::vector<Span>& SpansAt(const Bands& bands, std::size_t& cursor, std::int32_t y) {
    static const std::vector<Span> none;
    while (cursor < bands.size() && bands[cursor].bottom <= y) ++cursor;
    if (cursor < bands.size() && bands[cursor].top <= y) return bands[cursor].spans;
    return none;
}

void AppendBand(Bands& out, std::int32_t top, std::int32_t bottom, std::vector<Span> spans) {
    // Dropping empty bands here keeps the rule that each stored band has at least one span. It is
    // also how And and Diff come to give an empty region.
    if (spans.empty()) return;
    // Like the system, merge a band into the one above when their spans agree.
    if (!out.empty() && out.back().bottom == top && out.back().spans == spans) {
        // Rows 0 to 5 and 5 to 10 with the same spans become one band 0 to 10, so the region lists
        // one rectangle and KindOf can call it simple. This works only because bands arrive from
        // top to bottom.
        out.back().bottom = bottom;
        return;
    }
    out.push_back({top, bottom, std::move(spans)});
}

// The same sweep as CombineSpans, over rows. The union of (0, 0, 10, 10) and (5, 5, 15, 15) has
// row edges 0, 5, 10, 15 and gives three bands: 0 to 5 with {0, 10}, 5 to 10 with {0, 15}, and 10
// to 15 with {5, 15}.
Bands CombineBands(const Bands& a, const Bands& b, std::int32_t mode) {
    std::vector<std::int32_t> ys;
    for (const Band& band : a) ys.insert(ys.end(), {band.top, band.bottom});
    for (const Band& band : b) ys.insert(ys.end(), {band.top, band.bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    // The result is built apart from both operands, so CombineRegions may be given a destination
    // that is also one of its sources.
    Bands out;
    std::size_t ca = 0;
    std::size_t cb = 0;
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        const std::vector<Span>& sa = SpansAt(a, ca, ys[i]);
        const std::vector<Span>& sb = SpansAt(b, cb, ys[i]);
        if (sa.empty() && sb.empty()) continue;
        AppendBand(out, ys[i], ys[i + 1], CombineSpans(sa, sb, mode));
    }
    return out;
}

// Corners may come in either order: (10, 10, 0, 0) gives the same region as (0, 0, 10, 10). A
// rectangle without width or height gives no bands, which is a valid empty region and not a
// failure.
Bands BandsOfRect(Rect r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    if (r.left == r.right || r.top == r.bottom) return {};
    return {Band{r.top, r.bottom, {Span{r.left, r.right}}}};
}

// The union of many rectangles, pairwise so that large lists stay fast.
Bands UnionOfRects(const Rect* rects, std::size_t begin, std::size_t end) {
    // Handles the half-open range begin to end by splitting it: five rectangles become two and
    // three, and the halves are combined with Or. An empty range returns before rects is read, so
    // a null pointer is fine there.
    if (end - begin == 0) return {};
    if (end - begin == 1) return BandsOfRect(rects[begin]);
    const std::size_t middle = begin + (end - begin) / 2;
    return CombineBands(UnionOfRects(rects, begin, middle), UnionOfRects(rects, middle, end),
                        platform::rgn::Or);
}

// Relies on the bands being fully merged: two stacked rectangles with the same left and right
// edges, touching each other, are one band by now and count as simple.
std::int32_t KindOf(const Bands& bands) {
    if (bands.empty()) return platform::rgn::KindNull;
    if (bands.size() == 1 && bands[0].spans.size() == 1) return platform::rgn::KindSimple;
    return platform::rgn::KindComplex;
}

// The pointer stays good while other regions are added or deleted, as map entries do not move; it
// ends when this region is deleted or the graphics are reset. CombineRegions holds up to three
// such pointers at once.
Bands* FindRegion(Region region) {
    auto& regions = State().regions;
    auto it = regions.find(platform::HandleValue(region));
    return it == regions.end() ? nullptr : &it->second;
}

Region StoreRegion(Bands bands) {
    GraphicsState& state = State();
    const std::uintptr_t value = kRegionBase + state.nextHandle++;
    state.regions[value] = std::move(bands);
    return Region{value};
}

// --- Surfaces and bitmaps ----------------------------------------------------------

SurfaceData* FindSurface(Surface surface) {
    auto& surfaces = State().surfaces;
    auto it = surfaces.find(platform::HandleValue(surface));
    return it == surfaces.end() ? nullptr : &it->second;
}

BitmapData* FindBitmap(Bitmap bitmap) {
    if (platform::HandleValue(bitmap) == kStockBitmapValue) return &StockBitmap();
    auto& bitmaps = State().bitmaps;
    auto it = bitmaps.find(platform::HandleValue(bitmap));
    return it == bitmaps.end() ? nullptr : &it->second;
}

// Sums the squared differences of the three low bytes and ignores the top one. The largest result
// is 3 * 255 * 255 = 195075, well inside 32 bits.
std::int32_t DistanceSquared(std::uint32_t a, std::uint32_t b) {
    std::int32_t total = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::int32_t d = static_cast<std::int32_t>((a >> shift) & 0xFF) -
                               static_cast<std::int32_t>((b >> shift) & 0xFF);
        total += d * d;
    }
    return total;
}

// The colour a grid can hold that is closest to the one asked for.
std::uint32_t Representable(const PixelGrid& grid, std::uint32_t color) {
    // The top byte is dropped first. Above 8 bits the colour is then kept as it is, even in a
    // 16-bit grid. With a palette the nearest entry wins, the earlier one on a tie: for black and
    // white, 0x808080 is 49152 from black and 48387 from white, so it becomes white.
    color &= 0x00FFFFFFu;
    if (grid.bitsPerPixel > 8 || grid.palette.empty()) return color;
    std::uint32_t best = grid.palette[0];
    for (std::uint32_t entry : grid.palette) {
        if (DistanceSquared(entry, color) < DistanceSquared(best, color)) best = entry;
    }
    return best;
}

bool Inside(const PixelGrid& grid, std::int32_t x, std::int32_t y) {
    return x >= 0 && y >= 0 && x < grid.width && y < grid.height;
}

// Rows follow one another from y = 0: in a grid 10 wide, (2, 3) is at 3 * 10 + 2 = 32. Callers
// check Inside first, since a negative coordinate would turn into a huge index.
std::size_t PixelIndex(const PixelGrid& grid, std::int32_t x, std::int32_t y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(grid.width) +
           static_cast<std::size_t>(x);
}

// Gives a writable grid from a const surface, because the surface holds only the handle and the
// pixels belong to the bitmap. Null when the selected handle names no bitmap.
PixelGrid* SelectedGrid(const SurfaceData& surface) {
    BitmapData* bitmap = FindBitmap(surface.selected);
    return bitmap == nullptr ? nullptr : &bitmap->grid;
}

std::uint32_t ReadSurfacePixel(const SurfaceData& surface, std::int32_t x, std::int32_t y) {
    if (!surface.memory) {
        // A window has no stored size here, so only negative coordinates are refused; a point to
        // the right or below that was never written reads as 0.
        if (x < 0 || y < 0) return platform::kInvalidColor;
        return WindowPixel(surface.window, x, y);
    }
    const PixelGrid* grid = SelectedGrid(surface);
    if (grid == nullptr || !Inside(*grid, x, y)) return platform::kInvalidColor;
    return grid->pixels[PixelIndex(*grid, x, y)];
}

// Returns the colour really stored, which can differ from the one asked for when the selected
// bitmap has a palette. A point outside the grid writes nothing and gives kInvalidColor.
std::uint32_t WriteSurfacePixel(const SurfaceData& surface, std::int32_t x, std::int32_t y,
                                std::uint32_t color) {
    if (!surface.memory) {
        if (x < 0 || y < 0) return platform::kInvalidColor;
        const std::uint32_t stored = color & 0x00FFFFFFu;
        State().windowPixels[platform::HandleValue(surface.window)][{x, y}] = stored;
        return stored;
    }
    PixelGrid* grid = SelectedGrid(surface);
    if (grid == nullptr || !Inside(*grid, x, y)) return platform::kInvalidColor;
    const std::uint32_t stored = Representable(*grid, color);
    grid->pixels[PixelIndex(*grid, x, y)] = stored;
    return stored;
}

// The gate for grids that become bitmaps. The pixel count must be exactly width times height,
// which is what lets PixelIndex go without a bounds check of its own once Inside has passed.
bool ConsistentGrid(const PixelGrid& grid) {
    const std::int32_t bits = grid.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (grid.width <= 0 || grid.height <= 0) return false;
    if (grid.pixels.size() != static_cast<std::size_t>(grid.width) *
                                  static_cast<std::size_t>(grid.height))
        return false;
    // Up to 8 bits a palette is required and must fit the depth, so 4 bits allow 1 to 16 colours.
    // Above 8 bits the palette is not looked at.
    return bits > 8 || (!grid.palette.empty() && grid.palette.size() <= (1u << bits));
}

}  // namespace

// Backslashes are opened as slashes, as the fake's other files are (fake_process.h),
// so a test can hand the program the backslash-separated paths it builds on Windows.
bool ReadWholeFile(const char* path, std::vector<std::uint8_t>& bytes) {
    // Receives the path as the caller wrote it, before the slashes are changed and whether or not
    // the file opens. The path must not be null, since a string is built from it next;
    // LoadBitmapFile checks that beforehand.
    detail::NoteOpenedPath(path);
    std::string hostPath = path;
    std::replace(hostPath.begin(), hostPath.end(), '\\', '/');
    std::FILE* file = std::fopen(hostPath.c_str(), "rb");
    if (file == nullptr) return false;
    std::uint8_t chunk[65536];
    std::size_t got = 0;
    constexpr std::size_t kMaxFileSize = platform::kMaxPictureFileBytes;
    // Data is appended to whatever bytes already holds, and the limit counts that too. A file of
    // exactly the limit passes; one byte more makes the size check below fail. Reading stops soon
    // after the limit, so at most one chunk beyond it is kept.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && bytes.size() <= kMaxFileSize) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // Must be asked before fclose, which ends the stream and its error flag. When this is false,
    // bytes may hold part of the file.
    const bool ok = std::ferror(file) == 0 && bytes.size() <= kMaxFileSize;
    std::fclose(file);
    return ok;
}

// --- Test controls -----------------------------------------------------------------

void ResetGraphics() {
    ClearRefusals();
    State() = GraphicsState{};
    // The stock bitmap is not part of GraphicsState, so without this line a pixel drawn on it
    // would carry over into the next test.
    StockBitmap() = BitmapData{StockGrid(), {}, false, {}};
    detail::ResetModules();
    detail::ResetTextDrawing();
}

// These count objects made and not yet freed. The stock bitmap is not in the map and so is not
// counted, and a window surface counts until it is released.
std::int32_t LiveRegionCount() { return static_cast<std::int32_t>(State().regions.size()); }
std::int32_t LiveSurfaceCount() { return static_cast<std::int32_t>(State().surfaces.size()); }
std::int32_t LiveBitmapCount() { return static_cast<std::int32_t>(State().bitmaps.size()); }

PixelGrid FilledGrid(std::int32_t width, std::int32_t height, std::uint32_t color) {
    PixelGrid grid;
    grid.width = width;
    grid.height = height;
    // A size of zero or less leaves the pixel list empty instead of converting a negative number
    // to a huge count; CreateBitmapFromGrid then refuses such a grid.
    if (width > 0 && height > 0) {
        grid.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                           color & 0x00FFFFFFu);
    }
    return grid;
}

// Stores a copy, so later changes to the caller's grid do not reach the bitmap. It starts no
// Operation of its own: LoadBitmapFile and CreatePixelBitmap have each begun theirs before they
// come here.
Bitmap CreateBitmapFromGrid(const PixelGrid& grid) {
    if (!ConsistentGrid(grid)) return Bitmap{};
    BitmapData data{grid, {}, false, {}};
    // Brings each pixel to a colour the grid can hold, so that a pixel read back obeys the same
    // rule as one written by WriteSurfacePixel.
    for (std::uint32_t& pixel : data.grid.pixels) pixel = Representable(data.grid, pixel);
    GraphicsState& state = State();
    const std::uintptr_t value = kBitmapBase + state.nextHandle++;
    state.bitmaps[value] = std::move(data);
    return Bitmap{value};
}

PixelGrid BitmapGrid(Bitmap bitmap) {
    const BitmapData* data = FindBitmap(bitmap);
    return data == nullptr ? PixelGrid{} : data->grid;
}

// A second note for the same bitmap replaces the first. The stock bitmap is refused, as it is
// shared and never deleted, so a record on it would not go away with it.
bool NoteMadeAlphaBitmap(Bitmap bitmap, const platform::MadeAlphaBitmap& made) {
    BitmapData* data = FindBitmap(bitmap);
    if (data == nullptr || platform::HandleValue(bitmap) == kStockBitmapValue) return false;
    data->madeForAlpha = true;
    data->made = made;
    return true;
}

bool FindMadeAlphaBitmap(Bitmap bitmap, platform::MadeAlphaBitmap& made) {
    const BitmapData* data = FindBitmap(bitmap);
    if (data == nullptr || !data->madeForAlpha) return false;
    made = data->made;
    return true;
}

// The report carries the address of the stored pixels and not a copy, so it must not be used after
// the bitmap is deleted or the graphics are reset.
platform::ReportedBitmap ReportOfBitmap(Bitmap bitmap) {
    const BitmapData* data = FindBitmap(bitmap);
    if (data == nullptr) return {};
    // The height as a system reports a section's: positive, whichever way its rows run.
    return platform::ReportedBitmap{data->grid.width, data->grid.height, data->grid.bitsPerPixel,
                                    data->grid.pixels.data()};
}

Bitmap SelectedBitmap(Surface surface) {
    const SurfaceData* data = FindSurface(surface);
    return data == nullptr ? Bitmap{} : data->selected;
}

std::uint32_t WindowPixel(Window window, std::int32_t x, std::int32_t y) {
    // Looks up with find, not with [], so that reading a window nobody has drawn on does not
    // create an entry for it.
    const auto& all = State().windowPixels;
    auto canvas = all.find(platform::HandleValue(window));
    if (canvas == all.end()) return 0;
    auto pixel = canvas->second.find({x, y});
    return pixel == canvas->second.end() ? 0 : pixel->second;
}

const std::vector<Blit>& Blits() { return State().blits; }

}  // namespace fake

namespace platform {

using fake::Bands;

// --- Regions -----------------------------------------------------------------------

Region CreateRectRegion(std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom) {
    // The Operation is made first and a refused call returns before any graphics state is touched,
    // so a refusal has no half-done effect. The other platform functions here follow the same
    // pattern.
    const fake::detail::Operation call(fake::Call::CreateRectRegion);
    if (call.Refused()) return Region{};
    return fake::StoreRegion(fake::BandsOfRect({left, top, right, bottom}));
}

std::int32_t CombineRegions(Region destination, Region a, Region b, std::int32_t mode) {
    const fake::detail::Operation call(fake::Call::CombineRegions);
    if (call.Refused()) return rgn::KindError;
    Bands* out = fake::FindRegion(destination);
    const Bands* first = fake::FindRegion(a);
    // The destination must already be a live region, since it is overwritten and not created. For
    // Copy, b is never looked up, so any value may be passed for it.
    if (out == nullptr || first == nullptr) return rgn::KindError;
    if (mode == rgn::Copy) {
        *out = *first;
        return fake::KindOf(*out);
    }
    const Bands* second = fake::FindRegion(b);
    // Keep answers false for a mode it does not know, which would empty the destination and look
    // like success. Checking here reports an error and leaves the destination as it was.
    if (second == nullptr || mode < rgn::And || mode > rgn::Diff) return rgn::KindError;
    *out = fake::CombineBands(*first, *second, mode);
    return fake::KindOf(*out);
}

std::int32_t ReadRegionBox(Region region, Rect& box) {
    const fake::detail::Operation call(fake::Call::ReadRegionBox);
    if (call.Refused()) return rgn::KindError;
    const Bands* bands = fake::FindRegion(region);
    if (bands == nullptr) return rgn::KindError;
    box = Rect{};
    if (!bands->empty()) {
        // The top comes from the first band and the bottom from the last, as bands are ordered.
        // Left and right need the loop: with bands {5, 10} and {0, 3} the first band alone would
        // give 5 as the left edge, not 0.
        box = {bands->front().spans.front().left, bands->front().top,
               bands->front().spans.back().right, bands->back().bottom};
        for (const fake::Band& band : *bands) {
            box.left = std::min(box.left, band.spans.front().left);
            box.right = std::max(box.right, band.spans.back().right);
        }
    }
    return fake::KindOf(*bands);
}

bool DeleteRegion(Region region) {
    const fake::detail::Operation call(fake::Call::DeleteRegion);
    if (call.Refused()) return false;
    return fake::State().regions.erase(HandleValue(region)) == 1;
}

Region CreateRegionFromRects(const Rect* rects, std::size_t count) {
    const fake::detail::Operation call(fake::Call::CreateRegionFromRects);
    if (call.Refused()) return Region{};
    // Null is accepted with a count of zero, which makes an empty region with a handle of its own.
    if (rects == nullptr && count != 0) return Region{};
    return fake::StoreRegion(fake::UnionOfRects(rects, 0, count));
}

bool ReadRegionRects(Region region, std::vector<Rect>& rects) {
    const fake::detail::Operation call(fake::Call::ReadRegionRects);
    if (call.Refused()) return false;
    const Bands* bands = fake::FindRegion(region);
    if (bands == nullptr) return false;
    // Cleared only once the region is found, so a failed call leaves the caller's list alone.
    // Rectangles then come out from top to bottom and, within a band, from left to right.
    rects.clear();
    for (const fake::Band& band : *bands) {
        for (const fake::Span& span : band.spans) {
            rects.push_back({span.left, band.top, span.right, band.bottom});
        }
    }
    return true;
}

// --- Surfaces and pixels -----------------------------------------------------------

Surface AcquireWindowSurface(Window window) {
    const fake::detail::Operation call(fake::Call::AcquireWindowSurface);
    if (call.Refused()) return Surface{};
    fake::GraphicsState& state = fake::State();
    const std::uintptr_t value = fake::kSurfaceBase + state.nextHandle++;
    // Each call makes a new surface, even for a window that already has one. Their pixels are
    // shared, because they are stored by window.
    state.surfaces[value] = fake::SurfaceData{false, window, Bitmap{}};
    return Surface{value};
}

bool ReleaseWindowSurface(Window window, Surface surface) {
    const fake::detail::Operation call(fake::Call::ReleaseWindowSurface);
    if (call.Refused()) return false;
    const fake::SurfaceData* data = fake::FindSurface(surface);
    // Takes only a window surface, and only together with the window it was acquired for; memory
    // surfaces end in DeleteSurface.
    if (data == nullptr || data->memory || data->window != window) return false;
    fake::State().surfaces.erase(HandleValue(surface));
    return true;
}

Surface CreateCompatibleSurface(Surface surface) {
    const fake::detail::Operation call(fake::Call::CreateCompatibleSurface);
    if (call.Refused()) return Surface{};
    // None stands for the screen, as it does for the system.
    if (!IsNone(surface) && fake::FindSurface(surface) == nullptr) return Surface{};
    fake::GraphicsState& state = fake::State();
    const std::uintptr_t value = fake::kSurfaceBase + state.nextHandle++;
    state.surfaces[value] = fake::SurfaceData{true, Window{}, Bitmap{fake::kStockBitmapValue}};
    return Surface{value};
}

bool DeleteSurface(Surface surface) {
    const fake::detail::Operation call(fake::Call::DeleteSurface);
    if (call.Refused()) return false;
    const fake::SurfaceData* data = fake::FindSurface(surface);
    if (data == nullptr || !data->memory) return false;
    // The bitmap it held is free to be selected elsewhere or deleted now.
    if (fake::BitmapData* held = fake::FindBitmap(data->selected)) {
        // The stock bitmap never names a surface here, so the comparison leaves it alone. This
        // must come before the erase below, which destroys the entry that data points to.
        if (held->selectedInto == surface) held->selectedInto = Surface{};
    }
    fake::State().surfaces.erase(HandleValue(surface));
    return true;
}

// Callers keep the returned handle and select it again when done: that frees their own bitmap,
// which DeleteBitmap would otherwise refuse.
Bitmap SelectBitmap(Surface surface, Bitmap bitmap) {
    const fake::detail::Operation call(fake::Call::SelectBitmap);
    if (call.Refused()) return Bitmap{};
    fake::SurfaceData* data = fake::FindSurface(surface);
    fake::BitmapData* incoming = fake::FindBitmap(bitmap);
    if (data == nullptr || !data->memory || incoming == nullptr) return Bitmap{};
    const bool stock = HandleValue(bitmap) == fake::kStockBitmapValue;
    // A bitmap can be selected into one memory surface at a time.
    if (!stock && !IsNone(incoming->selectedInto) && incoming->selectedInto != surface)
        return Bitmap{};
    const Bitmap previous = data->selected;
    // The old bitmap is released before the new one is marked. When the same bitmap is selected
    // again both are one object, and the other order would leave it marked free while still
    // selected.
    if (fake::BitmapData* outgoing = fake::FindBitmap(previous)) outgoing->selectedInto = Surface{};
    data->selected = bitmap;
    if (!stock) incoming->selectedInto = surface;
    return previous;
}

std::uint32_t ReadPixel(Surface surface, std::int32_t x, std::int32_t y) {
    const fake::detail::Operation call(fake::Call::ReadPixel);
    if (call.Refused()) return kInvalidColor;
    const fake::SurfaceData* data = fake::FindSurface(surface);
    if (data == nullptr) return kInvalidColor;
    return fake::ReadSurfacePixel(*data, x, y);
}

std::uint32_t WritePixel(Surface surface, std::int32_t x, std::int32_t y, std::uint32_t color) {
    const fake::detail::Operation call(fake::Call::WritePixel);
    if (call.Refused()) return kInvalidColor;
    const fake::SurfaceData* data = fake::FindSurface(surface);
    if (data == nullptr) return kInvalidColor;
    return fake::WriteSurfacePixel(*data, x, y, color);
}

bool CopySurface(Surface destination, std::int32_t x, std::int32_t y, std::int32_t width,
                 std::int32_t height, Surface source, std::int32_t sourceX, std::int32_t sourceY) {
    const fake::detail::Operation call(fake::Call::CopySurface);
    if (call.Refused()) return false;
    const fake::SurfaceData* to = fake::FindSurface(destination);
    const fake::SurfaceData* from = fake::FindSurface(source);
    if (to == nullptr || from == nullptr) return false;
    // Recorded before any pixel moves, so a copy that ends up changing nothing is still listed. It
    // notes the source's bitmap of this moment, as another may be selected later.
    fake::State().blits.push_back(fake::Blit{destination, to->memory ? Window{} : to->window, x, y,
                                             width, height, source, from->selected, sourceX,
                                             sourceY});
    // Copy through a buffer, so a copy within one surface reads the old pixels.
    std::vector<std::pair<Point, std::uint32_t>> copied;
    for (std::int32_t row = 0; row < height; ++row) {
        for (std::int32_t column = 0; column < width; ++column) {
            const std::uint32_t color =
                fake::ReadSurfacePixel(*from, sourceX + column, sourceY + row);
            // Points outside the source are skipped and the destination keeps its pixels there.
            // Copying two columns from sourceX = -1 skips column 0 and writes source column 0 to x
            // + 1. A width or height of zero or less copies nothing and still succeeds.
            if (color != kInvalidColor) copied.push_back({{x + column, y + row}, color});
        }
    }
    for (const auto& [at, color] : copied) fake::WriteSurfacePixel(*to, at.x, at.y, color);
    return true;
}

// --- Bitmaps -----------------------------------------------------------------------

bool ReadBitmapSize(Bitmap bitmap, std::int32_t& width, std::int32_t& height) {
    const fake::detail::Operation call(fake::Call::ReadBitmapSize);
    if (call.Refused()) return false;
    const fake::BitmapData* data = fake::FindBitmap(bitmap);
    if (data == nullptr) return false;
    width = data->grid.width;
    height = data->grid.height;
    return true;
}

bool DeleteBitmap(Bitmap bitmap) {
    const fake::detail::Operation call(fake::Call::DeleteBitmap);
    if (call.Refused()) return false;
    if (HandleValue(bitmap) == fake::kStockBitmapValue) return true;  // stock objects stay
    const fake::BitmapData* data = fake::FindBitmap(bitmap);
    // A bitmap still held by a surface is not deleted; select another one in its place or delete
    // the surface first.
    if (data == nullptr || !IsNone(data->selectedInto)) return false;
    fake::State().bitmaps.erase(HandleValue(bitmap));
    return true;
}

Bitmap LoadBitmapFile(const char* path) {
    const fake::detail::Operation call(fake::Call::LoadBitmapFile);
    if (call.Refused()) return Bitmap{};
    if (path == nullptr) return Bitmap{};
    std::vector<std::uint8_t> bytes;
    fake::PixelGrid grid;
    if (!fake::ReadWholeFile(path, bytes) ||
        !fake::DecodeBitmapBytes(bytes.data(), bytes.size(), platform::BitmapForm::File, grid))
        return Bitmap{};
    // The decoded grid still passes ConsistentGrid here, so one that breaks its rules gives no
    // bitmap even though the file was read.
    return fake::CreateBitmapFromGrid(grid);
}

Bitmap CreatePixelBitmap(std::int32_t width, std::int32_t height, const std::uint32_t* pixels) {
    const fake::detail::Operation call(fake::Call::CreatePixelBitmap);
    if (call.Refused()) return Bitmap{};
    if (pixels == nullptr || width <= 0 || height <= 0) return Bitmap{};
    fake::PixelGrid grid;
    grid.width = width;
    grid.height = height;
    grid.bitsPerPixel = 32;
    // The caller must supply width * height values, row by row. At 32 bits no palette is needed,
    // and CreateBitmapFromGrid clears the top byte of each value.
    grid.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    return fake::CreateBitmapFromGrid(grid);
}

bool ReadBitmapPixels(Surface surface, Bitmap bitmap, std::int32_t width, std::int32_t height,
                      std::uint32_t* pixels) {
    const fake::detail::Operation call(fake::Call::ReadBitmapPixels);
    if (call.Refused()) return false;
    const fake::BitmapData* data = fake::FindBitmap(bitmap);
    // The surface only has to exist: nothing is read from it, and the bitmap need not be selected
    // into it.
    if (fake::FindSurface(surface) == nullptr || data == nullptr || pixels == nullptr) return false;
    // The size must match exactly, because the copy below writes the bitmap's full pixel count and
    // the caller's buffer is sized by the width and height given.
    if (width != data->grid.width || height != data->grid.height) return false;
    std::copy(data->grid.pixels.begin(), data->grid.pixels.end(), pixels);
    return true;
}

}  // namespace platform
