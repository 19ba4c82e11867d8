#include "character/gather_characters.h"

#include <string>

#include "character/definition_file.h"
#include "common/interface_language.h"
#include "common/program_values.h"
#include "common/report.h"
#include "common/texts.h"
#include "platform/handles.h"

namespace {

void AddModulesOf(CharacterCatalogue& catalogue, const char* directory) {
    const std::string pattern = std::string(directory) + "*.dll";
    platform::FoundFile found;
    platform::FileSearchHandle search(platform::StartFileSearch(pattern.c_str(), found));
    if (!search) return;
    do {
        if (catalogue.Full()) {
            catalogue.NoteFull(found.name, 0, "");
            break;
        }
        // A directory that happens to be named *.dll holds no resources.
        if (!found.directory) catalogue.AddModuleFile(directory, found.name);
    } while (platform::NextFoundFile(search.get(), found));
}

}  // namespace

int32_t GatherCharacters(CharacterCatalogue& catalogue, const Settings& settings,
                         platform::Module program, const char* moduleDirectory) {
    if (moduleDirectory != nullptr && *moduleDirectory != '\0') {
        ReadDefinitionFile(catalogue, moduleDirectory);
        AddModulesOf(catalogue, moduleDirectory);
    }
    if (catalogue.Count == 0 && catalogue.AddBuiltInCharacters(program) == 0) {
        report(platform::LastErrorCode(), Say(texts::choice::kNoMascotData), nullptr);
        return kNoCharacters;
    }
    return catalogue.ChooseStartCharacter(settings);
}

int32_t GatherCharacters(platform::Module program, const char* moduleDirectory) {
    return GatherCharacters(Program().Catalogue, Program().LiveSettings, program, moduleDirectory);
}
