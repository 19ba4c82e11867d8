#include "app/mascot_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/app_values.h"
#include "common/resource_ids.h"
#include "platform/message_words.h"
#include "support/mascot_scene.h"
#include "tracking/target_selection.h"
#include "tracking/tracking_values.h"

namespace {

using mascot_scene::MascotScene;
namespace msg = platform::msg;
namespace style = platform::style;

// A skipped id of the range and a character id: both go to the character switch.
constexpr uint32_t kSkippedId = 40003;
const std::vector<uint32_t> kAllIds = {
    IDM_EXIT,        IDM_ABOUT,          IDM_HOME,           IDM_FREE,      IDM_SETTINGS,
    IDM_CLOSETARGET, IDM_MINIMIZETARGET, IDM_MAXIMIZETARGET, IDM_SWAPSIDES, IDM_HIDE,
    kSkippedId,      IDM_SELECTCHARACTER};

// A mascot perched on a target with both boxes, sides swappable.
CommandState Perched() {
    CommandState state;
    state.HasTarget = true;
    state.TargetCanMinimize = true;
    state.TargetCanMaximize = true;
    state.AllowHorzChg = true;
    return state;
}

TEST(CommandGuards, IgnoredIdsBySituation) {
    struct Case {
        const char* name;
        CommandState state;
        std::vector<uint32_t> ignored;
    };
    CommandState hidden = Perched();
    hidden.HiddenMode = true;
    CommandState free = Perched();
    free.FreePlacement = true;
    CommandState notAllowed = Perched();  // free mode set, the character forbids it
    notAllowed.FreeAllowed = false;
    CommandState home = Perched();
    home.HomeMode = true;
    CommandState noTarget = Perched();
    noTarget.HasTarget = false;
    CommandState noMinimize = Perched();
    noMinimize.TargetCanMinimize = false;
    CommandState noMaximize = Perched();
    noMaximize.TargetCanMaximize = false;
    CommandState noSwap = Perched();
    noSwap.AllowHorzChg = false;

    const Case cases[] = {
        {"perched", Perched(), {}},
        {"hidden",
         hidden,
         {IDM_HOME, IDM_FREE, IDM_CLOSETARGET, IDM_MINIMIZETARGET, IDM_MAXIMIZETARGET,
          IDM_SWAPSIDES}},
        {"free placement",
         free,
         {IDM_HOME, IDM_CLOSETARGET, IDM_MINIMIZETARGET, IDM_MAXIMIZETARGET, IDM_SWAPSIDES}},
        {"character without free placement", notAllowed, {IDM_FREE}},
        {"home",
         home,
         {IDM_FREE, IDM_CLOSETARGET, IDM_MINIMIZETARGET, IDM_MAXIMIZETARGET, IDM_SWAPSIDES}},
        {"no target", noTarget, {IDM_CLOSETARGET, IDM_MINIMIZETARGET, IDM_MAXIMIZETARGET, IDM_SWAPSIDES}},
        {"no minimize box", noMinimize, {IDM_MINIMIZETARGET}},
        {"no maximize box", noMaximize, {IDM_MAXIMIZETARGET}},
        {"side swap not allowed", noSwap, {IDM_SWAPSIDES}},
    };
    for (const Case& c : cases) {
        for (const uint32_t id : kAllIds) {
            SCOPED_TRACE(testing::Message() << c.name << ", id " << id);
            const bool expected = std::find(c.ignored.begin(), c.ignored.end(), id) != c.ignored.end();
            EXPECT_EQ(IsCommandIgnored(id, c.state), expected);
        }
    }
}

class MascotCommandsTest : public MascotScene {
protected:
    void Command(uint32_t id, uint32_t code = 0) {
        platform::SendToWindow(mascot, msg::Command, platform::MakeWords(id, code), 0);
    }
    // A target the mascot sits on after one pass.
    platform::Window Perch(uint32_t targetStyle = style::Visible | style::OverlappedWindow) {
        ShowBuiltIn();
        const platform::Window target = AddWindow("Document", {100, 100, 600, 400}, targetStyle);
        fake::SetForeground(target);
        reposition(mascot);
        EXPECT_EQ(FirstMascot().TargetWindow, target);
        return target;
    }
};

TEST_F(MascotCommandsTest, HomeAndFreeModesToggleAndExcludeEachOther) {
    RuntimeModes& modes = FirstMascot().Modes;
    Command(IDM_FREE);
    EXPECT_TRUE(modes.FreeMode);
    Command(IDM_HOME);  // free placement in force: ignored
    EXPECT_FALSE(modes.HomeMode);
    Command(IDM_FREE);
    EXPECT_FALSE(modes.FreeMode);
    Command(IDM_HOME);
    EXPECT_TRUE(modes.HomeMode);
    Command(IDM_FREE);  // home: ignored
    EXPECT_FALSE(modes.FreeMode);
    Command(IDM_HOME);
    EXPECT_FALSE(modes.HomeMode);

    // Free mode with a character that forbids it: home works and ends free mode.
    ShowBuiltIn().FreeAllowed = 0;
    modes.FreeMode = true;
    Command(IDM_HOME);
    EXPECT_TRUE(modes.HomeMode);
    EXPECT_FALSE(modes.FreeMode);
}

TEST_F(MascotCommandsTest, CloseAndMinimizeTheTarget) {
    const platform::Window target = Perch();
    Command(IDM_CLOSETARGET);
    const auto posted = QueuedFor(target);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, msg::Close);
    EXPECT_EQ(posted[0].wParam, 0u);
    EXPECT_EQ(posted[0].lParam, 0);
    fake::PumpMessages();
    EXPECT_FALSE(platform::IsLiveWindow(target));

