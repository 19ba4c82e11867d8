// A flock on the in-memory desktop, each mascot made as start-up makes the program's one
// (CreateMascotWindow, then the select command sent to its window) or as the menu adds
// one: each has a record of its own, a mode change, click-through, a character switch
// and a reload on one leave the others as they were, and the flock's one pass seats them
// on the windows the user worked in.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_values.h"
#include "app/character_reload.h"
#include "app/character_switch.h"
#include "app/controller_window.h"
#include "app/flock.h"
#include "app/hide_hotkey.h"
#include "app/mascot_commands.h"
#include "app/mascot_window.h"
#include "app/popup_menu.h"
#include "common/mascot.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "platform/message_words.h"
#include "settings/registry_store.h"
#include "support/character_sources.h"
#include "support/mascot_scene.h"
#include "tracking/target_selection.h"

namespace {

using mascot_scene::MascotScene;
namespace msg = platform::msg;

class FlockTest : public MascotScene {
protected:
    void SetUp() override {
        MascotScene::SetUp();
        // Three characters of three sizes: the program's own and two from files.
        CharacterCatalogue& catalogue = Program().Catalogue;
        ASSERT_EQ(catalogue.AddBuiltInCharacters(fake::ProgramModule()), 1);
        ASSERT_TRUE(dir.WriteBitmap("pilot.bmp", 40, 30));
        ASSERT_TRUE(dir.WriteBitmap("rook.bmp", 24, 50));
        ASSERT_NE(catalogue.AddCharacter(("Pilot/" + (dir / "pilot.bmp")).c_str(), platform::Module{}, ""),
                  nullptr);
        ASSERT_NE(catalogue.AddCharacter(("Rook/" + (dir / "rook.bmp")).c_str(), platform::Module{}, ""),
                  nullptr);
        second = CreateMascotWindow(App().Instance, controller);
        ASSERT_FALSE(platform::IsNone(second));
        Select(mascot, 0);
        Select(second, 1);
        ASSERT_EQ(Program().Mascots.Count(), 2);
    }

    // As start-up selects the first character, and as the character submenu selects one.
    static void Select(platform::Window window, int32_t index) {
        platform::SendToWindow(window, msg::Command, IDM_SELECTCHARACTER + static_cast<uint32_t>(index), 0);
    }
    static void Command(platform::Window window, uint32_t id) {
        platform::SendToWindow(window, msg::Command, id, 0);
    }
    static Mascot& RecordOf(platform::Window window) {
        Mascot* record = Program().Mascots.Of(window);
        EXPECT_NE(record, nullptr);
        return record != nullptr ? *record : Program().Mascots.First();
    }
    static int32_t LiveMascots() { return LiveMascotCount(); }
    // Passes until no mascot is in the air.
    void Settle() {
        for (int32_t tick = 0; tick < 100; ++tick) {
            bool hopping = false;
            for (const Mascot& each : Program().Mascots) hopping = hopping || each.Motion.Hopping;
            if (!hopping) return;
            fake::AdvanceClock(50);
            ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
        }
        ADD_FAILURE() << "a hop never landed";
    }
    static std::string Title(platform::Window window) {
        char title[64] = {};
        platform::ReadWindowTitle(window, title, sizeof title);
        return title;
    }

