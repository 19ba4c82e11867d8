// The popup menu's item states, its building with and without the character submenu,
// and the controller window's handling of the tray icon's events.
#include "app/popup_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/app_values.h"
#include "app/controller_window.h"
#include "app/mascot_voice.h"
#include "character/character_image.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "common/texts.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_refusals.h"
#include "platform/fake/fake_windows.h"
#include "platform/message_words.h"
#include "platform/platform.h"
#include "tracking/tracking_values.h"

namespace {

namespace menu = platform::menu;
namespace msg = platform::msg;

// One-letter names let a row of expected states in the tables below fit on one line.
constexpr uint32_t G = menu::StateGrayed;
constexpr uint32_t C = menu::StateChecked;
constexpr uint32_t P = menu::StatePlain;
constexpr uint32_t D = menu::StateDefault;

// The mascot in its everyday state: shown, following a target that can be minimised.
MenuInputs Following() {
    // Only three fields are set and the rest keep the defaults of MenuInputs, so each row of
    // StateCases names just what sets it apart from this everyday state.
    MenuInputs in;
    in.AllowHorzChg = true;
    in.HasTarget = true;
    in.TargetCanMinimize = true;
    return in;
}

// One row of the table: the inputs and the state each item must come out with. Rows are filled by
// position and the states share one type, so swapping two fields here would still compile and
// quietly change what each row expects.
struct StateCase {
    const char* name;
    MenuInputs inputs;
    // Expected states of 40006, 40007, 40021, 40022, 40013, 40012, and 40023, which no
    // mode greys.
    uint32_t home, free, swap, hide, minimize, close;
    // Last and with a default, so that only the two rows about clicks passing through need a
    // seventh state.
    uint32_t through = P;
};

// Each row changes one or a few inputs of the everyday state; the rows that combine modes settle
// which one wins.
std::vector<StateCase> StateCases() {
    std::vector<StateCase> cases;
    // Gives change a fresh copy of the everyday inputs, so nothing set for one row carries over to
    // the next.
    auto with = [](auto change) {
        MenuInputs in = Following();
        change(in);
        return in;
    };
    cases.push_back({"following a target", Following(), P, P, P, P, P, P});
    // Hiding greys the items that act on the place or the target, and leaves the hide item checked
    // and open to choice, as the way back.
    cases.push_back({"hidden", with([](MenuInputs& in) { in.HiddenMode = true; }), G, G, G, C, G, G});
    // Hiding outranks home mode: the home item is grey here, not checked, and the row equals the
    // one before it.
    cases.push_back({"hidden in home mode", with([](MenuInputs& in) {
                         in.HiddenMode = true;
                         in.HomeMode = true;
                     }),
                     G, G, G, C, G, G});
    cases.push_back({"home", with([](MenuInputs& in) { in.HomeMode = true; }), C, G, G, P, G, G});
    cases.push_back({"free placement", with([](MenuInputs& in) { in.FreeMode = true; }), G, C, G, P, G, G});
    // A free mode the character does not allow counts as not being on. Only its own item is grey;
    // home, swap, minimise and close stay plain, where the row above has swap, minimise and close
    // grey.
    cases.push_back({"free mode, character not allowed", with([](MenuInputs& in) {
                         in.FreeMode = true;
                         in.FreeAllowed = false;
                     }),
                     P, G, P, P, P, P});
    // With the disallowed free mode set aside, home mode still takes effect, giving the same
    // states as the plain home row.
    cases.push_back({"not allowed, in home mode", with([](MenuInputs& in) {
                         in.FreeMode = true;
                         in.FreeAllowed = false;
                         in.HomeMode = true;
                     }),
                     C, G, G, P, G, G});
    // Home and free placement need no target, so they stay open to choice; swapping sides,
    // minimising and closing have nothing to act on.
    cases.push_back({"no target", with([](MenuInputs& in) {
                         in.HasTarget = false;
                         in.TargetCanMinimize = false;
                     }),
                     P, P, G, P, G, G});
    cases.push_back({"target without minimise box",
                     with([](MenuInputs& in) { in.TargetCanMinimize = false; }), P, P, P, P, G, P});
    cases.push_back({"sides swapped", with([](MenuInputs& in) { in.SideReversedMode = true; }), P, P, C,
                     P, P, P});
    // Grey replaces the check mark: the swapped mode is on, yet the item shows G and not C.
    cases.push_back({"sides swapped, swapping not allowed", with([](MenuInputs& in) {
                         in.SideReversedMode = true;
                         in.AllowHorzChg = false;
                     }),
                     P, P, G, P, P, P});
    cases.push_back({"clicks passing through", with([](MenuInputs& in) { in.ClickThrough = true; }), P,
                     P, P, P, P, P, C});
    // The one item besides hide that a hidden mascot leaves usable; it keeps its check mark as
    // well.
    cases.push_back({"clicks passing through a hidden mascot", with([](MenuInputs& in) {
                         in.ClickThrough = true;
                         in.HiddenMode = true;
                     }),
                     G, G, G, C, G, G, C});
    return cases;
}

// Runs ComputeMenuStates on plain inputs, with no window or menu built, so a failure here lies in
// the rules and not in how they are written to the menu.
TEST(MenuStates, FollowTheModesTheTargetAndTheCharacter) {
    for (const StateCase& c : StateCases()) {
        SCOPED_TRACE(c.name);
        const MenuStates states = ComputeMenuStates(c.inputs);
        // The whole list of ids is compared, in order, because the map below cannot show a
        // repeated id: a later entry would simply overwrite the earlier one. The states of the
        // reminder, quiet and add-mascot items are not compared here, only their places.
        const std::vector<uint32_t> order = {IDM_ABOUT,         IDM_HOME,    IDM_FREE,        IDM_SWAPSIDES,
                                             IDM_HIDE,          IDM_CLICKTHROUGH, IDM_MINIMIZETARGET,
                                             IDM_CLOSETARGET, IDM_REMINDCANCEL, IDM_QUIET, IDM_ADDMASCOT};
        std::vector<uint32_t> ids;
        std::map<uint32_t, uint32_t> byId;
        for (const MenuItemState& item : states) {
            ids.push_back(item.Id);
            byId[item.Id] = item.State;
        }
        // This is also what catches an item that is absent, since byId[...] makes a zero entry for
        // an id it does not hold and the comparisons below would then read that.
        EXPECT_EQ(ids, order);
        EXPECT_EQ(byId[IDM_ABOUT], D);  // always the bold default
        EXPECT_EQ(byId[IDM_HOME], c.home);
        EXPECT_EQ(byId[IDM_FREE], c.free);
        EXPECT_EQ(byId[IDM_SWAPSIDES], c.swap);
        EXPECT_EQ(byId[IDM_HIDE], c.hide);
        EXPECT_EQ(byId[IDM_MINIMIZETARGET], c.minimize);
        EXPECT_EQ(byId[IDM_CLOSETARGET], c.close);
        EXPECT_EQ(byId[IDM_CLICKTHROUGH], c.through);
    }
}

// What is kept of a command sent to the mascot's window: enough to tell which window got it and
// which item was chosen, the id being in wParam.
struct Received {
    platform::Window window;
    uint32_t message;
    uintptr_t wParam;
};
// Global because a window procedure is a plain function with no way to reach the fixture. SetUp
// empties it, and a test that loops empties it again for each round.
std::vector<Received> received;

// Stands in for the mascot's own procedure: it notes commands without acting on them, so a test
// sees the choice arrive and no mode changes as a result. Every message, noted or not, goes on to
// the default procedure.
std::intptr_t RecordingProcedure(platform::Window window, uint32_t message, uintptr_t wParam,
                                 intptr_t lParam) {
    if (message == msg::Command) received.push_back({window, message, wParam});
    return platform::CallDefaultProcedure(window, message, wParam, lParam);
}

// Gives each test a recording window as the only mascot and a real controller window, both on the
// fake platform. The menus are not built here, because a test first adds the characters that
// decide their shape.
class PopupMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fakes are emptied before anything is registered or created, so that classes, windows
        // and counts left by an earlier test cannot show up in this one.
        fake::ResetGraphics();
        fake::ResetProcess();
        fake::ResetWindows();
        received.clear();
        ResetProgramValues();
        ProgramValues& program = Program();

