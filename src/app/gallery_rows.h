#pragma once
// The gallery's rows, free of any window: every entry the gathering found, as the pack
// check judges it, with the character record of each one that can be used.
#include <cstdint>
#include <string>
#include <vector>

#include "common/character_catalogue.h"
#include "common/character_verdicts.h"

struct GalleryRow {
    std::string Name;   // as the menu shows it, or as written for one left out
    std::string Place;  // where it came from, as the pack check says it
    // Empty for a character that can be used; else why not, in the pack check's words.
    // A used module character whose picture resource is missing carries its warning.
    std::string Why;
    // The record in the gathered catalogue, -1 for an entry left out.
    int32_t Record = -1;
};

// One row per entry of the verdicts but a note (no definition file), in the gathering's
// order; a used entry takes the next record of catalogue, which the same gathering made.
std::vector<GalleryRow> GalleryRows(const CharacterVerdicts& verdicts, const CharacterCatalogue& catalogue);

// The row as one line of text, name first: what the list holds for the keyboard's
// type-ahead and for a screen reader, which read no drawing.
std::string RowText(const GalleryRow& row);

// The row of the record index, -1 for none.
int32_t RowOfRecord(const std::vector<GalleryRow>& rows, int32_t record);
