// What the in-memory window system adds for the logic's tests: the program's own
// popup menu, dialogs and their controls, the user's menu choice, the idle loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_windows.h"
#include "platform/handles.h"

namespace {

using namespace platform;

struct DialogCall {
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};
std::vector<DialogCall>& DialogLog() {
    static std::vector<DialogCall> log;
    return log;
}
std::intptr_t LoggingDialog(Window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    DialogLog().push_back({message, wParam, lParam});
    return message == msg::InitDialog ? 1 : 0;
}
std::intptr_t PlainProcedure(Window window, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam) {
    return CallDefaultProcedure(window, message, wParam, lParam);
}

class FakeWindows : public ::testing::Test {
protected:
    void SetUp() override {
        fake::ResetWindows();
        fake::ResetProcess();
        fake::ResetGraphics();
        DialogLog().clear();
        WindowClass windowClass;
        windowClass.name = "Plain";
        windowClass.procedure = &PlainProcedure;
        ASSERT_TRUE(RegisterWindowClass(windowClass));
        owner_ = CreateWindowOf(0, "Plain", "owner", style::Popup, 0, 0, 0, 0, Window{}, Module{});
    }
    Window owner_{};
};

TEST_F(FakeWindows, ProgramPopupMenuHoldsTheResourceItems) {
    const Menu bar = LoadMenuResource(fake::ProgramModule(), "IDR_POPUPMENU");
    ASSERT_FALSE(IsNone(bar));
    const Menu popup = SubMenuAt(bar, 0);
    std::vector<std::uint32_t> ids;
    for (const fake::MenuEntry& entry : fake::MenuEntries(popup)) ids.push_back(entry.id);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{40006, 40007, 40021, 40022, 40023, 0, 0, 40045, 0, 40013, 40012,
                                               0, 40033, 40030, 40034, 40031, 40011, 40002, 0, 40001}));
    // The reminders' submenu, made from the template's popup.
    const Menu reminders = SubMenuAt(popup, 6);
    ASSERT_FALSE(IsNone(reminders));
    std::vector<std::uint32_t> reminderIds;
    for (const fake::MenuEntry& entry : fake::MenuEntries(reminders)) reminderIds.push_back(entry.id);
    EXPECT_EQ(reminderIds, (std::vector<std::uint32_t>{40040, 40041, 40042, 40043, 0, 40044}));
    MenuItemReading reading;
    ASSERT_TRUE(ReadMenuEntry(popup, 40001, false, reading));
    EXPECT_STREQ(reading.text, "\x8FI\x97\xB9(&X)");  // 終了(&X)
    EXPECT_TRUE(IsNone(LoadMenuResource(fake::ProgramModule(), "IDR_OTHER")));
    EXPECT_TRUE(DestroyMenuOf(bar));
    EXPECT_EQ(fake::LiveMenuCount(), 0);
}

TEST_F(FakeWindows, ChosenMenuItemArrivesAsACommandUnlessGrayed) {
    const Menu bar = LoadMenuResource(fake::ProgramModule(), "IDR_POPUPMENU");
    const Menu popup = SubMenuAt(bar, 0);
    MenuItem grayed;
    grayed.mask = menu::MaskState;
    grayed.state = menu::StateGrayed;
    UpdateMenuEntry(popup, 40012, false, grayed);

    fake::ChooseNextMenuItem(40012);
    ASSERT_TRUE(TrackPopup(popup, menu::TrackRightButton, -5, 7, owner_));
    EXPECT_TRUE(fake::QueuedMessages().empty());
    fake::ChooseNextMenuItem(40002);
    TrackPopup(popup, menu::TrackRightButton, -5, 7, owner_);
    ASSERT_EQ(fake::QueuedMessages().size(), 1u);
    EXPECT_EQ(fake::QueuedMessages()[0].message, msg::Command);
    EXPECT_EQ(fake::QueuedMessages()[0].wParam, 40002u);
    ASSERT_EQ(fake::Popups().size(), 2u);
    EXPECT_EQ(fake::Popups()[0].chosen, 0u);
    EXPECT_EQ(fake::Popups()[0].entries[10].state, menu::StateGrayed);
    EXPECT_EQ(fake::Popups()[1].x, -5);
    EXPECT_EQ(fake::Popups()[1].owner, owner_);
    DestroyMenuOf(bar);
}

