#pragma once
// Where a mascot's balloon goes and how long it stays: pure computations. The balloon
// sits above the figure, its tail pointing down at it; where the work area ends above,
// below it; where neither fits, beside it.
#include <cstdint>
#include <vector>

#include "platform/geometry.h"

// The balloon's measures at 96 DPI; ScaleBalloon gives them at another.
struct BalloonMeasures {
    int32_t TextWidth = 200;  // a line wraps at this width
    int32_t Padding = 8;      // between the rounded edge and the text
    int32_t Radius = 10;      // of the rounded corners
    int32_t TailLength = 10;  // from the body to the tail's tip
    int32_t TailWidth = 12;   // where the tail meets the body
    int32_t Gap = 2;          // between the tail's tip and the figure
};
BalloonMeasures ScaleBalloon(int32_t dpi);

enum class BalloonSide : int32_t { Above, Below, Right, Left };

struct BalloonPlacement {
    BalloonSide Side = BalloonSide::Above;
    Rect Window;  // the whole balloon, tail included, in screen pixels
    Rect Body;    // the rounded part, in the window's own coordinates
    // The tail: its tip and the two points where it meets the body, in the window's
    // coordinates.
    Point Tip;
    Point BaseFrom;
    Point BaseTo;
};

// The balloon for a body of bodySize (the text and its padding) beside figure (the
// character's opaque box on the screen), kept inside workArea as far as it fits.
BalloonPlacement PlaceBalloon(const Rect& figure, int32_t bodyWidth, int32_t bodyHeight,
                              const Rect& workArea, const BalloonMeasures& measures);

// The balloon's shape as rows of rectangles in its window's coordinates, top row first:
// the body with its corners rounded to radius, and the tail narrowing from its base to
// its tip. The window's shape is made from them.
std::vector<Rect> BalloonOutline(const BalloonPlacement& placement, int32_t radius);

// How long a line stays: a few seconds, longer for a longer text, at most ten.
inline constexpr uint32_t kBalloonLeastMilliseconds = 3000;
inline constexpr uint32_t kBalloonMostMilliseconds = 10000;
uint32_t BalloonMilliseconds(int32_t characters);

// The wait before the next idle chatter: at least the pack's minutes, at most twice
// that, by a random number (any value).
uint32_t ChatterDelayMilliseconds(int32_t minutes, uint32_t random);
