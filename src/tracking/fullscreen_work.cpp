#include "tracking/fullscreen_work.h"

#include <cstring>

#include "common/program_values.h"
#include "platform/platform.h"
#include "tracking/monitor_layout.h"
#include "tracking/monitor_watch.h"
#include "tracking/tracking_values.h"

namespace {

namespace style = platform::style;

bool Covers(const Rect& outer, const Rect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom && inner.right > inner.left && inner.bottom > inner.top;
}

// The shell's desktop windows: the background and the window behind the icons.
bool IsDesktopBackground(platform::Window window) {
    if (window == platform::DesktopWindow()) return true;
    char name[16];
    if (platform::ReadWindowClass(window, name, sizeof name) == 0) return false;
    return std::strcmp(name, "Progman") == 0 || std::strcmp(name, "WorkerW") == 0;
}

bool IsOurs(platform::Window window) {
    ProgramValues& program = Program();
    return program.Mascots.Holds(window) || window == program.ControllerWindow ||
           IsProgramDialog(program, window);
}

}  // namespace

bool IsFullscreenWork(const FrontWindowFacts& front) {
    if (!front.present || front.ours || front.desktopBackground) return false;
    if ((front.style & style::Visible) == 0) return false;
    if ((front.style & style::Caption) == style::Caption) return false;
    return Covers(front.rect, front.monitor);
}

namespace {

// Asking the system about fullscreen work may cost a call into the shell: it is asked
// on one tick in this many, the window in front is looked at on every one.
constexpr int32_t kTicksPerSystemQuery = 25;

bool SystemReportsFullscreen() {
    TrackingValues& tracking = Tracking();
    if (tracking.FullscreenQueryCountdown <= 0) {
        tracking.FullscreenQueryCountdown = kTicksPerSystemQuery;
        tracking.SystemFullscreen = platform::SystemInFullscreenState();
    }
    --tracking.FullscreenQueryCountdown;
    return tracking.SystemFullscreen;
}

}  // namespace

bool FullscreenWorkInFront(platform::Window window, uint32_t windowStyle) {
    if (SystemReportsFullscreen()) return true;
    FrontWindowFacts front;
    front.present = !platform::IsNone(window);
    if (!front.present) return false;
    front.ours = IsOurs(window);
    front.style = windowStyle;
    // The cheap tests first: most windows in front have a caption.
    if (front.ours || (front.style & style::Caption) == style::Caption) return false;
    if (!platform::ReadWindowRect(window, front.rect)) return false;
    const platform::MonitorFacts* monitor = NearestMonitor(KeptMonitors(), front.rect);
    if (monitor == nullptr) return false;
    front.monitor = monitor->rect;
    front.desktopBackground = Covers(front.rect, front.monitor) && IsDesktopBackground(window);
    return IsFullscreenWork(front);
}

bool KeepOutOfFullscreenWork(Mascot& mascot, platform::Window foreground,
                             uint32_t foregroundStyle) {
    return StepAsideForFullscreen(mascot, FullscreenWorkInFront(foreground, foregroundStyle));
}

bool StepAsideForFullscreen(Mascot& mascot, bool fullscreen) {
    if (fullscreen) {
        // Also when it is hidden already: a character switch meanwhile shows the window.
        mascot.HiddenForFullscreen = true;
        if ((platform::ReadWindowStyle(mascot.Window) & style::Visible) != 0) {
            platform::ShowWindowAs(mascot.Window, platform::show::Hide);
        }
        return true;
    }
    if (!mascot.HiddenForFullscreen) return false;
    mascot.HiddenForFullscreen = false;
    if (!mascot.Modes.HiddenMode) {
        namespace swp = platform::swp;
        platform::PlaceWindow(mascot.Window, platform::kInsertTopmost, 0, 0, 0, 0,
                              swp::NoMove | swp::NoSize | swp::NoActivate | swp::ShowWindow);
    }
    return false;
}
