#include "common/character_catalogue.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "common/interface_language.h"
#include "common/settings.h"
#include "platform/handles.h"
#include "platform/pack_rules.h"

namespace {

// Strings of a character table are read into buffers of this size.
constexpr int32_t kTableStringSize = pack_rules::kModuleStringBuffer;
// String ids are 16-bit; a larger or negative number names no string.
constexpr int32_t kMaxStringId = 0xFFFF;

// A module's strip is a bitmap resource, read by its headers as the main picture is.
bool ReadModuleStrip(void* module, const char* name, StripShape& shape, platform::PictureFault&) {
    return platform::HasBitmapResource(*static_cast<platform::Module*>(module), name, &shape.Width, &shape.Height);
}

}  // namespace

CharacterCatalogue::~CharacterCatalogue() { ClearCatalogue(); }

CharacterRecord* CharacterCatalogue::AddCharacter(const char* description, platform::Module module,
                                                  const char* moduleFile) {
    CharacterDescription parsed;
    if (!ParseDescription(description, parsed)) return nullptr;
    return AddCharacter(parsed, module, moduleFile);
}

CharacterRecord* CharacterCatalogue::AddCharacter(const CharacterDescription& description,
                                                  platform::Module module, const char* moduleFile) {
    if (Full()) return nullptr;
    auto record = std::make_unique<CharacterRecord>(Count);
    if (!record->SetSource(module, moduleFile) || !record->SetPack(Pack.c_str()) ||
        !record->TakeDescription(description)) {
        record->ReleaseRecord();
        return nullptr;
    }
    CharacterRecord* added = record.release();
    if (Last != nullptr) {
        Last->Next = added;
    } else {
        First = added;
    }
    Last = added;
    byIndex_.push_back(added);
    ++Count;
    return added;
}

int32_t CharacterCatalogue::AddModuleCharacters(platform::Module module, const char* moduleFile,
                                                uint32_t listId) {
    char list[kTableStringSize] = {};
    if (platform::LoadModuleString(module, listId, list, kTableStringSize) <= 0) {
        CharacterVerdict verdict;
        verdict.Source = moduleFile;
        verdict.Reason = VerdictReason::NoCharacterList;
        Note(std::move(verdict));
        return 0;
    }

    // Records of a character module reopen it for each load; the program's own module
    // stays open for the whole run, so its records keep it.
    const platform::Module kept = *moduleFile == '\0' ? module : platform::Module{};
    int32_t added = 0;
    const char* cursor = list;
    while (*cursor != '\0') {
        char entry[kTableStringSize] = {};
        NextField(cursor, entry, sizeof entry, ',');
        const int32_t id = ReadNumber(entry);
        if (id <= 0 || id > kMaxStringId) continue;
        if (Full()) {
            NoteFull(moduleFile, id, "");
            break;
        }
        CharacterVerdict verdict;
        verdict.Source = moduleFile;
        verdict.Entry = id;
        char description[kTableStringSize] = {};
        if (platform::LoadModuleString(module, static_cast<uint32_t>(id), description,
                                       kTableStringSize) <= 0) {
            verdict.Reason = VerdictReason::ListedStringMissing;
            Note(std::move(verdict));
            continue;
        }
        const char* name = description;
        char nameField[kTableStringSize] = {};
        NextField(name, nameField, sizeof nameField, '/');
        verdict.Name = nameField;
        if (const CharacterRecord* record = AddCharacter(description, kept, moduleFile)) {
            ++added;
            verdict.Name = record->ShownName();
            verdict.LinesName = record->LinesName;
            verdict.LinesBesideModule = *moduleFile != '\0';
            // Only for the check: a start tests a module's pictures when one is picked.
            if (Verdicts != nullptr && *moduleFile != '\0') {
                int32_t width = 0;
                int32_t height = 0;
                if (!platform::HasBitmapResource(module, record->ImageName, &width, &height)) {
                    verdict.UnreadableResource = record->ImageName;
                } else if (record->MaskName[0] != '\0' && !platform::HasBitmapResource(module, record->MaskName)) {
                    verdict.UnreadableResource = record->MaskName;
                } else {
                    CheckActionStrips(*record, width, height, false, &ReadModuleStrip, &module, verdict);
                }
            }
        } else {
            verdict.Reason = VerdictReason::DescriptionInvalid;
        }
        Note(std::move(verdict));
    }
    return added;
}

int32_t CharacterCatalogue::AddModuleFile(const char* directory, const char* fileName) {
    if (fileName == nullptr || *fileName == '\0') return 0;
    // By full path and as data only: no search path is consulted and no code of the
    // module runs, which also lets a 32-bit module serve a 64-bit program.
    const std::string path = std::string(directory) + fileName;
    platform::ModuleHandle module(platform::OpenResourceModule(path.c_str()));
    if (!module) {
        CharacterVerdict verdict;
        verdict.Source = fileName;
        verdict.Reason = VerdictReason::ModuleUnreadable;
        Note(std::move(verdict));
        return 0;
    }
    const int32_t added = AddModuleCharacters(module.get(), fileName);
    return module.reset() ? added : 0;
}

int32_t CharacterCatalogue::AddBuiltInCharacters(platform::Module program) {
    return AddModuleCharacters(program, "", BuiltInCharacterListId());
}

void CharacterCatalogue::Note(CharacterVerdict verdict) {
    if (Verdicts == nullptr) return;
    if (verdict.Pack.empty()) verdict.Pack = Pack;
    Verdicts->push_back(std::move(verdict));
}

void CharacterCatalogue::NoteFull(const char* source, int32_t entry, const char* name) {
    if (fullNoted_) return;
    fullNoted_ = true;
    CharacterVerdict verdict;
    verdict.Source = source;
    verdict.Entry = entry;
    verdict.Name = name;
    verdict.Reason = VerdictReason::CatalogueFull;
    Note(std::move(verdict));
}

void CharacterCatalogue::SwapRecords(CharacterCatalogue& other) {
    std::swap(First, other.First);
    std::swap(Last, other.Last);
    std::swap(Count, other.Count);
    byIndex_.swap(other.byIndex_);
}

// By the own name, which is what every version stored (a character shown has loaded,
// so its display name was its name): a name in the user's language changes nothing of
// the choice, and neither does a change of language.
int32_t CharacterCatalogue::ChooseStartCharacter(const Settings& settings) {
    const int32_t found = FindCharacter(settings.TargetDll, settings.TargetCharacter);
    return found >= 0 ? found : 0;
}

int32_t CharacterCatalogue::FindCharacter(const char* source, const char* name) const {
    if (source == nullptr || name == nullptr) return -1;
    for (const CharacterRecord* record = First; record != nullptr; record = record->Next) {
        if (std::strcmp(record->Name, name) == 0 && StoredSourceOf(*record) == source) return record->Index;
    }
    return -1;
}

void CharacterCatalogue::ClearCatalogue() {
    CharacterRecord* record = First;
    while (record != nullptr) {
        CharacterRecord* next = record->Next;
        record->ReleaseRecord();
        delete record;
        record = next;
    }
    First = Last = nullptr;
    Count = 0;
    byIndex_.clear();
    fullNoted_ = false;
}

CharacterRecord* CharacterCatalogue::RecordAt(int32_t index) const {
    if (index < 0 || index >= Count || static_cast<size_t>(index) >= byIndex_.size()) return nullptr;
    return byIndex_[static_cast<size_t>(index)];
}
