#pragma once
// Where the characters come from: the definition file and the character modules beside
// the program, then the packs of the user's characters folder, else the program's own
// resources.
#include <cstdint>
#include <string>
#include <vector>

#include "common/character_catalogue.h"
#include "common/settings.h"
#include "platform/types.h"

class CharacterRecord;

inline constexpr int32_t kNoCharacters = -1;

// Fills the catalogue from the definition file and the modules in moduleDirectory
// (none: neither is read), then from each pack of userFolder in name order (none: no
// pack is read), else from the program's own resources, and returns the index to show
// first. With no character at all it reports and returns kNoCharacters.
int32_t GatherCharacters(CharacterCatalogue& catalogue, const Settings& settings,
                         platform::Module program, const char* moduleDirectory,
                         const char* userFolder = nullptr);
// The same for the program-wide catalogue and settings, the user's folder found anew
// (Program().UserCharacterFolder).
int32_t GatherCharacters(platform::Module program, const char* moduleDirectory);

// One folder's characters, read as the program's folder is: its definition file, then
// every module in it, into the catalogue's pack (CharacterCatalogue::Pack).
void GatherPackFolder(CharacterCatalogue& catalogue, const char* folder);

// The user's characters folder (the roaming application-data folder's
// Perchling\Characters\), ending in a backslash; empty when the system names none.
std::string FindUserCharacterFolder();
// The names of the packs in userFolder, in name order: at most kMaxUserPacks of the
// first kMaxUserFolderEntries entries, no link and no name that is no pack's; a name
// too long is noted in the catalogue's verdicts.
std::vector<std::string> ListUserPacks(CharacterCatalogue& catalogue, const char* userFolder);

// The folder a record's module and definition file lie in: the program's, or its pack's
// in the user's folder; ends in a backslash.
std::string SourceFolderOf(const CharacterRecord& record);
