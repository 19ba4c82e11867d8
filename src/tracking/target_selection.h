#pragma once
// Which window the mascot sits on, and the pass that moves it there.
#include "platform/types.h"

struct Mascot;

// Whether window may be the target: a live, visible, framed, titled, top-level window
// that is neither minimized, a tool window, nor one of the program's two dialogs.
bool IsEligibleTarget(platform::Window window);

// One pass for a mascot: chooses its target (the foreground window, else its previous
// target, else the highest qualifying window), notes its boxes and moves the mascot to
// its place. Only that mascot's record changes.
void reposition(Mascot& mascot);
// The same for the mascot whose window it is; nothing for any other window.
void reposition(platform::Window mascot);

// Before a raise that must reach the screen: the mascot is taken out of the topmost
// band for a moment. A window the system's list already has first takes a raise as no
// change at all, and Wine then tells the screen nothing, though the screen may stack it
// lower; leaving the band first makes the raise that follows a real change.
void LeaveTopmostBand(platform::Window mascot);

// One pass for a mascot, unless one is under way already: the timer and the window
// events both call it, and a pass must never nest.
// For the first mascot of a flock (and any further one) this is the flock's pass.
void RunPass(Mascot& mascot);
void RunPass(platform::Window mascot);

// One pass for the whole flock, unless one is under way: the first mascot's pass reads
// the window in front once, and each further mascot sits on the next most recent window
// the first one perched on (or a corner of the work area), side by side where they would
// cover one another; only mascots whose spot changed are moved.
void RunFlockPass();
