#pragma once
// Every command of the mascot, one row each: its id, whether and how its popup-menu item
// shows its state, when it is ignored (its item grey then), the double-click action that
// gives it with the Settings dialog's label for it, and what it does. The popup menu's
// states, the double-click choices and the dispatch are all read from this table, so
// adding a command is one row here, its action, and its item in each menu resource
// (resources/perchling.rc, which holds the item's text by the command's id).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "app/mascot_commands.h"
#include "common/character_catalogue.h"
#include "common/double_click_actions.h"
#include "common/resource_ids.h"
#include "common/texts.h"
#include "platform/types.h"

struct Mascot;

// How the popup menu treats a command's item.
enum class MenuItemKind : std::uint8_t {
    NoItem,     // no item: only a double-click gives the command
    Unchanged,  // an item whose state the menu never sets
    Default,    // the bold default item, never grey
    Stated,     // grey while the command is ignored, else checked while its mark says so
    Inserted,   // an item the program puts into the menu itself, never in the resource
};

// The double-click action of a command that no double-click gives.
inline constexpr std::int32_t kNoDoubleClick = -1;

struct CommandRow {
    std::uint16_t Id = 0;
    MenuItemKind Menu = MenuItemKind::NoItem;
    // When the command does not apply and is dropped without a word; none: never.
    bool (*Ignored)(const CommandState&) = nullptr;
    // When its item carries a check mark; none: never.
    bool (*Checked)(const CommandState&) = nullptr;
    // The DblClkAction value that gives it, and that value's label in the Settings
    // dialog's list; without a label (empty texts) the value is kept but not offered.
    std::int32_t DoubleClickAction = kNoDoubleClick;
    texts::Choice DoubleClickLabel{"", ""};
    void (*Action)(Mascot& mascot) = nullptr;
};

// --- Guards and marks: plain values in, plain values out -----------------------------

namespace command_rules {

// The target commands act on the window the mascot perches on; without one, or while
// the mascot is hidden, placed freely or at home, there is none to act on.
constexpr bool TargetIgnored(const CommandState& s) {
    return !s.HasTarget || s.HiddenMode || s.FreePlacement || s.HomeMode;
}
constexpr bool HomeIgnored(const CommandState& s) { return s.FreePlacement || s.HiddenMode; }
constexpr bool FreeIgnored(const CommandState& s) {
    return !s.FreeAllowed || s.HomeMode || s.HiddenMode;
}
constexpr bool MinimizeIgnored(const CommandState& s) {
    return TargetIgnored(s) || !s.TargetCanMinimize;
}
constexpr bool MaximizeIgnored(const CommandState& s) {
    return TargetIgnored(s) || !s.TargetCanMaximize;
}
constexpr bool SwapIgnored(const CommandState& s) {
    return s.HomeMode || s.FreePlacement || !s.HasTarget || !s.AllowHorzChg || s.HiddenMode;
}

constexpr bool AtHome(const CommandState& s) { return s.HomeMode; }
constexpr bool InFreeMode(const CommandState& s) { return s.FreeMode; }
constexpr bool SidesSwapped(const CommandState& s) { return s.SideReversedMode; }
constexpr bool Hidden(const CommandState& s) { return s.HiddenMode; }
constexpr bool ClicksPassThrough(const CommandState& s) { return s.ClickThrough; }
constexpr bool IsQuiet(const CommandState& s) { return s.Quiet; }
constexpr bool NoReminderSet(const CommandState& s) { return !s.ReminderSet; }
constexpr bool FlockFull(const CommandState& s) { return s.FlockFull; }
// The first mascot is the program's own: taking it away is Exit.
constexpr bool FirstMascot(const CommandState& s) { return s.FirstMascot; }

}  // namespace command_rules

// --- Actions (app/mascot_commands.cpp) ------------------------------------------------

