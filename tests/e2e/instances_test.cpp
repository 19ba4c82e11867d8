// Two copies of perchling.exe at once: both show a mascot, only the first holds the
// instance marker and only the first saves its state.
#include "support/mascot_session.h"

namespace {

using namespace e2e;

class Instances : public MascotSession {};

TEST_F(Instances, SecondCopyRunsFullyAndLeavesTheMarkerAndTheStoreToTheFirst) {
    PutDword(kConfig, L"SaveStatus", 1);
    ASSERT_FALSE(MutexHeld()) << "a mascot from elsewhere is running";
    HWND target = OpenTarget(L"E2E target", {100, 100, 600, 400});
    ASSERT_NE(target, nullptr);

    ChildProcess& first = Start();
    HWND firstMascot = WaitForMascot(first);
    ASSERT_NE(firstMascot, nullptr);
    EXPECT_TRUE(MutexHeld());

    ChildProcess& second = Start();
    HWND secondMascot = WaitForMascot(second);
    ASSERT_NE(secondMascot, nullptr) << "the second copy shows no mascot";
    EXPECT_NE(FindProcessWindow(second.Id(), L"PerchlingParent"), nullptr);
    ExpectWindowReaches(firstMascot, {91, 31});
    ExpectWindowReaches(secondMascot, {91, 31});

    ExitThroughCommand(second, secondMascot);
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(MutexHeld()) << "ending the second copy took the first one's marker";
    EXPECT_FALSE(ValueExists(kApplication, L"XPosition")) << "the second copy saved its state";

    ExitThroughCommand(first, firstMascot);
    EXPECT_TRUE(ValueExists(kApplication, L"XPosition")) << "the first copy saves its state";
    EXPECT_FALSE(MutexHeld()) << "the marker outlives the first copy";
}

TEST_F(Instances, AfterTheFirstEndsANewStartIsFirstAgain) {
    ChildProcess& first = Start();
    HWND firstMascot = WaitForMascot(first);
    ASSERT_NE(firstMascot, nullptr);
    ChildProcess& second = Start();
    HWND secondMascot = WaitForMascot(second);
    ASSERT_NE(secondMascot, nullptr);

    ExitThroughCommand(first, firstMascot);
    EXPECT_FALSE(MutexHeld()) << "a second copy must not hold the marker";

    PutDword(kConfig, L"SaveStatus", 1);
    ChildProcess& third = Start();
    HWND thirdMascot = WaitForMascot(third);
    ASSERT_NE(thirdMascot, nullptr);
    EXPECT_TRUE(MutexHeld()) << "the third copy runs as the first";
    ExitThroughCommand(third, thirdMascot);
    EXPECT_TRUE(ValueExists(kApplication, L"XPosition")) << "the third copy saves as the first";
    ExitThroughCommand(second, secondMascot);
}

}  // namespace
