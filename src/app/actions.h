#pragma once
// What a character with actions shows: the strip of the action it is doing (dragged,
// hopping, clicked, following a moving window, asleep), or its own frames. A character
// without actions never gets here past one look at its strips.
#include <cstdint>

#include "app/app_values.h"
#include "common/character_record.h"
#include "common/mascot.h"
#include "platform/types.h"
#include "tracking/tracking_values.h"

// Milliseconds between two questions for the user's last input.
inline constexpr uint32_t kInputQueryInterval = 1000;

// The action whose strip should show now (an ActionKind), -1 for none: dragging first,
// then a hop, a click, a moving target and sleep (the hop and the moving target as the
// pass saw them).
int32_t WantedAction(const CharacterRecord& character, const ActionState& state,
                     const MotionState& motion);
// Whether the character shows any action at all.
bool ShowsAnyAction(const CharacterRecord& character);

// Brings the strip shown in line with what the character does (asking for the user's
// last input at most once a second when it can sleep) and the frame timer with it.
void SyncActions(platform::Window mascot);
// The frame timer's tick while an action plays: its next frame; a click's strip plays
// once and then gives way.
void AdvanceActionFrame(platform::Window mascot);

// The mouse on the mascot: released after a press (a single click), a double click, and
// the start and end of a drag.
void NoteButtonUp(platform::Window mascot);
void NoteDoubleClick(platform::Window mascot);
void NoteDrag(platform::Window mascot, bool dragging);
