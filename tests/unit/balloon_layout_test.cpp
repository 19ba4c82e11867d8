#include "tracking/balloon_layout.h"

#include <gtest/gtest.h>

namespace {

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}
bool Meet(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
Rect OnScreen(const Rect& r, const Rect& window) {
    return {r.left + window.left, r.top + window.top, r.right + window.left, r.bottom + window.top};
}
Point OnScreen(const Point& p, const Rect& window) { return {p.x + window.left, p.y + window.top}; }

// A mascot of 80 x 80 at 100 % in each corner of a 1280 x 770 work area and beside
// each edge, at every scale: the balloon stays inside the work area, never covers the
// figure, and its tail's tip touches the figure's side it faces.
TEST(BalloonLayout, EveryCornerAndEdgeAtEveryScale) {
    const Rect work{0, 0, 1280, 770};
    // Where the figure stands: 0 at the low edge, 1 in the middle, 2 at the high edge.
    struct Case {
        const char* what;
        int32_t across;
        int32_t down;
        BalloonSide side;
    } cases[] = {
        {"bottom right", 2, 2, BalloonSide::Above},
        {"bottom left", 0, 2, BalloonSide::Above},
        {"top right: below", 2, 0, BalloonSide::Below},
        {"top left: below", 0, 0, BalloonSide::Below},
        {"middle", 1, 1, BalloonSide::Above},
        {"right edge", 2, 1, BalloonSide::Above},
        {"left edge", 0, 1, BalloonSide::Above},
        {"top middle: below", 1, 0, BalloonSide::Below},
    };
    for (const int32_t dpi : {96, 120, 144, 168, 192, 288}) {
        const BalloonMeasures m = ScaleBalloon(dpi);
        const int32_t size = 80 * dpi / 96;
        for (const Case& c : cases) {
            const int32_t x = c.across * (work.right - size) / 2;
            const int32_t y = c.down * (work.bottom - size) / 2;
            const Rect figure{x, y, x + size, y + size};
            const int32_t bodyWidth = m.TextWidth + 2 * m.Padding;
            const int32_t bodyHeight = 3 * 16 * dpi / 96 + 2 * m.Padding;
            const BalloonPlacement p = PlaceBalloon(figure, bodyWidth, bodyHeight, work, m);
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(dpi));
            EXPECT_EQ(p.Side, c.side);
            EXPECT_TRUE(Inside(p.Window, work));
            EXPECT_FALSE(Meet(OnScreen(p.Body, p.Window), figure));
            EXPECT_EQ(p.Body.Width(), bodyWidth);
            EXPECT_EQ(p.Body.Height(), bodyHeight);
            const Point tip = OnScreen(p.Tip, p.Window);
            EXPECT_EQ(tip.y, p.Side == BalloonSide::Above ? figure.top - m.Gap : figure.bottom + m.Gap);
            EXPECT_GE(tip.x, figure.left - m.Radius - m.TailWidth);
            EXPECT_LE(tip.x, figure.right + m.Radius + m.TailWidth);
            // The tail's base lies on the body's edge, clear of its rounded corners.
            EXPECT_GE(p.BaseFrom.x, p.Body.left + m.Radius);
            EXPECT_LE(p.BaseTo.x, p.Body.right - m.Radius);
        }
    }
}

TEST(BalloonLayout, BesideWhereNeitherAboveNorBelowFits) {
    const BalloonMeasures m = ScaleBalloon(96);
    // A work area hardly taller than the figure.
    const Rect work{0, 0, 1000, 120};
    const Rect figure{100, 20, 180, 100};
    BalloonPlacement p = PlaceBalloon(figure, 216, 60, work, m);
    EXPECT_EQ(p.Side, BalloonSide::Right);
    EXPECT_EQ(p.Window.left, figure.right + m.Gap);
    EXPECT_EQ(OnScreen(p.Tip, p.Window).x, figure.right + m.Gap);
    EXPECT_TRUE(Inside(p.Window, work));
    const Rect atRight{900, 20, 980, 100};
    p = PlaceBalloon(atRight, 216, 60, work, m);
    EXPECT_EQ(p.Side, BalloonSide::Left);
    EXPECT_EQ(p.Window.right, atRight.left - m.Gap);
    EXPECT_EQ(OnScreen(p.Tip, p.Window).x, atRight.left - m.Gap);
    // Nothing fits: above, pressed into the work area, the text's start kept on it.
    p = PlaceBalloon({0, 0, 1000, 120}, 216, 200, work, m);
    EXPECT_EQ(p.Side, BalloonSide::Above);
    EXPECT_EQ(p.Window.top, work.top);
}

