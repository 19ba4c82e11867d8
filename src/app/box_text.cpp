// Texts cut for a message box; see box_text.h.
#include "app/box_text.h"

#include <vector>

#include "common/interface_language.h"
#include "common/texts.h"
#include "platform/text_form.h"

namespace {

// Each character of text: where it starts and how many columns it takes.
struct Unit {
    // Byte offset into the text, so a cut at this place or at at + length never splits a
    // character.
    size_t at;
    size_t length;
    size_t columns;
};

std::vector<Unit> UnitsOf(std::string_view text) {
    std::vector<Unit> units;
    // The step is the unit's own length, so the loop ends only if NextTextUnit gives at least 1
    // for text that is not empty.
    for (size_t at = 0; at < text.size();) {
        const platform::TextUnit unit = platform::NextTextUnit(text.substr(at));
        units.push_back(Unit{at, unit.length, unit.length > 1 ? size_t{2} : size_t{1}});
        at += unit.length;
    }
    return units;
}

}  // namespace

size_t TextColumns(std::string_view text) {
    size_t columns = 0;
    for (const Unit& unit : UnitsOf(text)) columns += unit.columns;
    return columns;
}

std::string CutWithEllipsis(std::string_view text, size_t columns) {
    if (TextColumns(text) <= columns) return std::string(text);
    const std::string ellipsis = Say(texts::choice::kEllipsis);
    // The sizes are unsigned, so the comparison keeps the subtraction from wrapping; with no room
    // left the result is the ellipsis alone.
    const size_t room = columns > TextColumns(ellipsis) ? columns - TextColumns(ellipsis) : 0;
    size_t used = 0;
    size_t end = 0;
    for (const Unit& unit : UnitsOf(text)) {
        // Stops at the first character that does not fit, even if a narrower one follows, so what
        // is kept is an unbroken start.
        if (used + unit.columns > room) break;
        used += unit.columns;
        end = unit.at + unit.length;
    }
    return std::string(text.substr(0, end)) + ellipsis;
}

std::string CutPathWithEllipsis(std::string_view path, size_t columns) {
    if (TextColumns(path) <= columns) return std::string(path);
    const std::string ellipsis = Say(texts::choice::kEllipsis);
    const size_t room = columns > TextColumns(ellipsis) ? columns - TextColumns(ellipsis) : 0;
    const std::vector<Unit> units = UnitsOf(path);
    // A third of the room for the start, the rest for the file's name at the end.
    const size_t headRoom = room / 3;
    size_t used = 0;
    size_t head = 0;
    for (const Unit& unit : units) {
        if (used + unit.columns > headRoom) break;
        used += unit.columns;
        head = unit.at + unit.length;
    }
    size_t tailUsed = 0;
    size_t tail = path.size();
    for (auto unit = units.rbegin(); unit != units.rend(); ++unit) {
        // Counts what the head really used, so columns it left go to the tail: with room 61 the
        // head may take 20, and if a two-column character stops it at 19, the tail gets up to 42.
        if (used + tailUsed + unit->columns > room || unit->at < head) break;
        tailUsed += unit->columns;
        tail = unit->at;
    }
    return std::string(path.substr(0, head)) + ellipsis + std::string(path.substr(tail));
}
