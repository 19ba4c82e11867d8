// Two mascots on the in-memory desktop, each made as start-up makes the program's one
// (CreateMascotWindow, then the select command sent to its window): each has a record
// of its own, and a pass, a mode change, click-through, a character switch and a reload
// on one leave the other as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_values.h"
#include "app/character_reload.h"
#include "app/mascot_commands.h"
#include "app/mascot_window.h"
#include "common/mascot.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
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
    EXPECT_EQ(other.Character, Program().Catalogue.RecordAt(1));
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

TEST_F(FlockTest, APassOnOneMascotLeavesTheOtherWhereItWas) {
    const Rect firstBefore = RectOf(mascot);
    const platform::Window document = AddWindow("Document", {200, 150, 700, 450});
    fake::SetForeground(document);
    RunPass(second);
    EXPECT_EQ(RecordOf(second).TargetWindow, document);
    EXPECT_TRUE(platform::IsNone(RecordOf(mascot).TargetWindow));
    EXPECT_EQ(RectOf(mascot), firstBefore);
    EXPECT_NE(RectOf(second), firstBefore);

    // The heartbeat passes over both.
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    EXPECT_EQ(RecordOf(mascot).TargetWindow, document);
    EXPECT_EQ(RecordOf(second).TargetWindow, document);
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
    EXPECT_EQ(RecordOf(second).Character, Program().Catalogue.RecordAt(2));
    EXPECT_EQ(Title(second), "Rook");
    EXPECT_EQ(RecordOf(mascot).CharacterIndex, 0);
    EXPECT_EQ(RecordOf(mascot).Character, firstCharacter);
    EXPECT_TRUE(firstCharacter->ImageSurface) << "the first mascot's picture stays";
    EXPECT_EQ(RectOf(mascot), firstRect);
    EXPECT_EQ(ShapeRects(mascot), firstShape);
    EXPECT_EQ(Title(mascot), firstTitle);
    // The tray icon is the first mascot's.
    EXPECT_EQ(std::string(App().TrayIcon.tip), tip);
    // The picture the second one showed before goes.
    EXPECT_FALSE(Program().Catalogue.RecordAt(1)->ImageSurface);
}

// A change of ours to the stacking raises every mascot once, each at its own pass.
TEST_F(FlockTest, AChangeOfOursToTheStackingRaisesEachMascotAtItsOwnPass) {
    const platform::Window document = AddWindow("Document", {200, 150, 700, 450});
    fake::SetForeground(document);
    ASSERT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    NoteStackingChange();
    EXPECT_TRUE(RecordOf(mascot).StackingChanged);
    EXPECT_TRUE(RecordOf(second).StackingChanged);
    RunPass(second);
    EXPECT_FALSE(RecordOf(second).StackingChanged);
    EXPECT_TRUE(RecordOf(mascot).StackingChanged) << "the first mascot is still to be raised";
    RunPass(mascot);
    EXPECT_FALSE(RecordOf(mascot).StackingChanged);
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
    EXPECT_EQ(other.Character, catalogue.RecordAt(other.CharacterIndex));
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