        platform::WindowClass windowClass;
        windowClass.name = "MenuTestMascot";
        windowClass.procedure = &RecordingProcedure;
        ASSERT_TRUE(platform::RegisterWindowClass(windowClass));
        // No size and not shown: the tests only need a window that can own the menu, take the
        // foreground and receive commands.
        mascot = platform::CreateWindowOf(platform::exstyle::Topmost, "MenuTestMascot", "",
                                          platform::style::Popup, 0, 0, 0, 0, platform::Window{},
                                          platform::Module{});
        // From here on the window is the first mascot, the one the tests reach through
        // Mascots.First() and FirstMascot().
        program.Mascots.Add(mascot);
        ASSERT_TRUE(RegisterControllerClass(fake::ProgramModule()));
        controller = CreateControllerWindow(fake::ProgramModule());
        ASSERT_FALSE(platform::IsNone(controller));
        program.ControllerWindow = controller;
    }
    // Runs after every test, including those that built no menu, those whose build failed and
    // those that already destroyed theirs, so DestroyMenus has to cope with having nothing left to
    // destroy. The menus go before the fakes that hold them are reset.
    void TearDown() override {
        DestroyMenus();
        ResetProgramValues();
        fake::ResetWindows();
        fake::ResetGraphics();
    }

    // Characters of the program's own module; a name in missing has no picture.
    void AddCharacters(const std::vector<std::string>& names, const std::string& missing = "") {
        // Characters are appended, so a second call continues the catalogue's numbering. A failed
        // ASSERT ends only this helper; the test that called it goes on.
        for (const std::string& name : names) {
            const std::string image = name == missing ? "IDB_MISSING" : "IDB_CHRBITS";
            // A character whose picture is missing is still accepted here. That it is missing
            // comes out only when LoadCharacterImage is called for it.
            ASSERT_NE(Program().Catalogue.AddCharacter((name + "/" + image).c_str(), fake::ProgramModule(), ""),
                      nullptr);
        }
    }
    // The states as the menu itself holds them, by item id. Entries with id 0, the separators and
    // the item that opens the reminders, are left out because they would all fall on one key.
    std::map<uint32_t, uint32_t> PopupStates() const {
        std::map<uint32_t, uint32_t> states;
        for (const fake::MenuEntry& entry : fake::MenuEntries(App().PopupMenu)) {
            if (entry.id != 0) states[entry.id] = entry.state;
        }
        return states;
    }

    platform::Window mascot{};
    platform::Window controller{};
};

