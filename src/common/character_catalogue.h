#pragma once
// All characters in their fixed order; which one each mascot shows is in its record
// (common/mascot.h).
#include <cstdint>
#include <string>
#include <vector>

#include "common/character_record.h"
#include "common/character_verdicts.h"
#include "common/resource_ids.h"
#include "platform/types.h"

struct Settings;

// Character i is selected by the command id IDM_SELECTCHARACTER + i, and the mascot's
// own commands start at IDM_EXIT: the catalogue holds no more characters than there are
// ids between the two (the command table checks that none of its ids lies lower).
inline constexpr int32_t kMaxCharacters = IDM_EXIT - IDM_SELECTCHARACTER;

class CharacterCatalogue {
public:
    CharacterCatalogue() = default;
    ~CharacterCatalogue();
    CharacterCatalogue(const CharacterCatalogue&) = delete;
    CharacterCatalogue& operator=(const CharacterCatalogue&) = delete;

    // The one way records enter the catalogue: a description the record refuses is
    // dropped and consumes no index, and so is any once the catalogue is Full. Returns
    // the new record, or none.
    CharacterRecord* AddCharacter(const CharacterDescription& description, platform::Module module,
                                  const char* moduleFile);
    // The same from the text of a module's string table; a text that does not parse is
    // dropped in the same way.
    CharacterRecord* AddCharacter(const char* description, platform::Module module,
                                  const char* moduleFile);
    // The descriptions listed by string 1 (or listId) of an open module. An empty file
    // name marks the program's own module, which the records then keep as their
    // ModuleHandle.
    int32_t AddModuleCharacters(platform::Module module, const char* moduleFile, uint32_t listId = 1);
    // Opens directory + fileName as a resource-only module, adds its characters and
    // closes it again; 0 when it is no module or cannot be closed.
    int32_t AddModuleFile(const char* directory, const char* fileName);
    // The program's own characters, named in the language spoken.
    int32_t AddBuiltInCharacters(platform::Module program);
    // The stored identity (TargetDll, TargetCharacter) of the character shown at the
    // last exit, or 0 when no record carries it.
    int32_t ChooseStartCharacter(const Settings& settings);
    // The first record whose stored source (StoredSourceOf: the module file beside the
    // program, or the pack and its file) and own name are these; -1 when the catalogue
    // has none such.
    int32_t FindCharacter(const char* source, const char* name) const;
    void ClearCatalogue();

    // Record i, or none when i is out of range; at once, whatever i is.
    CharacterRecord* RecordAt(int32_t index) const;
    // Whether kMaxCharacters are in: the gathering stops there, saying so once.
    bool Full() const { return Count >= kMaxCharacters; }
    // Notes, the first time only, that the catalogue is full at this entry: it and every
    // entry after it are left out.
    void NoteFull(const char* source, int32_t entry, const char* name);
    // Takes the other catalogue's records and count, and gives it these.
    void SwapRecords(CharacterCatalogue& other);

    // Where the gathering writes a verdict for each entry; none at an ordinary start.
    void Note(CharacterVerdict verdict);
    CharacterVerdicts* Verdicts = nullptr;
    // The user's pack being gathered (its folder's name), empty while the program's
    // folder is: every record added and every verdict noted takes it.
    std::string Pack;

    CharacterRecord* First = nullptr;
    CharacterRecord* Last = nullptr;
    int32_t Count = 0;

private:
    // The chain's records by index, so a walk over all of them costs one step each.
    std::vector<CharacterRecord*> byIndex_;
    bool fullNoted_ = false;
};
