/*
 * Walks the verdicts and the catalogue's linked list side by side: each verdict of Used takes the
 * next record, so both must come from one gathering and in one order. Records left after the last
 * verdict get rows of their own. The window side can then go from row to record through Record,
 * and back through RowOfRecord.
 */
#include "app/gallery_rows.h"

#include "app/pack_check.h"
#include "common/interface_language.h"
#include "common/texts.h"

std::vector<GalleryRow> GalleryRows(const CharacterVerdicts& verdicts, const CharacterCatalogue& catalogue) {
    std::vector<GalleryRow> rows;
    const CharacterRecord* next = catalogue.First;
    for (const CharacterVerdict& verdict : verdicts) {
        // Skipped without moving next, so the verdicts after it still meet their own records.
        if (verdict.Reason == VerdictReason::NoDefinitionFile) continue;
        GalleryRow row;
        row.Name = verdict.Name;
        row.Place = EntryPlace(verdict);
        if (verdict.Reason != VerdictReason::Used) {
            row.Why = WhyLeftOut(verdict);
        } else if (next != nullptr) {
            row.Record = next->Index;
            row.Name = next->ShownName();
            next = next->Next;
            // Such a row has both a record and a Why, so whether a character can be chosen is told
            // by Record, not by an empty Why.
            if (!verdict.UnreadableResource.empty()) {
                row.Why = std::string(Say(texts::choice::kCheckResourceUnreadable)) + " " + verdict.UnreadableResource;
            }
        }
        rows.push_back(std::move(row));
    }
    // The built-in character comes without a verdict when nothing else was found.
    for (; next != nullptr; next = next->Next) {
        GalleryRow row;
        row.Name = next->ShownName();
        row.Place = Say(texts::choice::kCheckBuiltIn);
        row.Record = next->Index;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string RowText(const GalleryRow& row) {
    std::string text = row.Name + " - " + row.Place;
    if (!row.Why.empty()) text += ": " + row.Why;
    return text;
}

int32_t RowOfRecord(const std::vector<GalleryRow>& rows, int32_t record) {
    // Entries left out carry -1 themselves; without this check a search for -1 would return the
    // first of them.
    if (record < 0) return -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Record == record) return static_cast<int32_t>(i);
    }
    return -1;
}
