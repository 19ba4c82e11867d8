#pragma once
// What the mascots say and when: the lines of each one's character at its moments (the
// start with a greeting by the time of day, a change of target, a hop, the user coming
// back after the sleep strip, a click) and idle chatter now and then, each in its own
// balloon (app/balloon_window.h); and the reminders the user asks for, which the first
// mascot says. Nothing here polls: every wait is a one-shot timer on a mascot's window,
// and a pass of a still desktop asks the system nothing more than it did.
#include <cstdint>
#include <string>

#include "app/balloon_state.h"
#include "platform/types.h"

struct Mascot;

// The voice's one-shot timers on a mascot's window (the heartbeat is 1, the frames 2).
inline constexpr std::uintptr_t kBalloonTimerId = 3;   // the balloon's time is up
inline constexpr std::uintptr_t kChatterTimerId = 4;   // the next idle chatter
inline constexpr std::uintptr_t kReminderTimerId = 5;  // the next reminder (first mascot)

// The balloon of a mascot of the flock.
BalloonState& BalloonOf(const Mascot& mascot);

// The character's lines as its lines file gives them; empty for a character without
// one, or one whose file is missing, too large or says nothing. A module's lines file
// is a plain file name beside it; any other name reads nothing.
void ReadLinesOf(const CharacterRecord& record, CharacterLines& lines);
// The same for a lines file named as a record names it, a module's beside the module
// in directory; what came of it.
enum class LinesVerdict : uint8_t { Read, Unreadable, TooLarge, Silent, NotPlainName };
LinesVerdict ReadLinesFile(const char* name, bool besideModule, const char* directory, CharacterLines& lines);
// How many entries the lines hold, every moment together.
int32_t CountLines(const CharacterLines& lines);

// Whether the user chose quiet: no chatter and no event lines, reminders still speak.
bool QuietChosen();

// Says the event's line of the mascot's character, when it has one and the mascot may
// speak now (seen, not quiet).
void SayLine(Mascot& mascot, LineEvent event);
// Says text in the mascot's balloon: a reminder at once; another line when no line
// is up or only chatter is (else it waits for the one up to go); chatter only when
// nothing is up.
void SayText(Mascot& mascot, const std::string& text, BalloonKind kind);
// Takes the balloon down; the line waiting, if any, comes up in its place.
void CloseBalloon(Mascot& mascot);

// After each pass of the mascot: a new character's lines read and its greeting said,
// the events the pass brought said, the balloon hidden while the mascot steps aside and
// kept beside it otherwise.
void FollowVoice(Mascot& mascot);
// Between passes, while the mascot moves on its own (a hop's frames): the balloon kept
// beside it.
void KeepBalloonWithMascot(Mascot& mascot);
// A timer of the mascot's window: true when it was one of the voice's, handled.
bool HandleVoiceTimer(Mascot& mascot, std::uintptr_t id);
// A single click on the mascot.
void NoteVoiceClick(platform::Window mascot);
// A click on a balloon's window: it goes at once.
void BalloonClicked(platform::Window balloon);
// The mascot's window goes: its balloon goes with it.
void DropVoice(Mascot& mascot);

// The popup menu's reminders: one in kReminderMinutes[choice] minutes (replacing one
// set), and its cancellation; the break reminder followed after the Settings record's
// minutes changed; quiet turned on or off.
void AskOneOffReminder(int32_t choice);
void CancelAskedReminder();
void FollowBreakReminder();
void ToggleQuiet();
// The whole minutes left of the one-off reminder, 0 for none.
int32_t ReminderMinutesLeft();
