#pragma once
// Whether the user places the mascot by dragging it: asked afresh by every message of
// the mascot window and by every command, so a character switch or a mode change
// counts at once.

// Free placement needs both the user's mode and a character that allows it; without
// a current character it is the mode alone.
constexpr bool FreePlacementInForce(bool freeMode, bool freeAllowed) {
    return freeMode && freeAllowed;
}

struct Mascot;

// The same for a mascot as it stands now: its mode and the character it shows.
bool FreePlacementInForce(const Mascot& mascot);

// Whether the user may drag the mascot: free placement is in force and the mouse does
// not pass through it (which leaves a freely placed mascot where it stands).
constexpr bool DragAllowed(bool freePlacement, bool clickThrough) {
    return freePlacement && !clickThrough;
}
bool DragAllowed(const Mascot& mascot);