    character_sources::TempDirectory dir;
    platform::Window second{};
};

TEST_F(FlockTest, EachMascotHasItsOwnRecordAndTheFlockOneHeartbeat) {
    Mascot& first = RecordOf(mascot);
    Mascot& other = RecordOf(second);
    EXPECT_EQ(&first, &FirstMascot());
    EXPECT_NE(&first, &other);
    EXPECT_EQ(first.CharacterIndex, 0);
    EXPECT_EQ(other.CharacterIndex, 1);
    EXPECT_EQ(first.Character, Program().Catalogue.RecordAt(0));
    // A further mascot shows its own copy of the catalogue's record.
    ASSERT_NE(other.Character, nullptr);
    EXPECT_EQ(other.Character, other.OwnCharacter.get());
    EXPECT_EQ(other.Character->Index, 1);
    EXPECT_STREQ(other.Character->Name, "Pilot");
    EXPECT_EQ(Title(second), "Pilot");
    // One timer runs every mascot's pass: the first window made holds it.
    std::vector<fake::TimerRecord> heartbeats;
    for (const fake::TimerRecord& timer : fake::ActiveTimers()) {
        if (timer.id == kMascotTimerId) heartbeats.push_back(timer);
    }
    ASSERT_EQ(heartbeats.size(), 1u);
    EXPECT_EQ(heartbeats[0].window, mascot);
    EXPECT_EQ(Program().Mascots.Of(controller), nullptr);
}

// Whether the mascot's window sits on a corner of the window: across its top or its
// bottom edge, within its width.
bool SitsOn(const Rect& mascot, const Rect& window) {
    const int32_t middle = (mascot.left + mascot.right) / 2;
    const bool across = middle >= window.left && middle <= window.right;
    const bool onEdge = (mascot.top <= window.top && mascot.bottom >= window.top) ||
                        (mascot.top <= window.bottom && mascot.bottom >= window.bottom);
    return across && onEdge;
}

bool Meet(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST_F(FlockTest, ThreeMascotsSitOnTheThreeWindowsMostRecentlyUsed) {
    // The third comes from the popup menu, as the user adds one.
    Command(second, IDM_ADDMASCOT);
    ASSERT_EQ(Program().Mascots.Count(), 3);
    const platform::Window third = Program().Mascots.At(2).Window;
    ASSERT_FALSE(platform::IsNone(third));
    EXPECT_EQ(RecordOf(third).CharacterIndex, 2) << "the character no mascot shows";
    EXPECT_EQ(Title(third), "Rook");

    const Rect rects[] = {{40, 120, 340, 320},  {380, 140, 700, 360}, {720, 160, 1000, 420},
                          {100, 420, 500, 700}, {560, 440, 960, 720}};
    std::vector<platform::Window> windows;
    for (int32_t i = 0; i < 5; ++i) {
        windows.push_back(AddWindow(("Window " + std::to_string(i)).c_str(), rects[i]));
    }
    const platform::Window flock[] = {mascot, second, third};
    // The user works in each window in turn, then goes back to the second one.
    const int32_t visits[] = {0, 1, 2, 3, 4, 1};
    std::vector<int32_t> recent;
    for (const int32_t visit : visits) {
        SCOPED_TRACE("window " + std::to_string(visit));
        fake::SetForeground(windows[visit]);
        ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
        std::erase(recent, visit);
        recent.insert(recent.begin(), visit);
        for (size_t m = 0; m < 3; ++m) {
            if (m < recent.size()) {
                const platform::Window seat = windows[recent[m]];
                EXPECT_EQ(RecordOf(flock[m]).TargetWindow, seat) << "mascot " << m;
                // It hops to a new seat; where it lands is its corner of the window.
                Settle();
                EXPECT_TRUE(SitsOn(RectOf(flock[m]), rects[recent[m]])) << "mascot " << m;
            } else {
                // Fewer windows than mascots: the rest sit at a corner of the work area.
                EXPECT_TRUE(platform::IsNone(RecordOf(flock[m]).TargetWindow)) << "mascot " << m;
                const Rect at = RectOf(flock[m]);
                EXPECT_TRUE(at.right >= mascot_scene::kWorkArea.right - 2 || at.left <= mascot_scene::kWorkArea.left + 2)
                    << "mascot " << m;
            }
        }
    }

    // A window that closes leaves its seat at once: the one before it takes its place.
    const platform::Window secondsSeat = RecordOf(second).TargetWindow;
    platform::DestroyWindowOf(secondsSeat);
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    EXPECT_EQ(RecordOf(mascot).TargetWindow, windows[1]);
    EXPECT_NE(RecordOf(second).TargetWindow, secondsSeat);
    EXPECT_EQ(RecordOf(second).TargetWindow, windows[recent[2]]);
    // One that stops qualifying (hidden) leaves within a quarter of a second.
    platform::ShowWindowAs(windows[recent[2]], platform::show::Hide);
    fake::AdvanceClock(300);
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    EXPECT_NE(RecordOf(second).TargetWindow, windows[recent[2]]);
}

TEST_F(FlockTest, MascotsOnOneSpotStandSideBySide) {
    Command(second, IDM_ADDMASCOT);
    const platform::Window third = Program().Mascots.At(2).Window;
    const platform::Window flock[] = {mascot, second, third};
    // All three sent home, to one corner of the options.
    Program().LiveSettings.HomePosition = 1;
    for (const platform::Window each : flock) Command(each, IDM_HOME);
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    Settle();
    // The figures, not their windows' transparent margins, stand side by side.
    const auto figure = [](platform::Window window) {
        const Rect at = RectOf(window);
        const Rect& box = RecordOf(window).Character->BoundingBox;
        return Rect{at.left + box.left, at.top + box.top, at.left + box.right, at.top + box.bottom};
    };
    const Rect first = figure(mascot);
    const Rect others[] = {figure(second), figure(third)};
    for (const Rect& other : others) {
        EXPECT_FALSE(Meet(other, first));
    }
    EXPECT_FALSE(Meet(others[0], others[1]));
    // A further pass on the still desktop moves none of them.
    fake::WindowCalls() = fake::WindowCallCounts{};
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    EXPECT_EQ(fake::WindowCalls().place, 0);
    EXPECT_EQ(figure(second), others[0]);
}

TEST_F(FlockTest, ReturningToAWindowTradesPlacesWithAHop) {
    const platform::Window left = AddWindow("Left", {40, 200, 400, 500});
    const platform::Window right = AddWindow("Right", {560, 200, 960, 500});
    fake::SetForeground(left);
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    fake::SetForeground(right);
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    // A further mascot hops to every new seat; it has landed before the user comes back.
    Settle();
    EXPECT_EQ(RecordOf(mascot).TargetWindow, right);
    EXPECT_EQ(RecordOf(second).TargetWindow, left);
    const Rect secondOnLeft = RectOf(second);

    // Back to the left window: both hop, along an arc, and land on each other's window.
    fake::SetForeground(left);
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    EXPECT_TRUE(RecordOf(mascot).Motion.Hopping);
    EXPECT_TRUE(RecordOf(second).Motion.Hopping);
    EXPECT_EQ(RecordOf(mascot).TargetWindow, left);
    EXPECT_EQ(RecordOf(second).TargetWindow, right);
    bool lifted = false;
    for (int32_t tick = 0; tick < 40 && (RecordOf(mascot).Motion.Hopping || RecordOf(second).Motion.Hopping);
         ++tick) {
        fake::AdvanceClock(40);
        ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
        lifted = lifted || RectOf(second).top < secondOnLeft.top - 4;
    }
    EXPECT_TRUE(lifted) << "the way between the windows is an arc";
    EXPECT_FALSE(RecordOf(mascot).Motion.Hopping);
    EXPECT_TRUE(SitsOn(RectOf(mascot), {40, 200, 400, 500}));
    EXPECT_TRUE(SitsOn(RectOf(second), {560, 200, 960, 500}));
}

// A still desktop costs the first mascot's calls and at most two a pass for each further
// one (its window's rectangle; whether the window still qualifies, a few times a second).
TEST_F(FlockTest, AStillFlockCostsLittleMoreThanOneMascot) {
    const auto countCalls = [] {
        int64_t calls = 0;
        for (const fake::Call call : fake::AllCalls()) {
            calls += fake::CallCount(call);
        }
        return calls;
    };
    const auto stillCost = [&](int32_t passes) {
        const int64_t before = countCalls();
        for (int32_t i = 0; i < passes; ++i) {
            fake::AdvanceClock(10);
            EXPECT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
        }
        return countCalls() - before;
    };
    const platform::Window windows[] = {AddWindow("One", {40, 120, 340, 320}),
                                        AddWindow("Two", {380, 140, 700, 360}),
                                        AddWindow("Three", {720, 160, 1000, 420})};
    Command(second, IDM_REMOVEMASCOT);
    ASSERT_EQ(LiveMascots(), 1);
    fake::SetForeground(windows[2]);
    stillCost(5);
    const int64_t lone = stillCost(100);

    Command(mascot, IDM_ADDMASCOT);
    Command(mascot, IDM_ADDMASCOT);
    ASSERT_EQ(LiveMascots(), 3);
    for (const platform::Window window : windows) {
        fake::SetForeground(window);
        stillCost(1);
    }
    stillCost(30);
    const int64_t three = stillCost(100);
    EXPECT_LE(three, lone + 100 * 2 * 2) << "lone " << lone << ", three " << three;
}

TEST_F(FlockTest, AFurtherMascotCanBeRemovedTheFirstOnlyEndsWithTheProgram) {
    // The first mascot's menu has no item to remove it; a further one's has it while open.
    const auto menuHasRemove = [](const fake::PopupRecord& popup) {
        for (const fake::MenuEntry& entry : popup.entries) {
            if (entry.id == IDM_REMOVEMASCOT) return true;
        }
        return false;
    };
    ASSERT_EQ(BuildMenus(fake::ProgramModule()), MenuBuildResult::Built);
    ShowPopupMenu(RecordOf(mascot), 10, 10);
    ShowPopupMenu(RecordOf(second), 10, 10);
    ASSERT_EQ(fake::Popups().size(), 2u);
    EXPECT_FALSE(menuHasRemove(fake::Popups()[0]));
    EXPECT_TRUE(menuHasRemove(fake::Popups()[1]));
    EXPECT_EQ(fake::Popups()[1].owner, second);
    for (const fake::MenuEntry& entry : fake::MenuEntries(App().PopupMenu)) {
        EXPECT_NE(entry.id, static_cast<uint32_t>(IDM_REMOVEMASCOT)) << "taken out when the menu closed";
    }

    Command(mascot, IDM_REMOVEMASCOT);
    EXPECT_TRUE(platform::IsLiveWindow(mascot));
    Command(second, IDM_REMOVEMASCOT);
    EXPECT_FALSE(platform::IsLiveWindow(second));
    EXPECT_EQ(LiveMascots(), 1);
    EXPECT_FALSE(Program().Mascots.At(1).OwnCharacter) << "its picture goes with it";
    EXPECT_EQ(Program().Mascots.At(1).Character, nullptr) << "and it is not stored";

    // Up to eight; the item is grey then.
    for (int32_t i = 1; i < kMaxMascots + 2; ++i) Command(mascot, IDM_ADDMASCOT);
    EXPECT_EQ(LiveMascots(), kMaxMascots);
    EXPECT_TRUE(CurrentCommandState(RecordOf(mascot)).FlockFull);
    DestroyMenus();
}

// Fullscreen work in front: every mascot steps aside, and comes back when it ends.
TEST_F(FlockTest, EveryMascotStepsAsideForFullscreenWork) {
    const platform::Window document = AddWindow("Document", {200, 150, 700, 450});
    fake::SetForeground(document);
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    const platform::Window game = fake::AddForeignWindow(
        {"Game", platform::style::Visible | platform::style::Popup, 0, {0, 0, 1920, 1080}});
    fake::SetForeground(game);
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    EXPECT_FALSE(fake::IsWindowVisible(mascot));
    EXPECT_FALSE(fake::IsWindowVisible(second));
    EXPECT_FALSE(RecordOf(second).Modes.HiddenMode);
    platform::DestroyWindowOf(game);
    fake::SetForeground(document);
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    EXPECT_TRUE(fake::IsWindowVisible(mascot));
    EXPECT_TRUE(fake::IsWindowVisible(second));
}

// The shortcut key hides and shows the flock; a mascot the user hid on its own stays so.
TEST_F(FlockTest, TheShortcutKeyHidesAndShowsTheFlock) {
    Command(second, IDM_ADDMASCOT);
    const platform::Window third = Program().Mascots.At(2).Window;
    Command(third, IDM_HIDE);
    fake::PumpMessages();
    OnHotkeyPressed(kHideHotkeyId);
    fake::PumpMessages();
    EXPECT_FALSE(fake::IsWindowVisible(mascot));
    EXPECT_FALSE(fake::IsWindowVisible(second));
    EXPECT_FALSE(fake::IsWindowVisible(third));
    OnHotkeyPressed(kHideHotkeyId);
    fake::PumpMessages();
    EXPECT_TRUE(fake::IsWindowVisible(mascot));
    EXPECT_TRUE(fake::IsWindowVisible(second));
    EXPECT_FALSE(fake::IsWindowVisible(third));
    EXPECT_TRUE(RecordOf(third).Modes.HiddenMode);
}

// A right click on a mascot opens that mascot's menu; the tray's is the first one's.
TEST_F(FlockTest, ARightClickOpensTheMenuOfTheMascotClicked) {
    ASSERT_EQ(BuildMenus(fake::ProgramModule()), MenuBuildResult::Built);
    platform::SendToWindow(second, msg::RButtonDown, 0, 0);
    const std::vector<platform::Message> queued = QueuedFor(controller);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].message, msg::RButtonDown);
    ControllerProcedure(controller, msg::RButtonDown, queued[0].wParam, platform::PointParam({30, 40}));
    ControllerProcedure(controller, msg::RButtonDown, 0, platform::PointParam({30, 40}));
    ASSERT_EQ(fake::Popups().size(), 2u);
    EXPECT_EQ(fake::Popups()[0].owner, second);
    EXPECT_EQ(fake::Popups()[1].owner, mascot);
    DestroyMenus();
}

