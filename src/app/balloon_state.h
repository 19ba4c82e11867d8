#pragma once
// What the mascots say: each mascot's balloon and what its character's lines are, kept
// beside the flock (one BalloonState for each record, by the record's place in it), and
// the reminders the user asked for, which the first mascot says. Only the voice's code
// (app/mascot_voice.h, app/balloon_window.h) touches it. Global for the reason the
// application's record is: the window procedures and timers carry no pointer of ours.
#include <cstdint>
#include <string>

#include "app/reminders.h"
#include "character/character_lines.h"
#include "common/flock_size.h"
#include "common/interface_language.h"
#include "platform/geometry.h"
#include "platform/handles.h"
#include "platform/text_drawing.h"
#include "platform/types.h"
#include "tracking/balloon_layout.h"

class CharacterRecord;

// What a balloon says, which decides what may replace it and how long it stays.
enum class BalloonKind : uint8_t {
    Line,      // an event's line: a newer line waits for it
    Chatter,   // idle chatter: any newer line replaces it
    Reminder,  // stays until clicked; nothing replaces it
};

// A line to say: its text in the program's text form and its kind.
struct PendingLine {
    bool Set = false;
    std::string Text;
    BalloonKind Kind = BalloonKind::Line;
};

struct BalloonState {
    // The balloon's window, made with the first line and kept while the mascot is; none
    // before. Shown says whether a line is up (its window may be hidden meanwhile, while
    // the mascot steps aside for fullscreen work).
    platform::Window Window{};
    bool Shown = false;
    PendingLine Showing;
    // The newest line that came while another could not be replaced; said when it goes.
    PendingLine Waiting;
    // The font the text is painted in, made for the DPI the balloon was laid out at,
    // and where the balloon stands: beside which figure (screen pixels) and with which
    // shape.
    platform::FontHandle TextFont;
    uint32_t Dpi = 96;
    Rect Figure;
    BalloonPlacement Placement;
    Rect TextBox;  // in the window's coordinates
    // The one-shot timers on the mascot's window: the balloon's end, the next chatter.
    bool CloseTimer = false;
    bool ChatterTimer = false;

    // The lines of the character the mascot showed when they were read: LinesOf is only
    // ever compared, never followed (the record may be gone after a reload).
    const CharacterRecord* LinesOf = nullptr;
    CharacterLines Lines;
    // What the last pass saw, to tell an event from the one before.
    platform::Window SeenTarget{};
    bool SeenHopping = false;
    bool SeenSleeping = false;
    bool SeenAside = false;    // hidden by the user or for fullscreen work
    bool SeenThrough = false;  // the mouse passes through the balloon's window
    // Each event's next entry, taken in turn from a start chosen by the clock.
    uint32_t Turn[kLineEventCount] = {};
};

struct VoiceValues {
    BalloonState Balloons[kMaxMascots];
    Reminders Asked;
    // The one-shot timer for the next reminder, on the first mascot's window.
    bool ReminderTimer = false;
    bool BalloonClassRegistered = false;
    // Where ChatterDelayMilliseconds draws its waits from and the turns start, seeded
    // by the clock once.
    uint32_t Random = 0x2545F491u;
    bool Seeded = false;
};

VoiceValues& Voice();
// Back to its initial state, each font released; the windows are the system's.
void ResetVoiceValues();
