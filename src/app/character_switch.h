#pragma once
// Changing the character shown: picture, window shape, size, title and tray tip.
#include <cstddef>
#include <cstdint>

#include "platform/types.h"

class CharacterRecord;
struct Mascot;

// Command id 4901 + i selects character i.
inline constexpr uint32_t kSelectCharacterCommand = 4901;

// One placement pass for the mascot window, run once a new character is shown so it
// is placed at once. Supplied by the window tracking; none skips it.
using RepositionPass = void (*)(platform::Window mascot);

// Makes character index of the program's catalogue current and fits window to it,
// keeping the middle of the picture where the old one's was. On failure the
// previous character stays current and the window keeps its place.
bool SwitchCharacter(platform::Window window, int32_t index);

// The same for a record of any catalogue (a reload's, about to replace the program's):
// on success the current character's picture is released and the caller makes
// ShownRecord current; on failure nothing has changed.
bool ShowInPlaceOfCurrent(platform::Window window, CharacterRecord& record);
// What a mascot shows after ShowInPlaceOfCurrent gave it record: for the first mascot the
// record itself, for a further one its own copy of it.
CharacterRecord* ShownRecord(Mascot& mascot, CharacterRecord& record);

// The scale a character is shown at on a monitor of monitorDpi: the DPI times the
// user's size (SizePercent), before the memory bound has its say.
uint32_t ShownScale(uint32_t monitorDpi);

// The mascot has come onto a monitor of another DPI: the current character is shown
// again at that DPI and the user's size, scaled from its own picture, and the window
// reshaped and resized about the same middle. The next placement pass places it with
// the scaled boxes.
void RefitToDpi(platform::Window window, uint32_t monitorDpi);
// The same on the monitor it is on, once the user's size has changed.
void RefitToSize(platform::Window window);

// The mascot's figure turned to face the other way (MirrorPicture): its window reshaped
// and resized about the same middle, as a change of DPI does. Tracking's pass calls it
// when the seat it gives calls for the other way (tracking/figure_facing.h).
bool TurnFigure(Mascot& mascot);

// Gives a mascot's window the click-through its mascot has (SetWindowClickThrough), for
// the kind of picture its character has.
void FollowClickThrough(platform::Window window);

// The character-select command (its id's low 16 bits) received by the mascot window.
// At the first selection a character that cannot be shown gives way to the next
// ones; when none can, the program is closed.
void SelectCharacterCommand(platform::Window mascot, uint32_t commandId, RepositionPass reposition);

// The middle-keeping origin: the window at screen position origin holding the old
// box moves so the new box's middle lands on the old box's middle.
Point KeepCentre(Point origin, const Rect& oldBox, const Rect& newBox);

// Reports the character that could not be shown last (App().LastShowFailure): its name,
// its file and why, in an error box.
void ReportShowFailure();

// The tray icon's tip becomes text.
void SetTrayTip(const char* text);
// The current character's name, in the language spoken now, as the mascot window's
// title and the tray icon's tip (the menus read it each time they open).
void ShowCurrentName(platform::Window mascot);

// Copies text into a tip of size bytes (terminator included), cut on a character
// boundary of the code page.
void CopyTipText(char* tip, size_t size, const char* text);
