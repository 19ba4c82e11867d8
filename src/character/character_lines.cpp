/*
 * Parses a character's lines text into entries per event and later picks one text to show.
 * ReadCharacterLines cuts the bytes at newlines and feeds them in order to a Reader, whose current
 * section and half-built entry carry over from one line to the next. An entry is stored only when
 * it is closed, by a blank line, a section header, a repeated language or the end of the input.
 * ChooseLine and GreetingForHour keep no state and work on the finished result.
 */
#include "character/character_lines.h"

#include <array>

#include "platform/outside_text.h"
#include "platform/text_form.h"

namespace {

// The order must match LineEvent: SectionOf returns the position in this array, and Reader uses it
// as the index into CharacterLines::Lines.
constexpr std::array<std::string_view, kLineEventCount> kSectionNames = {
    "Start", "Morning", "Afternoon", "Evening", "Night",
    "Target", "Wake", "Click", "Hop", "Chatter"};

constexpr std::string_view kChatterKey = "ChatterMinutes:";
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

// Folds ASCII letters only; bytes of multi-byte UTF-8 characters must match exactly.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // Input is split at '\n' alone, so the '\r' of a CRLF ending is still here and goes with the
    // trailing blanks.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Characters that would change how the rest of a balloon reads or lays out, rather than
// show: C0 and C1 controls, the explicit direction embeddings, overrides and isolates,
// and stray byte-order marks. Right-to-left text itself is kept; it lays out by its own
// letters.
bool Dropped(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return true;
    if (c >= 0x202A && c <= 0x202E) return true;
    if (c >= 0x2066 && c <= 0x2069) return true;
    return c == 0xFEFF;
}

// A text as the balloon shows it, in the program's form: well-formed, without the
// dropped characters, a tab as a space, at most kMaxLineCharacters (then an ellipsis).
std::string CleanText(std::string_view bytes) {
    std::string utf8;
    int32_t characters = 0;
    std::size_t used = 0;
    while (used < bytes.size()) {
        char32_t c = platform::kReplacementCharacter;
        std::size_t length = platform::Utf8SequenceLength(bytes.substr(used), c);
        // A length of 0 means no valid sequence starts here. One byte is consumed as U+FFFD, which
        // also keeps the loop advancing.
        if (length == 0) {
            length = 1;
            c = platform::kReplacementCharacter;
        }
        used += length;
        // This must come before Dropped, which would discard a tab as a C0 control.
        if (c == '\t') c = ' ';
        if (Dropped(c)) continue;
        // Tested only when a further kept character arrives, so a text of exactly 160 gets no
        // ellipsis and a longer one ends as 160 characters plus the ellipsis.
        if (characters == kMaxLineCharacters) {
            utf8 += kEllipsis;
            break;
        }
        platform::AppendUtf8(utf8, c);
        ++characters;
    }
    // Trimmed again because dropped characters may have hidden blanks at either end.
    return platform::TextFromUtf8(Trim(utf8));
}

int32_t SectionOf(std::string_view line) {
    // Any bracketed line counts as a header, even "[]" or a spoken "[laughs]"; an unknown name
    // yields kLineEventCount, not -1.
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return -1;
    const std::string_view name = Trim(line.substr(1, line.size() - 2));
    for (int32_t i = 0; i < kLineEventCount; ++i) {
        if (EqualIgnoringCase(name, kSectionNames[static_cast<std::size_t>(i)])) return i;
    }
    return kLineEventCount;  // a section of a later version: its entries are passed over
}

// A whole number of at most nine digits, else the fallback.
int32_t NumberOr(std::string_view text, int32_t fallback) {
    text = Trim(text);
    // Nine digits reach at most 999999999, which fits int32_t, so the loop below cannot overflow.
    // A sign is not a digit, so "-5" gives the fallback.
    if (text.empty() || text.size() > 9) return fallback;
    int32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return fallback;
        value = value * 10 + (c - '0');
    }
    return value;
}

struct Entry {
    SpokenLine line;
    bool open = false;
};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

class Reader {
public:
    explicit Reader(CharacterLines& lines) : lines_(lines) {}

