/*
 * Feeds small character-lines files, written as byte strings, through ReadCharacterLines and
 * checks the entries, the chatter interval and the fault that come back. Where a text matters,
 * ChooseLine then picks it by event, language and pick number, and it is compared as UTF-8. Limits
 * are probed through their constants, so the tests follow a changed limit, save that the
 * mixed-width case needs the character limit to lie between 100 and 300. A last table checks which
 * greeting belongs to which hour.
 */
#include "character/character_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/outside_text.h"

namespace {

// What the balloon would show, back in UTF-8; "-" for nothing.
std::string Said(const CharacterLines& lines, LineEvent event, Language language, uint32_t pick = 0) {
    const std::string* text = ChooseLine(lines, event, language, pick);
    return text == nullptr ? "-" : platform::Utf8FromText(*text);
}

// Hands the lines back even when a fault is expected, so a caller can also check that nothing was
// kept. A wrong fault is reported with the bytes that caused it, and the test goes on.
CharacterLines Read(const std::string& bytes, LinesFault expected = LinesFault::None) {
    CharacterLines lines;
    EXPECT_EQ(ReadCharacterLines(bytes, lines), expected) << bytes;
    return lines;
}

TEST(CharacterLines, EntriesByEventInEachLanguage) {
    const CharacterLines lines = Read(
        "\xEF\xBB\xBF# Pel\r\n"
        "ChatterMinutes: 15\r\n"
        "[Start]\r\n"
        "en: Hello! I'm Pel.\r\n"
        "ja: やあ、ペルだよ。\r\n"
        "\r\n"
        "en: Back again?\r\n"
        "[click]\n"
        "Tweet!\n"
        "ja: ピッ!\n"
        "[Chatter]\n"
        "en: Oh: a window.\n"
        "fr: Bonjour\n"
        "\n"
        "12:30 already!\n"
        "[Someday]\n"
        "en: a section of a later version\n");
    EXPECT_EQ(lines.ChatterMinutes, 15);
    ASSERT_EQ(lines.Lines[static_cast<int>(LineEvent::Start)].size(), 2u);
    EXPECT_EQ(Said(lines, LineEvent::Start, Language::English), "Hello! I'm Pel.");
    EXPECT_EQ(Said(lines, LineEvent::Start, Language::Japanese), "やあ、ペルだよ。");
    // The second entry has no Japanese: the other language's stands in.
    EXPECT_EQ(Said(lines, LineEvent::Start, Language::Japanese, 1), "Back again?");
    // A pick past the last entry still gives an entry: with two of them, 3 lands on the second,
    // the one at index 1.
    EXPECT_EQ(Said(lines, LineEvent::Start, Language::English, 3), "Back again?");
    // A text without a language serves every language that has none of its own.
    EXPECT_EQ(Said(lines, LineEvent::Click, Language::English), "Tweet!");
    EXPECT_EQ(Said(lines, LineEvent::Click, Language::Japanese), "ピッ!");
    // Two letters and a colon name a language; anything else is text; unknown
    // languages are passed over.
    ASSERT_EQ(lines.Lines[static_cast<int>(LineEvent::Chatter)].size(), 2u);
    EXPECT_EQ(Said(lines, LineEvent::Chatter, Language::English, 0), "Oh: a window.");
    EXPECT_EQ(Said(lines, LineEvent::Chatter, Language::English, 1), "12:30 already!");
    EXPECT_EQ(Said(lines, LineEvent::Hop, Language::English), "-");
}

TEST(CharacterLines, ALanguageGivenTwiceStartsTheNextEntry) {
    // The second en: closes the entry before it, so ja: joins "two", not "one". The first entry is
    // left without Japanese and falls back to its English.
    const CharacterLines lines = Read("[Hop]\nen: one\nen: two\nja: 二\n");
    ASSERT_EQ(lines.Lines[static_cast<int>(LineEvent::Hop)].size(), 2u);
    EXPECT_EQ(Said(lines, LineEvent::Hop, Language::Japanese, 0), "one");
    EXPECT_EQ(Said(lines, LineEvent::Hop, Language::Japanese, 1), "二");
}

TEST(CharacterLines, ChatterMinutesAreBounded) {
    const struct {
        const char* line;
        int32_t minutes;
    } cases[] = {
        {"ChatterMinutes: 0", kMinChatterMinutes},
        {"chatterminutes:3", 3},
        {"ChatterMinutes: 99999", kMaxChatterMinutes},
        {"ChatterMinutes: 9999999999", kDefaultChatterMinutes},
        {"ChatterMinutes: -5", kDefaultChatterMinutes},
        {"ChatterMinutes: soon", kDefaultChatterMinutes},
    };
    // 0 is raised to the minimum and 99999 lowered to the maximum, but 9999999999, which does not
    // fit in 32 bits, gives the default, as do a sign and a word. The [Start] entry is needed
    // because a file without any entry reports NoLines.
    for (const auto& c : cases) {
        EXPECT_EQ(Read(std::string(c.line) + "\n[Start]\nhi\n").ChatterMinutes, c.minutes) << c.line;
    }
    // Only before the first section.
    EXPECT_EQ(Read("[Start]\nChatterMinutes: 3\n").ChatterMinutes, kDefaultChatterMinutes);
}

TEST(CharacterLines, HostileBytesGiveBoundedTexts) {
    // Literals are split after an escape where the next letter is a hex digit, which would
    // otherwise be read as part of it. Malformed input gives one U+FFFD per byte here: E3 81
    // without its third byte shows as two.
    const struct {
        const char* what;
        std::string text;   // the entry's text as written
        std::string shown;  // what the balloon gets
    } cases[] = {
        {"control characters are dropped", "a\x01" "b\x1B[31mc\x7F" "d", "ab[31mcd"},
        {"C1 controls too", "a\xC2\x85" "b", "ab"},
        {"a tab is a space", "a\tb", "a b"},
        {"malformed UTF-8 shows as U+FFFD", "a\xFF\xC0" "b", "a\xEF\xBF\xBD\xEF\xBF\xBD" "b"},
        {"a sequence cut short", "a\xE3\x81", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"direction overrides go, right-to-left letters stay",
         "\xE2\x80\xAE" "abc \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\xE2\x81\xA6", "abc \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
        {"a text of only dropped characters is no entry", "\x01\x02", "-"},
        {"a long text is cut with an ellipsis", std::string(100000 / 2, 'x'),
         std::string(kMaxLineCharacters, 'x') + "\xE2\x80\xA6"},
        {"cut by characters, not bytes", std::string(300, 'a').replace(0, 300, 300 / 3, 'a') +
         [] { std::string s; for (int i = 0; i < 200; ++i) s += "あ"; return s; }(),
         [] { std::string s(100, 'a'); for (int i = 0; i < kMaxLineCharacters - 100; ++i) s += "あ"; return s + "\xE2\x80\xA6"; }()},
    };
    // The [Start] entry keeps the file from being empty, so the case whose text vanishes entirely
    // still reads without a fault and shows as "-".
    for (const auto& c : cases) {
        CharacterLines lines;
        const LinesFault fault = ReadCharacterLines("[Wake]\nen: " + c.text + "\n[Start]\nhi\n", lines);
        EXPECT_EQ(fault, LinesFault::None) << c.what;
        const std::string said = Said(lines, LineEvent::Wake, Language::English);
        EXPECT_EQ(said.size(), c.shown.size()) << c.what;
        EXPECT_EQ(said, c.shown) << c.what;
    }
}

TEST(CharacterLines, TheFileAndItsEntriesAreBounded) {
    std::string many = "[Click]\n";
    for (int i = 0; i < kMaxLinesPerEvent + 10; ++i) many += "en: " + std::to_string(i) + "\n\n";
    EXPECT_EQ(Read(many).Lines[static_cast<int>(LineEvent::Click)].size(),
              static_cast<size_t>(kMaxLinesPerEvent));

    std::string huge = "[Start]\nhi\n";
    // Spaces pad the file to one byte over the limit, which is refused whole; cutting that byte
    // leaves exactly the limit, which is read.
    huge.resize(kMaxLinesFileBytes + 1, ' ');
    EXPECT_TRUE(Read(huge, LinesFault::TooLarge).Empty());
    huge.resize(kMaxLinesFileBytes);
    EXPECT_FALSE(Read(huge).Empty());

    // The explicit lengths keep the zero bytes, at which a plain literal would end.
    const std::string nothing[] = {"", "# only a comment\n", "[Start]\n\n", "hello before any section\n",
                                   "[Nope]\nen: hi\n", std::string("\0\0\0", 3)};
    for (const std::string& bytes : nothing) EXPECT_TRUE(Read(bytes, LinesFault::NoLines).Empty()) << bytes;
    EXPECT_TRUE(Read(std::string("\0[Start]\0hi", 11), LinesFault::NoLines).Empty());
}

TEST(CharacterLines, GreetingsByTheHour) {
    const struct {
        int32_t hour;
        LineEvent event;
    } cases[] = {{0, LineEvent::Night},     {4, LineEvent::Night},      {5, LineEvent::Morning},
                 {10, LineEvent::Morning},  {11, LineEvent::Afternoon}, {16, LineEvent::Afternoon},
                 {17, LineEvent::Evening},  {21, LineEvent::Evening},   {22, LineEvent::Night},
                 {23, LineEvent::Night},    {-1, LineEvent::Night},     {99, LineEvent::Night}};
    // Both sides of each change of greeting are tried, 4 and 5 for instance; the hours outside the
    // day count as night.
    for (const auto& c : cases) EXPECT_EQ(GreetingForHour(c.hour), c.event) << c.hour;
}

}  // namespace
