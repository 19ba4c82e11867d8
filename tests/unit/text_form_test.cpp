// The program's text form: UTF-8 checked byte by byte, the escapes for characters CP932
// lacks, and what reads outside UTF-8 into that form.
#include "platform/text_form.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp932.h"
#include "platform/fake/code_page.h"
#include "platform/outside_text.h"

namespace {

using platform::EscapeLength;
using platform::IsWellFormedUtf8;
using platform::StartsWithUtf8Mark;
using platform::TextFromUtf8;
using platform::Utf8SequenceLength;

// Utf8SequenceLength judges just the sequence at the front and gives 0 when that is malformed. The
// rows sit on both sides of the limits: ED 9F BF (U+D7FF) passes and ED A0 80 does not; F4 8F BF
// BF (U+10FFFF) passes and F4 90 80 80 does not.
TEST(Utf8, SequencesAreCheckedByteByByte) {
    struct Case {
        const char* name;
        std::string bytes;
        size_t length;  // 0: malformed
        char32_t codePoint;
    } cases[] = {
        {"ASCII", "A", 1, 0x41},
        {"two bytes", "\xC3\xA9", 2, 0xE9},
        {"three bytes", "\xE6\x97\xA5", 3, 0x65E5},
        {"four bytes", "\xF0\x9F\xA6\x89", 4, 0x1F989},
        {"the last code point", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"only the first sequence counts", "\xC5\x81\x80", 2, 0x141},
        {"a stray continuation byte", "\x80", 0, 0},
        {"overlong two bytes", "\xC0\xAF", 0, 0},
        {"overlong two bytes, highest", "\xC1\xBF", 0, 0},
        {"overlong three bytes", "\xE0\x80\xAF", 0, 0},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0, 0},
        {"a high surrogate", "\xED\xA0\x80", 0, 0},
        {"a low surrogate", "\xED\xBF\xBF", 0, 0},
        {"just below the surrogates", "\xED\x9F\xBF", 3, 0xD7FF},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"a lead byte beyond F4", "\xF5\x80\x80\x80", 0, 0},
        {"FE and FF are never UTF-8", "\xFE", 0, 0},
        {"cut short by the end", "\xE6\x97", 0, 0},
        {"cut short by an ASCII byte", "\xE6\x97" "A", 0, 0},
        {"a lead byte in place of a continuation", "\xC3\xC3\xA9", 0, 0},
        {"empty", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char32_t codePoint = 0;
        EXPECT_EQ(Utf8SequenceLength(c.bytes, codePoint), c.length);
        // For a malformed row only the length is pinned; what is left in codePoint is not checked.
        if (c.length != 0) {
            EXPECT_EQ(codePoint, c.codePoint);
        }
        // This shortcut holds because no row has a second valid sequence after its first. C5 81 80
        // has length 2 of 3 bytes, so the whole is malformed; the empty text has length 0 of 0 and
        // so counts as well formed. A row such as "AB" would break the comparison.
        EXPECT_EQ(IsWellFormedUtf8(c.bytes), c.length == c.bytes.size());
    }
}

TEST(Utf8, TheMarkIsTheFirstThreeBytesOnly) {
    EXPECT_TRUE(StartsWithUtf8Mark("\xEF\xBB\xBF"));
    EXPECT_TRUE(StartsWithUtf8Mark("\xEF\xBB\xBFPilot\n"));
    // Two of the three bytes are not enough, so a text shorter than the mark must be answered with
    // false.
    EXPECT_FALSE(StartsWithUtf8Mark("\xEF\xBB"));
    EXPECT_FALSE(StartsWithUtf8Mark(" \xEF\xBB\xBF"));
    // FF FE is the UTF-16 little-endian mark, which must not pass for the UTF-8 one.
    EXPECT_FALSE(StartsWithUtf8Mark("\xFF\xFE"));
    EXPECT_FALSE(StartsWithUtf8Mark(""));
}