TEST_F(FakeWindows, DialogControlsBehaveAsTheSystemsDo) {
    EXPECT_TRUE(IsNone(CreateDialogFrom(fake::ProgramModule(), 999, Window{}, &LoggingDialog, 0)));
    const Window dialog = CreateDialogFrom(fake::ProgramModule(), 114, Window{}, &LoggingDialog, 42);
    ASSERT_FALSE(IsNone(dialog));
    ASSERT_EQ(DialogLog().size(), 1u);
    EXPECT_EQ(DialogLog()[0].message, msg::InitDialog);
    EXPECT_EQ(DialogLog()[0].lParam, 42);
    EXPECT_EQ(fake::Dialogs().back().templateId, 114u);

    const Window list = DialogItem(dialog, 1002);
    const char* const texts[] = {"a", "b"};
    EXPECT_TRUE(FillDropDownList(list, texts, 2));
    EXPECT_EQ(fake::Item(dialog, 1002).comboTexts, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(DropDownSelection(list), -1);
    EXPECT_FALSE(SelectDropDownItem(list, 9));
    EXPECT_TRUE(SelectDropDownItem(list, 1));
    EXPECT_EQ(DropDownSelection(list), 1);

    // A negative low end is kept; the position stays inside the range.
    const Window slider = DialogItem(dialog, 1004);
    SetSliderRange(slider, SliderRange{-50, 100});
    EXPECT_EQ(ReadSliderRange(slider).low, -50);
    SetSliderPosition(slider, 500);
    EXPECT_EQ(SliderPosition(slider), 100);

    DialogLog().clear();
    ASSERT_TRUE(fake::ChooseComboItem(dialog, 1002, 0));
    EXPECT_EQ(fake::FocusedWindow(), list) << "a click gives the list the keyboard";
    ASSERT_TRUE(fake::MoveSlider(dialog, 1004, -7));
    ASSERT_TRUE(fake::ClickCheckBox(dialog, 1007));
    ASSERT_EQ(DialogLog().size(), 7u);
    EXPECT_EQ(DialogLog()[0].wParam, (3u << 16) | 1002u);  // CBN_SETFOCUS
    EXPECT_EQ(DialogLog()[1].wParam, (9u << 16) | 1002u);  // CBN_SELENDOK
    EXPECT_EQ(DialogLog()[3].wParam, (1u << 16) | 1002u);  // CBN_SELCHANGE last
    EXPECT_EQ(DialogLog()[4].wParam, (4u << 16) | 1002u);  // CBN_KILLFOCUS: the slider has it
    EXPECT_EQ(DialogLog()[5].message, msg::HScroll);
    EXPECT_EQ(DialogLog()[5].lParam, static_cast<std::intptr_t>(HandleValue(DialogItem(dialog, 1004))));
    // A check box without BS_NOTIFY says nothing of its focus.
    EXPECT_EQ(DialogLog()[6].wParam, 1007u);
    EXPECT_EQ(SliderPosition(slider), -7);
    EXPECT_TRUE(IsCheckBoxChecked(DialogItem(dialog, 1007)));

    EnableWindowInput(DialogItem(dialog, 1013), false);
    EXPECT_FALSE(fake::Item(dialog, 1013).enabled);
    EXPECT_FALSE(fake::ClickCheckBox(dialog, 1013));
    WriteItemText(dialog, 1012, "37");
    char text[8];
    EXPECT_EQ(ReadItemText(dialog, 1012, text, sizeof text), 2);
    EXPECT_STREQ(text, "37");

    ASSERT_TRUE(DestroyWindowOf(dialog));
    EXPECT_EQ(DialogLog().back().message, msg::Destroy);
    EXPECT_TRUE(IsNone(DialogItem(dialog, 1002)));
}

// What the system's controls still tell a dialog while it is destroyed: the list with
// the focus that it lost it, before msg::Destroy; a slider whose thumb the mouse holds
// that the track ended, after it.
TEST_F(FakeWindows, ADestroyedDialogHearsItsControlsLetGo) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "slider held" : "list focused");
        const Window dialog = CreateDialogFrom(fake::ProgramModule(), 114, Window{}, &LoggingDialog, 0);
        ASSERT_FALSE(IsNone(dialog));
        const Window list = DialogItem(dialog, 1002);
        const char* const texts[] = {"a", "b"};
        FillDropDownList(list, texts, 2);
        ASSERT_TRUE(fake::ChooseComboItem(dialog, 1002, 1));
        if (held) {
            ASSERT_TRUE(fake::HoldSlider(dialog, 1004, 30));
        }
        const Window slider = DialogItem(dialog, 1004);
        DialogLog().clear();
        ASSERT_TRUE(fake::PressDialogKey(dialog, key::Escape));
        ASSERT_TRUE(DestroyWindowOf(dialog));
        ASSERT_GE(DialogLog().size(), 3u);
        EXPECT_EQ(DialogLog()[0].wParam, static_cast<std::uintptr_t>(kIdCancel)) << "Esc is Cancel";
        if (held) {
            EXPECT_EQ(DialogLog()[1].message, msg::Destroy);
            EXPECT_EQ(DialogLog()[2].message, msg::HScroll);
            EXPECT_EQ(DialogLog()[2].wParam, 8u);  // TB_ENDTRACK
            EXPECT_EQ(DialogLog()[2].lParam, static_cast<std::intptr_t>(HandleValue(slider)));
        } else {
            EXPECT_EQ(DialogLog()[1].wParam, (4u << 16) | 1002u);  // CBN_KILLFOCUS
            EXPECT_EQ(DialogLog()[2].message, msg::Destroy);
        }
        EXPECT_TRUE(IsNone(fake::FocusedWindow()));
    }
}