TEST_F(PopupMenuTest, OneCharacterGivesNoSelectionItem) {
    AddCharacters({"Alpha"});
    ASSERT_EQ(BuildMenus(fake::ProgramModule()), MenuBuildResult::Built);
    EXPECT_FALSE(App().CharacterMenu);
    std::vector<uint32_t> ids;
    for (const fake::MenuEntry& entry : fake::MenuEntries(App().PopupMenu)) {
        EXPECT_NE(entry.text, texts::kCharacterMenuText);
        ids.push_back(entry.id);
    }
    // The seventh entry, the second of the two zeros in a row, is the item that opens the
    // reminders' submenu; the other zeros are separators.
    EXPECT_EQ(ids, (std::vector<uint32_t>{40006, 40007, 40021, 40022, 40023, 0, 0, 40045, 0, 40013, 40012, 0,
                                          40033, 40030, 40034, 40031, 40011, 40002, 0, 40001}));
    // Destroyed by hand so that the count of live menus can be read; TearDown then destroys again
    // with nothing left.
    DestroyMenus();
    EXPECT_EQ(fake::LiveMenuCount(), 0);
}

TEST_F(PopupMenuTest, ThreeCharactersAreListedInFrontOfTheSettings) {
    AddCharacters({"Alpha", "Beta", "Gamma"});
    ASSERT_EQ(BuildMenus(fake::ProgramModule()), MenuBuildResult::Built);
    ASSERT_TRUE(App().CharacterMenu);
    const std::vector<fake::MenuEntry> popup = fake::MenuEntries(App().PopupMenu);
    // The 20 entries of the menu for one character, and the character item put in at index 12. The
    // gallery, 40033, moves from 12 to 13 and everything after it by one.
    ASSERT_EQ(popup.size(), 21u);
    EXPECT_EQ(popup[11].type & menu::TypeSeparator, menu::TypeSeparator);
    EXPECT_EQ(popup[12].text, texts::kCharacterMenuText);
    EXPECT_EQ(popup[12].submenu, App().CharacterMenu.get());
    EXPECT_EQ(popup[13].id, 40033u);  // their gallery
    EXPECT_EQ(popup[14].id, 40030u);  // reloading them
    EXPECT_EQ(popup[15].id, 40034u);  // and their folder
    EXPECT_EQ(popup[16].id, 40031u);  // adding a mascot
    EXPECT_EQ(popup[17].id, 40011u);

    const std::vector<fake::MenuEntry> characters = fake::MenuEntries(App().CharacterMenu.get());
    ASSERT_EQ(characters.size(), 3u);
    const char* names[] = {"Alpha", "Beta", "Gamma"};
    for (uint32_t i = 0; i < 3; ++i) {
        // Ids follow the place in the catalogue, counted from 4901, so Gamma at index 2 has 4903.
        EXPECT_EQ(characters[i].id, 4901 + i);
        EXPECT_EQ(characters[i].text, names[i]);
    }
    DestroyMenus();
    EXPECT_EQ(fake::LiveMenuCount(), 0);
    // The character menu is held by App() and also hangs in the popup menu, and destroying a menu
    // destroys its submenus too. Destroying it a second time through its own handle would be
    // counted here.
    EXPECT_EQ(fake::StaleSubmenuDestroyCount(), 0);  // each menu destroyed once
}