    // Until the next pass the commands name the target that went; they reach no other
    // window, not even the one the user works in now.
    const platform::Window bystander = AddWindow("Bystander");
    fake::SetForeground(bystander);
    const uint32_t bystanderStyle = platform::ReadWindowStyle(bystander);
    for (const uint32_t id : {IDM_MINIMIZETARGET, IDM_MAXIMIZETARGET, IDM_CLOSETARGET}) Command(id);
    fake::PumpMessages();
    EXPECT_EQ(FirstMascot().TargetWindow, target);
    EXPECT_EQ(platform::ReadWindowStyle(bystander), bystanderStyle);
    EXPECT_TRUE(fake::ForeignMessages(bystander).empty());
    EXPECT_TRUE(fake::MessageBoxes().empty());

    const platform::Window next = AddWindow("Next");
    fake::SetForeground(next);
    reposition(mascot);
    Command(IDM_MINIMIZETARGET);
    EXPECT_NE(platform::ReadWindowStyle(next) & style::Minimize, 0u);
}

TEST_F(MascotCommandsTest, MaximizeOrRestoreTheTarget) {
    const platform::Window target = Perch();
    Command(IDM_MAXIMIZETARGET);
    EXPECT_NE(platform::ReadWindowStyle(target) & style::Maximize, 0u);
    Command(IDM_MAXIMIZETARGET);
    EXPECT_EQ(platform::ReadWindowStyle(target) & style::Maximize, 0u);
    EXPECT_EQ(RectOf(target), (Rect{100, 100, 600, 400}));
}

TEST_F(MascotCommandsTest, TargetWithoutBoxesIsNeitherMinimizedNorMaximized) {
    const platform::Window target = Perch(style::Visible | style::Caption | style::SysMenu);
    Command(IDM_MINIMIZETARGET);
    Command(IDM_MAXIMIZETARGET);
    EXPECT_EQ(platform::ReadWindowStyle(target) & (style::Minimize | style::Maximize), 0u);
}

TEST_F(MascotCommandsTest, DoubleClickGoesThroughTheSameGuards) {
    const platform::Window target = Perch();
    Program().LiveSettings.DblClkAction = 7;  // close the target
    FirstMascot().Modes.HomeMode = true;
    platform::SendToWindow(mascot, msg::LButtonDblClk, 0, 0);
    fake::PumpMessages();
    EXPECT_TRUE(platform::IsLiveWindow(target));

    FirstMascot().Modes.HomeMode = false;
    platform::SendToWindow(mascot, msg::LButtonDblClk, 0, 0);
    fake::PumpMessages();
    EXPECT_FALSE(platform::IsLiveWindow(target));
}

TEST_F(MascotCommandsTest, SwapSidesAndHide) {
    Perch();
    Command(IDM_SWAPSIDES);
    EXPECT_TRUE(FirstMascot().Modes.SideReversedMode);
    Command(IDM_SWAPSIDES);
    EXPECT_FALSE(FirstMascot().Modes.SideReversedMode);

    Command(IDM_HIDE);
    EXPECT_TRUE(FirstMascot().Modes.HiddenMode);
    EXPECT_FALSE(fake::IsWindowVisible(mascot));
    Command(IDM_SWAPSIDES);  // hidden: ignored
    EXPECT_FALSE(FirstMascot().Modes.SideReversedMode);
    const size_t paintsBefore = fake::Blits().size();
    Command(IDM_HIDE);
    EXPECT_FALSE(FirstMascot().Modes.HiddenMode);
    EXPECT_TRUE(fake::IsWindowVisible(mascot));
    EXPECT_EQ(fake::Blits().size(), paintsBefore + 1) << "shown again and painted at once";
}

