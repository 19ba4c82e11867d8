#pragma once
// What a character says: its lines file, read by our own bounded reader. The file is
// UTF-8 text of sections, one for each moment the character speaks, each holding
// entries separated by blank lines; an entry's lines give its text in each language:
//
//     # Pel's lines
//     ChatterMinutes: 10
//     [Start]
//     en: Hello! I'm Pel.
//     ja: やあ、ペルだよ。
//
//     en: Morning already?
//     ja: もう朝?
//
// A line without a language ("Hello") is the entry's text in every language; a text that
// itself begins with two letters and a colon is given with its language ("en: Oh: wow").
// Languages the program does not speak are passed over. Whatever
// the bytes are, the result is bounded: a file beyond kMaxLinesFileBytes is refused, a
// text is cut to kMaxLineCharacters, an event keeps kMaxLinesPerEvent entries, malformed
// UTF-8 shows as U+FFFD and control characters are dropped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/interface_language.h"

inline constexpr int32_t kMaxLinesFileBytes = 64 * 1024;
inline constexpr int32_t kMaxLineCharacters = 160;
inline constexpr int32_t kMaxLinesPerEvent = 32;
// Chatter comes at most once in this many minutes; the file may ask for longer, never
// for less than a minute.
inline constexpr int32_t kDefaultChatterMinutes = 10;
inline constexpr int32_t kMinChatterMinutes = 1;
inline constexpr int32_t kMaxChatterMinutes = 1440;

// The moments a character speaks, in the order of their section names.
enum class LineEvent : int32_t {
    Start,      // the program starts with this character, or the user picks it
    Morning,    // greetings by the time of day, said with the start line's turn
    Afternoon,
    Evening,
    Night,
    Target,     // the character perches on another window
    Wake,       // the user comes back while the sleep strip shows
    Click,      // a single click on the character
    Hop,        // a hop to another window
    Chatter,    // now and then, while nothing else happens
    Count
};
inline constexpr int32_t kLineEventCount = static_cast<int32_t>(LineEvent::Count);

// One entry: its text in each language, in the program's text form; empty where the
// file gave none.
struct SpokenLine {
    std::string Japanese;
    std::string English;
    std::string Any;  // given without a language
};

struct CharacterLines {
    int32_t ChatterMinutes = kDefaultChatterMinutes;
    std::vector<SpokenLine> Lines[kLineEventCount];
    bool Empty() const;
};

enum class LinesFault : uint8_t {
    None,
    TooLarge,  // more than kMaxLinesFileBytes
    NoLines,   // nothing the character could say
};

// Reads a lines file's bytes into lines (emptied first). Never fails on content: what
// cannot be used is passed over; only a file too large or without a single line is a
// fault, and then lines stays empty.
LinesFault ReadCharacterLines(std::string_view bytes, CharacterLines& lines);

// The event's entry number pick (taken modulo the count) in the language spoken: its
// own text in that language, else the one for every language, else the other
// language's; null when the event has no entry with a text.
const std::string* ChooseLine(const CharacterLines& lines, LineEvent event, Language language,
                              uint32_t pick);

// The greeting for an hour of the day (0 to 23): morning from 5, afternoon from 11,
// evening from 17, night from 22.
LineEvent GreetingForHour(int32_t hour);
