#include "tracking/target_selection.h"

#include <cstdint>

#include "common/interface_language.h"
#include "common/program_values.h"
#include "common/report.h"
#include "common/texts.h"
#include "platform/platform.h"
#include "tracking/action_motion.h"
#include "tracking/figure_facing.h"
#include "tracking/free_placement.h"
#include "tracking/fullscreen_work.h"
#include "tracking/monitor_layout.h"
#include "tracking/monitor_watch.h"
#include "tracking/placement.h"
#include "tracking/placement_scale.h"
#include "tracking/tracking_values.h"

namespace {

namespace style = platform::style;
namespace swp = platform::swp;

// Only whether the title is empty matters; the buffer is the system's usual size.
constexpr int32_t kTitleBufferSize = 260;

// Above its target already: move without touching the z-order, so a window the user
// keeps above the mascot stays above it.
constexpr uint32_t kKeepOrderFlags =
    swp::NoSize | swp::NoZOrder | swp::NoActivate | swp::NoOwnerZOrder;  // 0x215
// Otherwise raise it to the top of the topmost windows.
constexpr uint32_t kRaiseFlags = swp::NoSize | swp::NoActivate;  // 0x11

// The tests of eligibility, the cheapest reads first: the style settles most windows,
// the extended style a few more, and only a window that passes both has its title read.
// A window that is gone reads as style 0 and fails at once. windowStyle and
// windowExStyle are what was read (0 for what was not).
bool JudgeEligibility(platform::Window window, uint32_t& windowStyle, uint32_t& windowExStyle) {
    windowStyle = 0;
    windowExStyle = 0;
    if (platform::IsNone(window)) return false;
    const ProgramValues& program = Program();
    if (IsProgramDialog(program, window)) return false;
    windowStyle = platform::ReadWindowStyle(window);
    if ((windowStyle & style::Visible) == 0) return false;
    if ((windowStyle & (style::Border | style::DlgFrame)) == 0) return false;
    if ((windowStyle & (style::Minimize | style::Child)) != 0) return false;
    windowExStyle = platform::ReadWindowExStyle(window);
    if ((windowExStyle & platform::exstyle::ToolWindow) != 0) return false;
    char title[kTitleBufferSize];
    return platform::ReadWindowTitle(window, title, kTitleBufferSize) > 0 && title[0] != '\0';
}

// One pass judges each window at most once: the previous target and the foreground
// window are judged before the walk, and the walk reuses those verdicts. The style read
// for a verdict is kept for the target's boxes, the extended style for its z-order band.
class PassJudge {
public:
    bool Eligible(platform::Window window) { return Judge(window).eligible; }
    uint32_t StyleOf(platform::Window window) { return Judge(window).style; }
    uint32_t ExStyleOf(platform::Window window) { return Judge(window).exStyle; }

private:
    struct Verdict {
        platform::Window window{};
        bool eligible = false;
        uint32_t style = 0;
        uint32_t exStyle = 0;
    };
    const Verdict& Judge(platform::Window window) {
        for (int32_t i = 0; i < count_; ++i) {
            if (judged_[i].window == window) return judged_[i];
        }
        Verdict verdict;
        verdict.window = window;
        verdict.eligible = JudgeEligibility(window, verdict.style, verdict.exStyle);
        // The walk judges windows until it finds one that qualifies, so only the two
        // judged before it and that one are ever asked for again.
        Verdict& slot = judged_[count_ < kSlots ? count_++ : kSlots - 1];
        slot = verdict;
        return slot;
    }
    static constexpr int32_t kSlots = 4;
    Verdict judged_[kSlots];
    int32_t count_ = 0;
};

// The top of the z-order, read at most once a pass and only when the pass needs it: on
// some systems every such read is a round trip to the window server.
class ZOrderTop {
public:
    platform::Window Get() {
        if (!read_) {
            top_ = platform::TopChildWindow(platform::DesktopWindow());
            read_ = true;
        }
        return top_;
    }

private:
    platform::Window top_{};
    bool read_ = false;
};

// Every topmost window lies above every window that is not, so a topmost mascot lies
// above a target outside the topmost band whatever the z-order holds between them.
bool AboveByBand(bool mascotTopmost, uint32_t targetExStyle) {
    return mascotTopmost && (targetExStyle & platform::exstyle::Topmost) == 0;
}

// Where the mascot lies relative to a known target: above it when the walk meets the
// mascot first. The walk ends as soon as it meets either (the top window itself is never
// examined; a mascot the walk never meets counts as not above).
bool MascotAbove(ZOrderTop& zorder, platform::Window mascot, platform::Window target) {
    // The walk starts below the top window, so a mascot that is the top window, where
    // it sits nearly always, is never met: the answer is known without a step, however
    // many hidden windows lie between it and the target.
    const platform::Window top = zorder.Get();
    if (platform::IsNone(top) || top == mascot) return false;
    for (platform::Window w = platform::WindowBelow(top); !platform::IsNone(w);
         w = platform::WindowBelow(w)) {
        if (w == mascot) return true;
        if (w == target) return false;
    }
    return false;
}

// A topmost mascot above a target outside the band is where nearly every pass finds it;
// it is known from the two extended styles alone, and the z-order is not read at all.
bool MascotAboveTarget(ZOrderTop& zorder, platform::Window mascot, bool mascotTopmost,
                       platform::Window target, uint32_t targetExStyle) {
    if (AboveByBand(mascotTopmost, targetExStyle)) return true;
    return MascotAbove(zorder, mascot, target);
}

struct TargetChoice {
    platform::Window target{};
    bool mascotAboveTarget = false;
};

// With neither a foreground window nor a previous target: the highest qualifying window
// below the top one. The walk ends at the first one; the mascot counts as above it when
// the walk met the mascot before it (or met the mascot and found none).
TargetChoice HighestQualifying(ZOrderTop& zorder, platform::Window mascot, PassJudge& judge) {
    TargetChoice choice;
    const platform::Window top = zorder.Get();
    for (platform::Window w = platform::IsNone(top) ? platform::Window{} : platform::WindowBelow(top);
         !platform::IsNone(w); w = platform::WindowBelow(w)) {
        if (w == mascot) {
            choice.mascotAboveTarget = true;  // the mascot's own window never qualifies
            continue;
        }
        if (judge.Eligible(w)) {
            choice.target = w;
            return choice;
        }
    }
    return choice;
}


void StoreTarget(Mascot& mascot, platform::Window target, uint32_t targetStyle) {
    mascot.TargetWindow = target;
    mascot.TargetCanMinimize = (targetStyle & style::MinimizeBox) != 0;
    mascot.TargetCanMaximize = (targetStyle & style::MaximizeBox) != 0;
}

PlacementInput PlacementFor(const Mascot& mascot, const CharacterRecord& character,
                            const Rect& workArea) {
    const Settings& settings = Program().LiveSettings;
    PlacementInput input;
    input.WorkArea = workArea;
    input.BaseRect = character.BaseRect;
    input.ViewRect = character.ViewRect;
    input.DefCorner = character.DefCorner;
    input.FreeAllowed = character.FreeAllowed != 0;
    input.HomePosition = settings.HomePosition;
    input.CornerPosition = settings.CornerPosition;
    input.XOffset = settings.XOffset;
    input.YOffset = settings.YOffset;
    input.AllowVirtChg = settings.AllowVirtChg != 0;
    input.AllowHorzChg = settings.AllowHorzChg != 0;
    input.HomeMode = mascot.Modes.HomeMode;
    input.FreeMode = mascot.Modes.FreeMode;
    input.SideReversedMode = mascot.Modes.SideReversedMode;
    // The window shows the picture at the character's DPI, so its boxes and the pixel
    // offsets are measured at that DPI too.
    return ScalePlacementInput(input, character.Dpi);
}

// Fills what the placement needs of the window system; false when something it needs
// cannot be read, and the mascot then stays put for this pass rather than jumping to
// a place computed from an empty rectangle.
bool GatherPlacement(const Mascot& mascot, const CharacterRecord& character,
                     platform::Window target, PlacementInput& input) {
    input = PlacementFor(mascot, character, Rect{});
    input.HasTarget = !platform::IsNone(target);
    // Perched on a target, the mascot is kept on the monitor that holds the target;
    // at home, or without a target, it sits on the primary monitor. The target's
    // rectangle is read only when the mascot will really perch on it; the monitors are
    // the kept ones, which the system's notices keep up to date.
    const platform::MonitorList& monitors = KeptMonitors();
    const bool free = FreePlacementInForce(input.FreeMode, input.FreeAllowed);
    const platform::MonitorFacts* monitor = nullptr;
    if (input.HasTarget && !free && !input.HomeMode) {
        if (!platform::ReadVisibleFrame(target, input.Target)) return false;
        monitor = NearestMonitor(monitors, input.Target);
    } else {
        monitor = PrimaryMonitor(monitors);
    }
    if (monitor == nullptr) return false;
    input.WorkArea = monitor->workArea;
    return true;
}

}  // namespace