TEST_F(FlockTest, TheFlockIsStoredAndComesBack) {
    Command(second, IDM_ADDMASCOT);
    const platform::Window third = Program().Mascots.At(2).Window;
    Command(second, IDM_FREE);
    Command(third, IDM_HIDE);
    Command(third, IDM_CLICKTHROUGH);
    platform::MoveWindowTo(second, 300, 220, RectOf(second).Width(), RectOf(second).Height(), true);
    const Rect secondRect = RectOf(second);
    const Rect pilotBox = RecordOf(second).Character->BoundingBox;

    // As the exit destroys the windows.
    platform::DestroyWindowOf(third);
    platform::DestroyWindowOf(second);
    FlockState stored;
    CollectFlock(stored);
    ASSERT_EQ(stored.Count, 3);
    EXPECT_STREQ(stored.Further[0].TargetCharacter, "Pilot");
    EXPECT_EQ(stored.Further[0].FreeChecked, 1);
    EXPECT_EQ(stored.Further[0].XPosition, StoredCentre(secondRect, &pilotBox).x);
    EXPECT_STREQ(stored.Further[1].TargetCharacter, "Rook");
    EXPECT_EQ(stored.Further[1].HideMascot, 1);
    EXPECT_EQ(stored.Further[1].ClickThrough, 1);

    // Through the registry: saved with saving on, read back as the same flock.
    Program().LiveSettings.SaveStatus = 1;
    ASSERT_TRUE(SaveConfig(Program().LiveSettings));
    ASSERT_TRUE(SaveFlockState(Program().LiveSettings, stored));
    FlockState read;
    LoadFlockState(read, true);
    ASSERT_EQ(read.Count, 3);
    EXPECT_STREQ(read.Further[1].TargetCharacter, "Rook");

    // The next start brings them back.
    for (int32_t i = 1; i < Program().Mascots.Count(); ++i) Program().Mascots.At(i) = Mascot{};
    RestoreFlock(read);
    ASSERT_EQ(LiveMascots(), 3);
    const Mascot& pilot = Program().Mascots.At(1);
    const Mascot& rook = Program().Mascots.At(2);
    EXPECT_STREQ(pilot.Character->Name, "Pilot");
    EXPECT_TRUE(pilot.Modes.FreeMode);
    EXPECT_EQ(StoredCentre(RectOf(pilot.Window), &pilot.Character->BoundingBox).x, stored.Further[0].XPosition);
    EXPECT_STREQ(rook.Character->Name, "Rook");
    EXPECT_TRUE(rook.Modes.HiddenMode);
    EXPECT_FALSE(fake::IsWindowVisible(rook.Window));
    EXPECT_TRUE(rook.ClickThrough);

    // A lone mascot's store is what earlier versions wrote, and theirs reads as one.
    FlockState lone;
    ASSERT_TRUE(SaveFlockState(Program().LiveSettings, lone));
    LoadFlockState(read, true);
    EXPECT_EQ(read.Count, 1);
}

