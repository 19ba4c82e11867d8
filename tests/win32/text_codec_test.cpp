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

// Whatever the system gives the program comes back from it unchanged, and what CP932
// holds keeps its CP932 bytes: the texts every earlier version stored read the same.
TEST(TextCodec, AnyTextRoundTripsAndCp932KeepsItsBytes) {
    struct Case {
        const char* name;
        std::wstring wide;
        std::string form;
    } cases[] = {
        {"Japanese", L"\u30DA\u30EB", "\x83y\x83\x8B"},
        {"half-width katakana", L"\uFF76", "\xB6"},
        {"the yen sign of CP932 is the backslash", L"C:\\", "C:\\"},
        {"e acute has no best fit", L"Jos\u00E9", "Jos\x7F\xC3\xA9"},
        {"L stroke", L"\u0141ukasz", "\x7F\xC5\x81ukasz"},
        {"an emoji", L"\U0001F989", "\x7F\xF0\x9F\xA6\x89"},
        {"the not sign is not its full-width cousin", L"\u00AC", "\x7F\xC2\xAC"},
        {"the full-width not sign is CP932", L"\uFFE2", "\x81\xCA"},
        {"DEL is doubled", L"a\u007Fb", "a\x7F\x7F" "b"},
        {"a lone surrogate becomes U+FFFD", L"a\xD800" "b", "a\x7F\xEF\xBF\xBD" "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextFromWide(c.wide.c_str()), c.form);
        char buffer[64];
        EXPECT_EQ(CopyTextFromWide(c.wide.c_str(), static_cast<int>(c.wide.size()), buffer,
                                   static_cast<int>(sizeof buffer)),
                  static_cast<int>(c.form.size()));
        EXPECT_EQ(std::string(buffer), c.form);
        if (c.wide.find(L'\xD800') == std::wstring::npos) {
            EXPECT_EQ(WideFromText(c.form.c_str()), c.wide);
        }
    }
}

TEST(TextCodec, CopyNeverSplitsAnEscape) {
    const std::wstring wide = L"a\u0141b";
    char buffer[8];
    EXPECT_EQ(CopyTextFromWide(wide.c_str(), static_cast<int>(wide.size()), buffer, 4), 1);
    EXPECT_STREQ(buffer, "a");
    EXPECT_EQ(CopyTextFromWide(wide.c_str(), static_cast<int>(wide.size()), buffer, 5), 4);
    EXPECT_STREQ(buffer, "a\x7F\xC5\x81");
}

// Bytes of CP932 that are not a character read as the system reads them, and a DEL
// that starts no escape is a DEL.
TEST(TextCodec, BytesThatAreNoEscapeReadAsBefore) {
    EXPECT_EQ(WideFromText("\x7F" "A"), L"\u007F" L"A");
    EXPECT_EQ(WideFromText("\x7F"), L"\u007F");
    const char pair[] = "\x81\x7F\xC3\xA9";  // a lead byte takes the DEL after it
    EXPECT_EQ(WideFromText(pair), WideFromText(pair, 2) + WideFromText("\xC3\xA9"));
}

// A file's path reaches the file calls as it is below MAX_PATH characters, and in the
// long form from there on: a drive path, a network path; a device or long-form path as
// it is. The count is the system's, characters, not the program's bytes.
TEST(TextCodec, LongPathsTakeTheLongForm) {
    const std::string name(MAX_PATH - 3, 'n');  // with "C:\\" just MAX_PATH characters
    EXPECT_EQ(WidePathFromText("C:\\p\\a.bmp"), L"C:\\p\\a.bmp");
    EXPECT_EQ(WidePathFromText(("C:\\" + name.substr(1)).c_str()), WideFromText(("C:\\" + name.substr(1)).c_str()));
    EXPECT_EQ(WidePathFromText(("C:\\" + name).c_str()), L"\\\\?\\" + WideFromText(("C:\\" + name).c_str()));
    EXPECT_EQ(WidePathFromText(("\\\\host\\" + name).c_str()),
              L"\\\\?\\UNC\\host\\" + WideFromText(name.c_str()));
    EXPECT_EQ(WidePathFromText(("\\\\?\\C:\\" + name).c_str()), WideFromText(("\\\\?\\C:\\" + name).c_str()));
    EXPECT_EQ(WidePathFromText(("\\\\.\\" + name).c_str()), WideFromText(("\\\\.\\" + name).c_str()));
    // 200 characters of two bytes each: 400 bytes, but fewer characters than MAX_PATH.
    std::string japanese = "C:\\";
    for (int i = 0; i < 200; ++i) japanese += "\x83\x79";
    EXPECT_EQ(WidePathFromText(japanese.c_str()), WideFromText(japanese.c_str()));
}
}  // namespace