bool IsEligibleTarget(platform::Window window) {
    uint32_t windowStyle = 0;
    uint32_t windowExStyle = 0;
    return JudgeEligibility(window, windowStyle, windowExStyle);
}

// Whether the mascot must be moved or raised at all: a call that would change nothing
// is not made (on some systems every such call costs a round trip to the window server).
// Raising changes nothing when the mascot already is the top window of the z-order
// and topmost, as far as the system's list tells; after something of ours changed the
// stacking the list is not believed, and the mascot is raised once.
void MoveMascot(Mascot& record, ZOrderTop& zorder, bool mascotTopmost,
                const Placement& placement, bool mascotAboveTarget) {
    const platform::Window mascot = record.Window;
    bool& stackingChanged = record.StackingChanged;
    const bool raise =
        stackingChanged || (!mascotAboveTarget && !(mascotTopmost && zorder.Get() == mascot));
    if (stackingChanged) LeaveTopmostBand(mascot);
    stackingChanged = false;
    bool move = placement.Move;
    Rect now;
    if (move && platform::ReadWindowRect(mascot, now) && now.left == placement.X &&
        now.top == placement.Y) {
        move = false;
    }
    // Placed freely, the window is where the user put it.
    record.Motion.Placed = placement.Move;
    if (placement.Move) record.Motion.PlacedAt = Point{placement.X, placement.Y};
    if (!move && !raise) return;
    const uint32_t flags = (raise ? kRaiseFlags : kKeepOrderFlags) | (move ? 0 : swp::NoMove);
    platform::PlaceWindow(mascot, platform::kInsertTopmost, move ? placement.X : 0,
                          move ? placement.Y : 0, 0, 0, flags);
}

