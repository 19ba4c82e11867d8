#pragma once
// A mascot's balloon on the screen: a window of its own beside the figure, shaped as
// a rounded body with a tail toward the character, its text wrapped in the dialog font
// of the language spoken at the DPI of the mascot's monitor. It never takes the focus
// or the foreground (a tool window that is never activated, so it is no target either)
// and sits in the topmost band with the mascot. What it says and when is the voice's
// (app/mascot_voice.h).
#include <cstdint>

#include "app/balloon_state.h"
#include "platform/types.h"

struct Mascot;

inline constexpr char kBalloonClassName[] = "PerchlingBalloon";
// The balloon's colours (0x00BBGGRR): a pale body, a dark edge and text.
inline constexpr uint32_t kBalloonFill = 0x00E6FCFFu;
inline constexpr uint32_t kBalloonEdge = 0x00505050u;
inline constexpr uint32_t kBalloonInk = 0x00202020u;

// The face and size of the dialog font of each language, as the dialog templates give
// them.
struct DialogFace {
    const char* face;
    int32_t points;
    uint8_t charset;
};
DialogFace DialogFaceOf(Language language);

// Makes the balloon's window for mascot when it has none; false when it cannot be made.
bool MakeBalloonWindow(const Mascot& mascot, BalloonState& balloon);
// Lays out balloon.Showing's text beside the mascot's figure and shows it without
// activating it; false when there is nothing to stand beside or no window.
bool ShowBalloonWindow(const Mascot& mascot, BalloonState& balloon);
// Moves the balloon with the figure when the figure moved; nothing when it stands
// where it stood (no call to the system at all but the read of the mascot's place).
void KeepBalloonBeside(const Mascot& mascot, BalloonState& balloon);
void HideBalloonWindow(BalloonState& balloon);
// The mouse passes through the balloon exactly when it passes through the mascot.
void FollowBalloonClickThrough(const Mascot& mascot, BalloonState& balloon);

// The character's opaque box on the screen; false when the mascot has no window or no
// character.
bool FigureOnScreen(const Mascot& mascot, Rect& figure);

std::intptr_t BalloonProcedure(platform::Window window, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam);
