// What the mascot says, on the in-memory desktop: the balloon beside the figure at
// every corner and scale, never activated and never a target, following the mascot,
// one at a time, for its time; quiet, hidden and fullscreen; reminders coming due and
// waiting; the lines file read by its bounds.
#include "app/mascot_voice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/balloon_window.h"
#include "app/mascot_window.h"
#include "common/resource_ids.h"
#include "common/texts.h"
#include "platform/fake/fake_text.h"
#include "platform/message_words.h"
#include "support/mascot_scene.h"
#include "tracking/monitor_watch.h"
#include "tracking/target_selection.h"

namespace {

namespace msg = platform::msg;

// "やあ" and "またね" in the program's text form.
constexpr char kHelloJapanese[] = "\x82\xE2\x82\xA0";
constexpr char kByeJapanese[] = "\x82\xDC\x82\xBD\x82\xCB";

class MascotVoiceTest : public mascot_scene::MascotScene {
protected:
    void SetUp() override {
        MascotScene::SetUp();
        directory_ = std::filesystem::temp_directory_path() /
                     ("perchling-voice-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory_);
        document = AddWindow("Document", {200, 300, 900, 700});
        platform::BringToForeground(document);
    }
    void TearDown() override {
        MascotScene::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }

    // The built-in character shown, speaking the lines given in UTF-8.
    CharacterRecord& ShowWithLines(const std::string& lines) {
        const std::filesystem::path file = directory_ / "test.lines";
        std::ofstream(file, std::ios::binary) << lines;
        CharacterRecord& record = ShowBuiltIn();
        std::snprintf(record.LinesName, sizeof record.LinesName, "%s", file.string().c_str());
        return record;
    }
    void Heartbeat() { ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId)); }
    BalloonState& Balloon() { return BalloonOf(FirstMascot()); }
    bool BalloonVisible() {
        return !platform::IsNone(Balloon().Window) && fake::IsWindowVisible(Balloon().Window);
    }
    std::string BalloonTitle() {
        char title[512] = {};
        platform::ReadWindowTitle(Balloon().Window, title, sizeof title);
        return title;
    }
    static uint32_t TimerInterval(platform::Window window, std::uintptr_t id) {
        for (const fake::TimerRecord& timer : fake::ActiveTimers()) {
            if (timer.window == window && timer.id == id) return timer.interval;
        }
        return 0;
    }
    Rect Figure() {
        Rect figure;
        EXPECT_TRUE(FigureOnScreen(FirstMascot(), figure));
        return figure;
    }

