/*
 * Tests reminder timing on a plain `Reminders` value with the 32-bit millisecond tick passed in,
 * so no real clock is involved. The timed tests set a reminder at a start tick, ask
 * `NextReminderIn` how long to wait and call `TakeDueReminder` at later ticks. Taking a reminder
 * changes the state, so the order of these calls matters. The same steps run from two start ticks,
 * as the waits must come out equal across the wrap.
 */
#include "app/reminders.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kMinute = 60000;

// Every step at a tick count just before the counter wraps and at an ordinary one.
class RemindersTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RemindersTest, AOneOffReminderComesDueOnceAndWaitsOutFullscreenWork) {
    const uint32_t start = GetParam();
    Reminders r;
    uint32_t in = 0;
    EXPECT_FALSE(NextReminderIn(r, start, in));
    SetOneOffReminder(r, start, 5 * kMinute);
    ASSERT_TRUE(NextReminderIn(r, start, in));
    EXPECT_EQ(in, 5 * kMinute);
    EXPECT_EQ(OneOffMinutesLeft(r, start), 5);
    EXPECT_EQ(OneOffMinutesLeft(r, start + 1), 5) << "rounded up";
    EXPECT_EQ(OneOffMinutesLeft(r, start + 4 * kMinute), 1);
    EXPECT_EQ(TakeDueReminder(r, start + 5 * kMinute - 1, false), DueReminder::None);
    // Due during fullscreen work: it waits, and the timer is asked for at once after.
    EXPECT_EQ(TakeDueReminder(r, start + 5 * kMinute, true), DueReminder::None);
    ASSERT_TRUE(NextReminderIn(r, start + 6 * kMinute, in));
    // One minute overdue gives a wait of 0, not the huge number that due minus now would be in
    // unsigned arithmetic.
    EXPECT_EQ(in, 0u);
    EXPECT_EQ(TakeDueReminder(r, start + 9 * kMinute, false), DueReminder::OneOff);
    EXPECT_EQ(TakeDueReminder(r, start + 9 * kMinute, false), DueReminder::None);
    EXPECT_FALSE(NextReminderIn(r, start + 9 * kMinute, in));
    EXPECT_EQ(OneOffMinutesLeft(r, start + 9 * kMinute), 0);
}

TEST_P(RemindersTest, ANewOneOffReplacesTheOldAndCancelClearsIt) {
    const uint32_t start = GetParam();
    Reminders r;
    SetOneOffReminder(r, start, 60 * kMinute);
    SetOneOffReminder(r, start, 10 * kMinute);
    EXPECT_EQ(OneOffMinutesLeft(r, start), 10);
    CancelOneOffReminder(r);
    uint32_t in = 0;
    EXPECT_FALSE(NextReminderIn(r, start, in));
    EXPECT_EQ(TakeDueReminder(r, start + 11 * kMinute, false), DueReminder::None);
}

TEST_P(RemindersTest, TheBreakReminderComesEveryTurnFromWhenItWasSaid) {
    const uint32_t start = GetParam();
    Reminders r;
    SetBreakReminder(r, start, 30);
    uint32_t in = 0;
    ASSERT_TRUE(NextReminderIn(r, start, in));
    EXPECT_EQ(in, 30 * kMinute);
    // Taken 500 ms late: the next 30 minutes count from this tick, not from the tick it was due.
    EXPECT_EQ(TakeDueReminder(r, start + 30 * kMinute + 500, false), DueReminder::Break);
    ASSERT_TRUE(NextReminderIn(r, start + 30 * kMinute + 500, in));
    EXPECT_EQ(in, 30 * kMinute);
    // A one-off one due at the same time comes first; the break reminder next.
    SetOneOffReminder(r, start + 30 * kMinute + 500, 30 * kMinute);
    // Both fell due at start + 60 minutes + 500 ms. One call hands out one reminder, so the break
    // needs a second call at the same tick.
    EXPECT_EQ(TakeDueReminder(r, start + 61 * kMinute, false), DueReminder::OneOff);
    EXPECT_EQ(TakeDueReminder(r, start + 61 * kMinute, false), DueReminder::Break);
    SetBreakReminder(r, start, 0);
    EXPECT_FALSE(NextReminderIn(r, start, in));
}

// The second start lies 7 minutes before the highest tick: a reminder set for 5 minutes is due
// before the wrap, while the calls at start + 9 minutes come after it, at tick 119999.
INSTANTIATE_TEST_SUITE_P(Ticks, RemindersTest, ::testing::Values(1000u, 0xFFFFFFFFu - 7 * 60000u));

TEST(Reminders, TheBreakIntervalIsClampedIntoItsRange) {
    const struct {
        int32_t asked;
        // 0 turns the break reminder off and negative requests end there too, but 1 is raised to
        // the low limit instead of counting as off.
        int32_t kept;
    } cases[] = {{-3, 0}, {0, 0}, {1, kBreakMinutesLow}, {15, 15}, {45, 45}, {120, 120}, {5000, kBreakMinutesHigh}};
    for (const auto& c : cases) {
        Reminders r;
        SetBreakReminder(r, 0, c.asked);
        EXPECT_EQ(r.BreakMinutes, c.kept) << c.asked;
    }
}

}  // namespace
