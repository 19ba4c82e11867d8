#pragma once
// How a character with actions moves in a pass: a hop along a short arc where placement
// jumps, and whether its target is being moved. A character without a hop or a move
// strip is never touched here.
#include <cstdint>

#include "common/character_record.h"
#include "platform/geometry.h"
#include "platform/types.h"
#include "tracking/placement.h"

struct Mascot;

// Without a change of its frame for this long the target counts as still again.
inline constexpr uint32_t kTargetQuietTime = 250;

// A hop's length in milliseconds: the character's hop time over a long way, less over a
// short one (distances measured at 96 DPI).
uint32_t HopDuration(Point from, Point to, int32_t hopTime, uint32_t dpi);
// Where the window's corner is elapsed milliseconds into a hop: along the straight way,
// lifted by an arc that is highest halfway; exactly `to` at the end.
Point HopPoint(Point from, Point to, uint32_t elapsed, uint32_t duration, uint32_t dpi);

// Called by the pass with what it read and what placement gave: notes whether the
// mascot's target moves, and during a hop puts its window on its arc instead of at the
// spot. perched says whether the target's frame was read (the mascot sits on it).
void FollowWithActions(Mascot& mascot, const CharacterRecord& character,
                       platform::Window target, bool perched, const Rect& targetFrame,
                       Placement& placement);

// Mascots of a flock that trade places hop even without a hop strip: trade says this
// pass gave the mascot another mascot's seat. Starts the hop from where the pass last put
// the window and, during one, puts the window on its arc. Nothing for a character with a
// hop or move strip, which FollowWithActions moves.
void FollowTrade(Mascot& mascot, const CharacterRecord& character, bool trade, Placement& placement);
