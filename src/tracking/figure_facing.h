#pragma once
// The figure faces what it sits on: which way a character's picture is shown on the
// seat the placement gives it.
#include "common/character_description.h"
#include "tracking/placement.h"

class CharacterRecord;
struct Mascot;

// Whether a figure drawn facing facing is shown mirrored on side: it faces toward the
// middle of what it sits on (the window it perches on, the screen at home). Unsaid is
// never mirrored; a free place keeps the way it shows now.
bool ShowsMirrored(FigureFacing facing, SeatSide side, bool mirroredNow);

// Before the pass places mascot with input: its character's picture turned to face the
// seat, through the application's turn (TrackingValues::TurnFigure). True when the
// picture turned, and its boxes, which the placement reads, with it. Each mascot shows a
// picture of its own (a further mascot a copy of the record); a record two mascots shared
// would be turned by the first of them in the flock's order only, never back and forth.
bool FaceTheSeat(Mascot& mascot, const CharacterRecord& character, const PlacementInput& input);