void LeaveTopmostBand(platform::Window mascot) {
    platform::PlaceWindow(mascot, platform::kInsertNoTopmost, 0, 0, 0, 0,
                          swp::NoMove | swp::NoSize | swp::NoActivate | swp::NoOwnerZOrder);
}

namespace {

// What the first mascot's pass read that the rest of the flock's pass uses again: the
// window in front and whether it is fullscreen work, asked once for every mascot.
struct FrontView {
    bool read = false;
    bool fullscreen = false;
};

// Whether another mascot of the flock sat on window at its last pass.
bool SeatOfAnother(const Mascot& mascot, platform::Window window) {
    if (platform::IsNone(window)) return false;
    for (const Mascot& other : Program().Mascots) {
        if (&other != &mascot && !platform::IsNone(other.Window) && other.SeatWindow == window) return true;
    }
    return false;
}

void RepositionFirst(Mascot& mascot, PassJudge& judge, FrontView& view) {
    if (!judge.Eligible(mascot.TargetWindow)) mascot.TargetWindow = platform::Window{};
    const platform::Window window = mascot.Window;
    const platform::Window before = mascot.TargetWindow;

    platform::Window foreground = platform::ForegroundWindow();
    // The foreground's style, read for its verdict, also tells whether it may be
    // fullscreen work (it has no caption): then nothing more is read.
    view.read = true;
    view.fullscreen = FullscreenWorkInFront(foreground, judge.StyleOf(foreground));
    if (StepAsideForFullscreen(mascot, view.fullscreen)) return;
    if (!judge.Eligible(foreground)) foreground = platform::Window{};

    ZOrderTop zorder;
    const bool mascotTopmost =
        (platform::ReadWindowExStyle(window) & platform::exstyle::Topmost) != 0;
    TargetChoice choice;
    if (!platform::IsNone(foreground)) {
        choice = {foreground, MascotAboveTarget(zorder, window, mascotTopmost, foreground,
                                                judge.ExStyleOf(foreground))};
    } else if (!platform::IsNone(mascot.TargetWindow)) {
        choice = {mascot.TargetWindow,
                  MascotAboveTarget(zorder, window, mascotTopmost, mascot.TargetWindow,
                                    judge.ExStyleOf(mascot.TargetWindow))};
    } else {
        choice = HighestQualifying(zorder, window, judge);
    }

    const CharacterRecord* character = mascot.Character;
    if (character == nullptr) {
        report(0, Say(texts::choice::kMascotDataSelectFailed), nullptr);
        return;
    }

    StoreTarget(mascot, choice.target, judge.StyleOf(choice.target));
    // The user came back to a window another mascot sits on: they trade places.
    const bool trade = choice.target != before && SeatOfAnother(mascot, choice.target);
    mascot.SeatWindow = choice.target;

    PlacementInput input;
    if (!GatherPlacement(mascot, *character, choice.target, input)) return;
    // A figure turned to face its seat has turned boxes too.
    if (FaceTheSeat(mascot, *character, input) && !GatherPlacement(mascot, *character, choice.target, input)) {
        return;
    }
    Placement placement = ComputePlacement(input);
    const bool perched = input.HasTarget && !input.HomeMode &&
                         !FreePlacementInForce(input.FreeMode, input.FreeAllowed);
    FollowWithActions(mascot, *character, choice.target, perched, input.Target, placement);
    FollowTrade(mascot, *character, trade, placement);
    MoveMascot(mascot, zorder, mascotTopmost, placement, choice.mascotAboveTarget);
}

}  // namespace