TEST_F(FakeWindows, FetchGivesQueuedMessagesThenQuitThenTheIdleResult) {
    fake::SetCursorPoint({-20, 30});
    PostToWindow(owner_, msg::RButtonDown, 0, 0);
    PostQuit(0);
    Message message;
    EXPECT_EQ(FetchMessage(message), 1);
    EXPECT_EQ(message.point, (Point{-20, 30}));
    EXPECT_EQ(FetchMessage(message), 0);
    EXPECT_EQ(message.message, msg::Quit);
    EXPECT_EQ(FetchMessage(message), -1);
    fake::SetIdleFetchResult(0);
    EXPECT_EQ(FetchMessage(message), 0);

    int idleCalls = 0;
    fake::SetIdleHandler([&] { return ++idleCalls == 1 && PostToWindow(owner_, msg::User, 5, 0); });
    EXPECT_EQ(FetchMessage(message), 1);
    EXPECT_EQ(message.wParam, 5u);
}

TEST_F(FakeWindows, ForegroundHeldByAnotherProgramRefusesEveryChange) {
    const Window other = fake::AddForeignWindow({});
    fake::SetForeground(other);
    fake::LockForeground(true);
    EXPECT_FALSE(BringToForeground(owner_));
    EXPECT_EQ(ForegroundWindow(), other);
    fake::LockForeground(false);
    EXPECT_TRUE(BringToForeground(owner_));
    EXPECT_EQ(ForegroundWindow(), owner_);
}

TEST_F(FakeWindows, ClosingAForeignWindowDestroysIt) {
    const Window target = fake::AddForeignWindow({});
    EXPECT_EQ(fake::ZOrder().front(), target);
    PostToWindow(target, msg::Close, 0, 0);
    EXPECT_EQ(fake::PumpMessages(), 1);
    EXPECT_FALSE(IsLiveWindow(target));
}

std::vector<DialogCall>& Notices() {
    static std::vector<DialogCall> log;
    return log;
}
std::intptr_t NoticeProcedure(Window window, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) {
    if (message == msg::DisplayChange || message == msg::SettingChange || message == msg::DpiChanged) {
        Notices().push_back({message, wParam, lParam});
    }
    return CallDefaultProcedure(window, message, wParam, lParam);
}

