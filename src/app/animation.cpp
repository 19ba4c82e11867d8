#include "app/animation.h"
#include "app/actions.h"
#include "app/app_values.h"

#include <cstddef>

#include "common/dpi_scale.h"
#include "common/program_values.h"
#include "platform/handles.h"
#include "platform/platform.h"
#include "tracking/tracking_values.h"

namespace {

// A layered window is given the frame's part of its picture; the system composes it, so
// there is no outline to hand over and nothing to paint.
bool ShowLayeredFrame(platform::Window mascot, CharacterRecord& record, int32_t frame) {
    Rect window;
    if (!platform::ReadWindowRect(mascot, window)) return false;
    const int32_t shown = record.CurrentFrame;
    record.CurrentFrame = frame;
    if (!platform::ShowLayeredPicture(mascot, window.left, window.top, window.Width(),
                                      window.Height(), record.ImageSurface.get(),
                                      FrameOffset(record))) {
        record.CurrentFrame = shown;
        return false;
    }
    return true;
}

}  // namespace

bool FramesShouldRun(const AnimationFacts& facts) {
    return (facts.frameCount > 1 || facts.acting) && !facts.hidden && !facts.hiddenForFullscreen;
}

AnimationFacts CurrentAnimationFacts(const Mascot& mascot) {
    AnimationFacts facts;
    const CharacterRecord* current = mascot.Character;
    facts.frameCount = current != nullptr && current->FrameWidth > 0 ? current->FrameCount : 1;
    facts.hidden = mascot.Modes.HiddenMode;
    facts.hiddenForFullscreen = mascot.HiddenForFullscreen;
    // A strip of one frame that loops needs no timer: it shows until the action ends. A
    // click's strip ends on the timer, however many frames it has.
    const int32_t playing = mascot.Actions.Playing;
    facts.acting = current != nullptr && current->FrameWidth > 0 && playing >= 0 &&
                   (current->Action(static_cast<ActionKind>(playing)).Frames > 1 ||
                    playing == static_cast<int32_t>(ActionKind::Click));
    return facts;
}

int32_t NextFrame(int32_t frame, int32_t count) {
    if (count <= 1 || frame < 0 || frame + 1 >= count) return 0;
    return frame + 1;
}

int32_t FrameOffset(const CharacterRecord& record) {
    if (record.CurrentFrame <= 0 || record.CurrentFrame >= record.PictureFrames) return 0;
    // Each frame is scaled on its own, so a shown frame is the scaled frame width wide.
    return record.CurrentFrame * ScaleCoordinate(record.FrameWidth, record.Dpi);
}

void StopFrameTimer(Mascot& mascot) {
    if (mascot.FrameTimer == 0) return;
    platform::StopTimer(mascot.Window, mascot.FrameTimer);
    mascot.FrameTimer = 0;
    mascot.FrameTimerInterval = 0;
}

void StopFrameTimer(platform::Window mascot) {
    if (Mascot* record = Program().Mascots.Of(mascot); record != nullptr) StopFrameTimer(*record);
}

void SyncFrameTimer(Mascot& mascot) {
    if (!FramesShouldRun(CurrentAnimationFacts(mascot))) {
        StopFrameTimer(mascot);
        return;
    }
    const CharacterRecord& current = *mascot.Character;
    const int32_t playing = mascot.Actions.Playing;
    const uint32_t interval = static_cast<uint32_t>(
        playing >= 0 ? current.Action(static_cast<ActionKind>(playing)).FrameTime : current.FrameTime);
    if (mascot.FrameTimer != 0 && mascot.FrameTimerInterval == interval) return;
    // Starting it again under the same id replaces the running one.
    mascot.FrameTimer = platform::StartTimer(mascot.Window, kFrameTimerId, interval);
    mascot.FrameTimerInterval = mascot.FrameTimer != 0 ? interval : 0;
}

void SyncFrameTimer(platform::Window mascot) {
    if (Mascot* record = Program().Mascots.Of(mascot); record != nullptr) SyncFrameTimer(*record);
}

bool ShowFrame(platform::Window mascot, CharacterRecord& record, int32_t frame) {
    if (frame < 0 || frame >= record.PictureFrames) return false;
    if (record.PerPixelAlpha) return ShowLayeredFrame(mascot, record, frame);
    const size_t index = static_cast<size_t>(frame);
    if (index < record.FrameRegions.size()) {
        platform::RegionHandle region(platform::CreateRectRegion(0, 0, 0, 0));
        if (!region || platform::CombineRegions(region.get(), record.FrameRegions[index].get(),
                                                platform::Region{},
                                                platform::rgn::Copy) == platform::rgn::KindError) {
            return false;
        }
        // The window discards the shape it held when it takes the new one.
        if (!platform::SetWindowShape(mascot, region.get(), true)) return false;
        // The window system owns it now.
        const platform::Region given = region.release();
        if (Mascot* record = Program().Mascots.Of(mascot); record != nullptr) {
            record->WindowRegion = given;
        }
    }
    record.CurrentFrame = frame;
    platform::InvalidateWindow(mascot);
    return true;
}

void AdvanceFrame(platform::Window window) {
    Mascot* mascot = Program().Mascots.Of(window);
    if (mascot == nullptr) return;
    if (!FramesShouldRun(CurrentAnimationFacts(*mascot))) {
        StopFrameTimer(*mascot);
        return;
    }
    if (mascot->Actions.Playing >= 0) {
        AdvanceActionFrame(window);
        return;
    }
    CharacterRecord& current = *mascot->Character;
    ShowFrame(window, current, NextFrame(current.CurrentFrame, current.FrameCount));
}
