// The system's own error texts, as report appends them.
#include <gtest/gtest.h>

#include <string>

#include "common/report.h"
#include "platform/process.h"
#include "platform/types.h"

namespace {

// The returned length leaves out the terminating zero. With six bytes at most five characters fit,
// and the shortened text must be a prefix of the full one.
TEST(SystemErrorText, RealCodeGivesTheSystemsLineCutOnCharacters) {
    char text[kReportBufferSize];
    const int32_t length = platform::SystemErrorText(platform::err::FileNotFound, text, sizeof text);
    ASSERT_GT(length, 1);
    EXPECT_EQ(std::string(text).size(), static_cast<size_t>(length));
    EXPECT_EQ(text[length - 1], '\n');

    char small[6];
    const int32_t cut = platform::SystemErrorText(platform::err::FileNotFound, small, sizeof small);
    EXPECT_LE(cut, 5);
    EXPECT_EQ(std::string(text, static_cast<size_t>(cut)), std::string(small));
}

TEST(SystemErrorText, ComposesIntoTheReportAfterTheSeparator) {
    char system[kReportBufferSize];
    ASSERT_GT(platform::SystemErrorText(platform::err::FileNotFound, system, sizeof system), 0);
    char composed[kReportBufferSize];
    ComposeReport(platform::err::FileNotFound, "caller", system, composed, kReportBufferSize);
    // The box shows the system's words without the line break they end with, which
    // would be an empty line.
    std::string shown = system;
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(std::string(composed), "caller\n----------------------------------\n" + shown);
}

}  // namespace