TEST_F(PopupMenuTest, MissingMenuResourceIsReported) {
    AddCharacters({"Alpha"});
    // A module without a value has no menu resource to load. The build must say so and leave no
    // half-made popup menu behind.
    EXPECT_EQ(BuildMenus(platform::Module{}), MenuBuildResult::PopupMissing);
    EXPECT_TRUE(platform::IsNone(App().PopupMenu));
}

// The menu is built first and the modes, the current character and the failed picture change
// afterwards, so what is checked is what ShowPopupMenu brings up to date on opening.
TEST_F(PopupMenuTest, OpeningSetsTheStatesAndBulletsTheCurrentCharacter) {
    AddCharacters({"Alpha", "Beta", "Gamma"}, "Beta");
    ASSERT_EQ(BuildMenus(fake::ProgramModule()), MenuBuildResult::Built);
    ProgramValues& program = Program();
    program.Mascots.First().Modes.HomeMode = true;
    // The record and the index are set together and name the same character, Gamma at index 2.
    program.Mascots.First().Character = program.Catalogue.RecordAt(2);
    FirstMascot().CharacterIndex = 2;
    // A pick of Beta failed since the menu was built.
    EXPECT_FALSE(LoadCharacterImage(*program.Catalogue.RecordAt(1)));

    // A point on a screen left of and above the primary one has negative coordinates, which must
    // reach the menu unchanged.
    ShowPopupMenu(FirstMascot(), -300, -20);
    ASSERT_EQ(fake::Popups().size(), 1u);
    const fake::PopupRecord& shown = fake::Popups()[0];
    EXPECT_EQ(shown.menu, App().PopupMenu);
    EXPECT_EQ(shown.flags, menu::TrackRightButton);
    EXPECT_EQ(shown.x, -300);
    EXPECT_EQ(shown.y, -20);
    EXPECT_EQ(shown.owner, mascot);

    // Home mode checks 40006 and greys 40007, 40021, 40012 and 40013, as in the home row of
    // StateCases. The other items stay plain, apart from the default 40002.
    const std::map<uint32_t, uint32_t> expected = {
        {40001, P}, {40002, D}, {40006, C}, {40007, G}, {40011, P},
        {40012, G}, {40013, G}, {40021, G}, {40022, P}, {40023, P}, {40030, P}, {40031, P}, {40033, P}, {40034, P},
        {40045, P},
    };
    EXPECT_EQ(PopupStates(), expected);

    const std::vector<fake::MenuEntry> characters = fake::MenuEntries(App().CharacterMenu.get());
    ASSERT_EQ(characters.size(), 3u);
    const char* texts[] = {"Alpha", "Beta ?", "Gamma"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(characters[i].text, texts[i]);
        // Each item has the radio type, not just the current one, so that a check mark is drawn as
        // a bullet whichever character is picked.
        EXPECT_EQ(characters[i].type, menu::TypeString | menu::TypeRadioCheck);
        EXPECT_EQ(characters[i].state, i == 2 ? C : P);
        EXPECT_EQ(characters[i].id, 4901 + i);  // the ids stay
    }
}

