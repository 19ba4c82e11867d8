#pragma once
// The popup menu of the tray icon and the mascot: built once at start-up, its item
// states worked out afresh each time it opens.
#include <array>
#include <cstddef>
#include <cstdint>

#include "app/command_table.h"
#include "platform/types.h"

// What the item states depend on, as plain values.
struct MenuInputs {
    bool FreeAllowed = true;  // of the current character; on while there is none
    bool HomeMode = false;
    bool FreeMode = false;
    bool HiddenMode = false;
    bool SideReversedMode = false;
    bool AllowHorzChg = false;
    bool HasTarget = false;
    bool TargetCanMinimize = false;
    bool ClickThrough = false;
    bool Quiet = false;
    bool ReminderSet = false;
    bool FirstMascot = true;
    bool FlockFull = false;
};

struct MenuItemState {
    uint32_t Id = 0;
    uint32_t State = 0;  // the whole state: platform::menu::State* values
};

// The items whose state changes, in the order they are set: the command table's.
inline constexpr size_t kStatedItemCount = CountStatedItems();
using MenuStates = std::array<MenuItemState, kStatedItemCount>;

// The state of every stated item for these inputs.
MenuStates ComputeMenuStates(const MenuInputs& inputs);

struct Mascot;

// The inputs as the mascot whose menu it is and the program stand now.
MenuInputs CurrentMenuInputs(const Mascot& mascot);

enum class MenuBuildResult { Built, PopupMissing, CharacterMenuFailed };

// A menu takes its items one at a time, and some systems copy all its items at each
// (Wine does: 35,000 items took 11 s), so one menu holds this many characters at most:
// past it, the character menu holds submenus of this many characters each ("1 - 1000",
// "1001 - 2000", ...), and building them costs the same for every character.
inline constexpr int32_t kCharactersPerGroup = 1000;

// Loads the popup from the program's resources into Program() and, with more than one
// character in the catalogue, adds the character submenu in front of the item that
// reloads them.
MenuBuildResult BuildMenus(platform::Module instance);
// Destroys the character submenu, then the menu resource; either may be missing.
void DestroyMenus();

// Sets every item's state and the character items' marks and texts as they stand for
// mascot, without opening the menu.
void ApplyMenuStates(const Mascot& mascot);
// Opens mascot's popup at the screen point (x, y), owned by its window (which carries
// out the command chosen); returns when the menu closes.
void ShowPopupMenu(const Mascot& mascot, int32_t x, int32_t y);