TEST_F(FlockTest, AModeChangedOnOneMascotIsThatMascotsAlone) {
    const platform::Window document = AddWindow("Document", {200, 150, 700, 450});
    fake::SetForeground(document);
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    Command(second, IDM_HOME);
    Command(mascot, IDM_SWAPSIDES);
    EXPECT_TRUE(RecordOf(second).Modes.HomeMode);
    EXPECT_FALSE(RecordOf(mascot).Modes.HomeMode);
    EXPECT_TRUE(RecordOf(mascot).Modes.SideReversedMode);
    EXPECT_FALSE(RecordOf(second).Modes.SideReversedMode);

    // At home the second mascot stays put when the window moves; the first follows it.
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    const Rect firstOn = RectOf(mascot);
    const Rect secondAtHome = RectOf(second);
    platform::MoveWindowTo(document, 100, 100, 500, 300, true);
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    EXPECT_NE(RectOf(mascot), firstOn);
    EXPECT_EQ(RectOf(second), secondAtHome);

    // The mouse passes through the second mascot alone; the first one's click-through
    // stays the stored option's.
    Command(second, IDM_CLICKTHROUGH);
    const auto passes = [](platform::Window window) {
        return (platform::ReadWindowExStyle(window) & platform::exstyle::Transparent) != 0;
    };
    EXPECT_TRUE(passes(second));
    EXPECT_FALSE(passes(mascot));
    EXPECT_TRUE(CurrentCommandState(RecordOf(second)).ClickThrough);
    EXPECT_FALSE(CurrentCommandState(RecordOf(mascot)).ClickThrough);
    EXPECT_EQ(Program().LiveSettings.ClickThrough, 0);

    // Hidden, the first mascot's window goes; the second stays in sight.
    Command(mascot, IDM_HIDE);
    EXPECT_TRUE(RecordOf(mascot).Modes.HiddenMode);
    EXPECT_FALSE(RecordOf(second).Modes.HiddenMode);
    EXPECT_FALSE(fake::IsWindowVisible(mascot));
    EXPECT_TRUE(fake::IsWindowVisible(second));
}

