// The mascot on two real monitors under Wine: a primary of 1280 x 800 with a 30-pixel
// task bar and a second of 1024 x 768 to its right, 32 pixels lower, made by
// tests/e2e/monitors_run.sh (scripts/wine-session with PERCHLING_MONITORS). The run
// checks the two monitors first, then unplugs the second one and checks again, then
// plugs it in again elsewhere and checks once more.
//
// Wine reads the monitors when its server starts and does not follow a monitor removed
// or moved while a program runs (it sends no display change for `xrandr --delmonitor`),
// so the removal is checked at the next start, as after a night with the monitor
// unplugged; following a change while running is checked on the in-memory desktop
// (tests/unit/monitor_watch_test.cpp).
#include "support/mascot_session.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace e2e;

constexpr WORD kAboutCommand = 40002;
constexpr WORD kHomeCommand = 40006;
constexpr WORD kSettingsCommand = 40011;

constexpr RECT kPrimary = {0, 0, 1280, 800};
constexpr RECT kPrimaryWork = {0, 0, 1280, 770};
constexpr RECT kSecond = {1280, 32, 2304, 800};

std::vector<RECT> MonitorRects() {
    std::vector<RECT> rects;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM parameter) -> BOOL {
            MONITORINFO info = {};
            info.cbSize = sizeof info;
            if (GetMonitorInfoW(monitor, &info)) {
                auto& found = *reinterpret_cast<std::vector<RECT>*>(parameter);
                if (info.dwFlags & MONITORINFOF_PRIMARY) {
                    found.insert(found.begin(), info.rcMonitor);
                } else {
                    found.push_back(info.rcMonitor);
                }
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&rects));
    return rects;
}

// The phase the run script is in: "two" with both monitors, "gone" after the second was
// unplugged; none when the test program runs by itself.
const char* Phase() {
    const char* phase = std::getenv("PERCHLING_MONITORS_PHASE");
    return phase != nullptr ? phase : "";
}

class Monitors : public MascotSession {
protected:
    void SetUp() override {
        MascotSession::SetUp();
        if (std::strcmp(Phase(), "") == 0) {
            GTEST_SKIP() << "needs the monitors of tests/e2e/monitors_run.sh: run through CTest";
        }
        box_ = BuiltInBox().value_or(RECT{});
        ASSERT_GT(box_.right, box_.left) << "no IDB_CHRBITS in the program";
    }

    // One run of a freely placed mascot started from a stored centre, with saving on:
    // where its character's box stood, which must be what was stored at exit.
    RECT RunFreeFrom(LONG x, LONG y, Where where = Where::current()) {
        CallerTrace trace(where);
        PutDword(kConfig, L"SaveStatus", 1);
        PutDword(kApplication, L"FreeChecked", 1);
        PutDword(kApplication, L"XPosition", static_cast<DWORD>(x));
        PutDword(kApplication, L"YPosition", static_cast<DWORD>(y));
        ChildProcess& child = Start();
        HWND mascot = WaitForMascot(child);
        EXPECT_NE(mascot, nullptr);
        if (mascot == nullptr) return {};
        const RECT shown = ShownBox(mascot);
        ExitThroughCommand(child, mascot);
        ExpectStoredCentre(shown);
        return shown;
    }
    // The character's box on the screen once the mascot stands still.
    RECT ShownBox(HWND mascot) {
        RECT window = WindowRect(mascot);
        WaitFor([&] {
            Sleep(50);
            const RECT now = WindowRect(mascot);
            const bool still = SameRect(now, window);
            window = now;
            return still;
        });
        return {window.left + box_.left, window.top + box_.top, window.left + box_.right,
                window.top + box_.bottom};
    }
    static POINT Middle(const RECT& r) {
        return {r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
    }
    // What the program stored at exit is where the mascot stood.
    void ExpectStoredCentre(const RECT& shown, Where where = Where::current()) {
        CallerTrace trace(where);
        ExpectDword(kApplication, L"XPosition", static_cast<DWORD>(Middle(shown).x));
        ExpectDword(kApplication, L"YPosition", static_cast<DWORD>(Middle(shown).y));
    }

    // The tests of one phase run only in it, and only on the monitors it has.
    void EnterPhase(const char* phase, const std::vector<RECT>& monitors) {
        if (IsSkipped() || HasFatalFailure()) return;
        if (std::strcmp(Phase(), phase) != 0) GTEST_SKIP() << "another phase: " << Phase();
        const std::vector<RECT> rects = MonitorRects();
        ASSERT_EQ(rects.size(), monitors.size()) << "Wine sees " << rects.size() << " monitors";
        for (size_t i = 0; i < rects.size(); ++i) {
            ASSERT_TRUE(SameRect(rects[i], monitors[i])) << Show(rects[i]);
        }
        ASSERT_TRUE(SameRect(WorkArea(), kPrimaryWork)) << Show(WorkArea());
    }

    RECT box_ = {};
};

class TwoMonitors : public Monitors {
protected:
    void SetUp() override {
        Monitors::SetUp();
        EnterPhase("two", {kPrimary, kSecond});
    }

