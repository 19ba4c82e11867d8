#include "platform/cp932.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
using platform::CopyCp932Prefix;
using platform::Cp932PrefixLength;
using platform::LoneLeadByte;

TEST(Cp932, LeadBytesAreTheTwoRanges) {
    for (const unsigned char lead : {0x81, 0x9F, 0xE0, 0xFC}) {
        EXPECT_TRUE(platform::IsCp932LeadByte(lead));
    }
    for (const unsigned char other : {0x00, 0x41, 0x80, 0xA0, 0xDF, 0xFD}) {
        EXPECT_FALSE(platform::IsCp932LeadByte(other));
    }
}

TEST(Cp932, PrefixEndsOnACharacterBoundary) {
    const std::string pe = "\x83y";  // one double-byte character whose second byte is a letter
    struct Case {
        const char* name;
        std::string text;
        size_t limit;
        size_t keep;  // with LoneLeadByte::Keep
        size_t drop;  // with LoneLeadByte::Drop
    } cases[] = {
        {"fits whole", "ab" + pe, 10, 4, 4},
        {"a character across the limit goes whole", "ab" + pe, 3, 2, 2},
        {"a character ending on the limit stays", "a" + pe + "b", 3, 3, 3},
        {"a second byte in the lead range is still a second byte", "\x81\x81\x81\x81", 3, 2, 2},
        {"a lone lead byte at the end", "ab\x83", 10, 3, 2},
        {"no room", pe, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Cp932PrefixLength(c.text, c.limit, LoneLeadByte::Keep), c.keep);
        EXPECT_EQ(Cp932PrefixLength(c.text, c.limit, LoneLeadByte::Drop), c.drop);
    }
}

TEST(Cp932, CopyAlwaysTerminatesAndNeverWritesPastTheBuffer) {
    char buffer[6];
    std::memset(buffer, 'X', sizeof buffer);
    // "ペルペル": the third character would end one byte past the room of 5.
    EXPECT_EQ(CopyCp932Prefix(buffer, size_t{4}, "\x83y\x83\x8B\x83y", LoneLeadByte::Keep), 2u);
    EXPECT_STREQ(buffer, "\x83y");
    EXPECT_EQ(buffer[4], 'X');

    EXPECT_EQ(CopyCp932Prefix(buffer, std::int32_t{0}, "abc", LoneLeadByte::Keep), 0);
    EXPECT_EQ(CopyCp932Prefix(buffer, std::int32_t{-1}, "abc", LoneLeadByte::Keep), 0);
    EXPECT_EQ(buffer[0], '\x83');  // no room: untouched
    EXPECT_EQ(CopyCp932Prefix(buffer, std::int32_t{1}, "abc", LoneLeadByte::Keep), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(CopyCp932Prefix(nullptr, size_t{8}, "abc", LoneLeadByte::Keep), 0u);
}
}  // namespace
