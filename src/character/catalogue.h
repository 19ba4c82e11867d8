#pragma once
// All characters in their fixed order, and which one is shown.
#include <cstdint>

#include "character/character_record.h"

class CharacterCatalogue {
public:
    CharacterCatalogue() = default;
    ~CharacterCatalogue();
    CharacterCatalogue(const CharacterCatalogue&) = delete;
    CharacterCatalogue& operator=(const CharacterCatalogue&) = delete;

    CharacterRecord* First = nullptr;
    CharacterRecord* Last = nullptr;
    CharacterRecord* Current = nullptr;
    int32_t Count = 0;
};