TEST_F(FlockTest, ACharacterSwitchOnOneMascotLeavesTheOthersCharacter) {
    const Rect firstRect = RectOf(mascot);
    const std::vector<Rect> firstShape = ShapeRects(mascot);
    const std::string firstTitle = Title(mascot);
    const std::string tip = App().TrayIcon.tip;
    CharacterRecord* firstCharacter = RecordOf(mascot).Character;
    ASSERT_NE(firstCharacter, nullptr);

    Select(second, 2);
    EXPECT_EQ(RecordOf(second).CharacterIndex, 2);
    EXPECT_STREQ(RecordOf(second).Character->Name, "Rook");
    EXPECT_EQ(Title(second), "Rook");
    EXPECT_EQ(RecordOf(mascot).CharacterIndex, 0);
    EXPECT_EQ(RecordOf(mascot).Character, firstCharacter);
    EXPECT_TRUE(firstCharacter->ImageSurface) << "the first mascot's picture stays";
    EXPECT_EQ(RectOf(mascot), firstRect);
    EXPECT_EQ(ShapeRects(mascot), firstShape);
    EXPECT_EQ(Title(mascot), firstTitle);
    // The tray icon is the first mascot's.
    EXPECT_EQ(std::string(App().TrayIcon.tip), tip);
}