namespace command_actions {
void Exit(Mascot& mascot);
void OpenAbout(Mascot& mascot);
void ToggleHome(Mascot& mascot);
void ToggleFree(Mascot& mascot);
void OpenSettings(Mascot& mascot);
void CloseTarget(Mascot& mascot);
void MinimizeTarget(Mascot& mascot);
void MaximizeOrRestoreTarget(Mascot& mascot);
void SwapSides(Mascot& mascot);
void ToggleHidden(Mascot& mascot);
void ReloadCharacters(Mascot& mascot);
void ToggleClickThrough(Mascot& mascot);
void RemindIn5(Mascot& mascot);
void RemindIn10(Mascot& mascot);
void RemindIn25(Mascot& mascot);
void RemindIn60(Mascot& mascot);
void CancelReminder(Mascot& mascot);
void ToggleQuiet(Mascot& mascot);
void OpenCharacterFolder(Mascot& mascot);
void AddMascot(Mascot& mascot);
void RemoveMascot(Mascot& mascot);
void OpenGallery(Mascot& mascot);
}  // namespace command_actions

// --- The table ------------------------------------------------------------------------

// The popup menu sets its items' states in the order of the rows. A double-click may
// give the About box and exit (values 9 and 10), but the Settings list offers neither.
inline constexpr CommandRow kCommandTable[] = {
    {.Id = IDM_ABOUT, .Menu = MenuItemKind::Default, .DoubleClickAction = 9,
     .Action = &command_actions::OpenAbout},
    {.Id = IDM_HOME, .Menu = MenuItemKind::Stated, .Ignored = &command_rules::HomeIgnored,
     .Checked = &command_rules::AtHome, .DoubleClickAction = 2,
     .DoubleClickLabel = texts::choice::kDoubleClickHomePosition, .Action = &command_actions::ToggleHome},
    {.Id = IDM_FREE, .Menu = MenuItemKind::Stated, .Ignored = &command_rules::FreeIgnored,
     .Checked = &command_rules::InFreeMode, .DoubleClickAction = 3,
     .DoubleClickLabel = texts::choice::kDoubleClickFreePlacement, .Action = &command_actions::ToggleFree},
    {.Id = IDM_SWAPSIDES, .Menu = MenuItemKind::Stated, .Ignored = &command_rules::SwapIgnored,
     .Checked = &command_rules::SidesSwapped, .DoubleClickAction = 1,
     .DoubleClickLabel = texts::choice::kDoubleClickSwapSides, .Action = &command_actions::SwapSides},
    {.Id = IDM_HIDE, .Menu = MenuItemKind::Stated, .Checked = &command_rules::Hidden,
     .DoubleClickAction = 4, .DoubleClickLabel = texts::choice::kDoubleClickHideMascot,
     .Action = &command_actions::ToggleHidden},
    // Never ignored: the tray icon's menu is the way back while the mascot takes no clicks.
    {.Id = IDM_CLICKTHROUGH, .Menu = MenuItemKind::Stated, .Checked = &command_rules::ClicksPassThrough,
     .Action = &command_actions::ToggleClickThrough},
    {.Id = IDM_MINIMIZETARGET, .Menu = MenuItemKind::Stated, .Ignored = &command_rules::MinimizeIgnored,
     .DoubleClickAction = 5, .DoubleClickLabel = texts::choice::kDoubleClickMinimizeTarget,
     .Action = &command_actions::MinimizeTarget},
    {.Id = IDM_CLOSETARGET, .Menu = MenuItemKind::Stated, .Ignored = &command_rules::TargetIgnored,
     .DoubleClickAction = 7, .DoubleClickLabel = texts::choice::kDoubleClickCloseTarget,
     .Action = &command_actions::CloseTarget},
    {.Id = IDM_MAXIMIZETARGET, .Menu = MenuItemKind::NoItem, .Ignored = &command_rules::MaximizeIgnored,
     .DoubleClickAction = 6, .DoubleClickLabel = texts::choice::kDoubleClickMaximizeRestore,
     .Action = &command_actions::MaximizeOrRestoreTarget},
    {.Id = IDM_SETTINGS, .Menu = MenuItemKind::Unchanged, .DoubleClickAction = 8,
     .DoubleClickLabel = texts::choice::kDoubleClickSettings, .Action = &command_actions::OpenSettings},
    {.Id = IDM_EXIT, .Menu = MenuItemKind::Unchanged, .DoubleClickAction = 10,
     .Action = &command_actions::Exit},
    {.Id = IDM_RELOADCHARACTERS, .Menu = MenuItemKind::Unchanged,
     .Action = &command_actions::ReloadCharacters},
    // The reminders are the user's, whichever mascot's menu sets them; the first says them.
    {.Id = IDM_REMIND5, .Menu = MenuItemKind::Unchanged, .Action = &command_actions::RemindIn5},
    {.Id = IDM_REMIND10, .Menu = MenuItemKind::Unchanged, .Action = &command_actions::RemindIn10},
    {.Id = IDM_REMIND25, .Menu = MenuItemKind::Unchanged, .Action = &command_actions::RemindIn25},
    {.Id = IDM_REMIND60, .Menu = MenuItemKind::Unchanged, .Action = &command_actions::RemindIn60},
    {.Id = IDM_REMINDCANCEL, .Menu = MenuItemKind::Stated, .Ignored = &command_rules::NoReminderSet,
     .Action = &command_actions::CancelReminder},
    {.Id = IDM_QUIET, .Menu = MenuItemKind::Stated, .Checked = &command_rules::IsQuiet,
     .Action = &command_actions::ToggleQuiet},
    {.Id = IDM_OPENCHARACTERFOLDER, .Menu = MenuItemKind::Unchanged,
     .Action = &command_actions::OpenCharacterFolder},
    {.Id = IDM_ADDMASCOT, .Menu = MenuItemKind::Stated, .Ignored = &command_rules::FlockFull,
     .Action = &command_actions::AddMascot},
    // Its item is put into a further mascot's menu only while that menu is open.
    {.Id = IDM_REMOVEMASCOT, .Menu = MenuItemKind::Inserted, .Ignored = &command_rules::FirstMascot,
     .Action = &command_actions::RemoveMascot},
    {.Id = IDM_GALLERY, .Menu = MenuItemKind::Unchanged, .Action = &command_actions::OpenGallery},
};