// Up to kCharactersPerGroup characters one menu lists them; one more, and the menu holds
// a submenu a group, each item keeping its id, its text and its marks.
TEST_F(PopupMenuTest, PastOneGroupTheCharactersAreListedInGroups) {
    std::vector<std::string> names;
    // Exactly a full group, the largest number still listed without groups.
    for (int32_t i = 0; i < kCharactersPerGroup; ++i) names.push_back("C" + std::to_string(i));
    AddCharacters(names);
    ASSERT_EQ(BuildMenus(fake::ProgramModule()), MenuBuildResult::Built);
    EXPECT_EQ(fake::MenuEntries(App().CharacterMenu.get()).size(), static_cast<size_t>(kCharactersPerGroup));
    DestroyMenus();

    // Added to the full group already in the catalogue: with groups of 1000, "Last" gets index
    // 1000 and "Missing" index 1001.
    AddCharacters({"Last", "Missing"}, "Missing");
    ProgramValues& program = Program();
    ASSERT_EQ(BuildMenus(fake::ProgramModule()), MenuBuildResult::Built);
    const std::vector<fake::MenuEntry> groups = fake::MenuEntries(App().CharacterMenu.get());
    ASSERT_EQ(groups.size(), 2u);
    // The labels count from 1 while the indexes count from 0, so indexes 1000 and 1001 read "1001
    // - 1002".
    EXPECT_EQ(groups[0].text, "1 - 1000");
    EXPECT_EQ(groups[1].text, "1001 - 1002");
    const int32_t last = kCharactersPerGroup;  // "Last", first of the second group
    program.Mascots.First().Character = program.Catalogue.RecordAt(last);
    FirstMascot().CharacterIndex = last;
    EXPECT_FALSE(LoadCharacterImage(*program.Catalogue.RecordAt(last + 1)));
    ShowPopupMenu(FirstMascot(), 0, 0);

    // The submenu handles were read before the menu was opened and still serve here: opening
    // changes the items in place and does not build the groups anew.
    const std::vector<fake::MenuEntry> first = fake::MenuEntries(groups[0].submenu);
    ASSERT_EQ(first.size(), static_cast<size_t>(kCharactersPerGroup));
    // Numbering runs on across the groups. The last item here has offset 999 and the first of the
    // next group offset 1000, so an id alone tells the character.
    EXPECT_EQ(first.back().id, static_cast<uint32_t>(IDM_SELECTCHARACTER + kCharactersPerGroup - 1));
    EXPECT_EQ(first.back().state, P);
    const std::vector<fake::MenuEntry> second = fake::MenuEntries(groups[1].submenu);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].id, static_cast<uint32_t>(IDM_SELECTCHARACTER + last));
    EXPECT_EQ(second[0].text, "Last");
    EXPECT_EQ(second[0].type, menu::TypeString | menu::TypeRadioCheck);
    EXPECT_EQ(second[0].state, C);
    EXPECT_EQ(second[1].text, "Missing ?");
    DestroyMenus();
    EXPECT_EQ(fake::LiveMenuCount(), 0);
    // The groups lie one level deeper than in the plain menu, and each of them must be destroyed
    // once as well.
    EXPECT_EQ(fake::StaleSubmenuDestroyCount(), 0);
}

