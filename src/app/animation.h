#pragma once
// An animated character's frames: a timer of their own on the mascot window that runs
// only while the mascot is seen, and the step from one frame to the next. Nothing here
// knows how the window shows a frame beyond its outline and a repaint, so the same
// steps can drive any kind of mascot window.
#include <cstdint>

#include "common/character_record.h"
#include "platform/types.h"

// The heartbeat is timer 1.
inline constexpr std::uintptr_t kFrameTimerId = 2;

// What decides whether the frames run.
struct AnimationFacts {
    int32_t frameCount = 1;
    bool hidden = false;               // the user's hidden mode
    bool hiddenForFullscreen = false;  // stepped aside for fullscreen work
    bool acting = false;               // an action's strip plays
};
bool FramesShouldRun(const AnimationFacts& facts);
struct Mascot;
AnimationFacts CurrentAnimationFacts(const Mascot& mascot);

// The frame after frame, back to 0 after the last.
int32_t NextFrame(int32_t frame, int32_t count);
// Where the frame shown starts in the character's picture, left to right.
int32_t FrameOffset(const CharacterRecord& record);

// Starts, restarts at a new frame time or stops the frame timer as the facts now ask.
// Cheap when nothing changed: it reads no window and calls the system only to change
// the timer.
void SyncFrameTimer(Mascot& mascot);
void StopFrameTimer(Mascot& mascot);
// The same for the mascot whose window it is; nothing for any other window.
void SyncFrameTimer(platform::Window mascot);
void StopFrameTimer(platform::Window mascot);

// Shows the given frame: the window takes that frame's outline (when the character has
// outlines per frame) and is marked for painting; nothing else is touched.
bool ShowFrame(platform::Window mascot, CharacterRecord& record, int32_t frame);

// The frame timer's tick: the next frame, or the timer stopped when the frames should
// not run any more.
void AdvanceFrame(platform::Window mascot);
