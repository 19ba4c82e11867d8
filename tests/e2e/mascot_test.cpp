// The running mascot as a user meets it: where it perches on a real window and how it
// follows, its shape, title and topmost place, the hidden controller, and what the exit
// command leaves in the store.
#include "support/mascot_session.h"

#include <string>

namespace {

using namespace e2e;

constexpr RECT kTargetRect = {100, 100, 600, 400};

// サンプル一
const char kSampleFirstName[] = "\x83T\x83\x93\x83v\x83\x8B\x88\xEA";

class Mascot : public MascotSession {};

TEST_F(Mascot, PerchesOnTheForegroundWindowFollowsItAndLeavesItWhenMinimized) {
    const std::optional<RECT> box = BuiltInBox();
    ASSERT_TRUE(box.has_value()) << "no IDB_CHRBITS in the program";
    HWND target = OpenTarget(L"E2E target", kTargetRect);
    ASSERT_NE(target, nullptr);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr) << "no visible PerchlingWindow";

    ExpectWindowReaches(mascot, {91, 31});
    ExpectTopmost(mascot);
    ExpectRegionBox(mascot, *box);
    const RECT rect = WindowRect(mascot);
    EXPECT_EQ(rect.right - rect.left, box->right) << "the window reaches the box's right edge";
    EXPECT_EQ(rect.bottom - rect.top, box->bottom) << "the window reaches the box's bottom edge";
    ExpectTitle(mascot, Wide(kBuiltInName));

    HWND controller = FindProcessWindow(child.Id(), L"PerchlingParent");
    ASSERT_NE(controller, nullptr) << "no PerchlingParent window";
    EXPECT_FALSE(IsWindowVisible(controller));
    ExpectTitle(controller, L"PerchlingParent");
    EXPECT_EQ(GetWindow(mascot, GW_OWNER), controller) << "the controller owns the mascot";

