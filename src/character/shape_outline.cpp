#include "character/shape_outline.h"

#include <algorithm>
#include <cstddef>

namespace {

// Appends the runs of one row as rectangles y..y+1.
void AppendRowRuns(const uint32_t* row, uint32_t width, int32_t y, uint32_t transparent,
                   std::vector<Rect>& rects) {
    uint32_t x = 0;
    while (x < width) {
        while (x < width && row[x] == transparent) ++x;
        if (x == width) break;
        const uint32_t start = x;
        while (x < width && row[x] != transparent) ++x;
        rects.push_back(Rect{static_cast<int32_t>(start), y, static_cast<int32_t>(x), y + 1});
    }
}

bool SameSpans(const Rect* a, const Rect* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (a[i].left != b[i].left || a[i].right != b[i].right) return false;
    }
    return true;
}

}  // namespace

void CollectOutlineRects(const uint32_t* pixels, uint32_t width, uint32_t height,
                         uint32_t transparent, std::vector<Rect>& rects) {
    CollectFrameOutlineRects(pixels, width, height, width, 0, transparent, rects);
}

void CollectFrameOutlineRects(const uint32_t* pixels, uint32_t width, uint32_t height,
                              uint32_t frameWidth, uint32_t frame, uint32_t transparent,
                              std::vector<Rect>& rects) {
    rects.clear();
    if (frameWidth == 0 || frame >= width / frameWidth) return;
    const uint32_t* frameStart = pixels + static_cast<size_t>(frame) * frameWidth;
    size_t bandStart = 0;  // first rectangle of the band that ends at the current row
    for (uint32_t y = 0; y < height; ++y) {
        const int32_t top = static_cast<int32_t>(y);
        const size_t rowStart = rects.size();
        AppendRowRuns(frameStart + static_cast<size_t>(y) * width, frameWidth, top, transparent,
                      rects);
        const size_t bandCount = rowStart - bandStart;
        const size_t rowCount = rects.size() - rowStart;
        const bool bandTouchesRow = bandCount > 0 && rects[bandStart].bottom == top;
        if (bandTouchesRow && bandCount == rowCount &&
            SameSpans(rects.data() + bandStart, rects.data() + rowStart, rowCount)) {
            for (size_t i = bandStart; i < rowStart; ++i) rects[i].bottom = top + 1;
            rects.resize(rowStart);
        } else if (rowCount > 0) {
            bandStart = rowStart;
        }
    }
}

Rect BoundsOfRects(const std::vector<Rect>& rects) {
    if (rects.empty()) return Rect{};
    Rect box = rects.front();
    for (const Rect& r : rects) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

Rect UniteBoxes(const Rect& a, const Rect& b) {
    const bool aEmpty = a.left >= a.right || a.top >= a.bottom;
    const bool bEmpty = b.left >= b.right || b.top >= b.bottom;
    if (aEmpty) return bEmpty ? Rect{} : b;
    if (bEmpty) return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}
