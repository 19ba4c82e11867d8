// A character's sleep under Wine: a pack made here whose sleep strip has an outline of
// its own shows it once the user has given no input for the pack's minute, and shows the
// character's own picture again on the next input.
#include "support/keyed_pictures.h"
#include "support/mascot_session.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr RECT kTargetRect = {100, 100, 600, 400};
constexpr WORD kSelectCharacter = 4901;
// The sleep strip: two frames of 20 x 16, each a low block under the picture's.
constexpr RECT kSleepBox = {2, 10, 18, 16};

std::vector<uint8_t> SleepStrip() {
    layer::BmpImage image{40, 16, 24, {}, {}, false};
    for (LONG y = 0; y < 16; ++y) {
        for (LONG x = 0; x < 40; ++x) {
            const LONG inFrame = x % 20;
            const bool figure = inFrame >= kSleepBox.left && inFrame < kSleepBox.right && y >= kSleepBox.top;
            image.pixels.push_back(figure ? 0x00406080u : 0x00FF00FFu);
        }
    }
    return layer::BmpBytes(image);
}

bool ShowsBox(HWND window, const RECT& box) {
    const std::optional<RECT> seen = RegionBox(window);
    return seen.has_value() && SameRect(*seen, box);
}

class Actions : public MascotSession {};

TEST_F(Actions, TheSleepStripShowsAfterTheIdleTimeAndEndsOnInput) {
    ASSERT_TRUE(WriteBesideProgram(L"sleeper.bmp", KeyedBitmap()));
    ASSERT_TRUE(WriteBesideProgram(L"sleeper_sleep.bmp", SleepStrip()));
    const std::string cfg = "Sleeper\r\n\tImageFile:sleeper.bmp\r\n\tSleepFile:sleeper_sleep.bmp\r\n"
                            "\tSleepFrames:2\r\n\tSleepMinutes:1\r\n";
    ASSERT_TRUE(WriteBesideProgram(L"ledgewatch.cfg", std::vector<uint8_t>(cfg.begin(), cfg.end())));
    HWND target = OpenTarget(L"E2E target", kTargetRect);
    ASSERT_NE(target, nullptr);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr) << "no visible PerchlingWindow";
    PostCommand(mascot, kSelectCharacter);
    ASSERT_TRUE(WaitForCharacter(mascot, L"Sleeper"));
    PressShift();
    const DWORD awake = GetTickCount();
    // The window holds both outlines; awake it shows the picture's own.
    ASSERT_TRUE(WaitFor([&] { return ShowsBox(mascot, kKeyedBox); }));
    WaitFor([] { return false; }, 3000 / kPollMilliseconds);
    EXPECT_TRUE(ShowsBox(mascot, kKeyedBox)) << "asleep before the pack's minute";

    const bool slept = WaitFor([&] { return ShowsBox(mascot, kSleepBox); }, 80000 / kPollMilliseconds);
    ASSERT_TRUE(slept) << "no sleep strip after " << (GetTickCount() - awake) << " ms";
    EXPECT_GE(GetTickCount() - awake, 55000u) << "asleep too soon";

    PressShift();
    EXPECT_TRUE(WaitFor([&] { return ShowsBox(mascot, kKeyedBox); }, 5000 / kPollMilliseconds))
        << "input did not wake it";
    ExitThroughCommand(child, mascot);
}

}  // namespace
