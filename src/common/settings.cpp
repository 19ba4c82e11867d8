#include "common/settings.h"

#include "common/option_table.h"

Settings::Settings() {
    XOffsetMax = 100;
    XOffsetMin = 0;
    YOffsetMax = 100;
    YOffsetMin = 0;
    ApplyDefaults(*this);
    ClampSettings(*this);
}

// The bounds belong to the construction and HideMascot to the last saved run;
// neither is a user option, so defaults leave them alone.
void ApplyDefaults(Settings& settings) {
    for (const OptionRow& row : OptionRows()) {
        if (row.keptByDefaults) continue;
        if (row.text != nullptr) {
            (settings.*row.text)[0] = '\0';
        } else {
            settings.*row.field = row.defaultValue;
        }
    }
}

void ClampSettings(Settings& settings) {
    for (const OptionRow& row : OptionRows()) {
        if (row.field != nullptr) settings.*row.field = ClampOption(row, settings, settings.*row.field);
    }
}

MascotState::MascotState() {
    ApplyMascotDefaults(*this);
    ClampMascotState(*this);
}

// A further mascot has no earlier run to keep a hidden mode from: all its values go.
void ApplyMascotDefaults(MascotState& mascot) {
    for (const OptionRow& row : OptionRows()) {
        if (row.mascotText != nullptr) (mascot.*row.mascotText)[0] = '\0';
        if (row.mascotField != nullptr) mascot.*row.mascotField = row.defaultValue;
    }
}

void ClampMascotState(MascotState& mascot) {
    for (const OptionRow& row : OptionRows()) {
        if (row.mascotField != nullptr) {
            mascot.*row.mascotField = ClampMascotOption(row, mascot.*row.mascotField);
        }
    }
}

int32_t ClampMascotCount(int32_t count) {
    if (count > kMaxMascots) return kMaxMascots;
    return count < 1 ? 1 : count;
}

// The load already clears FreeChecked when both are on; home wins here too, so the two
// placement modes can never start together whatever filled the record.
RuntimeModes StartRuntimeModes(const Settings& settings) {
    RuntimeModes modes;
    modes.HomeMode = settings.HomeChecked != 0;
    modes.FreeMode = settings.FreeChecked != 0 && !modes.HomeMode;
    modes.HiddenMode = settings.HideMascot != 0;
    modes.SideReversedMode = settings.SideReversed != 0;
    return modes;
}
