// The program at the system DPI a user sets: the prefix's LogPixels is changed before
// each start (a new process reads it; the session keeps running), and the mascot's
// window, outline and perch come out scaled from the 96-DPI ones.
#include "support/mascot_session.h"
#include "support/system_dpi.h"

#include <string>

namespace {

using namespace e2e;
using e2e::Scaled;

RECT Scaled(const RECT& r, DWORD dpi) {
    return {Scaled(r.left, dpi), Scaled(r.top, dpi), Scaled(r.right, dpi), Scaled(r.bottom, dpi)};
}

constexpr RECT kTargetRect = {300, 300, 800, 600};

class HighDpi : public MascotSession {
protected:
    struct Seen {
        LONG width = 0;
        LONG height = 0;
        RECT outline = {};
    };
    // One run at dpi: where the mascot perches on the target, its size and outline box.
    Seen RunAt(DWORD dpi) {
        Seen seen;
        dpi_.Set(dpi);
        HWND target = OpenTarget(L"E2E target", kTargetRect);
        EXPECT_NE(target, nullptr);
        ChildProcess& child = Start();
        HWND mascot = WaitForMascot(child);
        EXPECT_NE(mascot, nullptr) << "no visible PerchlingWindow at " << dpi << " dpi";
        if (mascot == nullptr) return seen;
        // The built-in character perches on the target's top edge at its left side,
        // its boxes scaled.
        ExpectWindowReaches(mascot, {kTargetRect.left - Scaled(kBuiltInBase.left, dpi),
                                     kTargetRect.top - Scaled(kBuiltInBase.top, dpi)});
        const RECT rect = WindowRect(mascot);
        seen.width = rect.right - rect.left;
        seen.height = rect.bottom - rect.top;
        seen.outline = RegionBox(mascot).value_or(RECT{});
        ExitThroughCommand(child, mascot);
        DestroyWindow(target);
        DrainMessages();
        return seen;
    }

    SystemDpi dpi_;
};

TEST_F(HighDpi, At150And200PercentTheMascotIsOneAndAHalfAndTwiceAsLarge) {
    const std::optional<RECT> box = BuiltInBox();
    ASSERT_TRUE(box.has_value()) << "no IDB_CHRBITS in the program";
    const Seen plain = RunAt(96);
    EXPECT_EQ(plain.width, box->right);
    EXPECT_EQ(plain.height, box->bottom);

    const Seen twice = RunAt(192);
    EXPECT_EQ(twice.width, 2 * plain.width);
    EXPECT_EQ(twice.height, 2 * plain.height);
    EXPECT_TRUE(SameRect(twice.outline, Scaled(*box, 192))) << Show(twice.outline);

    const Seen half = RunAt(144);
    EXPECT_EQ(half.width, Scaled(plain.width, 144)) << "1.5 x " << plain.width << ", rounded up";
    EXPECT_EQ(half.height, Scaled(plain.height, 144));
    EXPECT_TRUE(SameRect(half.outline, Scaled(*box, 144))) << Show(half.outline);
}

}  // namespace