// Perched on a target that every command could act on, with a character the select
// command could pick: nothing of what any of them does happens.
TEST_F(MascotCommandsTest, AcceleratorCodeDoesNothingWhateverTheId) {
    const platform::Window target = Perch();
    ASSERT_EQ(FirstMascot().CharacterIndex, -1);  // shown, but never selected by command
    for (const uint32_t id : kAllIds) Command(id, 1);
    fake::PumpMessages();

    EXPECT_TRUE(platform::IsLiveWindow(target));
    EXPECT_EQ(platform::ReadWindowStyle(target) & (style::Minimize | style::Maximize), 0u);
    const RuntimeModes& modes = FirstMascot().Modes;
    EXPECT_FALSE(modes.HomeMode || modes.FreeMode || modes.HiddenMode || modes.SideReversedMode);
    EXPECT_TRUE(fake::Dialogs().empty());
    EXPECT_EQ(Program().ControllerWindow, controller);
    EXPECT_TRUE(platform::IsLiveWindow(controller));
    EXPECT_EQ(FirstMascot().CharacterIndex, -1);

    // Any other code is a command.
    Command(IDM_MINIMIZETARGET, 2);
    EXPECT_NE(platform::ReadWindowStyle(target) & style::Minimize, 0u);
}

TEST_F(MascotCommandsTest, OtherIdsSelectCharacters) {
    ASSERT_EQ(Program().Catalogue.AddBuiltInCharacters(fake::ProgramModule()), 1);
    Command(kSkippedId);
    EXPECT_EQ(FirstMascot().Character, nullptr);
    Command(IDM_SELECTCHARACTER);
    EXPECT_EQ(FirstMascot().Character, Program().Catalogue.RecordAt(0));
}

TEST_F(MascotCommandsTest, EachDialogOpensOnceAndComesToTheFrontAgain) {
    struct Case {
        uint32_t command;
        uint32_t templateId;
        platform::Window ProgramValues::*handle;
    };
    const Case cases[] = {
        {IDM_ABOUT, IDD_ABOUT, &ProgramValues::AboutDialog},
        {IDM_SETTINGS, IDD_SETTINGS, &ProgramValues::SettingsDialog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateId);
        const size_t before = fake::Dialogs().size();
        Command(c.command);
        ASSERT_EQ(fake::Dialogs().size(), before + 1);
        const fake::DialogRecord& record = fake::Dialogs().back();
        EXPECT_EQ(record.templateId, c.templateId);
        EXPECT_TRUE(platform::IsNone(record.parent));
        EXPECT_EQ(record.parameter, 0);
        const platform::Window dialog = Program().*c.handle;
        EXPECT_EQ(dialog, record.dialog);

        fake::SetForeground(mascot);
        Command(c.command);
        EXPECT_EQ(fake::Dialogs().size(), before + 1);
        EXPECT_EQ(platform::ForegroundWindow(), dialog);

        // Refused the foreground, the open dialog is still the only one.
        fake::SetForeground(mascot);
        fake::LockForeground(true);
        Command(c.command);
        fake::LockForeground(false);
        EXPECT_EQ(fake::Dialogs().size(), before + 1);
        EXPECT_EQ(platform::ForegroundWindow(), mascot);
    }
}

TEST_F(MascotCommandsTest, ExitClosesTheControllerOnceAndTheMascotsEndPostsNoMore) {
    Command(IDM_EXIT);
    EXPECT_TRUE(platform::IsNone(Program().ControllerWindow));
    // Posted: the controller is closed only once the command has been handled.
    EXPECT_TRUE(platform::IsLiveWindow(controller));
    Command(IDM_EXIT);
    const auto posted = QueuedFor(controller);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, msg::Close);

    fake::PumpMessages();  // the controller goes, and the mascot it owns with it
    EXPECT_FALSE(platform::IsLiveWindow(controller));
    EXPECT_FALSE(platform::IsLiveWindow(mascot));
    EXPECT_TRUE(fake::QueuedMessages().empty());
}

}  // namespace