// First a hidden mascot, then a shown one with a target: the grey and the check mark of the first
// pass must be gone after the second, not added to.
TEST_F(PopupMenuTest, StatesAreReplacedWholeEachTime) {
    AddCharacters({"Alpha"});
    ASSERT_EQ(BuildMenus(fake::ProgramModule()), MenuBuildResult::Built);
    ProgramValues& program = Program();
    program.Mascots.First().Modes.HiddenMode = true;
    ApplyMenuStates(FirstMascot());
    EXPECT_EQ(PopupStates()[40022], C);
    EXPECT_EQ(PopupStates()[40006], G);

    program.Mascots.First().Modes.HiddenMode = false;
    // A target, one that can be minimised, and leave to swap sides are what it takes for 40012,
    // 40013 and 40021 to come out plain; with any of these unset at least one would stay grey.
    FirstMascot().TargetWindow = fake::AddForeignWindow({});
    FirstMascot().TargetCanMinimize = true;
    program.LiveSettings.AllowHorzChg = 1;
    ApplyMenuStates(FirstMascot());
    const std::map<uint32_t, uint32_t> expected = {
        {40001, P}, {40002, D}, {40006, P}, {40007, P}, {40011, P},
        {40012, P}, {40013, P}, {40021, P}, {40022, P}, {40023, P}, {40030, P}, {40031, P}, {40033, P}, {40034, P},
        {40045, P},
    };
    EXPECT_EQ(PopupStates(), expected);
}

// The reminders' submenu: its cancel item grey while none is set, else saying the
// whole minutes left; quiet checked while chosen.
TEST_F(PopupMenuTest, TheRemindersSayTheTimeLeftAndQuietItsMark) {
    AddCharacters({"Alpha"});
    ASSERT_EQ(BuildMenus(fake::ProgramModule()), MenuBuildResult::Built);
    // Found by position, because the item that opens the submenu has id 0. Index 6 is its place in
    // the menu, so an entry added above it moves this number.
    const platform::Menu reminders = platform::SubMenuAt(App().PopupMenu, 6);
    ASSERT_FALSE(platform::IsNone(reminders));
    // Reads the entries afresh on each call, since both the text and the state change during the
    // test. If the item is not there, an empty entry comes back and the comparisons of its text
    // fail.
    auto cancel = [&] {
        for (const fake::MenuEntry& entry : fake::MenuEntries(reminders)) {
            if (entry.id == IDM_REMINDCANCEL) return entry;
        }
        return fake::MenuEntry{};
    };

    ApplyMenuStates(FirstMascot());
    EXPECT_EQ(cancel().state, G);
    EXPECT_EQ(cancel().text, texts::kReminderCancel);
    EXPECT_EQ(PopupStates().at(IDM_QUIET), P);

    SpeakLanguage(Language::English);
    AskOneOffReminder(2);  // 25 minutes
    // One millisecond past a minute leaves 1,439,999 of 1,500,000 ms, just under 24 minutes. The
    // text says 24, so a minute that has begun counts as whole and is not cut to 23.
    fake::AdvanceClock(60000 + 1);
    Program().LiveSettings.Quiet = 1;
    ApplyMenuStates(FirstMascot());
    EXPECT_EQ(cancel().state, P);
    EXPECT_EQ(cancel().text, "&Cancel (24 min left)");
    EXPECT_EQ(PopupStates().at(IDM_QUIET), C);

    // Cancelling takes the minutes out of the text again, besides greying the item; a text left as
    // it was would still promise a reminder.
    CancelAskedReminder();
    ApplyMenuStates(FirstMascot());
    EXPECT_EQ(cancel().state, G);
    EXPECT_EQ(cancel().text, "&Cancel");
    // Back to Japanese, so that the tests that follow do not run with the English chosen here.
    SpeakLanguage(Language::Japanese);
}

TEST_F(PopupMenuTest, ChoiceReachesTheMascotWindow) {
    AddCharacters({"Alpha", "Beta"});
    ASSERT_EQ(BuildMenus(fake::ProgramModule()), MenuBuildResult::Built);
    // The choice has to be set before the menu opens, as ShowPopupMenu returns only once the menu
    // is closed. 4902 is the second character, Beta.
    fake::ChooseNextMenuItem(4902);
    ShowPopupMenu(FirstMascot(), 10, 10);
    // The queue is emptied before looking, so that a command posted to the mascot's window has
    // reached its procedure.
    fake::PumpMessages();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].window, mascot);
    EXPECT_EQ(received[0].wParam, 4902u);
}

