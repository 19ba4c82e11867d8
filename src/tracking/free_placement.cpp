#include "tracking/free_placement.h"

#include "common/program_values.h"

bool DragAllowed(const Mascot& mascot) {
    return DragAllowed(FreePlacementInForce(mascot), ClicksThrough(mascot));
}

bool FreePlacementInForce(const Mascot& mascot) {
    const CharacterRecord* current = mascot.Character;
    return FreePlacementInForce(mascot.Modes.FreeMode,
                                current == nullptr || current->FreeAllowed != 0);
}