// Character i is command IDM_SELECTCHARACTER + i for every i the catalogue may hold
// (kMaxCharacters), so no command may lie among those ids.
constexpr bool CommandsAboveCharacters() {
    for (const CommandRow& row : kCommandTable) {
        if (row.Id >= IDM_SELECTCHARACTER && row.Id < IDM_SELECTCHARACTER + kMaxCharacters) return false;
    }
    return true;
}
static_assert(CommandsAboveCharacters(), "a command id lies among the characters' ids");

// Double-click action 0 gives no command; its label heads the Settings dialog's list.
inline constexpr texts::Choice kNoDoubleClickLabel = texts::choice::kDoubleClickNothing;

// --- What is derived from it ----------------------------------------------------------
// Each derivation reads the program's table unless given another (the tests' own).

using CommandTable = std::span<const CommandRow>;

// The row of a command id; none for any other id (0 included).
constexpr const CommandRow* FindCommand(std::uint32_t id, CommandTable table = kCommandTable) {
    if (id == 0) return nullptr;
    for (const CommandRow& row : table) {
        if (row.Id == id) return &row;
    }
    return nullptr;
}

// How many items the popup menu sets the state of.
constexpr std::size_t CountStatedItems(CommandTable table = kCommandTable) {
    std::size_t count = 0;
    for (const CommandRow& row : table) {
        if (row.Menu == MenuItemKind::Default || row.Menu == MenuItemKind::Stated) ++count;
    }
    return count;
}

// The double-click actions run from 0 (none) to the largest a row gives.
constexpr std::int32_t CountDoubleClickActions(CommandTable table = kCommandTable) {
    std::int32_t largest = 0;
    for (const CommandRow& row : table) {
        if (row.DoubleClickAction > largest) largest = row.DoubleClickAction;
    }
    return largest + 1;
}

