// A lines file is whatever a pack's maker, or anyone, put beside the pictures.
#include <cstdint>
#include <string>
#include <string_view>

#include "character/character_lines.h"
#include "fuzz_check.h"

namespace {

// A character of the program's form takes at most five bytes (DEL and four of UTF-8);
// a text holds kMaxLineCharacters and the ellipsis.
constexpr std::size_t kLongestText = 5 * (kMaxLineCharacters + 1);

void CheckText(const std::string& text) {
    FUZZ_CHECK(!text.empty());
    FUZZ_CHECK(text.size() <= kLongestText);
    for (const char c : text) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CharacterLines lines;
    const LinesFault fault = ReadCharacterLines(bytes, lines);
    FUZZ_CHECK((fault == LinesFault::None) != lines.Empty());
    FUZZ_CHECK(lines.ChatterMinutes >= kMinChatterMinutes && lines.ChatterMinutes <= kMaxChatterMinutes);
    for (int32_t e = 0; e < kLineEventCount; ++e) {
        FUZZ_CHECK(lines.Lines[e].size() <= static_cast<std::size_t>(kMaxLinesPerEvent));
        for (uint32_t pick = 0; pick < lines.Lines[e].size(); ++pick) {
            for (const Language language : {Language::Japanese, Language::English}) {
                const std::string* text = ChooseLine(lines, static_cast<LineEvent>(e), language, pick);
                FUZZ_CHECK(text != nullptr);
                CheckText(*text);
            }
        }
    }
    // The same bytes read twice give the same lines.
    CharacterLines again;
    FUZZ_CHECK(ReadCharacterLines(bytes, again) == fault);
    return 0;
}
