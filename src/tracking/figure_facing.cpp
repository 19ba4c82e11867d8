/*
 * Works out which way a character's picture should show on its seat and, only when that differs
 * from how it shows now, has the application turn it. The turn goes through a function pointer,
 * and while none is set nothing turns.
 */
#include "tracking/figure_facing.h"

#include "common/character_record.h"
#include "common/program_values.h"
#include "tracking/tracking_values.h"

bool ShowsMirrored(FigureFacing facing, SeatSide side, bool mirroredNow) {
    if (facing == FigureFacing::Unsaid) return false;
    if (side == SeatSide::Free) return mirroredNow;
    // On the right the middle lies to the left.
    return side == SeatSide::Right ? facing == FigureFacing::Right : facing == FigureFacing::Left;
}

namespace {

bool FirstToShow(const Mascot& mascot, const CharacterRecord& character) {
    for (const Mascot& other : Program().Mascots) {
        // Records are compared by address, so a copy counts as a character of its own.
        if (other.Character == &character) return &other == &mascot;
    }
    return true;
}

}  // namespace

bool FaceTheSeat(Mascot& mascot, const CharacterRecord& character, const PlacementInput& input) {
    const bool now = character.Mirrored != 0;
    // A free place hands back the present state and so ends here, unless the facing is Unsaid:
    // that wants false, and a mirrored picture is turned back.
    if (ShowsMirrored(character.Facing, SeatSideOf(input), now) == now) return false;
    if (!FirstToShow(mascot, character)) return false;
    const FigureTurn turn = Tracking().TurnFigure;
    return turn != nullptr && turn(mascot);
}
