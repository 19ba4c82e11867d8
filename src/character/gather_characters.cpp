#include "character/gather_characters.h"

#include <string>

#include "character/definition_file.h"
#include "common/interface_language.h"
#include "common/program_values.h"
#include "common/report.h"
#include "common/texts.h"
#include "common/user_packs.h"
#include "platform/handles.h"
#include "platform/process.h"

namespace {

// A module of a user's pack is stored as the pack's name and its own: one whose name
// would not fit is left out, so a stored choice always names it whole.
bool ModuleNameFits(const CharacterCatalogue& catalogue, const char* name) {
    return catalogue.Pack.empty() || std::string_view(name).size() <= kMaxPackModuleNameBytes;
}

// Every module of the folder in the search's order; of a user's pack, the first
// kMaxPackModules only.
void AddModulesOf(CharacterCatalogue& catalogue, const char* directory) {
    const std::string pattern = std::string(directory) + "*.dll";
    platform::FoundFile found;
    platform::FileSearchHandle search(platform::StartFileSearch(pattern.c_str(), found));
    if (!search) return;
    size_t looked = 0;
    do {
        if (!catalogue.Pack.empty() && looked++ >= kMaxPackModules) break;
        if (catalogue.Full()) {
            catalogue.NoteFull(found.name, 0, "");
            break;
        }
        // A directory that happens to be named *.dll holds no resources.
        if (found.directory) continue;
        if (!ModuleNameFits(catalogue, found.name)) {
            CharacterVerdict verdict;
            verdict.Source = found.name;
            verdict.Reason = VerdictReason::NameTooLong;
            catalogue.Note(std::move(verdict));
            continue;
        }
        catalogue.AddModuleFile(directory, found.name);
    } while (platform::NextFoundFile(search.get(), found));
}

void GatherUserPacks(CharacterCatalogue& catalogue, const char* userFolder) {
    for (const std::string& pack : ListUserPacks(catalogue, userFolder)) {
        if (catalogue.Full()) break;
        catalogue.Pack = pack;
        const std::string folder = std::string(userFolder) + pack + "\\";
        GatherPackFolder(catalogue, folder.c_str());
    }
    catalogue.Pack.clear();
}

}  // namespace

void GatherPackFolder(CharacterCatalogue& catalogue, const char* folder) {
    ReadDefinitionFile(catalogue, folder);
    AddModulesOf(catalogue, folder);
}

std::string FindUserCharacterFolder() {
    std::string folder;
    if (!platform::RoamingAppDataFolder(folder)) return {};
    folder += kUserCharactersTail;
    // A folder no path of the program's could be joined to is no folder.
    if (folder.size() >= static_cast<size_t>(platform::kMaxProgramPathBytes)) return {};
    return folder;
}

std::vector<std::string> ListUserPacks(CharacterCatalogue& catalogue, const char* userFolder) {
    std::vector<std::string> packs;
    if (userFolder == nullptr || *userFolder == '\0') return packs;
    const std::string pattern = std::string(userFolder) + "*";
    platform::FoundFile found;
    platform::FileSearchHandle search(platform::StartFileSearch(pattern.c_str(), found));
    if (!search) return packs;
    size_t entries = 0;
    do {
        const std::string_view name = found.name;
        if (!found.directory || found.link || found.nameCut || name == "." || name == "..") continue;
        if (name.size() > kMaxPackNameBytes) {
            CharacterVerdict verdict;
            verdict.Pack = found.name;
            verdict.Reason = VerdictReason::NameTooLong;
            catalogue.Note(std::move(verdict));
            continue;
        }
        if (IsPackName(name)) packs.emplace_back(name);
    } while (++entries < kMaxUserFolderEntries && platform::NextFoundFile(search.get(), found));
    SortPackNames(packs);
    if (packs.size() > kMaxUserPacks) packs.resize(kMaxUserPacks);
    return packs;
}

std::string SourceFolderOf(const CharacterRecord& record) {
    const ProgramValues& program = Program();
    if (record.Pack[0] == '\0') return program.ModuleDirectory;
    return program.UserCharacterFolder + record.Pack + "\\";
}

int32_t GatherCharacters(CharacterCatalogue& catalogue, const Settings& settings,
                         platform::Module program, const char* moduleDirectory, const char* userFolder) {
    if (moduleDirectory != nullptr && *moduleDirectory != '\0') {
        ReadDefinitionFile(catalogue, moduleDirectory);
        AddModulesOf(catalogue, moduleDirectory);
    }
    if (userFolder != nullptr && *userFolder != '\0') GatherUserPacks(catalogue, userFolder);
    if (catalogue.Count == 0 && catalogue.AddBuiltInCharacters(program) == 0) {
        report(platform::LastErrorCode(), Say(texts::choice::kNoMascotData), nullptr);
        return kNoCharacters;
    }
    return catalogue.ChooseStartCharacter(settings);
}

int32_t GatherCharacters(platform::Module program, const char* moduleDirectory) {
    ProgramValues& values = Program();
    values.UserCharacterFolder = FindUserCharacterFolder();
    return GatherCharacters(values.Catalogue, values.LiveSettings, program, moduleDirectory,
                            values.UserCharacterFolder.c_str());
}