// Two mascots showing one character: each has its own picture, scale and frame.
TEST_F(FlockTest, TwoMascotsShowingOneCharacterEachHaveTheirOwnPicture) {
    Select(second, 0);
    Mascot& first = RecordOf(mascot);
    Mascot& other = RecordOf(second);
    ASSERT_EQ(other.CharacterIndex, 0);
    ASSERT_NE(other.Character, first.Character);
    EXPECT_STREQ(other.Character->Name, first.Character->Name);
    EXPECT_TRUE(first.Character->ImageSurface);
    EXPECT_TRUE(other.Character->ImageSurface);
    const std::vector<Rect> firstShape = ShapeRects(mascot);
    // The second one moves to a monitor at 192 DPI; the first stays as it was.
    RefitToDpi(second, 192);
    EXPECT_EQ(other.Character->Dpi, 192u);
    EXPECT_EQ(first.Character->Dpi, 96u);
    EXPECT_EQ(ShapeRects(mascot), firstShape);
    EXPECT_EQ(RectOf(second).Width(), 2 * RectOf(mascot).Width());
    // Removing it leaves the first one's picture.
    Command(second, IDM_REMOVEMASCOT);
    EXPECT_TRUE(first.Character->ImageSurface);
    EXPECT_EQ(ShapeRects(mascot), firstShape);
}

