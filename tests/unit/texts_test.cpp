// The texts the build writes from resources/texts.tsv, byte for byte against CP932 codes
// known from the code table rather than from the generator.
#include "common/texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/process.h"

namespace {

std::string Bytes(const std::vector<std::uint8_t>& codes) {
    return std::string(codes.begin(), codes.end());
}

// The whole constant but its terminating zero, so that a zero or a cut inside shows.
template <size_t N>
std::string Whole(const char (&constant)[N]) {
    return std::string(constant, N - 1);
}

TEST(Texts, AreTheCp932BytesOfTheTable) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        // マスコット選択(&S): the trail bytes of ッ and ト are letters, the tail is half-width.
        {"kCharacterMenuText", Whole(texts::kCharacterMenuText),
         Bytes({0x83, 0x7D, 0x83, 0x58, 0x83, 0x52, 0x83, 0x62, 0x83, 0x67, 0x91, 0x49, 0x91,
                0xF0, 0x28, 0x26, 0x53, 0x29})},
        // ％指定: a full-width sign and two kanji.
        {"kCornerPercent", Whole(texts::kCornerPercent),
         Bytes({0x81, 0x93, 0x8E, 0x77, 0x92, 0xE8})},
        // DLLリソースの開放に失敗しました: the trail byte of ソ is a backslash.
        {"kModuleReleaseFailed", Whole(texts::kModuleReleaseFailed),
         Bytes({0x44, 0x4C, 0x4C, 0x83, 0x8A, 0x83, 0x5C, 0x81, 0x5B, 0x83, 0x58, 0x82, 0xCC,
                0x8A, 0x4A, 0x95, 0xFA, 0x82, 0xC9, 0x8E, 0xB8, 0x94, 0x73, 0x82, 0xB5, 0x82,
                0xDC, 0x82, 0xB5, 0x82, 0xBD})},
        // レジストリ[\Software]がありません: the table's \\ is one backslash.
        {"kRegistryNoSoftware", Whole(texts::kRegistryNoSoftware),
         Bytes({0x83, 0x8C, 0x83, 0x57, 0x83, 0x58, 0x83, 0x67, 0x83, 0x8A, 0x5B, 0x5C, 0x53,
                0x6F, 0x66, 0x74, 0x77, 0x61, 0x72, 0x65, 0x5D, 0x82, 0xAA, 0x82, 0xA0, 0x82,
                0xE8, 0x82, 0xDC, 0x82, 0xB9, 0x82, 0xF1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(Texts, TheInMemorySystemAnswersWithTheTablesLineEnd) {
    // 指定されたファイルが見つかりません。 and the table's \r\n.
    const std::string expected =
        Bytes({0x8E, 0x77, 0x92, 0xE8, 0x82, 0xB3, 0x82, 0xEA, 0x82, 0xBD, 0x83, 0x74, 0x83,
               0x40, 0x83, 0x43, 0x83, 0x8B, 0x82, 0xAA, 0x8C, 0xA9, 0x82, 0xC2, 0x82, 0xA9,
               0x82, 0xE8, 0x82, 0xDC, 0x82, 0xB9, 0x82, 0xF1, 0x81, 0x42, 0x0D, 0x0A});
    char text[256];
    const std::int32_t length =
        platform::SystemErrorText(platform::err::FileNotFound, text, sizeof text);
    EXPECT_EQ(std::string(text, static_cast<size_t>(length > 0 ? length : 0)), expected);
}

}  // namespace