TEST_F(PopupMenuTest, ControllerIsHiddenAndOfItsClass) {
    EXPECT_EQ(fake::WindowClassName(controller), "PerchlingParent");
    EXPECT_FALSE(fake::IsWindowVisible(controller));
    // Only these two bits are compared; the window may have further styles without failing the
    // test.
    EXPECT_EQ(platform::ReadWindowStyle(controller) & (platform::style::Popup | platform::style::Caption),
              platform::style::Popup | platform::style::Caption);
    Rect rect;
    ASSERT_TRUE(platform::ReadWindowRect(controller, rect));
    EXPECT_EQ(rect, (Rect{0, 0, 0, 0}));
}

TEST_F(PopupMenuTest, TrayIconRecordForEachKindOfInstance) {
    // Both kinds of instance must give the same record, down to the id and the tip.
    for (const bool secondary : {false, true}) {
        SCOPED_TRACE(secondary ? "secondary" : "primary");
        App().SecondaryInstance = secondary;
        AddTrayIcon(fake::ProgramModule(), controller);
        ASSERT_FALSE(fake::TrayCalls().empty());
        const fake::TrayCall& call = fake::TrayCalls().back();
        EXPECT_EQ(call.operation, platform::tray::Add);
        EXPECT_TRUE(call.succeeded);
        EXPECT_EQ(call.record.window, controller);
        EXPECT_EQ(call.record.id, 1u);
        // The sum of three flags: 1 for the callback message, 2 for the picture and 4 for the tip.
        // Without a picture it is 5, as checked further down.
        EXPECT_EQ(call.record.flags, 7u);
        EXPECT_EQ(call.record.callbackMessage, 1034u);
        EXPECT_FALSE(platform::IsNone(call.record.icon));
        EXPECT_STREQ(call.record.tip, "PerchlingWindow");
        RemoveTrayIcon();
        EXPECT_FALSE(fake::TrayIcon(controller, 1).has_value());
        // Removing the icon must also free the picture loaded for it, or each round would leave
        // one behind.
        EXPECT_EQ(fake::LiveIconCount(), 0);
    }
    App().SecondaryInstance = false;

    // Without its picture the icon must still be added, as it is the way to reach a hidden mascot.
    fake::RefuseCallsFrom(fake::Call::LoadIconImage);
    AddTrayIcon(fake::ProgramModule(), controller);
    EXPECT_EQ(fake::TrayCalls().back().record.flags, 5u);  // no picture, still an icon
    // A new task bar gets it back as it was: without a picture.
    ReAddTrayIcon();
    EXPECT_EQ(fake::TrayCalls().back().operation, platform::tray::Add);
    EXPECT_EQ(fake::TrayCalls().back().record.flags, 5u);
    RemoveTrayIcon();
    fake::ClearRefusals();
}

TEST_F(PopupMenuTest, TrayDoubleClickShowsTheHiddenMascotOrTheAboutBox) {
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        received.clear();
        // Without this the second round would find the mascot in the foreground from the first and
        // pass whatever the controller did.
        fake::SetForeground(platform::Window{});
        FirstMascot().Modes.HiddenMode = hidden;
        // Sent, not posted, so the controller has handled the event by the time this returns; the
        // command it leads to is still waiting in the queue.
        platform::SendToWindow(controller, msg::TrayCallback, kTrayIconId, msg::LButtonDblClk);
        EXPECT_EQ(platform::ForegroundWindow(), mascot);
        EXPECT_TRUE(received.empty());  // nothing acts inside the shell's callback
        fake::PumpMessages();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].window, mascot);
        // For a hidden mascot the hide item is the one that shows it again; for a shown one the
        // double click does what the bold default item does.
        EXPECT_EQ(received[0].wParam, hidden ? IDM_HIDE : IDM_ABOUT);
    }
}

TEST_F(PopupMenuTest, OtherTrayEventsDoNothing) {
    AddCharacters({"Alpha"});
    ASSERT_EQ(BuildMenus(fake::ProgramModule()), MenuBuildResult::Built);
    // The first four rows are the right icon with events that have no meaning; the last two are
    // events that do act, but from an icon with another id than kTrayIconId.
    const struct {
        uintptr_t icon;
        intptr_t mouse;
    } events[] = {
        {1, 0x0201},  // left button down
        {1, 0x0202},  // left button up
        {1, 0x0205},  // right button up
        {1, 0x0200},  // mouse move
        {2, msg::RButtonDown},
        {2, msg::LButtonDblClk},
    };
    for (const auto& event : events) {
        platform::SendToWindow(controller, msg::TrayCallback, event.icon, event.mouse);
    }
    // Checked before the queue is pumped, to see that nothing was posted, and again after it, to
    // see that nothing came of it.
    EXPECT_TRUE(fake::QueuedMessages().empty());
    EXPECT_TRUE(platform::IsNone(platform::ForegroundWindow()));
    fake::PumpMessages();
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(fake::Popups().empty());
}

