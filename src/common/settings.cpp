#include "common/settings.h"

#include "common/double_click_actions.h"

namespace {

int32_t ClampUpperFirst(int32_t value, int32_t low, int32_t high) {
    if (value > high) return high;
    if (value < low) return low;
    return value;
}

}  // namespace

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
    settings.TargetDll[0] = '\0';
    settings.TargetCharacter[0] = '\0';
    settings.AllowVirtChg = 1;
    settings.AllowHorzChg = 1;
    settings.SaveStatus = 0;
    settings.HomePosition = 0;
    settings.CornerPosition = 0;
    settings.DblClkAction = 0;
    settings.LanguageChoice = 0;
    settings.XOffset = 0;
    settings.YOffset = 0;
    settings.HomeChecked = 0;
    settings.FreeChecked = 0;
    settings.SideReversed = 0;
    settings.XPosition = 0;
    settings.YPosition = 0;
}

void ClampSettings(Settings& settings) {
    settings.HomePosition = ClampUpperFirst(settings.HomePosition, 0, 4);
    settings.CornerPosition = ClampUpperFirst(settings.CornerPosition, 0, 5);
    settings.DblClkAction = ClampUpperFirst(settings.DblClkAction, 0, kDoubleClickActionCount - 1);
    // A choice this version does not know (a later one's) means automatic.
    if (settings.LanguageChoice < 0 || settings.LanguageChoice > 2) settings.LanguageChoice = 0;
    settings.XOffset = ClampUpperFirst(settings.XOffset, settings.XOffsetMin, settings.XOffsetMax);
    settings.YOffset = ClampUpperFirst(settings.YOffset, settings.YOffsetMin, settings.YOffsetMax);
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
