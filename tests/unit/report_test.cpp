/*
 * Tests how a message is put together and how it is shown. `ComposeReport` joins the caller's text
 * and a system text into a fixed buffer, and is tested as plain text work with both passed in.
 * `report` and `inform` go through fake windows that record message boxes, and `report` gets its
 * system text by error code from the fake process. The fixture clears those shared records before
 * each of its tests, so box counts and indexes start from zero.
 */
#include "common/report.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/texts.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_windows.h"
#include "platform/types.h"

namespace {

const std::string kSeparator = "\n----------------------------------\n";
const char kSystemText[] = "The system cannot find the file specified.\r\n";
// What a box shows of it: no line break after it, which would be an empty line.
const std::string kShownSystemText = "The system cannot find the file specified.";

// The return value is built as a string before the local buffer goes away. The check inside
// applies to each case that comes through here: the returned length leaves out the terminating
// zero and matches what was really written, also after a cut.
std::string Compose(uint32_t code, const char* text, const char* systemText) {
    char out[kReportBufferSize];
    const int32_t length = ComposeReport(code, text, systemText, out, kReportBufferSize);
    EXPECT_EQ(length, static_cast<int32_t>(std::string(out).size()));
    return out;
}

struct ComposeCase {
    const char* name;
    uint32_t code;
    const char* text;
    // Some rows pass a system text together with code 0 to show that the code decides: with 0 the
    // system text is ignored.
    const char* systemText;
    std::string expected;
};

// The row with `first` and `second` shows the line rules: blank lines go, even those holding
// spaces, the space after `second` goes, and a kept break becomes a single \n.
TEST(ComposeReport, JoinsCallerAndSystemTexts) {
    const ComposeCase cases[] = {
        {"text alone", 0, "caller", kSystemText, "caller"},
        {"code alone: no separator", 2, nullptr, kSystemText, kShownSystemText},
        {"code with empty text", 2, "", kSystemText, kShownSystemText},
        {"both", 2, "caller", kSystemText, "caller" + kSeparator + kShownSystemText},
        // A separator with nothing under it, or an empty line, tells the user nothing.
        {"no system text: no separator", 2, "caller", nullptr, "caller"},
        {"empty system text: no separator", 2, "caller", "", "caller"},
        {"a system text of line breaks alone", 2, "caller", "\r\n \r\n", "caller"},
        {"the system's empty lines left out", 2, "caller", "\r\nfirst\r\n\r\n  \r\nsecond \r\n\r\n",
         "caller" + kSeparator + "first\nsecond"},
        {"nothing at all", 0, nullptr, nullptr, texts::kReportDefaultText},
        {"empty text, code 0", 0, "", kSystemText, texts::kReportDefaultText},
        {"code without any text", 2, nullptr, nullptr, texts::kReportDefaultText},
    };
    for (const ComposeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Compose(c.code, c.text, c.systemText), c.expected);
    }
}

TEST(ComposeReport, CutsAt1023BytesOnACharacterBoundary) {
    // 1022 single bytes then a double-byte character: only the 1022 fit whole.
    std::string text(1022, 'a');
    // 1022 + 2 = 1024 is one more than the 1023 bytes that fit before the terminating zero. The
    // first byte alone would fit, but half a character must not be kept.
    text += "\x83\x79";
    EXPECT_EQ(Compose(0, text.c_str(), nullptr), std::string(1022, 'a'));

    // 1021 bytes and one double-byte character fill the buffer exactly.
    std::string exact(1021, 'a');
    exact += "\x83\x79";
    EXPECT_EQ(Compose(0, exact.c_str(), nullptr), exact);

    // A long caller text leaves room for only part of the separator.
    const std::string longText(1000, 'b');
    // 1023 - 1000 = 23 bytes: the newline and 22 dashes of the separator, and nothing of the
    // system text.
    EXPECT_EQ(Compose(2, longText.c_str(), kSystemText), longText + kSeparator.substr(0, 23));

    // A system text of several lines cut short ends without an empty line.
    const std::string nearlyFull(1023 - 36 - 3, 'c');
    // 984 + 36 = 1020 leaves 3 bytes, room for `ab` and a line break; the break is still dropped
    // because no line follows it.
    EXPECT_EQ(Compose(2, nearlyFull.c_str(), "ab\r\ncd\r\n"), nearlyFull + kSeparator + "ab");

    // The system text is cut as well: 1 + 36 bytes leave 986, 493 whole characters.
    std::string system;
    while (system.size() < 2000) system += "\x83\x79";
    const std::string cut = Compose(2, "x", system.c_str());
    EXPECT_EQ(cut, "x" + kSeparator + system.substr(0, 986));

    // With an odd room the last character is left out whole.
    std::string odd = "xy" + kSeparator;
    // 2 + 36 bytes leave 985, so 492 characters take 984 and the last byte stays unused.
    EXPECT_EQ(Compose(2, "xy", system.c_str()), odd + system.substr(0, 984));
}