    void Line(std::string_view line) {
        line = Trim(line);
        if (line.empty()) {
            Close();
            return;
        }
        // A comment does not close the entry, so it may stand between the "en:" and "ja:" lines of
        // one entry.
        if (line.front() == '#') return;
        const int32_t section = SectionOf(line);
        if (section >= 0) {
            // The old entry must be closed before section_ changes, or it would be stored under
            // the new section.
            Close();
            section_ = section;
            return;
        }
        if (section_ < 0) {
            // Read only before the first section header. A value of 0 becomes 1 and 5000 becomes
            // 1440, while "abc" gives the default of 10.
            if (EqualIgnoringCase(line.substr(0, kChatterKey.size()), kChatterKey)) {
                const int32_t minutes =
                    NumberOr(line.substr(kChatterKey.size()), kDefaultChatterMinutes);
                lines_.ChatterMinutes = minutes < kMinChatterMinutes   ? kMinChatterMinutes
                                        : minutes > kMaxChatterMinutes ? kMaxChatterMinutes
                                                                       : minutes;
            }
            return;
        }
        if (section_ >= kLineEventCount) return;
        std::string* slot = &entry_.line.Any;
        std::string_view text = line;
        // Any two ASCII letters and a colon count as a language tag, so an untagged "Hi: you" is
        // passed over as an unknown language.
        if (line.size() >= 3 && line[2] == ':' && IsAsciiLetter(line[0]) && IsAsciiLetter(line[1])) {
            const std::string_view tag = line.substr(0, 2);
            if (EqualIgnoringCase(tag, "ja")) slot = &entry_.line.Japanese;
            else if (EqualIgnoringCase(tag, "en")) slot = &entry_.line.English;
            else slot = nullptr;  // a language the program does not speak
            text = Trim(line.substr(3));
        }
        if (slot == nullptr) return;
        // A language given twice starts the next entry (slot stays a field of entry_).
        if (!slot->empty()) Close();
        *slot = CleanText(text);
        // Set even when CleanText left nothing; Close then discards the entry if all its texts are
        // empty.
        entry_.open = true;
    }

    void Close() {
        if (!entry_.open) return;
        const SpokenLine& line = entry_.line;
        // An entry is opened only while section_ names a real event, so the index is in range
        // here.
        std::vector<SpokenLine>& event = lines_.Lines[section_];
        if ((!line.Japanese.empty() || !line.English.empty() || !line.Any.empty()) &&
            static_cast<int32_t>(event.size()) < kMaxLinesPerEvent) {
            event.push_back(line);
        }
        entry_ = Entry{};
    }

private:
    CharacterLines& lines_;
    int32_t section_ = -1;
    Entry entry_;
};

}  // namespace

bool CharacterLines::Empty() const {
    for (const auto& event : Lines) {
        if (!event.empty()) return false;
    }
    return true;
}

LinesFault ReadCharacterLines(std::string_view bytes, CharacterLines& lines) {
    lines = CharacterLines{};
    if (bytes.size() > static_cast<std::size_t>(kMaxLinesFileBytes)) return LinesFault::TooLarge;
    if (platform::StartsWithUtf8Mark(bytes)) bytes.remove_prefix(platform::kUtf8Mark.size());
    Reader reader(lines);
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        // Without a further newline, end is npos and substr takes the rest, so an unterminated
        // last line is still read.
        reader.Line(bytes.substr(0, end));
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    // The last entry usually has no blank line after it, and would be lost without this call.
    reader.Close();
    if (lines.Empty()) {
        // Empty looks at entries only, so this also undoes a ChatterMinutes the file may have set.
        lines = CharacterLines{};
        return LinesFault::NoLines;
    }
    return LinesFault::None;
}

const std::string* ChooseLine(const CharacterLines& lines, LineEvent event, Language language,
                              uint32_t pick) {
    const int32_t index = static_cast<int32_t>(event);
    if (index < 0 || index >= kLineEventCount) return nullptr;
    const std::vector<SpokenLine>& entries = lines.Lines[index];
    if (entries.empty()) return nullptr;
    // With 3 entries, pick 7 gives entry 1. The returned pointer leads into lines, so it holds
    // only while lines is neither changed nor destroyed.
    const SpokenLine& entry = entries[pick % entries.size()];
    const std::string& own = language == Language::Japanese ? entry.Japanese : entry.English;
    const std::string& other = language == Language::Japanese ? entry.English : entry.Japanese;
    if (!own.empty()) return &own;
    if (!entry.Any.empty()) return &entry.Any;
    return other.empty() ? nullptr : &other;
}

LineEvent GreetingForHour(int32_t hour) {
    if (hour >= 5 && hour < 11) return LineEvent::Morning;
    if (hour >= 11 && hour < 17) return LineEvent::Afternoon;
    if (hour >= 17 && hour < 22) return LineEvent::Evening;
    // Takes 22 and 23 as well as 0 to 4, and any hour outside the day.
    return LineEvent::Night;
}
