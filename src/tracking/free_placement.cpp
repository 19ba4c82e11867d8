#include "tracking/free_placement.h"

#include "common/program_values.h"

bool DragAllowed() {
    return DragAllowed(FreePlacementInForce(), Program().LiveSettings.ClickThrough != 0);
}

bool FreePlacementInForce() {
    const ProgramValues& program = Program();
    const CharacterRecord* current = program.Catalogue.Current;
    return FreePlacementInForce(program.Modes.FreeMode,
                                current == nullptr || current->FreeAllowed != 0);
}