// The length includes the DEL: DEL with the two bytes of é gives 3, DEL with a four-byte emoji
// gives 5 and leaves the "z" after it out. A doubled DEL is the one escape whose second part is a
// single byte.
TEST(TextForm, AnEscapeIsDelWithAWholeSequenceOfTwoBytesOrMore) {
    struct Case {
        const char* name;
        std::string text;
        size_t length;  // 0: no escape
        char32_t codePoint;
    } cases[] = {
        {"DEL DEL is DEL", "\x7F\x7F", 2, 0x7F},
        {"DEL and é", "\x7F\xC3\xA9", 3, 0xE9},
        {"DEL and an emoji", "\x7F\xF0\x9F\xA6\x89z", 5, 0x1F989},
        {"DEL and ASCII is DEL itself", "\x7F" "A", 0, 0},
        {"DEL alone", "\x7F", 0, 0},
        {"DEL and a malformed sequence", "\x7F\xC3", 0, 0},
        {"DEL and a surrogate's form", "\x7F\xED\xA0\x80", 0, 0},
        {"no DEL", "\xC3\xA9", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char32_t codePoint = 0;
        EXPECT_EQ(EscapeLength(c.text, codePoint), c.length);
        if (c.length != 0) {
            EXPECT_EQ(codePoint, c.codePoint);
        }
    }
}

// Broken input is replaced byte by byte, each bad byte giving its own escaped U+FFFD: C0 AF
// becomes two, ED A0 80 three, and the "b" after a lone C3 survives. Literals such as "\x7F" "b"
// are split because b is a hex digit and would otherwise be read into the escape.
TEST(TextForm, Utf8ComesInAsCp932WhereItCanAndEscapedElsewhere) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string form;
    } cases[] = {
        {"ASCII stays", "Pilot/a.bmp", "Pilot/a.bmp"},
        {"Japanese becomes its CP932 bytes", "\xE3\x83\x9A\xE3\x83\xAB", "\x83y\x83\x8B"},
        {"half-width katakana is one byte", "\xEF\xBD\xB6", "\xB6"},
        {"é is escaped", "Caf\xC3\xA9 owl", "Caf\x7F\xC3\xA9 owl"},
        {"Ł is escaped", "\xC5\x81ukasz", "\x7F\xC5\x81ukasz"},
        {"an emoji is escaped", "\xF0\x9F\xA6\x89", "\x7F\xF0\x9F\xA6\x89"},
        {"DEL is doubled", "a\x7F" "b", "a\x7F\x7F" "b"},
        {"a malformed byte becomes U+FFFD", "a\xC3" "b", "a\x7F\xEF\xBF\xBD" "b"},
        {"an overlong slash is no slash", "\xC0\xAF", "\x7F\xEF\xBF\xBD\x7F\xEF\xBF\xBD"},
        {"a surrogate's form is three broken bytes", "\xED\xA0\x80",
         "\x7F\xEF\xBF\xBD\x7F\xEF\xBF\xBD\x7F\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextFromUtf8(c.utf8), c.form);
    }
}

TEST(TextForm, TextsFromUtf16AndFromUtf8AreTheSameBytes) {
    // The name in a UTF-8 file and the same name read back from the registry or a
    // module's string table must compare equal.
    EXPECT_EQ(fake::TextFromUtf16(u"Caf\u00E9 owl"), TextFromUtf8("Caf\xC3\xA9 owl"));
    // Compared with the CP932 bytes themselves, so this would also catch both converters being
    // wrong in the same way.
    EXPECT_EQ(fake::TextFromUtf16(u"\u30DA\u30EB"), "\x83y\x83\x8B");
    // In UTF-16 this is a surrogate pair, which has to be joined into one code point to give a
    // single four-byte escape.
    EXPECT_EQ(fake::TextFromUtf16(u"\U0001F989"), TextFromUtf8("\xF0\x9F\xA6\x89"));
    // One lone UTF-16 unit gives one U+FFFD, unlike the three that the same surrogate gives when
    // it comes as three UTF-8 bytes.
    EXPECT_EQ(fake::TextFromUtf16(u"a\xD800" "b"), "a\x7F\xEF\xBF\xBD" "b");  // a lone surrogate
}

TEST(TextForm, CutsNeverSplitAnEscape) {
    using platform::Cp932PrefixLength;
    using platform::LoneLeadByte;
    // Ł's UTF-8 ends with 0x81, a CP932 lead byte: it must not take the "u" after it.
    const std::string lukasz = "\x7F\xC5\x81ukasz";
    // The escape takes three bytes, so with a limit of 2 nothing fits. Read as plain CP932, DEL
    // and C5 would be two single-byte characters and the cut would fall inside the escape.
    EXPECT_EQ(Cp932PrefixLength(lukasz, 2, LoneLeadByte::Keep), 0u);
    EXPECT_EQ(Cp932PrefixLength(lukasz, 3, LoneLeadByte::Keep), 3u);
    EXPECT_EQ(Cp932PrefixLength(lukasz, 4, LoneLeadByte::Keep), 4u);
    const std::string owl = "a\x7F\xF0\x9F\xA6\x89";
    // The "a" fits, but the five-byte escape after it would end at 6, so the cut falls back to 1.
    EXPECT_EQ(Cp932PrefixLength(owl, 5, LoneLeadByte::Drop), 1u);
    // The escape's last byte, 0x89, is also a CP932 lead byte; even with Drop it stays, since it
    // belongs to the escape.
    EXPECT_EQ(Cp932PrefixLength(owl, 6, LoneLeadByte::Drop), 6u);
    // A DEL that starts no escape is one byte, as before.
    EXPECT_EQ(Cp932PrefixLength("\x7F" "AB", 2, LoneLeadByte::Keep), 2u);
}

}  // namespace
