#include "tracking/action_motion.h"

#include <cstdint>
#include <cstdlib>

#include "common/mascot.h"
#include "platform/platform.h"

namespace {

// The distance beyond which a hop takes its whole time, and the shortest share of it.
constexpr int64_t kLongHop = 320;
constexpr int64_t kShortHopShare = 80;
// The arc's height: a quarter of the way, within these bounds (at 96 DPI).
constexpr int64_t kLowestArc = 8;
constexpr int64_t kHighestArc = 60;

int64_t Distance96(Point from, Point to, uint32_t dpi) {
    const int64_t dx = int64_t{to.x} - from.x;
    const int64_t dy = int64_t{to.y} - from.y;
    // The larger leg and half the smaller: near enough the straight distance.
    const int64_t ax = dx < 0 ? -dx : dx;
    const int64_t ay = dy < 0 ? -dy : dy;
    const int64_t length = ax > ay ? ax + ay / 2 : ay + ax / 2;
    return dpi == 0 ? length : length * 96 / dpi;
}

bool Shown(const Mascot& mascot) {
    return !mascot.Modes.HiddenMode && !mascot.HiddenForFullscreen;
}

void StartHop(MotionState& state, Point from, Point to, const CharacterRecord& character, uint32_t now) {
    state.Hopping = true;
    state.HopFrom = from;
    state.HopTo = to;
    state.HopStart = now;
    state.HopDuration = HopDuration(from, to, character.HopTime, character.Dpi);
}

}  // namespace

uint32_t HopDuration(Point from, Point to, int32_t hopTime, uint32_t dpi) {
    const int64_t time = hopTime > 0 ? hopTime : kDefaultHopTime;
    const int64_t distance = Distance96(from, to, dpi);
    if (distance >= kLongHop) return static_cast<uint32_t>(time);
    return static_cast<uint32_t>(time * (distance + kShortHopShare) / (kLongHop + kShortHopShare));
}

Point HopPoint(Point from, Point to, uint32_t elapsed, uint32_t duration, uint32_t dpi) {
    if (duration == 0 || elapsed >= duration) return to;
    const int64_t t = elapsed;
    const int64_t d = duration;
    const int64_t x = from.x + (int64_t{to.x} - from.x) * t / d;
    const int64_t y = from.y + (int64_t{to.y} - from.y) * t / d;
    int64_t arc = Distance96(from, to, dpi) / 4;
    arc = arc < kLowestArc ? kLowestArc : (arc > kHighestArc ? kHighestArc : arc);
    if (dpi != 0) arc = arc * dpi / 96;
    // 4 t (1 - t): 0 at both ends, 1 halfway.
    const int64_t lift = arc * 4 * t * (d - t) / (d * d);
    return Point{static_cast<int32_t>(x), static_cast<int32_t>(y - lift)};
}

void FollowWithActions(Mascot& mascot, const CharacterRecord& character,
                       platform::Window target, bool perched, const Rect& targetFrame,
                       Placement& placement) {
    const bool hops = character.Shows(ActionKind::Hop);
    const bool moves = character.Shows(ActionKind::Move);
    if (!hops && !moves) return;
    MotionState& state = mascot.Motion;
    const bool sameTarget = state.Seen && state.SeenTarget == target;
    const bool targetMoved = sameTarget && perched && !(state.SeenFrame == targetFrame);
    const bool spotChanged =
        placement.Move && (!state.SeenPlaced || !(state.SeenSpot == Point{placement.X, placement.Y}));
    const bool firstPass = !state.Seen;
    state.Seen = true;
    state.SeenTarget = target;
    state.SeenFrame = perched ? targetFrame : Rect{};
    state.SeenPlaced = placement.Move;
    if (placement.Move) state.SeenSpot = Point{placement.X, placement.Y};

    // A still desktop asks nothing more: the clock is read only while something changes.
    if (!targetMoved && !spotChanged && !state.TargetMoving && !state.Hopping) return;
    const uint32_t now = platform::TickCount();

    if (moves) {
        if (targetMoved) {
            state.TargetMoving = true;
            state.TargetMovedAt = now;
        } else if (state.TargetMoving && (!perched || now - state.TargetMovedAt >= kTargetQuietTime)) {
            state.TargetMoving = false;
        }
    }

    if (!hops || !placement.Move || !Shown(mascot)) {
        state.Hopping = false;
        return;
    }
    const Point spot{placement.X, placement.Y};
    if (spotChanged && !firstPass) {
        if (state.Hopping && sameTarget) {
            // The same target moved on: the hop keeps its arc and lands on the new spot.
            state.HopTo = spot;
        } else if (state.Hopping || !targetMoved) {
            // A new target, home or back: off from where the mascot stands now, so a new
            // change during a hop re-aims it from the middle of its arc.
            Rect window;
            if (!platform::ReadWindowRect(mascot.Window, window)) return;
            const Point at{window.left, window.top};
            if (!(at == spot)) StartHop(state, at, spot, character, now);
        }
    }
    if (!state.Hopping) return;
    const uint32_t elapsed = now - state.HopStart;
    if (elapsed >= state.HopDuration) {
        state.Hopping = false;  // lands exactly where placement puts it
        return;
    }
    const Point at = HopPoint(state.HopFrom, state.HopTo, elapsed, state.HopDuration, character.Dpi);
    placement.X = at.x;
    placement.Y = at.y;
}

void FollowTrade(Mascot& mascot, const CharacterRecord& character, bool trade, Placement& placement) {
    // A character with a hop or a move strip hops in FollowWithActions, on any jump.
    if (character.Shows(ActionKind::Hop) || character.Shows(ActionKind::Move)) return;
    MotionState& state = mascot.Motion;
    if (!placement.Move || !Shown(mascot)) {
        state.Hopping = false;
        return;
    }
    const Point spot{placement.X, placement.Y};
    if (trade && state.Placed && !(state.PlacedAt == spot)) {
        // From where the window stands now: a trade during a hop re-aims it mid-arc.
        StartHop(state, state.PlacedAt, spot, character, platform::TickCount());
    } else if (state.Hopping && !(state.HopTo == spot)) {
        // The seat moved on during the hop: it lands on the new spot.
        state.HopTo = spot;
    }
    if (!state.Hopping) return;
    const uint32_t elapsed = platform::TickCount() - state.HopStart;
    if (elapsed >= state.HopDuration) {
        state.Hopping = false;
        return;
    }
    const Point at = HopPoint(state.HopFrom, state.HopTo, elapsed, state.HopDuration, character.Dpi);
    placement.X = at.x;
    placement.Y = at.y;
}
