/*
 * Keeps the mascots' records in a fixed array and finds them by window. A record without a window
 * is vacant: lookups pass over it, and Add takes it again before it lengthens the used part.
 */
#include "common/mascot.h"

Mascot* Flock::Add(platform::Window window) {
    if (platform::IsNone(window)) return nullptr;
    int32_t slot = 0;
    while (slot < count_ && !platform::IsNone(mascots_[slot].Window)) ++slot;
    // Only a full array with no vacant slot gets here; the test must come before the slot is used
    // as an index.
    if (slot == kMaxMascots) return nullptr;
    if (slot == count_) ++count_;
    Mascot& mascot = mascots_[slot];
    // Drops what the slot's last mascot left, its own character copy included.
    mascot = Mascot{};
    mascot.Window = window;
    mascot.Joined = ++joined_;
    return &mascot;
}

// live needs room for kMaxMascots pointers. The sort is needed because a reused slot can put a
// newer mascot ahead of older ones in the array.
int32_t Flock::InOrder(Mascot** live) {
    int32_t count = 0;
    for (int32_t i = 0; i < count_; ++i) {
        if (platform::IsNone(mascots_[i].Window)) continue;
        // Insertion by the join count: at most eight.
        int32_t at = count++;
        while (at > 0 && live[at - 1]->Joined > mascots_[i].Joined) {
            live[at] = live[at - 1];
            --at;
        }
        live[at] = &mascots_[i];
    }
    return count;
}

Mascot* Flock::Of(platform::Window window) {
    if (platform::IsNone(window)) return nullptr;
    for (int32_t i = 0; i < count_; ++i) {
        if (mascots_[i].Window == window) return &mascots_[i];
    }
    return nullptr;
}

bool Flock::Holds(platform::Window window) const {
    if (platform::IsNone(window)) return false;
    for (int32_t i = 0; i < count_; ++i) {
        if (mascots_[i].Window == window) return true;
    }
    return false;
}

bool Flock::AnyWindow() const {
    for (int32_t i = 0; i < count_; ++i) {
        if (!platform::IsNone(mascots_[i].Window)) return true;
    }
    return false;
}
