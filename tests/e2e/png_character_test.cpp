// A character whose PNG brings its own alpha, as the running program shows it: on a
// layered window without a region, the size of its picture, perched by the box its
// alpha gives; and the character menu's switch to a colour-keyed character and back.
#include "support/mascot_session.h"

#include <string>
#include <vector>

#include "support/keyed_pictures.h"
#include "support/png_bytes.h"

namespace {

using namespace e2e;
using png_bytes::Rgba;

constexpr RECT kTargetRect = {100, 100, 600, 400};
constexpr WORD kSelectFirst = 4901;
constexpr LONG kWidth = 40;
constexpr LONG kHeight = 30;
// Where the alpha is not zero: all but four columns on the left and two rows on top,
// so the box reaches the picture's right and bottom edges.
constexpr RECT kAlphaBox = {4, 2, kWidth, kHeight};
// A hole of zero alpha inside the figure, and a fringe of half alpha around it.
constexpr RECT kHole = {18, 18, 22, 22};

std::vector<Rgba> GlassPixels() {
    std::vector<Rgba> pixels;
    for (LONG y = 0; y < kHeight; ++y) {
        for (LONG x = 0; x < kWidth; ++x) {
            const bool inBox = x >= kAlphaBox.left && y >= kAlphaBox.top;
            const bool inHole = x >= kHole.left && x < kHole.right && y >= kHole.top && y < kHole.bottom;
            const bool fringe = x == kAlphaBox.left || y == kAlphaBox.top;
            Rgba p{40, 120, 220, 255};
            if (!inBox || inHole) p.a = 0;
            else if (fringe) p.a = 128;
            pixels.push_back(p);
        }
    }
    return pixels;
}

bool RunsOnWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

class PngCharacter : public MascotSession {
protected:
    void SetUp() override {
        MascotSession::SetUp();
        ASSERT_TRUE(WriteBesideProgram(L"glass.png", png_bytes::RgbaPng(kWidth, kHeight, GlassPixels())));
        ASSERT_TRUE(WriteBesideProgram(L"keyed.bmp", KeyedBitmap()));
        const std::string definitions =
            "Glass\n\tImageFile:glass.png\n\tTransColor:40,120,220\n"
            "Keyed\n\tImageFile:keyed.bmp\n\tTransColor:255,0,255\n";
        ASSERT_TRUE(WriteBesideProgram(L"ledgewatch.cfg",
                                       std::vector<uint8_t>(definitions.begin(), definitions.end())));
    }
};

TEST_F(PngCharacter, PerchesLayeredWithTheOutlineItsAlphaGives) {
    HWND target = OpenTarget(L"E2E target", kTargetRect);
    ASSERT_NE(target, nullptr);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr) << "no visible PerchlingWindow";
    ExpectTitle(mascot, L"Glass");

    EXPECT_TRUE(Layered(mascot)) << "a picture with alpha is shown on a layered window";
    EXPECT_FALSE(RegionBox(mascot).has_value()) << "a layered window holds no region";
    const RECT rect = WindowRect(mascot);
    EXPECT_EQ(rect.right - rect.left, kWidth) << "the window is the picture's width";
    EXPECT_EQ(rect.bottom - rect.top, kHeight) << "the window is the picture's height";
    // The default base is the middle of the alpha's box, (22, 16), put on the target's
    // top-right corner (corner 0). The colour key of the section does not apply.
    ExpectWindowReaches(mascot, {kTargetRect.right - 22, kTargetRect.top - 16});
    ExpectTopmost(mascot);
    ExitThroughCommand(child, mascot);
}