TEST(BalloonLayout, ABodyTooSmallForItsCornersGrows) {
    const BalloonMeasures m = ScaleBalloon(96);
    const BalloonPlacement p = PlaceBalloon({500, 500, 580, 580}, 0, 0, {0, 0, 1280, 770}, m);
    EXPECT_EQ(p.Body.Width(), 2 * m.Radius + m.TailWidth);
    EXPECT_EQ(p.Body.Height(), 2 * m.Radius);
}

TEST(BalloonLayout, TimesStayWithinTheirBounds) {
    EXPECT_EQ(BalloonMilliseconds(-5), kBalloonLeastMilliseconds);
    EXPECT_EQ(BalloonMilliseconds(0), kBalloonLeastMilliseconds);
    EXPECT_LT(BalloonMilliseconds(20), BalloonMilliseconds(60));
    EXPECT_EQ(BalloonMilliseconds(100000), kBalloonMostMilliseconds);
    for (const uint32_t random : {0u, 1u, 59999u, 60000u, 0xFFFFFFFFu}) {
        EXPECT_GE(ChatterDelayMilliseconds(1, random), 60000u);
        EXPECT_LT(ChatterDelayMilliseconds(1, random), 120000u);
        EXPECT_GE(ChatterDelayMilliseconds(0, random), 60000u) << "never more than once a minute";
        EXPECT_LT(ChatterDelayMilliseconds(100000, random), 2u * 1440u * 60000u);
    }
}

}  // namespace

namespace {

bool Covers(const std::vector<Rect>& rows, int32_t x, int32_t y) {
    for (const Rect& r : rows) {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    }
    return false;
}

// On each side and at every scale: the shape lies inside its window, one row a line,
// the body whole but for its rounded corners, and the tail reaching its tip.
TEST(BalloonLayout, TheOutlineIsTheRoundedBodyAndItsTail) {
    const Rect work{0, 0, 1280, 770};
    const struct {
        const char* what;
        Rect figure;
        BalloonSide side;
    } cases[] = {
        {"above", {600, 400, 680, 480}, BalloonSide::Above},
        {"below", {600, 0, 680, 80}, BalloonSide::Below},
        {"right", {100, 20, 180, 100}, BalloonSide::Right},
        {"left", {1180, 20, 1260, 100}, BalloonSide::Left},
    };
    for (const int32_t dpi : {96, 144, 192, 288}) {
        const BalloonMeasures m = ScaleBalloon(dpi);
        for (const auto& c : cases) {
            const Rect area = c.side == BalloonSide::Right || c.side == BalloonSide::Left
                                  ? Rect{0, 0, 1280, 120 * dpi / 96}
                                  : work;
            const Rect figure{c.figure.left, c.figure.top * dpi / 96, c.figure.right,
                              c.figure.top * dpi / 96 + 80 * dpi / 96};
            const BalloonPlacement p = PlaceBalloon(figure, 216 * dpi / 96, 60 * dpi / 96, area, m);
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(dpi));
            ASSERT_EQ(p.Side, c.side);
            const std::vector<Rect> rows = BalloonOutline(p, m.Radius);
            ASSERT_FALSE(rows.empty());
            int32_t lastTop = -1;
            for (const Rect& r : rows) {
                EXPECT_GT(r.top, lastTop);
                lastTop = r.top;
                EXPECT_EQ(r.Height(), 1);
                EXPECT_GE(r.left, 0);
                EXPECT_LE(r.right, p.Window.Width());
                EXPECT_GT(r.Width(), 0);
            }
            const Rect& b = p.Body;
            EXPECT_FALSE(Covers(rows, b.left, b.top)) << "a rounded corner";
            EXPECT_FALSE(Covers(rows, b.right - 1, b.bottom - 1)) << "a rounded corner";
            EXPECT_TRUE(Covers(rows, b.left + m.Radius, b.top)) << "the edge after the corner";
            EXPECT_TRUE(Covers(rows, b.left, b.top + m.Radius));
            EXPECT_TRUE(Covers(rows, (b.left + b.right) / 2, (b.top + b.bottom) / 2));
            // The tip's own pixel (the tip lies on the window's edge, so one step in).
            const Point tip{std::min(p.Tip.x, p.Window.Width() - 1), std::min(p.Tip.y, p.Window.Height() - 1)};
            EXPECT_TRUE(Covers(rows, tip.x, tip.y)) << tip.x << "," << tip.y;
        }
    }
}

}  // namespace