    // An open dialog of the program, centred on the monitor (as the program centres it:
    // the division truncating).
    void ExpectDialogCentredOn(const ChildProcess& child, HWND mascot, WORD command,
                               const RECT& monitor, Where where = Where::current()) {
        CallerTrace trace(where);
        PostCommand(mascot, command);
        HWND dialog = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            dialog = FindProcessWindow(child.Id(), L"#32770");
            return dialog != nullptr && IsWindowVisible(dialog);
        })) << "the dialog did not open";
        const RECT rect = WindowRect(dialog);
        const LONG width = rect.right - rect.left;
        const LONG height = rect.bottom - rect.top;
        EXPECT_EQ(rect.left, monitor.left + (monitor.right - monitor.left - width) / 2) << Show(rect);
        EXPECT_EQ(rect.top, monitor.top + (monitor.bottom - monitor.top - height) / 2) << Show(rect);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); })) << "the dialog is still open";
    }
};

// On the second monitor the mascot perches, is kept inside its edges and loops by its
// work area, whose top lies 32 pixels lower than the primary's, and both dialogs open
// centred on it; at home the mascot goes to the primary, and the dialogs with it.
TEST_F(TwoMonitors, OnTheSecondMonitorItPerchesClampsLoopsAndOpensTheDialogsThere) {
    HWND target = OpenTarget(L"E2E target", {1500, 200, 2000, 500});
    ASSERT_NE(target, nullptr);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    ExpectWindowReaches(mascot, {1500 - kBuiltInBase.left, 200 - kBuiltInBase.top});
    ExpectDialogCentredOn(child, mascot, kAboutCommand, kSecond);
    ExpectDialogCentredOn(child, mascot, kSettingsCommand, kSecond);

    // Past the second monitor's right edge: kept inside it.
    SetWindowPos(target, nullptr, 2250, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ExpectWindowReaches(mascot, {kSecond.right - kBuiltInView.right, 200 - kBuiltInBase.top});

    // At y 80 the character would stick out above the second monitor (not above the
    // primary): it loops to the target's bottom edge.
    SetWindowPos(target, nullptr, 1500, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ExpectWindowReaches(mascot, {1500 - kBuiltInBase.left, 380 - kBuiltInBase.bottom});

    PostCommand(mascot, kHomeCommand);
    ExpectWindowReaches(mascot, {kPrimaryWork.left - kBuiltInView.left,
                                 kPrimaryWork.bottom - kBuiltInView.bottom});
    ExpectDialogCentredOn(child, mascot, kAboutCommand, kPrimary);
    ExitThroughCommand(child, mascot);
}

// A free place on the second monitor comes back there; one beyond its right edge comes
// back inside it.
TEST_F(TwoMonitors, AStoredFreePlaceComesBackOnTheSecondMonitor) {
    struct Case {
        LONG x;
        bool kept;
    };
    for (const Case& c : {Case{1800, true}, Case{5000, false}}) {
        SCOPED_TRACE(c.x);
        const RECT shown = RunFreeFrom(c.x, 400);
        if (c.kept) {
            EXPECT_EQ(Middle(shown).x, c.x) << Show(shown);
        } else {
            EXPECT_EQ(shown.right, kSecond.right) << Show(shown);
        }
        EXPECT_EQ(Middle(shown).y, 400) << Show(shown);
    }
}

class SecondMonitorGone : public Monitors {
protected:
    void SetUp() override {
        Monitors::SetUp();
        EnterPhase("gone", {kPrimary});
    }
};

// Stored on the monitor that is gone: the mascot comes back onto the primary, inside its
// right edge at the same height, and is stored there at exit.
TEST_F(SecondMonitorGone, AFreePlaceStoredOnItComesBackOntoThePrimary) {
    const RECT shown = RunFreeFrom(1800, 400);
    EXPECT_EQ(shown.right, kPrimary.right) << Show(shown);
    EXPECT_EQ(Middle(shown).y, 400) << Show(shown);
}

// A window left where the second monitor was: the mascot perches on it as far as the
// primary's work area lets it.
TEST_F(SecondMonitorGone, ATargetWhereItWasKeepsTheMascotOnThePrimary) {
    HWND target = OpenTarget(L"E2E target", {1500, 200, 2000, 500});
    ASSERT_NE(target, nullptr);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    ExpectWindowReaches(mascot, {kPrimaryWork.right - kBuiltInView.right, 200 - kBuiltInBase.top});
    ExitThroughCommand(child, mascot);
}

// Then the second monitor is plugged in again 32 pixels higher, its top level with the
// primary's.
constexpr RECT kSecondMoved = {1280, 0, 2304, 768};

class SecondMonitorMoved : public Monitors {
protected:
    void SetUp() override {
        Monitors::SetUp();
        EnterPhase("moved", {kPrimary, kSecondMoved});
    }
};

// Stored at the bottom of the second monitor where it was: below it where it is now, so
// the mascot comes up onto its new bottom edge, straight above.
TEST_F(SecondMonitorMoved, AFreePlaceStoredWhereItWasComesOntoItsNewPlace) {
    const RECT shown = RunFreeFrom(1800, 790);
    EXPECT_EQ(shown.bottom, kSecondMoved.bottom) << Show(shown);
    EXPECT_EQ(Middle(shown).x, 1800) << Show(shown);
}

}  // namespace