// The command of each double-click action of the program's table, 0 for none.
constexpr std::array<std::uint16_t, static_cast<std::size_t>(CountDoubleClickActions())>
DoubleClickCommandsOfTable() {
    std::array<std::uint16_t, static_cast<std::size_t>(CountDoubleClickActions())> commands{};
    for (const CommandRow& row : kCommandTable) {
        if (row.DoubleClickAction > 0) commands[static_cast<std::size_t>(row.DoubleClickAction)] = row.Id;
    }
    return commands;
}

// The label of each double-click action in a language, "" for one the list leaves out;
// room for the program's actions.
struct DoubleClickLabels {
    const char* texts[CountDoubleClickActions()] = {};
};
constexpr DoubleClickLabels DoubleClickLabelsOfTable(bool english, CommandTable table = kCommandTable) {
    DoubleClickLabels labels;
    for (const char*& text : labels.texts) text = "";
    labels.texts[0] = english ? kNoDoubleClickLabel.english : kNoDoubleClickLabel.japanese;
    for (const CommandRow& row : table) {
        if (row.DoubleClickAction <= 0 || row.DoubleClickAction >= CountDoubleClickActions()) continue;
        labels.texts[row.DoubleClickAction] =
            english ? row.DoubleClickLabel.english : row.DoubleClickLabel.japanese;
    }
    return labels;
}

// The Settings dialog's list offers the labelled actions in the order of their values:
// the position of an action in it, -1 when it is not offered (or no action at all) ...
constexpr std::int32_t DoubleClickListPosition(std::int32_t action, CommandTable table = kCommandTable) {
    if (action < 0 || action >= CountDoubleClickActions(table)) return -1;
    const DoubleClickLabels labels = DoubleClickLabelsOfTable(false, table);
    if (labels.texts[action][0] == '\0') return -1;
    std::int32_t position = 0;
    for (std::int32_t before = 0; before < action; ++before) {
        if (labels.texts[before][0] != '\0') ++position;
    }
    return position;
}
// ... and the action at a position of the list; -1 for a position without an item
// (none chosen: -1), as the list itself answers.
constexpr std::int32_t DoubleClickActionAt(std::int32_t position, CommandTable table = kCommandTable) {
    if (position < 0) return -1;
    const DoubleClickLabels labels = DoubleClickLabelsOfTable(false, table);
    std::int32_t seen = 0;
    for (std::int32_t action = 0; action < CountDoubleClickActions(table); ++action) {
        if (labels.texts[action][0] == '\0') continue;
        if (seen++ == position) return action;
    }
    return -1;
}

// --- What the table must hold ---------------------------------------------------------

namespace command_table_checks {

constexpr bool IdsAreDistinct() {
    for (const CommandRow& row : kCommandTable) {
        if (row.Id == 0 || FindCommand(row.Id) != &row) return false;
    }
    return true;
}

// Each value from 1 to the largest gives exactly one command: the stored numbers keep
// their meaning, and no value between them is left without one.
constexpr bool DoubleClickActionsAreDense() {
    for (std::int32_t action = 1; action < CountDoubleClickActions(); ++action) {
        std::int32_t rows = 0;
        for (const CommandRow& row : kCommandTable) {
            if (row.DoubleClickAction == action) ++rows;
        }
        if (rows != 1) return false;
    }
    for (const CommandRow& row : kCommandTable) {
        if (row.DoubleClickAction == 0 || row.DoubleClickAction < kNoDoubleClick) return false;
    }
    return true;
}

static_assert(IdsAreDistinct(), "each command has one row, under an id of its own");
static_assert(DoubleClickActionsAreDense(), "each double-click action gives one command");
// The settings record, below this layer, clamps the stored value to these actions.
static_assert(CountDoubleClickActions() == kDoubleClickActionCount,
              "the stored double-click actions are the table's");

}  // namespace command_table_checks