TEST(ComposeReport, ToleratesTinyBuffers) {
    char out[1] = {'z'};
    // A size of 1 has room for the terminating zero alone, which must still be written over the
    // `z`.
    EXPECT_EQ(ComposeReport(0, "text", nullptr, out, 1), 0);
    EXPECT_EQ(out[0], '\0');
    // With size 0 there is no room even for the zero, so the null buffer must not be touched.
    EXPECT_EQ(ComposeReport(0, "text", nullptr, nullptr, 0), 0);
}

class Report : public ::testing::Test {
protected:
    void SetUp() override {
        fake::ResetProcess();
        fake::ClearMessageBoxes();
        // Code 2 is the one code given a text here; the test with 12345 relies on that code having
        // none.
        fake::SetSystemErrorText(2, kSystemText);
    }
};

TEST_F(Report, ShowsOneOwnerlessErrorBoxUnderTheDefaultTitle) {
    EXPECT_EQ(report(0, "caller", nullptr), static_cast<int32_t>(platform::kIdOk));
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    // The ASSERT above ends the test when no box was recorded, so index 0 exists here.
    const fake::MessageBoxRecord& box = fake::MessageBoxes()[0];
    EXPECT_TRUE(platform::IsNone(box.owner));
    EXPECT_EQ(box.text, "caller");
    EXPECT_EQ(box.caption, std::optional<std::string>(texts::kReportCaption));
    EXPECT_EQ(box.style, platform::mb::IconError | platform::mb::Ok);
}

TEST_F(Report, AddsTheSystemTextUnderTheGivenCaption) {
    report(2, "caller", "title");
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    EXPECT_EQ(fake::MessageBoxes()[0].text, "caller" + kSeparator + kShownSystemText);
    EXPECT_EQ(fake::MessageBoxes()[0].caption, std::optional<std::string>("title"));
}

TEST_F(Report, CodeWithoutSystemTextShowsTheCallerTextAlone) {
    report(12345, "caller", nullptr);
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    EXPECT_EQ(fake::MessageBoxes()[0].text, "caller");
}

TEST_F(Report, InformationGoesInAnInformationBox) {
    EXPECT_EQ(inform("done", "title"), static_cast<int32_t>(platform::kIdOk));
    // Null text and null caption each fall back to their default, which the second recorded box
    // shows.
    EXPECT_EQ(inform(nullptr, nullptr), static_cast<int32_t>(platform::kIdOk));
    ASSERT_EQ(fake::MessageBoxes().size(), 2u);
    EXPECT_TRUE(platform::IsNone(fake::MessageBoxes()[0].owner));
    EXPECT_EQ(fake::MessageBoxes()[0].text, "done");
    EXPECT_EQ(fake::MessageBoxes()[0].caption, std::optional<std::string>("title"));
    EXPECT_EQ(fake::MessageBoxes()[0].style, platform::mb::IconInformation | platform::mb::Ok);
    EXPECT_EQ(fake::MessageBoxes()[1].text, texts::kReportDefaultText);
    EXPECT_EQ(fake::MessageBoxes()[1].caption, std::optional<std::string>(texts::kReportCaption));
}

}  // namespace
