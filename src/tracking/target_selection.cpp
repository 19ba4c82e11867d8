#include "tracking/target_selection.h"

#include <cstdint>

#include "app/program_values.h"
#include "app/report.h"
#include "platform/platform.h"
#include "tracking/free_placement.h"
#include "tracking/placement.h"

namespace {

namespace style = platform::style;
namespace swp = platform::swp;

// マスコットデータセットの選択に失敗しました
constexpr char kNoCharacter[] =
    "\x83}\x83X\x83R\x83""b\x83g\x83""f\x81[\x83^\x83Z\x83""b\x83g\x82\xCC\x91I\x91\xF0\x82\xC9"
    "\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD";

// Only whether the title is empty matters; the buffer is the system's usual size.
constexpr int32_t kTitleBufferSize = 260;

// Above its target already: move without touching the z-order, so a window the user
// keeps above the mascot stays above it.
constexpr uint32_t kKeepOrderFlags =
    swp::NoSize | swp::NoZOrder | swp::NoActivate | swp::NoOwnerZOrder;  // 0x215
// Otherwise raise it to the top of the topmost windows.
constexpr uint32_t kRaiseFlags = swp::NoSize | swp::NoActivate;  // 0x11

// What one z-order walk learned. The mascot-above flags stay false when the walk
// never meets the mascot.
struct WalkResult {
    platform::Window highest{};  // the first qualifying window below the top one
    bool mascotAboveForeground = false;
    bool mascotAbovePrevious = false;
    bool mascotAboveHighest = false;
};

// The top window itself is never examined: the walk starts below it.
WalkResult WalkZOrder(platform::Window mascot, platform::Window foreground,
                      platform::Window previous) {
    WalkResult result;
    bool foregroundSeen = false;
    bool previousSeen = false;
    bool highestFound = false;
    const platform::Window top = platform::TopChildWindow(platform::DesktopWindow());
    platform::Window w = platform::IsNone(top) ? platform::Window{} : platform::WindowBelow(top);
    while (!platform::IsNone(w)) {
        if (w == mascot) {
            result.mascotAboveForeground = !foregroundSeen;
            result.mascotAbovePrevious = !previousSeen;
            result.mascotAboveHighest = !highestFound;
        }
        if (w == foreground) foregroundSeen = true;
        if (w == previous) previousSeen = true;
        if (!highestFound && IsEligibleTarget(w)) {
            result.highest = w;
            highestFound = true;
        }
        w = platform::WindowBelow(w);
    }
    return result;
}

struct TargetChoice {
    platform::Window target{};
    bool mascotAboveTarget = false;
};

TargetChoice ChooseTarget(platform::Window foreground, platform::Window previous,
                          const WalkResult& walk) {
    if (!platform::IsNone(foreground)) return {foreground, walk.mascotAboveForeground};
    if (!platform::IsNone(previous)) return {previous, walk.mascotAbovePrevious};
    return {walk.highest, walk.mascotAboveHighest};
}

void StoreTarget(platform::Window target) {
    ProgramValues& program = Program();
    program.TargetWindow = target;
    const uint32_t targetStyle = platform::IsNone(target) ? 0 : platform::ReadWindowStyle(target);
    program.TargetCanMinimize = (targetStyle & style::MinimizeBox) != 0;
    program.TargetCanMaximize = (targetStyle & style::MaximizeBox) != 0;
}

PlacementInput PlacementFor(const CharacterRecord& character, const Rect& workArea) {
    const ProgramValues& program = Program();
    const Settings& settings = program.LiveSettings;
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
    input.HomeMode = program.Modes.HomeMode;
    input.FreeMode = program.Modes.FreeMode;
    input.SideReversedMode = program.Modes.SideReversedMode;
    return input;
}

// Fills what the placement needs of the window system; false when something it needs
// cannot be read, and the mascot then stays put for this pass rather than jumping to
// a place computed from an empty rectangle.
bool GatherPlacement(const CharacterRecord& character, platform::Window target,
                     PlacementInput& input) {
    Rect workArea;
    if (!platform::ReadWorkArea(workArea)) return false;
    input = PlacementFor(character, workArea);
    input.HasTarget = !platform::IsNone(target);
    // The target's rectangle is read only when the mascot will really perch on it.
    const bool free = FreePlacementInForce(input.FreeMode, input.FreeAllowed);
    if (input.HasTarget && !free && !input.HomeMode) {
        return platform::ReadWindowRect(target, input.Target);
    }
    return true;
}

}  // namespace

bool IsEligibleTarget(platform::Window window) {
    if (!platform::IsLiveWindow(window)) return false;
    const ProgramValues& program = Program();
    if (window == program.AboutDialog || window == program.SettingsDialog) return false;

    char title[kTitleBufferSize];
    platform::ReadWindowTitle(window, title, kTitleBufferSize);
    const uint32_t windowStyle = platform::ReadWindowStyle(window);
    const uint32_t exStyle = platform::ReadWindowExStyle(window);

    if ((windowStyle & style::Visible) == 0) return false;
    if ((windowStyle & (style::Border | style::DlgFrame)) == 0) return false;
    if (title[0] == '\0') return false;
    if ((windowStyle & (style::Minimize | style::Child)) != 0) return false;
    if ((exStyle & platform::exstyle::ToolWindow) != 0) return false;
    return true;
}

void reposition(platform::Window mascot) {
    ProgramValues& program = Program();
    if (!IsEligibleTarget(program.TargetWindow)) program.TargetWindow = platform::Window{};

    platform::Window foreground = platform::ForegroundWindow();
    if (!IsEligibleTarget(foreground)) foreground = platform::Window{};

    const WalkResult walk = WalkZOrder(mascot, foreground, program.TargetWindow);
    const TargetChoice choice = ChooseTarget(foreground, program.TargetWindow, walk);

    const CharacterRecord* character = program.Catalogue.Current;
    if (character == nullptr) {
        report(0, kNoCharacter, nullptr);
        return;
    }

    StoreTarget(choice.target);
    const uint32_t flags = choice.mascotAboveTarget ? kKeepOrderFlags : kRaiseFlags;

    PlacementInput input;
    if (!GatherPlacement(*character, choice.target, input)) return;
    const Placement placement = ComputePlacement(input);
    if (placement.Move) {
        platform::PlaceWindow(mascot, platform::kInsertTopmost, placement.X, placement.Y, 0, 0, flags);
    } else {
        platform::PlaceWindow(mascot, platform::kInsertTopmost, 0, 0, 0, 0, flags | swp::NoMove);
    }
}
