#pragma once
// The current character's picture shown at a monitor's DPI.
#include <cstdint>

#include "common/character_record.h"

// Shows the loaded picture of record at dpi: the picture, its outline and its bounding
// box scaled by dpi / 96 nearest-neighbour, always from the picture's own pixels, so a
// change back and forth loses nothing. At 96 the record holds the picture as loaded.
// What the scaled picture takes stays within kMaxScaledCharacterBytes: beyond it the
// record is shown at the largest scale that fits (FittingScale), and record.Dpi says
// which. On failure, memory refused included, the record is left as it was and false is
// returned.
bool ShowPictureAt(CharacterRecord& record, uint32_t dpi);
