#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const TokenList& list) {
    std::vector<std::string> texts;
    for (const Token& token : list.Tokens) texts.push_back(token.Text);
    return texts;
}

TEST(CommandLineTest, TokenizeSplitsOnSpacesOnly) {
    struct Case {
        const char* text;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"prog.exe", {"prog.exe"}},
        {"prog.exe /uninst", {"prog.exe", "/uninst"}},
        {"\"C:\\My Apps\\p.exe\" /default", {"\"C:\\My Apps\\p.exe\"", "/default"}},
        // The character after a closing quote is consumed as the separator.
        {"\"a\"b c", {"\"a\"", "c"}},
        {"\"a\"\"b\"", {"\"a\"", "b\""}},
        {"\"a\" b", {"\"a\"", "b"}},
        {"\"a\"", {"\"a\""}},
        {"\"open ended", {"\"open ended"}},
        {"p   a    b   ", {"p", "a", "b"}},
        {"   ", {}},
        {"", {}},
        {"p\ta b", {"p\ta", "b"}},
        {"\"\"", {"\"\""}},
        {"p \"", {"p", "\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TokenList list;
        Tokenize(list, c.text);
        EXPECT_EQ(Texts(list), c.want);
        EXPECT_EQ(list.Count, static_cast<int32_t>(c.want.size()));
        for (size_t i = 0; i < list.Tokens.size(); ++i) {
            EXPECT_EQ(list.Tokens[i].Position, static_cast<int32_t>(i));
        }
        EXPECT_EQ(list.ScanPosition, 0u);
    }
}

TEST(CommandLineTest, TokenizeReplacesEarlierTokensButIgnoresNull) {
    TokenList list;
    Tokenize(list, "a b c");
    Tokenize(list, nullptr);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b", "c"}));
    Tokenize(list, "d");
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"d"}));
    EXPECT_EQ(list.Count, 1);
    FreeTokens(list);
    EXPECT_EQ(list.Count, 0);
    EXPECT_TRUE(list.Tokens.empty());
}

TEST(CommandLineTest, ScanSwitchesFindsTheWords) {
    struct Case {
        std::string text;
        bool uninstall, vendor, registry;
        bool check = false;
    };
    const std::string slashes(300, '/');
    const Case cases[] = {
        {"p", false, false, true},
        {"p /uninst", true, false, true},
        {"p -UNINST /vendor", true, true, true},
        {"p uninst", true, false, true},
        {"p --/Uninst", true, false, true},
        {"p - /uninst", false, false, true},
        {"p /-/ /uninst", false, false, true},
        {"p /vendor", false, true, true},
        {"p /DEFAULT", false, false, false},
        {"\"C:\\a b\\p.exe\" /default", false, false, false},
        {"p /uninstall /unin /UNINST_", false, false, true},
        {"p \"/uninst\"", false, false, true},
        {"p /uninst /uninst", true, false, true},
        {"p x/uninst", false, false, true},
        {"/uninst", false, false, true},  // the program's own path is never a switch
        {"p /\xE9uninst", false, false, true},
        // Too long for the working copy: no switch, and the scan goes on.
        {"p /" + std::string(300, 'A') + " /vendor", false, true, true},
        {"p /" + std::string(259, 'A') + " /vendor", false, true, true},
        // Only the word after the prefix has to fit.
        {"p " + slashes + "uninst", true, false, true},
        // However long, a token of prefix characters alone still ends the scan.
        {"p " + slashes + " /uninst", false, false, true},
        {"p /check", false, false, true, true},
        {"p --/ChEcK /default", false, false, false, true},
        {"p check", false, false, true, true},
        {"p /checks /chec \"/check\"", false, false, true, false},
        {"p - /check", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        TokenList list;
        Tokenize(list, c.text.c_str());
        const SwitchResults results = ScanSwitches(list);
        EXPECT_EQ(results.UninstallRequested, c.uninstall);
        EXPECT_EQ(results.WholeVendorKey, c.vendor);
        EXPECT_EQ(results.UseRegistry, c.registry);
        EXPECT_EQ(results.CheckRequested, c.check);
    }
}

TEST(CommandLineTest, ScanOfAnEmptyListGivesTheStartingResults) {
    const SwitchResults results = ScanSwitches(TokenList{});
    EXPECT_FALSE(results.UninstallRequested);
    EXPECT_FALSE(results.WholeVendorKey);
    EXPECT_TRUE(results.UseRegistry);
    EXPECT_FALSE(results.CheckRequested);
}

}  // namespace
