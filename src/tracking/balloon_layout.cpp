#include "tracking/balloon_layout.h"

#include <algorithm>
#include <cstdlib>

namespace {

int32_t Scale(int32_t value, int32_t dpi) {
    return static_cast<int32_t>((int64_t{value} * dpi + 48) / 96);
}

// Keeps [low, low + size) inside [areaLow, areaHigh) as far as it fits; the low edge
// wins when it does not, so the start of the text stays on the screen.
int32_t ClampSpan(int32_t low, int32_t size, int32_t areaLow, int32_t areaHigh) {
    if (low + size > areaHigh) low = areaHigh - size;
    if (low < areaLow) low = areaLow;
    return low;
}

}  // namespace

BalloonMeasures ScaleBalloon(int32_t dpi) {
    if (dpi < 96) dpi = 96;
    if (dpi > 96 * 8) dpi = 96 * 8;
    const BalloonMeasures base;
    BalloonMeasures m;
    m.TextWidth = Scale(base.TextWidth, dpi);
    m.Padding = Scale(base.Padding, dpi);
    m.Radius = Scale(base.Radius, dpi);
    m.TailLength = Scale(base.TailLength, dpi);
    m.TailWidth = Scale(base.TailWidth, dpi);
    m.Gap = Scale(base.Gap, dpi);
    return m;
}

BalloonPlacement PlaceBalloon(const Rect& figure, int32_t bodyWidth, int32_t bodyHeight,
                              const Rect& workArea, const BalloonMeasures& m) {
    bodyWidth = std::max(bodyWidth, 2 * m.Radius + m.TailWidth);
    bodyHeight = std::max(bodyHeight, 2 * m.Radius);
    const int32_t reach = m.TailLength + m.Gap;
    const int32_t centreX = figure.left + figure.Width() / 2;
    const int32_t centreY = figure.top + figure.Height() / 2;

    BalloonPlacement p;
    const bool fitsAbove = figure.top - reach - bodyHeight >= workArea.top;
    const bool fitsBelow = figure.bottom + reach + bodyHeight <= workArea.bottom;
    const bool fitsRight = figure.right + reach + bodyWidth <= workArea.right;
    if (fitsAbove || (!fitsBelow && !fitsRight && !(figure.left - reach - bodyWidth >= workArea.left))) {
        p.Side = BalloonSide::Above;
    } else if (fitsBelow) {
        p.Side = BalloonSide::Below;
    } else if (fitsRight) {
        p.Side = BalloonSide::Right;
    } else {
        p.Side = BalloonSide::Left;
    }

    const bool vertical = p.Side == BalloonSide::Above || p.Side == BalloonSide::Below;
    const int32_t width = vertical ? bodyWidth : bodyWidth + m.TailLength;
    const int32_t height = vertical ? bodyHeight + m.TailLength : bodyHeight;
    int32_t left = 0;
    int32_t top = 0;
    switch (p.Side) {
    case BalloonSide::Above:
        left = ClampSpan(centreX - width / 2, width, workArea.left, workArea.right);
        top = std::max(figure.top - m.Gap - height, workArea.top);
        break;
    case BalloonSide::Below:
        left = ClampSpan(centreX - width / 2, width, workArea.left, workArea.right);
        top = figure.bottom + m.Gap;
        break;
    case BalloonSide::Right:
        left = figure.right + m.Gap;
        top = ClampSpan(centreY - height / 2, height, workArea.top, workArea.bottom);
        break;
    case BalloonSide::Left:
        left = figure.left - m.Gap - width;
        top = ClampSpan(centreY - height / 2, height, workArea.top, workArea.bottom);
        break;
    }
    p.Window = {left, top, left + width, top + height};

    // The tail points at the figure's middle, its base kept clear of the rounded corners.
    const int32_t half = m.TailWidth / 2;
    switch (p.Side) {
    case BalloonSide::Above:
    case BalloonSide::Below: {
        const int32_t bodyTop = p.Side == BalloonSide::Above ? 0 : m.TailLength;
        p.Body = {0, bodyTop, width, bodyTop + bodyHeight};
        const int32_t x = std::clamp(centreX - left, m.Radius + half, width - m.Radius - half);
        const int32_t edge = p.Side == BalloonSide::Above ? p.Body.bottom : p.Body.top;
        p.Tip = {x, p.Side == BalloonSide::Above ? height : 0};
        p.BaseFrom = {x - half, edge};
        p.BaseTo = {x + half, edge};
        break;
    }
    case BalloonSide::Right:
    case BalloonSide::Left: {
        const int32_t bodyLeft = p.Side == BalloonSide::Right ? m.TailLength : 0;
        p.Body = {bodyLeft, 0, bodyLeft + bodyWidth, height};
        const int32_t y = std::clamp(centreY - top, m.Radius + half, height - m.Radius - half);
        const int32_t edge = p.Side == BalloonSide::Right ? p.Body.left : p.Body.right;
        p.Tip = {p.Side == BalloonSide::Right ? 0 : width, y};
        p.BaseFrom = {edge, y - half};
        p.BaseTo = {edge, y + half};
        break;
    }
    }
    return p;
}

