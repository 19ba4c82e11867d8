#pragma once
// Gathering the characters again while the program runs: what the definition file and
// the modules beside the program hold now replaces the catalogue, without a restart.
#include <cstdint>

#include "app/character_switch.h"
#include "common/character_catalogue.h"
#include "platform/types.h"

// The record of catalogue that is the same character as shown (the same name from the
// same source: the definition file, the same module file, or the program itself);
// -1 when it is not there, or when shown is none.
int32_t FindSameCharacter(const CharacterCatalogue& catalogue, const CharacterRecord* shown);

// Gathers the characters anew and shows the current one again when it is still there,
// else the one the start rules choose (the stored one, else the first; one that cannot
// be shown gives way to the next). The character submenu is built again. When nothing
// can be shown, the user is told and the characters stay as they were.
void ReloadCharacters(platform::Window mascot, RepositionPass reposition);