TEST_F(PopupMenuTest, TrayRightClickOpensTheMenuWhereThePointSays) {
    AddCharacters({"Alpha"});
    ASSERT_EQ(BuildMenus(fake::ProgramModule()), MenuBuildResult::Built);
    platform::SendToWindow(controller, msg::TrayCallback, kTrayIconId, msg::RButtonDown);
    EXPECT_EQ(platform::ForegroundWindow(), mascot);
    // The menu does not open inside the callback: the controller takes the foreground for the
    // mascot and posts itself a message, and the menu opens when that is handled.
    ASSERT_EQ(fake::QueuedMessages().size(), 1u);
    const platform::Message posted = fake::QueuedMessages().front();
    EXPECT_EQ(posted.window, controller);
    EXPECT_EQ(posted.message, msg::RButtonDown);
    EXPECT_EQ(posted.lParam, 0);

    // A screen left of and above the primary one; the loop writes the point in.
    for (const uint32_t message : {msg::RButtonDown, msg::NcRButtonDown}) {
        // Sent straight to the controller with a point of its own, so the message posted above is
        // still waiting in the queue after this loop.
        platform::SendToWindow(controller, message, 0, platform::PointParam(Point{-1280, -5}));
        ASSERT_FALSE(fake::Popups().empty());
        EXPECT_EQ(fake::Popups().back().x, -1280);
        EXPECT_EQ(fake::Popups().back().y, -5);
        EXPECT_EQ(fake::Popups().back().owner, mascot);
    }

    // While another program holds the foreground the mascot cannot take it; the menu
    // opens all the same.
    const platform::Window other = fake::AddForeignWindow({});
    fake::SetForeground(other);
    fake::LockForeground(true);
    // Handles the message left from the first click. Its menu must open before the count is taken,
    // or the comparison with popups + 1 would be off by one.
    fake::PumpMessages();
    const size_t popups = fake::Popups().size();
    platform::SendToWindow(controller, msg::TrayCallback, kTrayIconId, msg::RButtonDown);
    fake::PumpMessages();
    EXPECT_EQ(platform::ForegroundWindow(), other);
    EXPECT_EQ(fake::Popups().size(), popups + 1);
    fake::LockForeground(false);
}

// The controller's end is the program's end: destroying it posts the quit message, with code 0 for
// an ordinary exit.
TEST_F(PopupMenuTest, DestroyingTheControllerEndsTheLoop) {
    EXPECT_TRUE(platform::DestroyWindowOf(controller));
    EXPECT_TRUE(fake::QuitPosted());
    EXPECT_EQ(fake::QuitCode(), 0);
}

TEST(PointParam, CutsEachCoordinateToSixteenBits) {
    // x goes into the low 16 bits and y into the next 16. -1280 becomes 0xFB00. 70000 is 0x11170
    // and keeps 0x1170; -70000 keeps 0xEE90.
    const struct {
        Point point;
        intptr_t param;
    } cases[] = {
        {{0, 0}, 0},
        {{10, 20}, (20 << 16) | 10},
        {{-1, -1}, static_cast<intptr_t>(0xFFFFFFFFu)},
        {{-1280, 300}, static_cast<intptr_t>((300u << 16) | 0xFB00u)},
        {{70000, -70000}, static_cast<intptr_t>((0xEE90u << 16) | 0x1170u)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point.x);
        EXPECT_EQ(platform::PointParam(c.point), c.param);
        const Point back = platform::PointFromParam(c.param);
        // Only coordinates from -32768 to 32767 come back as they were. 70000 returns as 4464 and
        // -70000 as -4464, which is what the same cut to int16_t gives.
        EXPECT_EQ(back.x, static_cast<int16_t>(c.point.x));
        EXPECT_EQ(back.y, static_cast<int16_t>(c.point.y));
    }
}

}  // namespace
