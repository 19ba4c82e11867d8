#pragma once
// Where the characters come from: the definition file and the character modules beside
// the program, else the program's own resources.
#include <cstdint>

#include "common/character_catalogue.h"
#include "common/settings.h"
#include "platform/types.h"

inline constexpr int32_t kNoCharacters = -1;

// Fills the catalogue from the definition file and the modules in moduleDirectory
// (none: neither is read), else from the program's own resources, and returns the
// index to show first. With no character at all it reports and returns kNoCharacters.
int32_t GatherCharacters(CharacterCatalogue& catalogue, const Settings& settings,
                         platform::Module program, const char* moduleDirectory);
// The same for the program-wide catalogue and settings.
int32_t GatherCharacters(platform::Module program, const char* moduleDirectory);