// The mouse hits the figure where its alpha is not zero and passes through elsewhere,
// here to the target below.
TEST_F(PngCharacter, TheMouseHitsOnlyWhereTheAlphaIsNotZero) {
    if (RunsOnWine()) {
        GTEST_SKIP() << "known gap of Wine: a layered window takes the mouse on pixels of zero alpha";
    }
    HWND target = OpenTarget(L"E2E target", kTargetRect);
    ASSERT_NE(target, nullptr);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    ExpectWindowReaches(mascot, {kTargetRect.right - 22, kTargetRect.top - 16});
    const RECT at = WindowRect(mascot);
    auto windowAt = [&](LONG x, LONG y) { return WindowFromPoint(POINT{at.left + x, at.top + y}); };
    EXPECT_EQ(windowAt(30, 25), mascot) << "an opaque pixel";
    EXPECT_EQ(windowAt(4, 20), mascot) << "a half-transparent pixel";
    EXPECT_EQ(windowAt(19, 19), target) << "a pixel of the hole";
    EXPECT_EQ(windowAt(1, 20), target) << "a pixel left of the figure";

    ExitThroughCommand(child, mascot);
}

TEST_F(PngCharacter, TheCharacterMenuSwitchesToAKeyedCharacterAndBack) {
    HWND target = OpenTarget(L"E2E target", kTargetRect);
    ASSERT_NE(target, nullptr);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    ASSERT_TRUE(Layered(mascot));

    PostCommand(mascot, kSelectFirst + 1);
    EXPECT_TRUE(WaitForCharacter(mascot, L"Keyed")) << "no switch to Keyed";
    EXPECT_TRUE(WaitFor([&] { return !Layered(mascot); })) << "the layered style stays";
    ExpectRegionBox(mascot, kKeyedBox);
    const RECT keyed = WindowRect(mascot);
    EXPECT_EQ(keyed.right - keyed.left, kKeyedBox.right);
    EXPECT_EQ(keyed.bottom - keyed.top, kKeyedBox.bottom);
    ExpectWindowReaches(mascot, {kTargetRect.right - 10, kTargetRect.top - 8});

    PostCommand(mascot, kSelectFirst);
    EXPECT_TRUE(WaitForCharacter(mascot, L"Glass")) << "no switch back";
    EXPECT_TRUE(Layered(mascot));
    EXPECT_FALSE(RegionBox(mascot).has_value()) << "the keyed shape stays";
    const RECT glass = WindowRect(mascot);
    EXPECT_EQ(glass.right - glass.left, kWidth);
    EXPECT_EQ(glass.bottom - glass.top, kHeight);
    ExpectWindowReaches(mascot, {kTargetRect.right - 22, kTargetRect.top - 16});
    EXPECT_TRUE(IsWindowVisible(mascot));

    ExitThroughCommand(child, mascot);
}

// With the mouse passing through, either kind of picture keeps the clicks passing: the
// keyed one on a window layered opaque with its outline, the one with alpha on its own
// layered picture, which the window takes again after the keyed one.
TEST_F(PngCharacter, ClicksPassThroughEitherKindOfPictureAcrossSwitches) {
    constexpr LONG_PTR kBoth = WS_EX_LAYERED | WS_EX_TRANSPARENT;
    auto passing = [](HWND window) { return (GetWindowLongPtrW(window, GWL_EXSTYLE) & kBoth) == kBoth; };
    HWND target = OpenTarget(L"E2E target", kTargetRect);
    ASSERT_NE(target, nullptr);
    PutDword(kConfig, L"ClickThrough", 1);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    ExpectTitle(mascot, L"Glass");
    EXPECT_TRUE(passing(mascot));

    PostCommand(mascot, kSelectFirst + 1);
    EXPECT_TRUE(WaitForCharacter(mascot, L"Keyed")) << "no switch to Keyed";
    EXPECT_TRUE(passing(mascot));
    ExpectRegionBox(mascot, kKeyedBox);
    EXPECT_TRUE(IsWindowVisible(mascot));

    PostCommand(mascot, kSelectFirst);
    EXPECT_TRUE(WaitForCharacter(mascot, L"Glass"))
        << "the picture with alpha was refused after the keyed one";
    EXPECT_TRUE(passing(mascot));
    EXPECT_FALSE(RegionBox(mascot).has_value()) << "the keyed shape stays";
    const RECT glass = WindowRect(mascot);
    EXPECT_EQ(glass.right - glass.left, kWidth);
    ExpectWindowReaches(mascot, {kTargetRect.right - 22, kTargetRect.top - 16});
    ExitThroughCommand(child, mascot);
}

}  // namespace
