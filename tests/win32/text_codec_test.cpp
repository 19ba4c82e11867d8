#include "platform/win32/text_codec.h"

#include <gtest/gtest.h>

namespace {
using namespace platform::win32;

// "ペル=オーブリン" in CP932.
const char kName[] = "\x83\x79\x83\x8B=\x83\x49\x81\x5B\x83\x75\x83\x8A\x83\x93";

TEST(TextCodec, JapaneseRoundTripsThroughUtf16WhateverTheLocale) {
    const std::wstring wide = WideFromText(kName);
    EXPECT_EQ(wide, L"\u30DA\u30EB=\u30AA\u30FC\u30D6\u30EA\u30F3");
    EXPECT_EQ(TextFromWide(wide.c_str()), kName);
}

TEST(TextCodec, CopyCutsOnCharacterBoundaries) {
    const std::wstring wide = WideFromText(kName);
    char buffer[4];
    // Three bytes of room would split the second character; one character is kept.
    EXPECT_EQ(CopyTextFromWide(wide.c_str(), static_cast<int>(wide.size()), buffer, 4), 2);
    EXPECT_STREQ(buffer, "\x83\x79");
    EXPECT_EQ(Cp932PrefixLength(kName, 15, 5), 5);  // the '=' ends the prefix cleanly
}
}  // namespace