// A change of ours to the stacking raises every mascot once, at the flock's next pass.
TEST_F(FlockTest, AChangeOfOursToTheStackingRaisesEachMascotOnce) {
    const platform::Window document = AddWindow("Document", {200, 150, 700, 450});
    fake::SetForeground(document);
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    NoteStackingChange();
    EXPECT_TRUE(RecordOf(mascot).StackingChanged);
    EXPECT_TRUE(RecordOf(second).StackingChanged);
    fake::WindowCalls() = fake::WindowCallCounts{};
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    EXPECT_FALSE(RecordOf(second).StackingChanged);
    EXPECT_FALSE(RecordOf(mascot).StackingChanged);
    EXPECT_EQ(fake::WindowCalls().raise, 2);
    fake::WindowCalls() = fake::WindowCallCounts{};
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    EXPECT_EQ(fake::WindowCalls().raise, 0);
}

TEST_F(FlockTest, AReloadLeavesEachMascotItsOwnCharacter) {
    // The same two characters in the definition file beside the program, and one more
    // before them, so every index moves.
    std::string text;
    for (const char* name : {"Newcomer", "Pilot", "Rook"}) {
        text += std::string(name) + "\n\tImageFile:" + (dir / (std::string(name) + ".bmp")) +
                "\n\tTransColor:255,0,255\n";
        ASSERT_TRUE(dir.WriteBitmap(std::string(name) + ".bmp", 30, 20));
    }
    ASSERT_TRUE(dir.WriteText("ledgewatch.cfg", text));
    std::snprintf(Program().ModuleDirectory, sizeof Program().ModuleDirectory, "%s", dir.c_str());
    // The program's own character is gathered only when there is no other.
    Select(mascot, 1);
    Select(second, 2);

    ReloadCharacters(mascot, nullptr);
    const CharacterCatalogue& catalogue = Program().Catalogue;
    const Mascot& first = RecordOf(mascot);
    const Mascot& other = RecordOf(second);
    ASSERT_NE(first.Character, nullptr);
    ASSERT_NE(other.Character, nullptr);
    EXPECT_EQ(first.Character, catalogue.RecordAt(first.CharacterIndex));
    EXPECT_EQ(other.Character, other.OwnCharacter.get());
    EXPECT_STREQ(catalogue.RecordAt(other.CharacterIndex)->Name, "Rook");
    EXPECT_STREQ(first.Character->Name, "Pilot");
    EXPECT_EQ(Title(mascot), "Pilot");
    EXPECT_STREQ(other.Character->Name, "Rook");
    EXPECT_EQ(Title(second), "Rook");
    EXPECT_TRUE(first.Character->ImageSurface);
    EXPECT_TRUE(other.Character->ImageSurface);
    EXPECT_TRUE(fake::IsWindowVisible(second));
}

// The records themselves: as many as the flock holds, each found from its window, and
// a record whose window is gone taken by the next mascot made.
TEST(FlockRecords, HoldAsManyAsTheFlockAndAreFoundByTheirWindows) {
    Flock flock;
    EXPECT_EQ(flock.Add(platform::Window{}), nullptr);
    for (int32_t i = 0; i < kMaxMascots; ++i) {
        ASSERT_EQ(flock.Add(platform::Window{static_cast<std::uintptr_t>(10 + i)}), &flock.At(i));
    }
    EXPECT_EQ(flock.Add(platform::Window{99}), nullptr);
    EXPECT_EQ(flock.Count(), kMaxMascots);
    EXPECT_EQ(flock.Of(platform::Window{13}), &flock.At(3));
    EXPECT_EQ(flock.Of(platform::Window{99}), nullptr);
    EXPECT_EQ(flock.Of(platform::Window{}), nullptr);

    flock.At(3).Modes.HomeMode = true;
    flock.At(3).Window = platform::Window{};
    EXPECT_FALSE(flock.Holds(platform::Window{13}));
    Mascot* taken = flock.Add(platform::Window{42});
    ASSERT_EQ(taken, &flock.At(3));
    EXPECT_FALSE(taken->Modes.HomeMode) << "a new mascot starts at rest";
    EXPECT_EQ(flock.Count(), kMaxMascots);
}

}  // namespace