// As the system does, a change of the monitors or of the work area is sent to every
// top-level window, hidden ones too, before the call returns, and a window that now
// lies on a monitor of another DPI hears that too; what stays as it was is told to no
// one.
TEST_F(FakeWindows, MonitorChangesAreSentToEveryTopLevelWindow) {
    Notices().clear();
    WindowClass windowClass;
    windowClass.name = "Listener";
    windowClass.procedure = &NoticeProcedure;
    ASSERT_TRUE(RegisterWindowClass(windowClass));
    const Window hidden = CreateWindowOf(0, "Listener", "hidden", style::Popup, 0, 0, 0, 0, Window{}, Module{});
    ASSERT_FALSE(IsNone(hidden));

    const std::vector<fake::Monitor> two = {{{0, 0, 1280, 800}, {0, 0, 1280, 770}, 96},
                                            {{1280, 0, 2304, 768}, {1280, 0, 2304, 768}, 144}};
    fake::SetMonitors(two);
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0].message, msg::DisplayChange);
    EXPECT_EQ(Notices()[0].wParam, 32u) << "bits per pixel";
    EXPECT_EQ(Notices()[0].lParam, (800 << 16) | 1280) << "the primary's size";
    MonitorList list;
    ASSERT_TRUE(ReadMonitors(list));
    ASSERT_EQ(list.count, 2);
    EXPECT_TRUE(list.monitors[0].primary);
    EXPECT_FALSE(list.monitors[1].primary);
    EXPECT_EQ(list.monitors[1].rect, (Rect{1280, 0, 2304, 768}));
    EXPECT_EQ(list.monitors[1].dpi, 144u);

    fake::SetWorkArea({0, 0, 1280, 740});
    ASSERT_EQ(Notices().size(), 2u);
    EXPECT_EQ(Notices()[1].message, msg::SettingChange);
    EXPECT_EQ(Notices()[1].wParam, kWorkAreaSetting);
    ASSERT_TRUE(ReadMonitors(list));
    EXPECT_EQ(list.monitors[0].workArea, (Rect{0, 0, 1280, 740})) << "the primary's work area";

    fake::SetWorkArea({0, 0, 1280, 740});
    fake::SetMonitors(fake::Monitors());
    EXPECT_EQ(Notices().size(), 2u) << "nothing changed, nothing told";
    fake::SetMonitors({two[0]});
    EXPECT_EQ(Notices().size(), 3u) << "the DPI where the window lies stays";

    fake::SetMonitors({{two[0].rect, two[0].workArea, 120}});
    ASSERT_EQ(Notices().size(), 5u);
    EXPECT_EQ(Notices()[3].message, msg::DisplayChange);
    EXPECT_EQ(Notices()[4].message, msg::DpiChanged);
    EXPECT_EQ(Notices()[4].wParam, (120u << 16) | 120u);
}

TEST_F(FakeWindows, MarkerHeldByAnotherProcessOpens) {
    fake::SetMutexHeldElsewhere("VELTRANO_MUTEX_PERCHLING", true);
    MutexHandle opened(OpenNamedMutex("VELTRANO_MUTEX_PERCHLING"));
    EXPECT_TRUE(opened);
    EXPECT_FALSE(ReleaseNamedMutex(opened.get()));  // never owned: the program never waits on it
    opened.reset();
    fake::SetMutexHeldElsewhere("VELTRANO_MUTEX_PERCHLING", false);
    EXPECT_FALSE(fake::MutexExists("VELTRANO_MUTEX_PERCHLING"));
}

// The monitor the system takes as nearest a window, told apart from the rules next to
// it: the one holding most of the window (not the one under its top-left corner), for a
// window on none the closest (not the primary), the primary on a tie. The test session
// under Wine has one monitor, so this rule is pinned on the fake alone.
TEST_F(FakeWindows, TheNearestMonitorHoldsMostOfTheWindowOrIsTheClosest) {
    const fake::Monitor primary{{0, 0, 1000, 800}, {0, 0, 1000, 760}, 96};
    const fake::Monitor right{{1000, 0, 2000, 800}, {1000, 0, 2000, 760}, 144};
    fake::SetMonitors({primary, right});
    const struct {
        const char* name;
        Rect window;
        bool onRight;
    } cases[] = {
        {"mostly on the right, its corner on the primary", {900, 100, 1300, 200}, true},
        {"mostly on the primary", {700, 100, 1100, 200}, false},
        {"on none, closer to the right", {2100, 900, 2200, 1000}, true},
        {"on none, closer to the primary", {-300, 900, -200, 1000}, false},
        {"half on each", {900, 100, 1100, 200}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Window window = CreateWindowOf(0, "Plain", "", style::Popup, c.window.left, c.window.top,
                                             c.window.Width(), c.window.Height(), Window{}, Module{});
        Rect monitor;
        ASSERT_TRUE(ReadMonitorRect(window, monitor));
        EXPECT_EQ(monitor, c.onRight ? right.rect : primary.rect);
        EXPECT_EQ(ReadWindowDpi(window), c.onRight ? 144u : 96u);
        DestroyWindowOf(window);
    }
    Rect monitor;
    ASSERT_TRUE(ReadMonitorRect(Window{}, monitor));
    EXPECT_EQ(monitor, primary.rect) << "no window: the primary";
}

}  // namespace
