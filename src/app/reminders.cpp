/*
 * Works out reminders from due ticks in a record the caller owns, with the current tick passed in,
 * so nothing here reads a clock or starts a timer. OneOffSet and a positive BreakMinutes tell what
 * is on, not the due ticks, as 0 is a valid tick.
 */
#include "app/reminders.h"

namespace {

constexpr uint32_t kMinute = 60000;

// How far ahead of now due lies; negative once it is past. Ticks wrap, and reminders
// lie within days of now, so the difference read as signed is the truth.
int64_t Ahead(uint32_t due, uint32_t now) { return static_cast<int32_t>(due - now); }

}  // namespace

void SetOneOffReminder(Reminders& reminders, uint32_t now, uint32_t milliseconds) {
    reminders.OneOffSet = true;
    // The sum may wrap: 4294967000 + 1000 gives 704, and Ahead still finds 1000.
    reminders.OneOffDue = now + milliseconds;
}

void CancelOneOffReminder(Reminders& reminders) {
    reminders.OneOffSet = false;
    reminders.OneOffDue = 0;
}

void SetBreakReminder(Reminders& reminders, uint32_t now, int32_t minutes) {
    // Tested before the clamp, which would otherwise turn 0 into 15 minutes.
    if (minutes <= 0) {
        reminders.BreakMinutes = 0;
        reminders.BreakDue = 0;
        return;
    }
    if (minutes < kBreakMinutesLow) minutes = kBreakMinutesLow;
    if (minutes > kBreakMinutesHigh) minutes = kBreakMinutesHigh;
    reminders.BreakMinutes = minutes;
    reminders.BreakDue = now + static_cast<uint32_t>(minutes) * kMinute;
}

bool NextReminderIn(const Reminders& reminders, uint32_t now, uint32_t& milliseconds) {
    bool any = false;
    int64_t soonest = 0;
    if (reminders.OneOffSet) {
        soonest = Ahead(reminders.OneOffDue, now);
        any = true;
    }
    if (reminders.BreakMinutes > 0) {
        const int64_t ahead = Ahead(reminders.BreakDue, now);
        // Without the any test, the initial 0 would beat a break still ahead.
        if (!any || ahead < soonest) soonest = ahead;
        any = true;
    }
    milliseconds = any && soonest > 0 ? static_cast<uint32_t>(soonest) : 0;
    return any;
}

DueReminder TakeDueReminder(Reminders& reminders, uint32_t now, bool fullscreenWork) {
    if (fullscreenWork) return DueReminder::None;
    if (reminders.OneOffSet && Ahead(reminders.OneOffDue, now) <= 0) {
        CancelOneOffReminder(reminders);
        // A break due as well stays due for the next call.
        return DueReminder::OneOff;
    }
    if (reminders.BreakMinutes > 0 && Ahead(reminders.BreakDue, now) <= 0) {
        // Counted from now, so turns missed during fullscreen work are not made up.
        reminders.BreakDue = now + static_cast<uint32_t>(reminders.BreakMinutes) * kMinute;
        return DueReminder::Break;
    }
    return DueReminder::None;
}

int32_t OneOffMinutesLeft(const Reminders& reminders, uint32_t now) {
    if (!reminders.OneOffSet) return 0;
    const int64_t ahead = Ahead(reminders.OneOffDue, now);
    if (ahead <= 0) return 0;
    // 60000 ms gives 1, 60001 gives 2.
    return static_cast<int32_t>((ahead + kMinute - 1) / kMinute);
}
