// The in-memory text drawing: fonts kept as records, text measured in cells, fills
// written into the surface's pixels, texts and frames recorded.
#include <algorithm>
#include <map>
#include <string_view>

#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_refusals.h"
#include "platform/fake/fake_text.h"
#include "platform/graphics.h"
#include "platform/text_form.h"

namespace fake {
namespace {

// Measures text by a plain cell model instead of glyphs: a one-byte unit is half a line height
// wide, a longer unit a whole one. Fonts are records in a static map by handle, and measuring
// looks one up, wraps the text against it and takes the widest line. Drawing a text merely records
// it, while fills and region frames do write pixels to the surface. A reset drops fonts and
// recorded texts together and starts the handles over.
struct TextState {
    std::uintptr_t nextFont = 0x7E000001;
    std::map<std::uintptr_t, FontRecord> fonts;
    std::vector<DrawnText> drawn;
};

TextState& State() {
    static TextState state;
    return state;
}

// The pointer leads into the map and holds until that font is deleted or the drawing is reset.
const FontRecord* FindFont(platform::Font font) {
    const auto it = State().fonts.find(platform::HandleValue(font));
    return it == State().fonts.end() ? nullptr : &it->second;
}

std::int32_t CellWidth(const FontRecord& font, std::string_view unit) {
    const std::int32_t line = font.LineHeight();
    // With a line height of 15 a one-byte unit is 7 wide and a two-byte one 15. The lower limit of
    // 1 keeps a tiny font from having cells of no width.
    return unit.size() == 1 ? std::max(1, line / 2) : line;
}

// Goes by whole units, so a two-byte character counts as one wide cell and not as two narrow ones.
// The loop relies on NextTextUnit giving a length of at least one.
std::int32_t LineWidth(const FontRecord& font, std::string_view line) {
    std::int32_t width = 0;
    while (!line.empty()) {
        const std::size_t length = platform::NextTextUnit(line).length;
        width += CellWidth(font, line.substr(0, length));
        line.remove_prefix(length);
    }
    return width;
}

constexpr std::size_t kLongestFace = 32;

// Each unit must fit, so a cell wider than the width stands on a line of its own.
constexpr std::int32_t kMostLines = 4096;

}  // namespace

std::int32_t FontRecord::LineHeight() const {
    // Points times dpi over 72, rounded to the nearest pixel by adding half of 72: 10 points at 96
    // dpi give 996 / 72, which is 13. The product is taken in 64 bits so that large values do not
    // overflow.
    return static_cast<std::int32_t>((int64_t{points} * dpi + 36) / 72);
}

FontRecord FontOf(platform::Font font) {
    const FontRecord* record = FindFont(font);
    return record == nullptr ? FontRecord{} : *record;
}

std::int32_t LiveFontCount() { return static_cast<std::int32_t>(State().fonts.size()); }
const std::vector<DrawnText>& DrawnTexts() { return State().drawn; }

// Fills each line with as many words as fit. With cells of 6 and a width of 36, "ab cde fg" first
// joins "ab cde" at exactly 36, finds that " fg" would make 54, and so gives "ab cde" and "fg".
// Spaces at the start of a line are dropped.
std::vector<std::string> WrappedLines(const FontRecord& font, const std::string& text, std::int32_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::string_view rest = text;
    while (!rest.empty() && static_cast<std::int32_t>(lines.size()) < kMostLines) {
        // The next word and the spaces before it.
        std::size_t spaces = 0;
        while (spaces < rest.size() && rest[spaces] == ' ') ++spaces;
        std::size_t end = spaces;
        while (end < rest.size() && rest[end] != ' ') end += platform::NextTextUnit(rest.substr(end)).length;
        const std::string_view word = rest.substr(spaces, end - spaces);
        const std::string joined = line.empty() ? std::string(word) : line + std::string(rest.substr(0, end));
        if (LineWidth(font, joined) <= width || (line.empty() && word.empty())) {
            line = joined;
            rest.remove_prefix(end);
            continue;
        }
        // The full line is put away and just the spaces are used up; the word stays in rest and is
        // tried again on an empty line.
        if (!line.empty()) {
            lines.push_back(line);
            line.clear();
            rest.remove_prefix(spaces);
            continue;
        }
        // A word wider than the width on a line of its own: broken where it must.
        std::size_t used = 0;
        std::int32_t taken = 0;
        while (used < word.size()) {
            const std::size_t length = platform::NextTextUnit(word.substr(used)).length;
            const std::int32_t cell = CellWidth(font, word.substr(used, length));
            // The first unit is taken even when it is wider than the width, since otherwise
            // nothing would be used up and the loop would not end.
            if (used > 0 && taken + cell > width) break;
            taken += cell;
            used += length;
        }
        lines.emplace_back(word.substr(0, used));
        rest.remove_prefix(spaces + used);
    }
    // An empty text still gives one empty line, so it measures one line high. Text left over after
    // kMostLines lines is dropped.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

namespace detail {
void ResetTextDrawing() { State() = TextState{}; }
}  // namespace detail

}  // namespace fake

namespace platform {

Font CreateTextFont(const char* face, std::int32_t points, std::uint8_t charset, std::uint32_t dpi) {
    const fake::detail::Operation call(fake::Call::CreateTextFont);
    if (call.Refused() || face == nullptr || points <= 0 || dpi == 0) return Font{};
    // The system keeps a face's name in 32 characters with its terminator.
    if (std::string_view(face).size() >= fake::kLongestFace) return Font{};
    auto& state = fake::State();
    // Handles are not used again after a deletion, so an old handle cannot reach a newer font.
    const std::uintptr_t value = state.nextFont++;
    state.fonts[value] = fake::FontRecord{face, points, charset, dpi};
    return Font{value};
}

bool DeleteTextFont(Font font) {
    const fake::detail::Operation call(fake::Call::DeleteTextFont);
    if (call.Refused()) return false;
    return fake::State().fonts.erase(HandleValue(font)) == 1;
}

bool MeasureWrappedText(Surface surface, Font font, const char* text, std::int32_t width,
                        std::int32_t& textWidth, std::int32_t& textHeight) {
    // Both results are zeroed before the checks, so a failed call leaves 0 and 0.
    textWidth = 0;
    textHeight = 0;
    const fake::detail::Operation call(fake::Call::MeasureWrappedText);
    const fake::FontRecord* record = fake::FindFont(font);
    if (call.Refused() || IsNone(surface) || record == nullptr || text == nullptr || width <= 0) return false;
    const std::vector<std::string> lines = fake::WrappedLines(*record, text, width);
    // The result can exceed width when a single cell is wider than it, as such a cell has a line
    // to itself.
    for (const std::string& line : lines) textWidth = std::max(textWidth, fake::LineWidth(*record, line));
    textHeight = static_cast<std::int32_t>(lines.size()) * record->LineHeight();
    return true;
}

bool DrawWrappedText(Surface surface, Font font, const char* text, const Rect& box,
                     std::uint32_t color) {
    const fake::detail::Operation call(fake::Call::DrawWrappedText);
    const fake::FontRecord* record = fake::FindFont(font);
    if (call.Refused() || IsNone(surface) || record == nullptr || text == nullptr) return false;
    // The text goes in unwrapped and unmeasured, and the surface's pixels are not touched.
    fake::State().drawn.push_back(fake::DrawnText{surface, *record, text, box, color});
    return true;
}

bool FillSurfaceRect(Surface surface, const Rect& rect, std::uint32_t color) {
    const fake::detail::Operation call(fake::Call::FillSurfaceRect);
    if (call.Refused() || IsNone(surface)) return false;
    const fake::detail::FakeCode own;
    // A fill larger than any window is clipped as the system clips it to the surface.
    constexpr std::int32_t kLargest = 8192;
    const std::int32_t right = std::min(rect.right, rect.left + kLargest);
    const std::int32_t bottom = std::min(rect.bottom, rect.top + kLargest);
    for (std::int32_t y = std::max(rect.top, 0); y < bottom; ++y) {
        for (std::int32_t x = std::max(rect.left, 0); x < right; ++x) WritePixel(surface, x, y, color);
    }
    return true;
}

bool FrameSurfaceRegion(Surface surface, Region region, std::uint32_t color, std::int32_t thickness) {
    const fake::detail::Operation call(fake::Call::FrameSurfaceRegion);
    if (call.Refused() || IsNone(surface) || thickness <= 0) return false;
    const fake::detail::FakeCode own;
    std::vector<Rect> rects;
    if (!ReadRegionRects(region, rects)) return false;
    // The pixels of the region with one outside it within thickness.
    auto inside = [&rects](std::int32_t x, std::int32_t y) {
        // The right and bottom edges lie outside, so rectangles that touch do not overlap.
        for (const Rect& r : rects) {
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
        }
        return false;
    };
    for (const Rect& r : rects) {
        for (std::int32_t y = r.top; y < r.bottom; ++y) {
            for (std::int32_t x = r.left; x < r.right; ++x) {
                bool edge = false;
                // Looks up to thickness pixels out in the four straight directions, not
                // diagonally. In a lone rectangle from 0 to 10 with thickness 2, columns 0, 1, 8
                // and 9 are edge. The test is against the whole region, so the seam between two
                // touching rectangles is not framed.
                for (std::int32_t d = 1; d <= thickness && !edge; ++d) {
                    edge = !inside(x - d, y) || !inside(x + d, y) || !inside(x, y - d) || !inside(x, y + d);
                }
                if (edge) WritePixel(surface, x, y, color);
            }
        }
    }
    return true;
}

}  // namespace platform