void reposition(Mascot& mascot) {
    if (&mascot != &Program().Mascots.First()) {
        // A further mascot's place follows from the whole flock's.
        RunFlockPass();
        return;
    }
    PassJudge judge;
    FrontView view;
    RepositionFirst(mascot, judge, view);
}

void reposition(platform::Window mascot) {
    if (Mascot* record = Program().Mascots.Of(mascot); record != nullptr) reposition(*record);
}

namespace {

// Whether the windows the further mascots sit on still qualify is asked this often; their
// rectangles are read on every pass, so a closed one is noticed at once.
constexpr uint32_t kRecentJudgeInterval = 250;

// The mascots that have a window, the first one first; how many.
int32_t LiveMascots(Mascot** live) {
    int32_t count = 0;
    for (Mascot& mascot : Program().Mascots) {
        if (!platform::IsNone(mascot.Window)) live[count++] = &mascot;
    }
    return count;
}

// Every quarter of a second: the windows that may seat a mascot are judged again, and
// those that no longer qualify leave the list. The first mascot's target was judged by
// its own pass.
void JudgeRecentWindows(PassJudge& judge, platform::Window target, int32_t seats) {
    TrackingValues& tracking = Tracking();
    const uint32_t now = platform::TickCount();
    if (tracking.RecentJudged && now - tracking.RecentJudgedAt < kRecentJudgeInterval) return;
    tracking.RecentJudged = true;
    tracking.RecentJudgedAt = now;
    RecentWindows& recent = tracking.Recent;
    for (int32_t i = 0; i < recent.Count() && i < seats;) {
        const platform::Window window = recent.At(i);
        if (window != target && !judge.Eligible(window)) {
            recent.Drop(window);
            continue;
        }
        ++i;
    }
}

// Where a further mascot goes this pass, before the flock stands side by side.
struct FurtherSpot {
    bool place = false;      // the pass moves it (false: hidden, aside or free)
    Placement placement;
    Rect box;                // its figure's box on the screen
    bool rightAligned = false;
    bool trade = false;      // it takes a seat another mascot had
    Rect seatFrame;          // the frame of the window it sits on, as read this pass
};

// Records the seat a further mascot takes; false when it cannot be placed this pass. A
// window no longer there leaves the recent list, and gone says so: the seats are given
// out again in the same pass.
bool TakeSeat(Mascot& mascot, const FlockSeat& seat, PassJudge& judge, PlacementInput& input,
              bool& gone) {
    const bool changed = seat.OnWindow ? mascot.SeatWindow != seat.Window || mascot.SeatCorner >= 0
                                       : !platform::IsNone(mascot.SeatWindow) ||
                                             mascot.SeatCorner != seat.HomeCorner;
    const platform::MonitorFacts* monitor = nullptr;
    if (seat.OnWindow) {
        if (!platform::ReadVisibleFrame(seat.Window, input.Target)) {
            Tracking().Recent.Drop(seat.Window);
            gone = true;
            return false;
        }
        input.HasTarget = true;
        monitor = NearestMonitor(KeptMonitors(), input.Target);
    } else {
        input.HasTarget = false;
        input.HomeMode = true;
        input.HomePosition = seat.HomeCorner + 1;
        monitor = PrimaryMonitor(KeptMonitors());
    }
    if (monitor == nullptr) return false;
    input.WorkArea = monitor->workArea;
    if (changed) {
        // Its target commands act on the window it sits on; the style is read once a seat.
        const platform::Window target = seat.OnWindow ? seat.Window : platform::Window{};
        StoreTarget(mascot, target, seat.OnWindow ? judge.StyleOf(target) : 0);
    }
    mascot.SeatWindow = seat.OnWindow ? seat.Window : platform::Window{};
    mascot.SeatCorner = seat.OnWindow ? -1 : seat.HomeCorner;
    return true;
}

FurtherSpot SeatFurther(Mascot& mascot, const FlockSeat& seat, bool fullscreen, PassJudge& judge,
                        bool& gone) {
    FurtherSpot spot;
    // Left alone this pass, the window may be moved by others (the user's drag in free
    // placement): the next placing pass does not trust the spot it last put it at.
    const bool placedBefore = mascot.Motion.Placed;
    mascot.Motion.Placed = false;
    const CharacterRecord* character = mascot.Character;
    if (character == nullptr || StepAsideForFullscreen(mascot, fullscreen)) return spot;
    if (mascot.Modes.HiddenMode) return spot;
    PlacementInput input = PlacementFor(mascot, *character, Rect{});
    if (FreePlacementInForce(input.FreeMode, input.FreeAllowed)) return spot;
    const platform::Window seatBefore = mascot.SeatWindow;
    const int32_t cornerBefore = mascot.SeatCorner;
    if (input.HomeMode) {
        // Sent home by the user: its own home corner, the options' one.
        const platform::MonitorFacts* monitor = PrimaryMonitor(KeptMonitors());
        if (monitor == nullptr) return spot;
        input.WorkArea = monitor->workArea;
        if (!platform::IsNone(mascot.SeatWindow) || mascot.SeatCorner >= 0) StoreTarget(mascot, {}, 0);
        mascot.SeatWindow = platform::Window{};
        mascot.SeatCorner = -1;
    } else if (!TakeSeat(mascot, seat, judge, input, gone)) {
        return spot;
    }
    spot.place = true;
    mascot.Motion.Placed = placedBefore;
    // A figure turned to face its seat has turned boxes too.
    if (FaceTheSeat(mascot, *character, input)) {
        const PlacementInput turned = PlacementFor(mascot, *character, input.WorkArea);
        input.BaseRect = turned.BaseRect;
        input.ViewRect = turned.ViewRect;
    }
    spot.placement = ComputePlacement(input);
    spot.rightAligned = PlacedAtRight(input);
    const Rect& box = character->BoundingBox;
    spot.box = Rect{spot.placement.X + box.left, spot.placement.Y + box.top,
                    spot.placement.X + box.right, spot.placement.Y + box.bottom};
    spot.seatFrame = input.HasTarget ? input.Target : Rect{};
    spot.trade = (seatBefore != mascot.SeatWindow || cornerBefore != mascot.SeatCorner) &&
                 (!platform::IsNone(seatBefore) || cornerBefore >= 0);
    return spot;
}

// Puts a further mascot at its spot: only when the spot changed or it must be raised, so
// a still flock costs no call for it.
void MoveFurther(Mascot& mascot, FurtherSpot& spot) {
    const CharacterRecord& character = *mascot.Character;
    const bool perched = !platform::IsNone(mascot.SeatWindow);
    FollowWithActions(mascot, character, mascot.SeatWindow, perched, spot.seatFrame, spot.placement);
    FollowTrade(mascot, character, spot.trade, spot.placement);
    MotionState& motion = mascot.Motion;
    const Point at{spot.placement.X, spot.placement.Y};
    const bool raise = mascot.StackingChanged;
    const bool move = !motion.Placed || !(motion.PlacedAt == at);
    if (raise) LeaveTopmostBand(mascot.Window);
    mascot.StackingChanged = false;
    motion.Placed = true;
    motion.PlacedAt = at;
    if (!move && !raise) return;
    const uint32_t flags = (raise ? kRaiseFlags : kKeepOrderFlags) | (move ? 0 : swp::NoMove);
    platform::PlaceWindow(mascot.Window, platform::kInsertTopmost, at.x, at.y, 0, 0, flags);
}

// A further mascot that the pass does not place (hidden, aside, free) is still raised
// once after a change of ours to the stacking, as the first one is.
void RaiseIfRestacked(Mascot& mascot) {
    if (!mascot.StackingChanged || mascot.Modes.HiddenMode || mascot.HiddenForFullscreen) return;
    LeaveTopmostBand(mascot.Window);
    platform::PlaceWindow(mascot.Window, platform::kInsertTopmost, 0, 0, 0, 0,
                          kRaiseFlags | swp::NoMove);
    mascot.StackingChanged = false;
}

// The first mascot's home corner, as its placement chooses it.
int32_t FirstHomeCorner(const Mascot& first) {
    const int32_t home = Program().LiveSettings.HomePosition;
    if (home >= 1 && home <= 4) return home - 1;
    return first.Character != nullptr ? first.Character->DefCorner : 0;
}

void PassOfFlock() {
    Mascot* live[kMaxMascots] = {};
    const int32_t count = LiveMascots(live);
    if (count == 0 || live[0] != &Program().Mascots.First()) return;
    Mascot& first = *live[0];
    PassJudge judge;
    FrontView view;
    RepositionFirst(first, judge, view);
    if (count == 1 || !view.read) return;

    TrackingValues& tracking = Tracking();
    if (!platform::IsNone(first.TargetWindow) && tracking.Recent.At(0) != first.TargetWindow) {
        tracking.Recent.Touch(first.TargetWindow);
    }
    JudgeRecentWindows(judge, first.TargetWindow, count);

    const bool firstAway = first.Modes.HomeMode ||
                           FreePlacementInForce(first.Modes.FreeMode,
                                                first.Character == nullptr || first.Character->FreeAllowed != 0);
    FlockSeat seats[kMaxMascots];
    AssignSeats(tracking.Recent, first.TargetWindow, firstAway, FirstHomeCorner(first), count, seats);
    const int32_t homeCorner = FirstHomeCorner(first);

    // The first mascot's box leads the row; a further one beside it moves, never it.
    FurtherSpot spots[kMaxMascots];
    Rect boxes[kMaxMascots];
    bool rightAligned[kMaxMascots] = {};
    int32_t shifts[kMaxMascots] = {};
    int32_t placed[kMaxMascots] = {};
    int32_t rows = 0;
    if (first.Motion.Placed && first.Character != nullptr && !first.Modes.HiddenMode &&
        !first.HiddenForFullscreen) {
        const Rect& box = first.Character->BoundingBox;
        const Point at = first.Motion.PlacedAt;
        boxes[rows] = Rect{at.x + box.left, at.y + box.top, at.x + box.right, at.y + box.bottom};
        rightAligned[rows] = false;
        placed[rows++] = 0;
    }
    int32_t reseats = 0;
    for (int32_t m = 1; m < count; ++m) {
        bool gone = false;
        spots[m] = SeatFurther(*live[m], seats[m], view.fullscreen, judge, gone);
        if (gone && reseats++ < kMaxMascots) {
            // Its window closed: the seats from it on are given out again, each window
            // at most once, so this ends.
            AssignSeats(tracking.Recent, first.TargetWindow, firstAway, homeCorner, count, seats);
            --m;
            continue;
        }
        if (!spots[m].place) continue;
        boxes[rows] = spots[m].box;
        rightAligned[rows] = spots[m].rightAligned;
        placed[rows++] = m;
    }
    StandSideBySide(boxes, rightAligned, rows, shifts);
    for (int32_t row = 0; row < rows; ++row) {
        const int32_t m = placed[row];
        if (m != 0) spots[m].placement.X += shifts[row];
    }
    for (int32_t m = 1; m < count; ++m) {
        if (spots[m].place) {
            MoveFurther(*live[m], spots[m]);
        } else {
            RaiseIfRestacked(*live[m]);
        }
    }
}

}  // namespace

void RunFlockPass() {
    TrackingValues& tracking = Tracking();
    if (tracking.PassRunning) return;
    tracking.PassRunning = true;
    PassOfFlock();
    tracking.PassRunning = false;
}

void RunPass(Mascot& mascot) {
    TrackingValues& tracking = Tracking();
    if (tracking.PassRunning || platform::IsNone(mascot.Window)) return;
    if (&mascot != &Program().Mascots.First()) {
        RunFlockPass();
        return;
    }
    tracking.PassRunning = true;
    if (Program().Mascots.Count() > 1) {
        PassOfFlock();
    } else {
        reposition(mascot);
    }
    tracking.PassRunning = false;
}

void RunPass(platform::Window mascot) {
    if (Mascot* record = Program().Mascots.Of(mascot); record != nullptr) RunPass(*record);
}
