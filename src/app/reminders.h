#pragma once
// The reminders a user asks the mascot for, as plain values over the tick count in
// milliseconds (which wraps after 49 days; every comparison here is wrap-safe): one
// one-off reminder at a time, and a break reminder every so many minutes.
#include <cstdint>
#include <iterator>

// The one-off reminder's choices in the popup menu.
inline constexpr int32_t kReminderMinutes[] = {5, 10, 25, 60};
inline constexpr int32_t kReminderChoiceCount = static_cast<int32_t>(std::size(kReminderMinutes));
// The break reminder: off (0) or every 15 to 120 minutes.
inline constexpr int32_t kBreakMinutesLow = 15;
inline constexpr int32_t kBreakMinutesHigh = 120;

struct Reminders {
    bool OneOffSet = false;
    uint32_t OneOffDue = 0;
    int32_t BreakMinutes = 0;
    uint32_t BreakDue = 0;
};

enum class DueReminder : uint8_t { None, OneOff, Break };

// A one-off reminder milliseconds from now, replacing one already set.
void SetOneOffReminder(Reminders& reminders, uint32_t now, uint32_t milliseconds);
void CancelOneOffReminder(Reminders& reminders);
// The break reminder every minutes from now on (clamped into its range), or off for 0.
void SetBreakReminder(Reminders& reminders, uint32_t now, int32_t minutes);

// The milliseconds until the next reminder is due (0 when one is due already); false
// when none is set. The one-shot timer for the next reminder is set from this.
bool NextReminderIn(const Reminders& reminders, uint32_t now, uint32_t& milliseconds);

// The reminder due now, taken: a one-off one is cleared, a break reminder set again for
// its next turn from now. While fullscreen work is in front nothing is taken, so a due
// reminder waits until it ends. The one-off one comes first when both are due.
DueReminder TakeDueReminder(Reminders& reminders, uint32_t now, bool fullscreenWork);

// The whole minutes left of the one-off reminder, rounded up, for the menu; 0 when none.
int32_t OneOffMinutesLeft(const Reminders& reminders, uint32_t now);
