#pragma once
// Fullscreen work: a game, a video or a slide show in front. The mascot keeps out of
// its way, hidden until it ends, without the user's hidden mode changing.
#include <cstdint>

#include "platform/geometry.h"
#include "platform/types.h"

struct Mascot;

// What decides whether the window in front is fullscreen work.
struct FrontWindowFacts {
    bool present = false;            // there is a foreground window
    bool ours = false;               // the mascot, the controller or one of the dialogs
    bool desktopBackground = false;  // the desktop's own windows, which cover a monitor too
    std::uint32_t style = 0;
    Rect rect;
    Rect monitor;  // the whole monitor nearest the window
};

// A visible window without a caption that covers the whole of its monitor.
bool IsFullscreenWork(const FrontWindowFacts& front);

// Whether the user is in fullscreen work now: the system says so, or the foreground
// window (whose style the caller has read already) is fullscreen work.
bool FullscreenWorkInFront(platform::Window foreground, std::uint32_t foregroundStyle);

// Hides the mascot when fullscreen work begins and shows it again when it ends (unless
// the user hid it meanwhile); true while it is kept out of the way, when the pass that
// would place it has nothing more to do.
bool KeepOutOfFullscreenWork(Mascot& mascot, platform::Window foreground,
                             std::uint32_t foregroundStyle);
// The same for a verdict the pass has already reached: a flock asks once a pass, and
// every mascot steps aside by that answer.
bool StepAsideForFullscreen(Mascot& mascot, bool fullscreen);