    std::filesystem::path directory_;
    platform::Window document{};
};

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}
bool Meet(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

const char kTwoLanguages[] =
    "[Start]\n"
    "en: Hello\n"
    "ja: \xE3\x82\x84\xE3\x81\x82\n"
    "\n"
    "[Chatter]\n"
    "en: Bye\n"
    "ja: \xE3\x81\xBE\xE3\x81\x9F\xE3\x81\xAD\n";

TEST_F(MascotVoiceTest, TheStartLineShowsBesideTheFigureInTheLanguageSpokenNeverActivated) {
    for (const Language language : {Language::Japanese, Language::English}) {
        SCOPED_TRACE(language == Language::English ? "English" : "Japanese");
        SpeakLanguage(language);
        ShowWithLines(kTwoLanguages);
        Heartbeat();
        ASSERT_TRUE(BalloonVisible());
        EXPECT_EQ(BalloonTitle(), language == Language::English ? "Hello" : kHelloJapanese);
        const platform::Window balloon = Balloon().Window;
        const uint32_t exStyle = platform::ReadWindowExStyle(balloon);
        EXPECT_NE(exStyle & platform::exstyle::NoActivate, 0u);
        EXPECT_NE(exStyle & platform::exstyle::ToolWindow, 0u);
        EXPECT_NE(exStyle & platform::exstyle::Topmost, 0u);
        EXPECT_EQ(platform::ForegroundWindow(), document) << "the user's window stays in front";
        EXPECT_FALSE(IsEligibleTarget(balloon));
        // Above the perched figure, clear of it, its shape the outline's rows.
        const Rect at = RectOf(balloon);
        EXPECT_LE(at.bottom, Figure().top);
        EXPECT_FALSE(ShapeRects(balloon).empty());
        // Painted in the dialog font of the language, wrapped inside its body.
        platform::SendToWindow(balloon, msg::Paint, 0, 0);
        ASSERT_FALSE(fake::DrawnTexts().empty());
        const fake::DrawnText& drawn = fake::DrawnTexts().back();
        EXPECT_EQ(drawn.text, BalloonTitle());
        EXPECT_EQ(drawn.font.face, DialogFaceOf(language).face);
        EXPECT_EQ(drawn.font.points, DialogFaceOf(language).points);
        // A click takes it down at once.
        platform::SendToWindow(balloon, msg::LButtonDown, 0, 0);
        EXPECT_FALSE(BalloonVisible());
        EXPECT_EQ(platform::ForegroundWindow(), document);
        DropVoice(FirstMascot());
        Program().Catalogue.ClearCatalogue();
        FirstMascot().Character = nullptr;
    }
    SpeakLanguage(Language::Japanese);
}

// The built-in bird and a pack without a lines file say nothing; nor does a lines file
// that is too large, missing, or says nothing.
TEST_F(MascotVoiceTest, WithoutUsableLinesTheMascotIsSilent) {
    ShowBuiltIn();
    Heartbeat();
    EXPECT_TRUE(platform::IsNone(Balloon().Window));
    EXPECT_EQ(TimerInterval(mascot, kChatterTimerId), 0u);

    const std::string tooLarge = "[Start]\nHello\n" + std::string(kMaxLinesFileBytes, '#');
    for (const std::string& lines : {tooLarge, std::string("\x01\x02\x03 no sections"), std::string()}) {
        CharacterLines read;
        CharacterRecord record(0);
        const std::filesystem::path file = directory_ / "bad.lines";
        std::ofstream(file, std::ios::binary) << lines;
        std::snprintf(record.LinesName, sizeof record.LinesName, "%s", file.string().c_str());
        ReadLinesOf(record, read);
        EXPECT_TRUE(read.Empty());
    }
    // A module's lines file is a plain name beside it: no other folder is read.
    CharacterRecord fromModule(0);
    std::snprintf(fromModule.ModuleFile, sizeof fromModule.ModuleFile, "chars.dll");
    for (const char* name : {"..\\secret.lines", "C:\\x.lines", "sub/x.lines", ".."}) {
        SCOPED_TRACE(name);
        std::snprintf(fromModule.LinesName, sizeof fromModule.LinesName, "%s", name);
        fake::ClearOpenedPaths();
        CharacterLines read;
        ReadLinesOf(fromModule, read);
        EXPECT_TRUE(fake::OpenedPaths().empty());
    }
}

// Beside a figure in each corner of the work area and at every scale, the balloon
// stays on the work area and off the figure; it grows with the DPI.
TEST_F(MascotVoiceTest, TheBalloonStaysOnTheWorkAreaAtEveryCornerAndScale) {
    ShowWithLines(kTwoLanguages);
    Heartbeat();
    ASSERT_TRUE(BalloonVisible());
    const Rect work = mascot_scene::kWorkArea;
    int32_t previousWidth = 0;
    for (const uint32_t dpi : {96u, 120u, 144u, 168u, 192u, 288u}) {
        fake::SetMonitors({fake::Monitor{work, work, dpi}});
        KeepMonitors();
        const Rect window = RectOf(mascot);
        const int32_t w = window.Width();
        const int32_t h = window.Height();
        const Point corners[] = {{0, 0}, {work.right - w, 0}, {0, work.bottom - h}, {work.right - w, work.bottom - h},
                                 {work.right / 2, 0}, {0, work.bottom / 2}};
        for (const Point& corner : corners) {
            SCOPED_TRACE(std::to_string(dpi) + " at " + std::to_string(corner.x) + "," + std::to_string(corner.y));
            platform::MoveWindowTo(mascot, corner.x, corner.y, w, h, false);
            SayText(FirstMascot(), "A line long enough to wrap over two or three lines of the balloon",
                    BalloonKind::Reminder);
            const Rect balloon = RectOf(Balloon().Window);
            EXPECT_TRUE(Inside(balloon, work));
            EXPECT_FALSE(Meet(balloon, Figure()));
            EXPECT_EQ(fake::FontOf(Balloon().TextFont.get()).dpi, dpi);
            if (corner.x == 0 && corner.y == 0) {
                EXPECT_GT(balloon.Width(), previousWidth);
                previousWidth = balloon.Width();
            }
        }
    }
}

// The balloon goes with the mascot, each pass and between passes as a hop moves it,
// keeping its place beside the figure; unmoved, it is not moved.
TEST_F(MascotVoiceTest, TheBalloonFollowsTheMascot) {
    ShowWithLines(kTwoLanguages);
    Heartbeat();
    ASSERT_TRUE(BalloonVisible());
    const Rect before = RectOf(Balloon().Window);
    const Rect window = RectOf(mascot);
    platform::MoveWindowTo(mascot, window.left - 30, window.top - 20, window.Width(), window.Height(), false);
    fake::WindowCalls() = {};
    KeepBalloonWithMascot(FirstMascot());
    EXPECT_EQ(fake::WindowCalls().invalidate, 0) << "moved, it shows what it showed";
    const Rect after = RectOf(Balloon().Window);
    EXPECT_EQ(after.left, before.left - 30);
    EXPECT_EQ(after.top, before.top - 20);
    EXPECT_EQ(after.Width(), before.Width());

    fake::WindowCalls() = {};
    KeepBalloonWithMascot(FirstMascot());
    EXPECT_EQ(fake::WindowCalls().place, 0);
    EXPECT_EQ(fake::WindowCalls().invalidate, 0) << "a balloon that stands still is left alone";
}

// One at a time: a line waits for the one up; chatter gives way to a line and never
// replaces one; a reminder replaces anything and stays until clicked.
TEST_F(MascotVoiceTest, OneBalloonAtATime) {
    ShowWithLines(kTwoLanguages);
    Heartbeat();
    Mascot& first = FirstMascot();
    CloseBalloon(first);
    ASSERT_FALSE(BalloonVisible());

    SayText(first, "chatter", BalloonKind::Chatter);
    EXPECT_EQ(BalloonTitle(), "chatter");
    SayText(first, "first line", BalloonKind::Line);
    EXPECT_EQ(BalloonTitle(), "first line") << "a line replaces chatter";
    SayText(first, "more chatter", BalloonKind::Chatter);
    SayText(first, "second line", BalloonKind::Line);
    SayText(first, "third line", BalloonKind::Line);
    EXPECT_EQ(BalloonTitle(), "first line");
    ASSERT_TRUE(fake::FireTimer(mascot, kBalloonTimerId));
    EXPECT_EQ(BalloonTitle(), "third line") << "the newest line that waited";
    ASSERT_TRUE(fake::FireTimer(mascot, kBalloonTimerId));
    EXPECT_FALSE(BalloonVisible()) << "chatter never waits";

    SayText(first, "a line", BalloonKind::Line);
    SayText(first, "remember", BalloonKind::Reminder);
    EXPECT_EQ(BalloonTitle(), "remember");
    EXPECT_EQ(TimerInterval(mascot, kBalloonTimerId), 0u) << "a reminder has no time";
    SayText(first, "a line", BalloonKind::Line);
    EXPECT_EQ(BalloonTitle(), "remember");
    platform::SendToWindow(Balloon().Window, msg::LButtonDown, 0, 0);
    EXPECT_EQ(BalloonTitle(), "a line");
}

// A line stays for a time that grows with it, at most ten seconds; chatter comes no
// more often than the pack allows, every ten minutes by default, and never more than
// once a minute.
TEST_F(MascotVoiceTest, TheTimingRules) {
    ShowWithLines(kTwoLanguages);
    Heartbeat();
    // By its characters, a Japanese one as one as an English one: やあ is two.
    EXPECT_EQ(TimerInterval(mascot, kBalloonTimerId), BalloonMilliseconds(2));
    CloseBalloon(FirstMascot());
    SayText(FirstMascot(), std::string(400, 'x'), BalloonKind::Line);
    EXPECT_EQ(TimerInterval(mascot, kBalloonTimerId), kBalloonMostMilliseconds);
    CloseBalloon(FirstMascot());
    DropVoice(FirstMascot());
    Program().Catalogue.ClearCatalogue();
    FirstMascot().Character = nullptr;

    const struct {
        const char* given;
        uint32_t minutes;
    } cases[] = {{"", kDefaultChatterMinutes}, {"ChatterMinutes: 30\n", 30}, {"ChatterMinutes: 0\n", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        ShowWithLines(std::string(c.given) + kTwoLanguages);
        Heartbeat();
        CloseBalloon(FirstMascot());
        for (int32_t turn = 0; turn < 20; ++turn) {
            const uint32_t wait = TimerInterval(mascot, kChatterTimerId);
            ASSERT_GE(wait, 60000u * c.minutes);
            ASSERT_LE(wait, 2 * 60000u * c.minutes);
            ASSERT_TRUE(fake::FireTimer(mascot, kChatterTimerId));
            ASSERT_TRUE(BalloonVisible());
            EXPECT_EQ(BalloonTitle(), kByeJapanese);
            CloseBalloon(FirstMascot());
        }
        DropVoice(FirstMascot());
        Program().Catalogue.ClearCatalogue();
        FirstMascot().Character = nullptr;
    }
}

// Quiet: no lines and no chatter, reminders still speak. Hidden or stepped aside for
// fullscreen work: nothing shows; a reminder waits and shows with the mascot.
TEST_F(MascotVoiceTest, QuietHiddenAndFullscreen) {
    Program().LiveSettings.Quiet = 1;
    ShowWithLines(kTwoLanguages);
    Heartbeat();
    EXPECT_FALSE(BalloonVisible()) << "no start line while quiet";
    ASSERT_TRUE(fake::FireTimer(mascot, kChatterTimerId));
    EXPECT_FALSE(BalloonVisible());
    NoteVoiceClick(mascot);
    EXPECT_FALSE(BalloonVisible());
    SayText(FirstMascot(), "remember", BalloonKind::Reminder);
    EXPECT_TRUE(BalloonVisible());
    CloseBalloon(FirstMascot());

    Program().LiveSettings.Quiet = 0;
    ToggleQuiet();
    EXPECT_EQ(Program().LiveSettings.Quiet, 1);
    ToggleQuiet();
    SayText(FirstMascot(), "a line", BalloonKind::Line);
    ASSERT_TRUE(BalloonVisible());
    platform::SendToWindow(mascot, msg::Command, IDM_HIDE, 0);
    Heartbeat();
    EXPECT_FALSE(BalloonVisible());
    SayLine(FirstMascot(), LineEvent::Chatter);
    EXPECT_FALSE(BalloonVisible());
    SayText(FirstMascot(), "remember", BalloonKind::Reminder);
    EXPECT_FALSE(BalloonVisible()) << "a reminder waits for the mascot";
    platform::SendToWindow(mascot, msg::Command, IDM_HIDE, 0);
    Heartbeat();
    EXPECT_TRUE(BalloonVisible());
    EXPECT_EQ(BalloonTitle(), "remember");
}

// A one-off reminder comes due after its minutes, said with the reminder's text and
// the click strip, and stays until clicked; during fullscreen work it waits for it to
// end. The break reminder comes every so many minutes.
TEST_F(MascotVoiceTest, RemindersComeDueAndWait) {
    SpeakLanguage(Language::English);
    ShowBuiltIn();
    Heartbeat();
    platform::SendToWindow(mascot, msg::Command, IDM_REMIND10, 0);
    EXPECT_EQ(TimerInterval(mascot, kReminderTimerId), 10u * 60000u);
    EXPECT_EQ(ReminderMinutesLeft(), 10);
    fake::AdvanceClock(10 * 60000);
    ASSERT_TRUE(fake::FireTimer(mascot, kReminderTimerId));
    ASSERT_TRUE(BalloonVisible());
    EXPECT_EQ(BalloonTitle(), texts::english::kReminderDue);
    EXPECT_EQ(TimerInterval(mascot, kReminderTimerId), 0u) << "nothing more to wait for";
    fake::AdvanceClock(60 * 60000);
    Heartbeat();
    EXPECT_TRUE(BalloonVisible()) << "it stays until clicked";
    platform::SendToWindow(Balloon().Window, msg::LButtonDown, 0, 0);
    EXPECT_FALSE(BalloonVisible());

    // Cancelled, it never comes.
    platform::SendToWindow(mascot, msg::Command, IDM_REMIND5, 0);
    platform::SendToWindow(mascot, msg::Command, IDM_REMINDCANCEL, 0);
    EXPECT_EQ(TimerInterval(mascot, kReminderTimerId), 0u);
    EXPECT_EQ(ReminderMinutesLeft(), 0);

    // Due during fullscreen work: it waits for the work to end.
    platform::SendToWindow(mascot, msg::Command, IDM_REMIND5, 0);
    fake::AdvanceClock(5 * 60000);
    FirstMascot().HiddenForFullscreen = true;
    ASSERT_TRUE(fake::FireTimer(mascot, kReminderTimerId));
    EXPECT_FALSE(BalloonVisible());
    EXPECT_EQ(TimerInterval(mascot, kReminderTimerId), 0u) << "no timer spins while it waits";
    FollowVoice(FirstMascot());
    FirstMascot().HiddenForFullscreen = false;
    FollowVoice(FirstMascot());
    EXPECT_TRUE(BalloonVisible());
    EXPECT_EQ(BalloonTitle(), texts::english::kReminderDue);
    CloseBalloon(FirstMascot());

    // The break reminder, from the Settings record's minutes, on its own timer.
    Program().LiveSettings.BreakMinutes = 30;
    Heartbeat();
    EXPECT_EQ(TimerInterval(mascot, kReminderTimerId), 30u * 60000u);
    fake::AdvanceClock(30 * 60000);
    ASSERT_TRUE(fake::FireTimer(mascot, kReminderTimerId));
    EXPECT_EQ(BalloonTitle(), texts::english::kBreakDue);
    EXPECT_EQ(TimerInterval(mascot, kReminderTimerId), 30u * 60000u) << "the next break";
    Program().LiveSettings.BreakMinutes = 0;
    Heartbeat();
    EXPECT_EQ(TimerInterval(mascot, kReminderTimerId), 0u);
    SpeakLanguage(Language::Japanese);
}

// The balloon sits right below the mascot in the topmost band, so a still pass finds
// the z-order as it was and asks the system exactly what it asks without a balloon; the
// system never activates the balloon when the user's window goes.
TEST_F(MascotVoiceTest, AStillPassCostsTheSameWithABalloonUp) {
    ShowWithLines(kTwoLanguages);
    Heartbeat();
    Heartbeat();
    ASSERT_TRUE(BalloonVisible());
    EXPECT_EQ(Depth(Balloon().Window), Depth(mascot) + 1);
    auto passCalls = [&] {
        fake::WindowCalls() = {};
        Heartbeat();
        const fake::WindowCallCounts c = fake::WindowCalls();
        return std::vector<int32_t>{c.place, c.raise, c.below, c.style, c.exStyle, c.title, c.invalidate,
                                    c.monitors, c.lastInput};
    };
    const std::vector<int32_t> withBalloon = passCalls();
    EXPECT_TRUE(BalloonVisible());
    CloseBalloon(FirstMascot());
    Heartbeat();
    EXPECT_EQ(passCalls(), withBalloon);

    SayText(FirstMascot(), "remember", BalloonKind::Reminder);
    platform::ShowWindowAs(document, platform::show::Hide);
    EXPECT_NE(platform::ForegroundWindow(), Balloon().Window);
}

// The mouse passes through the balloon exactly while it passes through the mascot.
TEST_F(MascotVoiceTest, ClickThroughTakesTheBalloonToo) {
    ShowWithLines(kTwoLanguages);
    Heartbeat();
    ASSERT_TRUE(BalloonVisible());
    EXPECT_EQ(platform::ReadWindowExStyle(Balloon().Window) & platform::exstyle::Transparent, 0u);
    platform::SendToWindow(mascot, msg::Command, IDM_CLICKTHROUGH, 0);
    Heartbeat();
    EXPECT_NE(platform::ReadWindowExStyle(Balloon().Window) & platform::exstyle::Transparent, 0u);
    platform::SendToWindow(mascot, msg::Command, IDM_CLICKTHROUGH, 0);
    Heartbeat();
    EXPECT_EQ(platform::ReadWindowExStyle(Balloon().Window) & platform::exstyle::Transparent, 0u);
}

// In a flock each mascot speaks in its own balloon, only of its own events; reminders
// are the first one's.
TEST_F(MascotVoiceTest, EachMascotOfAFlockSpeaksForItself) {
    CharacterRecord& record = ShowWithLines(kTwoLanguages);
    (void)record;
    const platform::Window second = CreateMascotWindow(App().Instance, controller);
    ASSERT_FALSE(platform::IsNone(second));
    platform::SendToWindow(second, msg::Command, IDM_SELECTCHARACTER, 0);
    Mascot* other = Program().Mascots.Of(second);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other->Character, nullptr);
    EXPECT_STREQ(other->Character->LinesName, FirstMascot().Character->LinesName) << "its own copy speaks too";
    Heartbeat();
    BalloonState& mine = BalloonOf(FirstMascot());
    BalloonState& theirs = BalloonOf(*other);
    ASSERT_NE(&mine, &theirs);
    ASSERT_FALSE(platform::IsNone(theirs.Window));
    EXPECT_NE(mine.Window, theirs.Window);
    CloseBalloon(FirstMascot());
    CloseBalloon(*other);

    SayText(*other, "second", BalloonKind::Line);
    EXPECT_TRUE(fake::IsWindowVisible(theirs.Window));
    EXPECT_FALSE(fake::IsWindowVisible(mine.Window));
    platform::SendToWindow(second, msg::Command, IDM_REMIND5, 0);
    fake::AdvanceClock(5 * 60000);
    ASSERT_TRUE(fake::FireTimer(mascot, kReminderTimerId));
    EXPECT_EQ(BalloonTitle(), texts::kReminderDue) << "the first mascot says the reminder";
}

// The balloon's window goes with the mascot's.
TEST_F(MascotVoiceTest, TheBalloonGoesWithTheMascot) {
    ShowWithLines(kTwoLanguages);
    Heartbeat();
    const platform::Window balloon = Balloon().Window;
    ASSERT_TRUE(platform::IsLiveWindow(balloon));
    platform::DestroyWindowOf(mascot);
    EXPECT_FALSE(platform::IsLiveWindow(balloon));
    EXPECT_EQ(fake::LiveFontCount(), 0);
}

}  // namespace