    SetWindowPos(target, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ExpectWindowReaches(mascot, {291, 131});
    SetWindowPos(target, nullptr, 300, 200, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    ExpectWindowReaches(mascot, {291, 131});
    SetWindowPos(target, nullptr, 150, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ExpectWindowReaches(mascot, BuiltInPerch(WindowRect(target)));  // looped to the bottom edge

    ShowWindow(target, SW_MINIMIZE);
    ExpectWindowReaches(mascot, BuiltInHome());
    ShowWindow(target, SW_RESTORE);
    SetForegroundWindow(target);
    ExpectWindowReaches(mascot, BuiltInPerch(WindowRect(target)));
    ExpectTopmost(mascot);

    ExitThroughCommand(child, mascot);
    EXPECT_FALSE(KeyExists(kApplication)) << "a first run saves nothing";
}

TEST_F(Mascot, WithoutATargetSitsAtHome) {
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    ExpectWindowReaches(mascot, BuiltInHome());
    ExpectTopmost(mascot);
    ExitThroughCommand(child, mascot);
}

// The store's home mode counts unless the program is told to start with defaults.
TEST_F(Mascot, DefaultSwitchReadsNothingFromTheStore) {
    struct Case {
        const wchar_t* arguments;
        bool atHome;
    };
    for (const Case& c : {Case{L"/DEFAULT", false}, Case{L"-default", false}, Case{L"", true}}) {
        SCOPED_TRACE(Narrow(c.arguments));
        DeleteTree(kApplication);
        PutDword(kApplication, L"HomeChecked", 1);
        PutDword(kConfig, L"SaveStatus", 0);
        HWND target = OpenTarget(L"E2E target", kTargetRect);
        ASSERT_NE(target, nullptr);
        ChildProcess& child = Start(c.arguments);
        HWND mascot = WaitForMascot(child);
        ASSERT_NE(mascot, nullptr);
        ExpectWindowReaches(mascot, c.atHome ? BuiltInHome() : POINT{91, 31});
        ExitThroughCommand(child, mascot);
        EXPECT_FALSE(ValueExists(kApplication, L"XPosition")) << "saving is off";
        DestroyWindow(target);
    }
}

TEST_F(Mascot, DefaultSwitchAlsoIgnoresAStoredSaveStatus) {
    PutDword(kConfig, L"SaveStatus", 1);
    ChildProcess& child = Start(L"/DEFAULT");
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    ExitThroughCommand(child, mascot);
    EXPECT_FALSE(ValueExists(kApplication, L"XPosition"));
    EXPECT_FALSE(ValueExists(kApplication, L"TargetCharacter"));
}

TEST_F(Mascot, ExitWithSavingOnStoresCharacterModesAndTheCentre) {
    const std::optional<RECT> box = BuiltInBox();
    ASSERT_TRUE(box.has_value());
    PutDword(kConfig, L"SaveStatus", 1);
    HWND target = OpenTarget(L"E2E target", kTargetRect);
    ASSERT_NE(target, nullptr);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    ExpectWindowReaches(mascot, {91, 31});

    // Swapped to the right side, then hidden: both modes must come back at the next start.
    PostCommand(mascot, kSwapSidesCommand);
    ExpectWindowReaches(mascot, {600 - 69, 31});
    PostCommand(mascot, kHideCommand);
    ExpectVisible(mascot, false);
    const POINT centre = ScreenCentre(WindowRect(mascot), *box);

    ExitThroughCommand(child, mascot);
    EXPECT_EQ(ReadString(kApplication, L"TargetCharacter").value_or(L"(none)"), Wide(kBuiltInName));
    EXPECT_EQ(ReadString(kApplication, L"TargetDll").value_or(L"(none)"), L"")
        << "the built-in character comes from no module";
    ExpectDword(kApplication, L"HomeChecked", 0);
    ExpectDword(kApplication, L"FreeChecked", 0);
    ExpectDword(kApplication, L"SideReversed", 1);
    ExpectDword(kApplication, L"HideMascot", 1);
    ExpectDword(kApplication, L"XPosition", static_cast<DWORD>(centre.x));
    ExpectDword(kApplication, L"YPosition", static_cast<DWORD>(centre.y));
    EXPECT_FALSE(ValueExists(kConfig, L"HomePosition")) << "the options are saved only by Settings";
}

// A free place stored off the screen (its monitor unplugged, the value edited) comes
// back onto the work area at start, and what is stored at exit is where the mascot
// stood: not 3000 again, nor the largest value Wine can place a window at.
TEST_F(Mascot, AFreePlaceStoredOffTheScreenComesBackOntoIt) {
    const std::optional<RECT> box = BuiltInBox();
    ASSERT_TRUE(box.has_value());
    const RECT area = WorkArea();
    struct Case {
        DWORD x, y;
        bool bottom;  // comes to the bottom edge too
    };
    for (const Case& c : {Case{3000, 300, false}, Case{0x7FFFFFFF, 0x7FFFFFFF, true}}) {
        SCOPED_TRACE(c.x);
        DeleteTree(kApplication);
        PutDword(kConfig, L"SaveStatus", 1);
        PutDword(kApplication, L"FreeChecked", 1);
        PutDword(kApplication, L"XPosition", c.x);
        PutDword(kApplication, L"YPosition", c.y);
        ChildProcess& child = Start();
        HWND mascot = WaitForMascot(child);
        ASSERT_NE(mascot, nullptr);
        const RECT window = WindowRect(mascot);
        const RECT shown = {window.left + box->left, window.top + box->top,
                            window.left + box->right, window.top + box->bottom};
        EXPECT_EQ(shown.right, area.right) << Show(shown);
        if (c.bottom) {
            EXPECT_EQ(shown.bottom, area.bottom) << Show(shown);
        } else {
            EXPECT_EQ(ScreenCentre(window, *box).y, static_cast<LONG>(c.y)) << Show(shown);
        }
        const POINT centre = ScreenCentre(window, *box);
        ExitThroughCommand(child, mascot);
        ExpectDword(kApplication, L"XPosition", static_cast<DWORD>(centre.x));
        ExpectDword(kApplication, L"YPosition", static_cast<DWORD>(centre.y));
    }
}

TEST_F(Mascot, ExitWithSavingOffWritesNothing) {
    PutDword(kConfig, L"SaveStatus", 0);
    HWND target = OpenTarget(L"E2E target", kTargetRect);
    ASSERT_NE(target, nullptr);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    ExpectWindowReaches(mascot, {91, 31});
    ExitThroughCommand(child, mascot);
    for (const wchar_t* name : {L"TargetDll", L"TargetCharacter", L"HomeChecked", L"FreeChecked",
                                L"SideReversed", L"HideMascot", L"XPosition", L"YPosition"}) {
        EXPECT_FALSE(ValueExists(kApplication, name)) << Narrow(name);
    }
}

TEST_F(Mascot, StoredStateComesBackHiddenAndOnTheOtherSide) {
    PutDword(kApplication, L"SideReversed", 1);
    PutDword(kApplication, L"HideMascot", 1);
    PutDword(kConfig, L"SaveStatus", 0);
    HWND target = OpenTarget(L"E2E target", kTargetRect);
    ASSERT_NE(target, nullptr);
    ChildProcess& child = Start();
    HWND mascot = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        if (!child.Running()) return true;
        mascot = FindProcessWindow(child.Id(), L"PerchlingWindow");
        return mascot != nullptr && WindowRect(mascot).right > WindowRect(mascot).left;
    }) && mascot != nullptr) << "no sized PerchlingWindow";
    HideForeignTargets(ChildIds());
    // Hidden, it still follows its target.
    ExpectWindowReaches(mascot, {600 - 69, 31});
    EXPECT_FALSE(IsWindowVisible(mascot));
    PostCommand(mascot, kHideCommand);
    ExpectVisible(mascot, true);
    ExitThroughCommand(child, mascot);
}

TEST_F(Mascot, CharacterFromAModuleBesideTheProgramIsShownAndRemembered) {
    const std::wstring sample = BuildFile("tests/fixtures/modules/sample64.dll");
    if (sample.empty()) GTEST_SKIP() << "PERCHLING_BUILD_DIR is not set: run through CTest";
    ASSERT_TRUE(AddBesideProgram(sample, L"sample64.dll")) << Narrow(sample);
    const std::optional<RECT> box = OpaqueBox(sample, L"IDB_SAMPLE", RGB(255, 0, 255));
    ASSERT_TRUE(box.has_value());
    PutDword(kConfig, L"SaveStatus", 1);

    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    ExpectTitle(mascot, Wide(kSampleFirstName));
    ExpectRegionBox(mascot, *box);
    ExitThroughCommand(child, mascot);
    EXPECT_EQ(ReadString(kApplication, L"TargetDll").value_or(L"(none)"), L"sample64.dll");
    EXPECT_EQ(ReadString(kApplication, L"TargetCharacter").value_or(L"(none)"),
              Wide(kSampleFirstName));
}

}  // namespace
