// The command table and what is derived from it: the menu resources' items, the popup
// menu's states in every mode, the double-click choices with their count and order, and
// the dispatch.
#include "app/command_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/mascot_window.h"
#include "app/popup_menu.h"
#include "app/settings_dialog.h"
#include "common/settings.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_windows.h"
#include "platform/handles.h"
#include "platform/window_system.h"

namespace {

namespace menu = platform::menu;

void CollectIds(platform::Menu menu, std::set<uint32_t>& ids) {
    for (const fake::MenuEntry& entry : fake::MenuEntries(menu)) {
        if (!platform::IsNone(entry.submenu)) CollectIds(entry.submenu, ids);
        if (entry.id != 0 && platform::IsNone(entry.submenu)) ids.insert(entry.id);
    }
}

// The ids of a menu resource's popup and of its submenus (the reminders'), separators
// and the submenus' openers left out.
std::set<uint32_t> PopupIds(const char* name) {
    platform::MenuHandle resource(platform::LoadMenuResource(fake::ProgramModule(), name));
    EXPECT_TRUE(resource) << name;
    std::set<uint32_t> ids;
    if (!resource) return ids;
    CollectIds(platform::SubMenuAt(resource.get(), 0), ids);
    return ids;
}

TEST(CommandTable, EachRowWithAnItemIsInBothMenusAndNoOtherItemIs) {
    fake::ResetWindows();
    std::set<uint32_t> withItem;
    for (const CommandRow& row : kCommandTable) {
        if (row.Menu != MenuItemKind::NoItem && row.Menu != MenuItemKind::Inserted) withItem.insert(row.Id);
    }
    EXPECT_EQ(PopupIds("IDR_POPUPMENU"), withItem);
    EXPECT_EQ(PopupIds("IDR_POPUPMENU_ENGLISH"), withItem);
    EXPECT_EQ(withItem.count(IDM_MAXIMIZETARGET), 0u);  // only a double-click gives it
    EXPECT_EQ(withItem.count(IDM_REMOVEMASCOT), 0u);    // only a further mascot's menu has it
    EXPECT_EQ(fake::LiveMenuCount(), 0);
}

// A mark or a guard belongs to an item whose state the menu sets, or to a command only a
// double-click gives; the default item is never grey; every command does something.
// (Asked at run time: some compilers cannot compare a function's address at compile time.)
TEST(CommandTable, EachRowShowsOnlyWhatItsMenuKindAllows) {
    for (const CommandRow& row : kCommandTable) {
        SCOPED_TRACE(row.Id);
        EXPECT_NE(row.Action, nullptr);
        if (row.Checked != nullptr) {
            EXPECT_EQ(row.Menu, MenuItemKind::Stated);
        }
        if (row.Ignored != nullptr) {
            EXPECT_TRUE(row.Menu == MenuItemKind::Stated || row.Menu == MenuItemKind::NoItem ||
                        row.Menu == MenuItemKind::Inserted);
        }
        if (row.Menu == MenuItemKind::NoItem) {
            EXPECT_NE(row.DoubleClickAction, kNoDoubleClick);
        }
    }
}

// Every combination of the inputs: an item is grey exactly when its command is
// ignored, and otherwise shows its mode's mark.
TEST(CommandTable, MenuStatesAreTheGuardsAndMarksOfTheRowsInTheirOrder) {
    std::vector<uint32_t> statedIds;
    for (const CommandRow& row : kCommandTable) {
        if (row.Menu == MenuItemKind::Default || row.Menu == MenuItemKind::Stated) statedIds.push_back(row.Id);
    }
    ASSERT_EQ(statedIds.size(), kStatedItemCount);
    EXPECT_EQ(kStatedItemCount, 11u);

    for (uint32_t bits = 0; bits < (1u << 11); ++bits) {
        MenuInputs in;
        in.FreeAllowed = (bits & 1) != 0;
        in.HomeMode = (bits & 2) != 0;
        in.FreeMode = (bits & 4) != 0;
        in.HiddenMode = (bits & 8) != 0;
        in.SideReversedMode = (bits & 16) != 0;
        in.AllowHorzChg = (bits & 32) != 0;
        in.HasTarget = (bits & 64) != 0;
        in.TargetCanMinimize = (bits & 128) != 0;
        in.ClickThrough = (bits & 256) != 0;
        in.FirstMascot = (bits & 512) != 0;
        in.FlockFull = (bits & 1024) != 0;
        // Each guards an item of its own, so they share the last bits with those two,
        // crosswise: every item still meets both of its values beside all the others.
        in.Quiet = (bits & 1024) != 0;
        in.ReminderSet = (bits & 512) != 0;
        CommandState guards;
        guards.FreeAllowed = in.FreeAllowed;
        guards.FreeMode = in.FreeMode;
        guards.FreePlacement = in.FreeMode && in.FreeAllowed;
        guards.HomeMode = in.HomeMode;
        guards.HiddenMode = in.HiddenMode;
        guards.SideReversedMode = in.SideReversedMode;
        guards.AllowHorzChg = in.AllowHorzChg;
        guards.HasTarget = in.HasTarget;
        guards.TargetCanMinimize = in.TargetCanMinimize;
        guards.ClickThrough = in.ClickThrough;
        guards.Quiet = in.Quiet;
        guards.ReminderSet = in.ReminderSet;
        guards.FirstMascot = in.FirstMascot;
        guards.FlockFull = in.FlockFull;
        SCOPED_TRACE(bits);

        const MenuStates states = ComputeMenuStates(in);
        for (size_t i = 0; i < states.size(); ++i) {
            const MenuItemState& item = states[i];
            ASSERT_EQ(item.Id, statedIds[i]);
            if (item.Id == IDM_ABOUT) {
                EXPECT_EQ(item.State, menu::StateDefault);
                continue;
            }
            if (IsCommandIgnored(item.Id, guards)) {
                EXPECT_EQ(item.State, menu::StateGrayed) << item.Id;
                continue;
            }
            const bool checked = (item.Id == IDM_HOME && in.HomeMode) ||
                                 (item.Id == IDM_FREE && in.FreeMode) ||
                                 (item.Id == IDM_SWAPSIDES && in.SideReversedMode) ||
                                 (item.Id == IDM_HIDE && in.HiddenMode) ||
                                 (item.Id == IDM_CLICKTHROUGH && in.ClickThrough) ||
                                 (item.Id == IDM_QUIET && in.Quiet);
            EXPECT_EQ(item.State, checked ? menu::StateChecked : menu::StatePlain) << item.Id;
        }
    }
}

TEST(CommandTable, DoubleClickChoicesTheirCountAndOrder) {
    EXPECT_EQ(CountDoubleClickActions(), 11);
    EXPECT_EQ(static_cast<int32_t>(DoubleClickCommands.size()), CountDoubleClickActions());
    EXPECT_EQ(kDoubleClickTextCount, CountDoubleClickActions());

    // The stored value is clamped to the table's actions.
    Settings settings;
    settings.DblClkAction = 99;
    ClampSettings(settings);
    EXPECT_EQ(settings.DblClkAction, 10);
    EXPECT_EQ(DoubleClickCommands[10], IDM_EXIT);

    const std::vector<std::string> offered = {
        texts::kDoubleClickNothing,         texts::kDoubleClickSwapSides,
        texts::kDoubleClickHomePosition,    texts::kDoubleClickFreePlacement,
        texts::kDoubleClickHideMascot,      texts::kDoubleClickMinimizeTarget,
        texts::kDoubleClickMaximizeRestore, texts::kDoubleClickCloseTarget,
        texts::kDoubleClickSettings};
    const ListEntries japanese = NonEmptyTexts(kDoubleClickTexts, kDoubleClickTextCount);
    ASSERT_EQ(japanese.count, static_cast<int32_t>(offered.size()));
    for (int32_t i = 0; i < japanese.count; ++i) EXPECT_EQ(japanese.texts[i], offered[static_cast<size_t>(i)]);
    const ListEntries english = NonEmptyTexts(kEnglishDoubleClickTexts, kDoubleClickTextCount);
    ASSERT_EQ(english.count, japanese.count);
    EXPECT_STREQ(english.texts[6], texts::english::kDoubleClickMaximizeRestore);

    // The list's positions are the values, up to the ones it leaves out.
    for (int32_t action = -1; action <= 11; ++action) {
        SCOPED_TRACE(action);
        const int32_t expected = action >= 0 && action <= 8 ? action : -1;
        EXPECT_EQ(DoubleClickListPosition(action), expected);
        EXPECT_EQ(DoubleClickActionAt(action), expected);
    }
}

void NoAction(Mascot&) {}

// A table of three double-click actions of which the middle one has no label: the list
// offers the last one at the second place, and gives back its own value for it.
TEST(CommandTable, AnActionOfferedAfterOneLeftOutKeepsItsStoredValue) {
    static constexpr texts::Choice kFirst{"first", "First"};
    static constexpr texts::Choice kThird{"third", "Third"};
    static constexpr CommandRow kRows[] = {
        {.Id = 101, .Menu = MenuItemKind::Unchanged, .DoubleClickAction = 1, .DoubleClickLabel = kFirst,
         .Action = &NoAction},
        {.Id = 102, .Menu = MenuItemKind::Unchanged, .DoubleClickAction = 2, .Action = &NoAction},
        {.Id = 103, .Menu = MenuItemKind::Stated, .DoubleClickAction = 3, .DoubleClickLabel = kThird,
         .Action = &NoAction},
        {.Id = 104, .Menu = MenuItemKind::Default, .Action = &NoAction},
    };
    static_assert(CountDoubleClickActions(kRows) == 4);
    static_assert(CountStatedItems(kRows) == 2);
    static_assert(FindCommand(102, kRows) == &kRows[1]);
    static_assert(FindCommand(0, kRows) == nullptr);

    const struct {
        int32_t action;
        int32_t position;
    } cases[] = {{0, 0}, {1, 1}, {2, -1}, {3, 2}, {4, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(DoubleClickListPosition(c.action, kRows), c.position);
        if (c.position >= 0) {
            EXPECT_EQ(DoubleClickActionAt(c.position, kRows), c.action);
        }
    }
    EXPECT_EQ(DoubleClickActionAt(3, kRows), -1);
    const DoubleClickLabels labels = DoubleClickLabelsOfTable(true, kRows);
    EXPECT_STREQ(labels.texts[0], texts::english::kDoubleClickNothing);
    EXPECT_STREQ(labels.texts[1], "First");
    EXPECT_STREQ(labels.texts[2], "");
    EXPECT_STREQ(labels.texts[3], "Third");
}

TEST(CommandTable, EachRowIsAMascotCommandAndEveryOtherIdSelectsACharacter) {
    for (const CommandRow& row : kCommandTable) {
        SCOPED_TRACE(row.Id);
        EXPECT_TRUE(IsMascotCommand(row.Id));
        EXPECT_EQ(FindCommand(row.Id), &row);
    }
    for (const uint32_t id : {0u, 40003u, 4901u, 4902u, 65535u}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(IsMascotCommand(id));
        EXPECT_FALSE(IsCommandIgnored(id, CommandState{}));
    }
}

}  // namespace
