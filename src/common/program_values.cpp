#include "common/program_values.h"

#include <memory>

namespace {

std::unique_ptr<ProgramValues>& Storage() {
    static std::unique_ptr<ProgramValues> values = std::make_unique<ProgramValues>();
    return values;
}

}  // namespace

ProgramValues& Program() {
    return *Storage();
}

Mascot& FirstMascot() {
    return Storage()->Mascots.First();
}

bool ClicksThrough(const Mascot& mascot) {
    ProgramValues& program = *Storage();
    if (&mascot == &program.Mascots.First()) return program.LiveSettings.ClickThrough != 0;
    return mascot.ClickThrough;
}

void SetClickThrough(Mascot& mascot, bool through) {
    ProgramValues& program = *Storage();
    if (&mascot == &program.Mascots.First()) {
        program.LiveSettings.ClickThrough = through ? 1 : 0;
        return;
    }
    mascot.ClickThrough = through;
}

void NoteStackingChange() {
    for (Mascot& mascot : Program().Mascots) mascot.StackingChanged = true;
}

void ResetSharedValues() {
    // The fresh values are in place before the old ones go, so whatever the old
    // records release on their way out still finds a program to look at.
    Storage().reset(new ProgramValues);
}

bool IsProgramDialog(const ProgramValues& program, platform::Window window) {
    if (platform::IsNone(window)) return false;
    return window == program.AboutDialog || window == program.SettingsDialog || window == program.GalleryDialog;
}
