#include "app/flock.h"

#include "app/app_values.h"
#include "app/mascot_window.h"
#include "common/interface_language.h"
#include "common/program_values.h"
#include "common/report.h"
#include "common/resource_ids.h"
#include "common/texts.h"
#include "platform/message_words.h"
#include "platform/window_system.h"
#include "settings/registry_store.h"

namespace {

bool ShownByAny(int32_t index) {
    for (const Mascot& mascot : Program().Mascots) {
        if (!platform::IsNone(mascot.Window) && mascot.Character != nullptr && mascot.CharacterIndex == index) {
            return true;
        }
    }
    return false;
}

// Makes a further mascot at at (where its character's middle goes) in these modes and
// shows index on it; none when its window cannot be made or no character can be shown
// on it (the selection has said why).
Mascot* MakeFurtherMascot(Point at, const RuntimeModes& modes, bool clickThrough, int32_t index) {
    ProgramValues& program = Program();
    if (LiveMascotCount() >= kMaxMascots) return nullptr;
    const platform::Window window =
        CreateMascotWindow(App().Instance, program.ControllerWindow, &at);
    if (platform::IsNone(window)) {
        report(platform::LastErrorCode(), Say(texts::choice::kMascotWindowFailed), nullptr);
        return nullptr;
    }
    Mascot* mascot = program.Mascots.Of(window);
    if (mascot == nullptr) return nullptr;
    mascot->Modes = modes;
    mascot->ClickThrough = clickThrough;
    // Sent, so the mascot shows its character (or is gone) when this returns.
    platform::SendToWindow(window, platform::msg::Command,
                           IDM_SELECTCHARACTER + static_cast<uint32_t>(index), 0);
    return program.Mascots.Of(window);
}

}  // namespace

int32_t LiveMascotCount() {
    int32_t count = 0;
    for (const Mascot& mascot : Program().Mascots) {
        if (!platform::IsNone(mascot.Window)) ++count;
    }
    return count;
}

int32_t NextUnshownCharacter(int32_t index) {
    const CharacterCatalogue& catalogue = Program().Catalogue;
    if (catalogue.Count <= 0) return 0;
    if (index < 0 || index >= catalogue.Count) index = catalogue.Count - 1;
    for (int32_t k = 1; k <= catalogue.Count; ++k) {
        const int32_t next = (index + k) % catalogue.Count;
        if (!ShownByAny(next)) return next;
    }
    return index;
}

void AddMascotBeside(const Mascot& asking) {
    if (LiveMascotCount() >= kMaxMascots || platform::IsNone(asking.Window)) return;
    Rect screen;
    if (!platform::ReadWindowRect(asking.Window, screen)) screen = Rect{};
    // It starts where the asking one stands; its first pass seats it.
    const Point at = StoredCentre(screen, asking.Character != nullptr ? &asking.Character->BoundingBox : nullptr);
    MakeFurtherMascot(at, RuntimeModes{}, false, NextUnshownCharacter(asking.CharacterIndex));
}

void RemoveFurtherMascot(Mascot& mascot) {
    ProgramValues& program = Program();
    if (&mascot == &program.Mascots.First() || platform::IsNone(mascot.Window)) return;
    platform::DestroyWindowOf(mascot.Window);
    // A record without window or character is free for the next mascot and is not
    // stored; its own copy of the character goes with its picture.
    mascot = Mascot{};
    // The others may stand where it stood.
    NoteStackingChange();
}

void RestoreFlock(const FlockState& flock) {
    const Settings& settings = Program().LiveSettings;
    for (int32_t i = 0; i + 1 < flock.Count && i < kMaxMascots - 1; ++i) {
        const MascotState& stored = flock.Further[i];
        RuntimeModes modes;
        modes.HomeMode = stored.HomeChecked != 0;
        modes.FreeMode = stored.FreeChecked != 0;
        modes.HiddenMode = stored.HideMascot != 0;
        modes.SideReversedMode = stored.SideReversed != 0 && settings.AllowHorzChg != 0;
        int32_t index = Program().Catalogue.FindCharacter(stored.TargetDll, stored.TargetCharacter);
        if (index < 0) index = NextUnshownCharacter(FirstMascot().CharacterIndex);
        Mascot* mascot = MakeFurtherMascot(Point{stored.XPosition, stored.YPosition}, modes,
                                           stored.ClickThrough != 0, index);
        if (mascot == nullptr) break;
    }
}

void CollectFlock(FlockState& flock) {
    const ProgramValues& program = Program();
    const Settings& settings = program.LiveSettings;
    flock.Count = 1;
    for (int32_t i = 1; i < program.Mascots.Count() && flock.Count < kMaxMascots; ++i) {
        const Mascot& mascot = program.Mascots.At(i);
        // A removed mascot, or one that never showed a character, is not stored.
        if (mascot.Character == nullptr) continue;
        MascotState& stored = flock.Further[flock.Count - 1];
        stored = MascotState{};
        SetMascotCharacter(stored, StoredSourceOf(*mascot.Character).c_str(), mascot.Character->Name);
        stored.HomeChecked = mascot.Modes.HomeMode ? 1 : 0;
        stored.FreeChecked = mascot.Modes.FreeMode ? 1 : 0;
        stored.SideReversed = mascot.Modes.SideReversedMode && settings.AllowHorzChg != 0 ? 1 : 0;
        stored.HideMascot = mascot.Modes.HiddenMode ? 1 : 0;
        stored.XPosition = mascot.LastCentre.x;
        stored.YPosition = mascot.LastCentre.y;
        stored.ClickThrough = mascot.ClickThrough ? 1 : 0;
        ClampMascotState(stored);
        ++flock.Count;
    }
}
