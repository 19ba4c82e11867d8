#pragma once
// One record per mascot, and the flock of them the program owns (Program().Flock). What
// belongs to one mascot lives here and nowhere else: its window, the character it shows,
// its modes, its target, how it moves and what it plays. The record sits in common
// because both layers above keep their part of it and both must find the same record
// from the mascot's window: tracking writes the target, the fullscreen step-aside and
// the motion; the application writes the character, the shape, the frame timer and the
// actions. Two lists, one per layer, could disagree about how many mascots there are.
#include <cstdint>
#include <memory>

#include "common/character_record.h"
#include "common/flock_size.h"
#include "common/settings.h"
#include "platform/geometry.h"
#include "platform/types.h"

// How the pass moves a character with a hop or a move strip; all at rest for one
// without them, whose passes never touch it. Tracking's part of the record.
struct MotionState {
    // A hop under way: from where to where the window's corner goes, when it started
    // and how long it takes.
    bool Hopping = false;
    Point HopFrom{};
    Point HopTo{};
    uint32_t HopStart = 0;
    uint32_t HopDuration = 0;
    // What the last pass saw: its target, the target's frame and where placement put the
    // window (none while placement left it alone).
    bool Seen = false;
    platform::Window SeenTarget{};
    Rect SeenFrame{};
    bool SeenPlaced = false;
    Point SeenSpot{};
    // The target moves or is resized: the tick the pass last saw it change.
    bool TargetMoving = false;
    uint32_t TargetMovedAt = 0;
    // Where a pass last put the window's corner, so that a still flock does not ask the
    // system where each mascot is.
    bool Placed = false;
    Point PlacedAt{};
};

// What a character with actions shows; all at rest for one without them, whose frames
// never touch it. The application's part of the record; how the pass moves the mascot
// (a hop, a moving target) is MotionState.
struct ActionState {
    // The action whose strip shows (an ActionKind), -1 while the character shows its own
    // frames; the frame shown, counted within the strip.
    int32_t Playing = -1;
    int32_t StripFrame = 0;
    // The user drags the mascot in free placement, from where its window was when the
    // drag began (a drag that never moved it was a click).
    bool Dragging = false;
    Point DragFrom{};
    // A single click plays the click strip once; the button's release after a double
    // click is no click of its own.
    bool Clicked = false;
    bool AfterDoubleClick = false;
    // Sleep: when the system was last asked for the user's last input, and whether the
    // user has been away long enough.
    bool InputAsked = false;
    uint32_t InputAskedAt = 0;
    bool Sleeping = false;
};

struct Mascot {
    // Its window; none for a record of no mascot, and once the window is gone (what it
    // showed and its modes stay for the store written at exit).
    platform::Window Window{};

    // The character it shows, a record of the program's catalogue, and its place there;
    // none and -1 before the first selection.
    CharacterRecord* Character = nullptr;
    int32_t CharacterIndex = -1;
    // A further mascot shows a copy of the catalogue's record of its own (Character
    // points to it), so two mascots showing one character each have their own picture,
    // scale and frame; the first mascot shows the catalogue's record itself.
    std::unique_ptr<CharacterRecord> OwnCharacter;
    // The user's modes for this mascot: home, free placement, hidden, sides swapped.
    RuntimeModes Modes;
    // Hidden by the shortcut key, which shows it again.
    bool HiddenByShortcut = false;
    // Whether the mouse passes through a further mascot. The first mascot's is the
    // Settings record's, where the store and the Settings dialog keep it: read and set
    // through ClicksThrough and SetClickThrough (common/program_values.h).
    bool ClickThrough = false;
    // Where its character's middle stood when its window went, for the store.
    Point LastCentre{};

    // Tracking's: the target of its last pass and whether that can be minimised or
    // maximised; whether it stepped aside for fullscreen work (its hidden mode is not
    // changed by that); how the pass moves it; whether its next pass must raise it.
    platform::Window TargetWindow{};
    bool TargetCanMinimize = false;
    bool TargetCanMaximize = false;
    bool HiddenForFullscreen = false;
    // A further mascot's seat in the flock, as its last pass took it: the window it sits
    // on (none at a corner of the work area) and the corner it sits at otherwise (-1
    // before its first pass). The first mascot's seat is its target.
    platform::Window SeatWindow{};
    int32_t SeatCorner = -1;
    MotionState Motion;
    // Something of ours may have changed the stacking since this mascot was last raised
    // (NoteStackingChange, common/program_values.h): its next pass raises it once.
    bool StackingChanged = false;

    // The application's: the shape last given to its window, none before the first
    // switch (the window system owns it; it is kept only to know that a shape is set);
    // the animated character's frame timer, its id while it runs (0 while none does)
    // and the interval it was started with; the strip it plays.
    platform::Region WindowRegion{};
    std::uintptr_t FrameTimer = 0;
    uint32_t FrameTimerInterval = 0;
    ActionState Actions;
};

// The program's mascots in the order they were made; the first is the one the tray's
// menu and the stored options under Config belong to. Adding a mascot moves no record,
// so a pointer to one stays good while the program runs.
class Flock {
public:
    // A record for a newly made mascot window, at rest: the first record whose window is
    // gone, else a new one at the end; none when the flock is full or there is no window.
    Mascot* Add(platform::Window window);
    // The record of a mascot window; none for any other window.
    Mascot* Of(platform::Window window);
    // Whether window is one of the mascots'.
    bool Holds(platform::Window window) const;
    // Whether any mascot has a window now.
    bool AnyWindow() const;

    int32_t Count() const { return count_; }
    Mascot& At(int32_t index) { return mascots_[index]; }
    const Mascot& At(int32_t index) const { return mascots_[index]; }
    // The first mascot's record; a record of no mascot (no window, at rest) before the
    // first one is made.
    Mascot& First() { return mascots_[0]; }
    const Mascot& First() const { return mascots_[0]; }

    Mascot* begin() { return mascots_; }
    Mascot* end() { return mascots_ + count_; }
    const Mascot* begin() const { return mascots_; }
    const Mascot* end() const { return mascots_ + count_; }

private:
    Mascot mascots_[kMaxMascots];
    int32_t count_ = 0;
};