namespace {

// How far a row of a rounded corner is drawn in from the body's side: the circle of
// radius r centred r in from the corner, sampled at the row's middle.
int32_t CornerInset(int32_t row, int32_t r) {
    // row counts from the body's edge; beyond the corner nothing is cut.
    if (row >= r) return 0;
    const int64_t dy2 = int64_t{2 * (r - row) - 1} * (2 * (r - row) - 1);  // (2dy)^2
    const int64_t r2 = int64_t{2 * r} * (2 * r);
    int32_t inset = r;
    // The widest half-width w (in half pixels) with (2w)^2 + dy^2 <= (2r)^2.
    while (inset > 0) {
        const int64_t dx = 2 * (r - inset) + 1;
        if (dx * dx + dy2 > r2) break;
        --inset;
    }
    return inset;
}

// The span of the tail on a line between its base (t = 0) and its tip (t = length).
void TailSpan(int32_t t, int32_t length, int32_t baseFrom, int32_t baseTo, int32_t tip,
              int32_t& from, int32_t& to) {
    from = baseFrom + static_cast<int32_t>(int64_t{tip - baseFrom} * t / length);
    to = baseTo + static_cast<int32_t>(int64_t{tip - baseTo} * t / length);
    if (to <= from) to = from + 1;
}

}  // namespace

std::vector<Rect> BalloonOutline(const BalloonPlacement& p, int32_t radius) {
    std::vector<Rect> rows;
    const Rect& b = p.Body;
    const int32_t r = std::max(0, std::min({radius, b.Width() / 2, b.Height() / 2}));
    const bool vertical = p.Side == BalloonSide::Above || p.Side == BalloonSide::Below;
    const int32_t tailLength = vertical ? p.Window.Height() - b.Height() : p.Window.Width() - b.Width();
    for (int32_t y = 0; y < p.Window.Height(); ++y) {
        if (y >= b.top && y < b.bottom) {
            const int32_t fromEdge = std::min(y - b.top, b.bottom - 1 - y);
            const int32_t inset = CornerInset(fromEdge, r);
            int32_t left = b.left + inset;
            int32_t right = b.right - inset;
            // A tail beside the body joins the row it lies on.
            if (!vertical && tailLength > 0 && y >= p.BaseFrom.y && y < p.BaseTo.y) {
                const int32_t half = (p.BaseTo.y - p.BaseFrom.y) / 2;
                const int32_t middle = p.BaseFrom.y + half;
                const int32_t off = half == 0 ? 0 : std::abs(y - middle) * tailLength / half;
                if (p.Side == BalloonSide::Right) left = std::min(left, std::min(b.left, p.Tip.x + off));
                else right = std::max(right, std::max(b.right, p.Tip.x - off));
            }
            rows.push_back({left, y, right, y + 1});
            continue;
        }
        if (!vertical || tailLength <= 0) continue;
        // Above the body's top or below its bottom: the tail.
        const int32_t t = p.Side == BalloonSide::Above ? y - b.bottom : b.top - 1 - y;
        int32_t from = 0;
        int32_t to = 0;
        TailSpan(t, tailLength, p.BaseFrom.x, p.BaseTo.x, p.Tip.x, from, to);
        rows.push_back({from, y, to, y + 1});
    }
    return rows;
}

uint32_t BalloonMilliseconds(int32_t characters) {
    if (characters < 0) characters = 0;
    const int64_t wanted = 2000 + int64_t{characters} * 70;
    return static_cast<uint32_t>(std::clamp<int64_t>(wanted, kBalloonLeastMilliseconds,
                                                     kBalloonMostMilliseconds));
}

uint32_t ChatterDelayMilliseconds(int32_t minutes, uint32_t random) {
    minutes = std::clamp(minutes, 1, 1440);
    const uint32_t least = static_cast<uint32_t>(minutes) * 60000u;
    return least + random % least;
}
