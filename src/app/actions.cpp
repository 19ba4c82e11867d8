#include "app/actions.h"

#include "app/animation.h"
#include "common/program_values.h"
#include "platform/platform.h"
#include "tracking/free_placement.h"

namespace {

constexpr uint32_t kMillisecondsPerMinute = 60000;

// The mascot whose window it is, when the character it shows has actions.
Mascot* WithActions(platform::Window window) {
    Mascot* mascot = Program().Mascots.Of(window);
    if (mascot == nullptr) return nullptr;
    const CharacterRecord* current = mascot->Character;
    return current != nullptr && ShowsAnyAction(*current) ? mascot : nullptr;
}

// Asks the system for the user's last input, at most once a second.
void FollowInput(const CharacterRecord& character, ActionState& state) {
    if (!character.Shows(ActionKind::Sleep)) {
        state.Sleeping = false;
        return;
    }
    const uint32_t now = platform::TickCount();
    if (state.InputAsked && now - state.InputAskedAt < kInputQueryInterval) return;
    state.InputAsked = true;
    state.InputAskedAt = now;
    uint32_t lastInput = 0;
    // A system that cannot tell keeps the character awake.
    if (!platform::ReadLastInputTick(lastInput)) {
        state.Sleeping = false;
        return;
    }
    const uint32_t idle = now - lastInput;
    state.Sleeping = idle >= static_cast<uint32_t>(character.SleepMinutes) * kMillisecondsPerMinute;
}

void Show(platform::Window mascot, CharacterRecord& character, ActionState& state, int32_t wanted) {
    state.Playing = wanted;
    state.StripFrame = 0;
    const int32_t frame =
        wanted < 0 ? 0 : character.Action(static_cast<ActionKind>(wanted)).FirstFrame;
    ShowFrame(mascot, character, frame);
}

}  // namespace

bool ShowsAnyAction(const CharacterRecord& character) {
    for (const CharacterAction& action : character.Actions) {
        if (action.Frames > 0) return true;
    }
    return false;
}

int32_t WantedAction(const CharacterRecord& character, const ActionState& state,
                     const MotionState& motion) {
    const struct {
        bool doing;
        ActionKind kind;
    } order[] = {
        {state.Dragging, ActionKind::Drag},
        {motion.Hopping, ActionKind::Hop},
        {state.Clicked, ActionKind::Click},
        {motion.TargetMoving, ActionKind::Move},
        {state.Sleeping, ActionKind::Sleep},
    };
    for (const auto& entry : order) {
        if (entry.doing && character.Shows(entry.kind)) return static_cast<int32_t>(entry.kind);
    }
    return -1;
}

void SyncActions(platform::Window mascot) {
    Mascot* record = WithActions(mascot);
    if (record == nullptr) return;
    CharacterRecord* character = record->Character;
    ActionState& state = record->Actions;
    FollowInput(*character, state);
    const int32_t wanted = WantedAction(*character, state, record->Motion);
    if (wanted != state.Playing) Show(mascot, *character, state, wanted);
    SyncFrameTimer(*record);
}

void AdvanceActionFrame(platform::Window mascot) {
    Mascot* record = WithActions(mascot);
    if (record == nullptr || record->Actions.Playing < 0) return;
    CharacterRecord* character = record->Character;
    ActionState& state = record->Actions;
    const ActionKind kind = static_cast<ActionKind>(state.Playing);
    const CharacterAction& action = character->Action(kind);
    const int32_t next = state.StripFrame + 1;
    if (next >= action.Frames && kind == ActionKind::Click) {
        state.Clicked = false;
        SyncActions(mascot);
        return;
    }
    state.StripFrame = next < action.Frames ? next : 0;
    // The character's own frames run on while a strip of one frame shows: nothing changes.
    if (action.Frames == 1) return;
    ShowFrame(mascot, *character, action.FirstFrame + state.StripFrame);
}

namespace {

void PlayClick(platform::Window mascot, const CharacterRecord& character, ActionState& state) {
    if (!character.Shows(ActionKind::Click)) return;
    state.Clicked = true;
    // A click while the strip plays starts it again.
    if (state.Playing == static_cast<int32_t>(ActionKind::Click)) state.Playing = -1;
    SyncActions(mascot);
}

bool WindowOrigin(platform::Window mascot, Point& origin) {
    Rect window;
    if (!platform::ReadWindowRect(mascot, window)) return false;
    origin = Point{window.left, window.top};
    return true;
}

}  // namespace

void NoteButtonUp(platform::Window mascot) {
    Mascot* record = WithActions(mascot);
    if (record == nullptr) return;
    CharacterRecord* character = record->Character;
    ActionState& state = record->Actions;
    if (state.AfterDoubleClick) {
        state.AfterDoubleClick = false;
        return;
    }
    PlayClick(mascot, *character, state);
}

void NoteDoubleClick(platform::Window mascot) {
    Mascot* record = WithActions(mascot);
    if (record == nullptr) return;
    ActionState& state = record->Actions;
    // The double click is the user's command; the first click's strip gives way to it.
    state.Clicked = false;
    state.AfterDoubleClick = true;
    SyncActions(mascot);
}

// In free placement the system moves the window as soon as the button goes down on it,
// so a click there is a drag that ended where it began (and no release of the button
// reaches the window).
void NoteDrag(platform::Window mascot, bool dragging) {
    Mascot* record = WithActions(mascot);
    if (record == nullptr) return;
    CharacterRecord* character = record->Character;
    ActionState& state = record->Actions;
    const bool wasDragging = state.Dragging;
    state.Dragging = dragging && FreePlacementInForce(*record);
    if (state.Dragging && !WindowOrigin(mascot, state.DragFrom)) state.DragFrom = Point{};
    Point at;
    if (!dragging && wasDragging && WindowOrigin(mascot, at) && at == state.DragFrom) {
        state.AfterDoubleClick = false;
        state.Dragging = false;
        PlayClick(mascot, *character, state);
        return;
    }
    SyncActions(mascot);
}
