// Refused calls of the in-memory desktop: which call is refused, what it answers, and
// which calls count.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_refusals.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_windows.h"
#include "platform/platform.h"

namespace {

using namespace platform;

// A window procedure is a plain function without access to the fixture, so it reports through this
// counter, which SetUp sets back for each test.
std::int32_t regionsInProcedure = 0;
// Makes and frees a region on each paint and counts only those it got, so a refusal inside the
// procedure shows as a counter that stays put. Other messages take the default way.
std::intptr_t RegionInPaint(Window window, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) {
    if (message == msg::Paint) {
        const Region region = CreateRectRegion(0, 0, 1, 1);
        if (!IsNone(region)) {
            ++regionsInProcedure;
            DeleteRegion(region);
        }
        return 0;
    }
    return CallDefaultProcedure(window, message, wParam, lParam);
}

// Gives each test one live, visible window whose procedure is RegionInPaint, with call counts at
// zero.
class FakeRefusals : public ::testing::Test {
protected:
    void SetUp() override {
        fake::ResetWindows();
        fake::ResetGraphics();
        fake::ResetProcess();
        fake::ResetRegistry();
        WindowClass windowClass;
        windowClass.name = "Painted";
        windowClass.procedure = &RegionInPaint;
        ASSERT_TRUE(RegisterWindowClass(windowClass));
        // Position 10, 20 and size 30 x 40 give the rectangle 10, 20, 40, 60 that the tests expect
        // to read back.
        window_ = CreateWindowOf(0, "Painted", "", style::Popup | style::Visible, 10, 20, 30, 40,
                                 Window{}, Module{});
        ASSERT_FALSE(IsNone(window_));
        // Registering the class and creating the window went through the counted platform calls.
        // Clearing comes after them, so a test's numbers start with its own first call.
        fake::ClearRefusals();
        regionsInProcedure = 0;
    }
    // Resets again so that a window whose class points at RegionInPaint does not stay behind for
    // later tests in the same process.
    void TearDown() override {
        fake::ResetWindows();
        fake::ResetGraphics();
        fake::ResetProcess();
        fake::ResetRegistry();
    }
    Window window_{};
};

TEST_F(FakeRefusals, TheNthCallIsRefusedOnceOrFromThenOn) {
    Rect rect;
    // The number counts from this line on: the first read passes, the second is refused, the third
    // passes again.
    fake::RefuseCall(fake::Call::ReadWindowRect, 2);
    EXPECT_TRUE(ReadWindowRect(window_, rect));
    EXPECT_FALSE(ReadWindowRect(window_, rect));
    EXPECT_TRUE(ReadWindowRect(window_, rect));
    // Counting starts anew here although three reads were already made: the fourth read overall
    // passes, the fifth and sixth are refused.
    fake::RefuseCallsFrom(fake::Call::ReadWindowRect, 2);
    EXPECT_TRUE(ReadWindowRect(window_, rect));
    EXPECT_FALSE(ReadWindowRect(window_, rect));
    EXPECT_FALSE(ReadWindowRect(window_, rect));
    // Arming a second refusal did not reset the totals: three reads under each rule make six, with
    // one and two refused.
    EXPECT_EQ(fake::CallCount(fake::Call::ReadWindowRect), 6);
    EXPECT_EQ(fake::RefusedCount(fake::Call::ReadWindowRect), 3);
    // Other operations go on.
    EXPECT_TRUE(ReadMonitorRect(window_, rect));
    fake::ClearRefusals();
    EXPECT_TRUE(ReadWindowRect(window_, rect));
    EXPECT_EQ(rect, (Rect{10, 20, 40, 60}));
    // ClearRefusals also set the count back to zero, so only the read two lines up is in it.
    EXPECT_EQ(fake::CallCount(fake::Call::ReadWindowRect), 1);
}

TEST_F(FakeRefusals, ARefusedCallChangesNothingAndSetsTheLastError) {
    // Starting from 0 makes sure that the code read below was set by the refusal and is not left
    // from an earlier call.
    SetLastErrorCode(0);
    fake::RefuseCall(fake::Call::PlaceWindow);
    EXPECT_FALSE(PlaceWindow(window_, Window{}, 100, 100, 5, 5, 0));
    EXPECT_EQ(LastErrorCode(), fake::kRefusalError);
    Rect rect;
    ASSERT_TRUE(ReadWindowRect(window_, rect));
    EXPECT_EQ(rect, (Rect{10, 20, 40, 60}));

    // The third argument replaces kRefusalError as the last error, here for the first call.
    fake::RefuseCall(fake::Call::WriteWindowTitle, 1, 1400);
    EXPECT_FALSE(WriteWindowTitle(window_, "new"));
    EXPECT_EQ(LastErrorCode(), 1400u);
    char title[8] = {'x'};
    // The window was created with an empty title, so a length of 0 shows that "new" was not
    // written.
    EXPECT_EQ(ReadWindowTitle(window_, title, sizeof title), 0);

    fake::RefuseCall(fake::Call::ShowMessageBox);
    EXPECT_EQ(ShowMessageBox(Window{}, "text", nullptr, 0), 0);
    EXPECT_TRUE(fake::MessageBoxes().empty()) << "a box that could not open was never seen";
}

// The registry's functions return their error and leave the last error alone.
TEST_F(FakeRefusals, RegistryCallsReturnTheError) {
    fake::PutRegistryDword("Software\\Maker", "Value", 7);
    SetLastErrorCode(0);
    RegKey key{};
    fake::RefuseCall(fake::Call::OpenRegistryKey, 1, err::FileNotFound);
    EXPECT_EQ(OpenRegistryKey(reg::CurrentUser, "Software\\Maker", reg::AccessOpen, key), err::FileNotFound);
    // The error came back as the result only; the last error still holds the 0 set above.
    EXPECT_EQ(LastErrorCode(), 0u);
    ASSERT_EQ(OpenRegistryKey(reg::CurrentUser, "Software\\Maker", reg::AccessOpen, key), err::Success);
    fake::RefuseCall(fake::Call::QueryRegistryValue);
    std::uint32_t type = 0;
    std::uint32_t value = 0;
    std::uint32_t size = sizeof value;
    // Without an error of its own, a refusal returns kRefusalError here as well, this time as the
    // function's result.
    EXPECT_EQ(QueryRegistryValue(key, "Value", type, &value, size), fake::kRefusalError);
    EXPECT_EQ(CloseRegistryKey(key), err::Success);
    // The refused open handed out no key, so closing the one real key brings the count to zero.
    EXPECT_EQ(fake::OpenRegistryHandleCount(), 0);
}

// What the fake does on its own way is not the program's call: a paint scope borrows
// the window's surface, a destroyed owner takes its owned windows along. What the
// program does in a procedure the fake calls is.
TEST_F(FakeRefusals, OnlyTheCallersCallsCount) {
    {
        // The inner block ends the scope's life before the counts are read, so both the borrowing
        // and the giving back of the surface have happened by then.
        PaintScope paint(window_);
        EXPECT_FALSE(IsNone(paint.surface()));
    }
    EXPECT_EQ(fake::CallCount(fake::Call::PaintScope), 1);
    EXPECT_EQ(fake::CallCount(fake::Call::AcquireWindowSurface), 0);
    EXPECT_EQ(fake::CallCount(fake::Call::ReleaseWindowSurface), 0);
    fake::RefuseCall(fake::Call::PaintScope);
    {
        PaintScope paint(window_);
        // A refused scope has no surface, and leaving the block must cope with that and return
        // nothing.
        EXPECT_TRUE(IsNone(paint.surface()));
    }
    EXPECT_EQ(fake::LiveSurfaceCount(), 0);

    const Window owned = CreateWindowOf(0, "Painted", "", style::Popup, 0, 0, 1, 1, window_, Module{});
    ASSERT_FALSE(IsNone(owned));
    // Sets the counts back to zero, so that the numbers below cover only the paint and the
    // destruction.
    fake::ClearRefusals();
    // The procedure's own region is the program's call, inside the fake's delivery.
    ASSERT_TRUE(InvalidateWindow(window_));
    fake::RefuseCall(fake::Call::CreateRectRegion);
    // Delivers the pending paint before it returns, so RegionInPaint runs inside this call and
    // meets the refusal. The refused count of 1 proves that it ran; the counter of 0 proves that
    // it got no region.
    ASSERT_TRUE(UpdateWindowNow(window_));
    EXPECT_EQ(regionsInProcedure, 0);
    EXPECT_EQ(fake::RefusedCount(fake::Call::CreateRectRegion), 1);

    EXPECT_TRUE(DestroyWindowOf(window_));
    // Two windows went, but the program asked for one: the owned window's end is the fake's own
    // doing and is not counted.
    EXPECT_EQ(fake::CallCount(fake::Call::DestroyWindowOf), 1);
    EXPECT_FALSE(IsLiveWindow(owned));
}

TEST_F(FakeRefusals, EveryOperationHasItsName) {
    // Checking the first and the last name pins both ends of the list, so names that slipped
    // against the calls would be noticed at the end.
    EXPECT_EQ(std::string(fake::CallName(fake::AllCalls().front())), "ForegroundWindow");
    EXPECT_EQ(std::string(fake::CallName(fake::AllCalls().back())), "DeleteRegistryKey");
    for (const fake::Call call : fake::AllCalls()) EXPECT_EQ(fake::CallCount(call), 0);
}

}  // namespace
