// An animated character in the running program: its frames come one after the other at
// the frame time its definition gives, each with its own outline, and stop while the
// user has hidden the mascot.
#include "support/mascot_session.h"

#include <string>
#include <vector>

#include "layer/support/test_files.h"

namespace {

using namespace e2e;

constexpr LONG kFrameWidth = 40;
constexpr LONG kFrameHeight = 30;
constexpr DWORD kFrameTime = 100;
// Each frame's figure, a block of its own place and size in the frame.
const RECT kFigures[] = {{5, 5, 20, 25}, {10, 5, 30, 25}, {5, 10, 35, 28}};
constexpr int kFrames = 3;

std::vector<uint8_t> StripBitmap() {
    layer::BmpImage image;
    image.width = kFrameWidth * kFrames;
    image.height = kFrameHeight;
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0x00FF00FF);
    for (int frame = 0; frame < kFrames; ++frame) {
        const RECT& figure = kFigures[frame];
        for (LONG y = figure.top; y < figure.bottom; ++y) {
            for (LONG x = figure.left; x < figure.right; ++x) {
                image.pixels[static_cast<size_t>(y) * image.width + frame * kFrameWidth + x] = 0x00203040;
            }
        }
    }
    return layer::BmpBytes(image);
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

int FrameOf(const std::optional<RECT>& box) {
    for (int frame = 0; frame < kFrames; ++frame) {
        if (box.has_value() && SameRect(*box, kFigures[frame])) return frame;
    }
    return -1;
}

// The frames the window's shape showed over the time, one entry per change.
std::vector<int> FramesSeen(HWND mascot, DWORD milliseconds) {
    std::vector<int> seen;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        const int frame = FrameOf(RegionBox(mascot));
        if (seen.empty() || seen.back() != frame) seen.push_back(frame);
        DrainMessages();
        Sleep(5);
    }
    return seen;
}

std::string Show(const std::vector<int>& frames) {
    std::string text;
    for (int frame : frames) text += std::to_string(frame) + " ";
    return text;
}

class Animation : public MascotSession {};

TEST_F(Animation, TheFramesOutlinesFollowEachOtherAndStopWhileHidden) {
    ASSERT_TRUE(WriteBesideProgram(L"strip.bmp", StripBitmap()));
    ASSERT_TRUE(WriteBesideProgram(
        L"ledgewatch.cfg", Bytes("Flier\r\n\tImageFile:strip.bmp\r\n\tTransColor:255,0,255\r\n"
                                 "\tFrames:3\r\n\tFrameTime:" + std::to_string(kFrameTime) + "\r\n")));
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    // Settled at home (the first passes place it), sized to the union of the frames'
    // outlines, once.
    RECT placed = WindowRect(mascot);
    WaitFor([&] {
        const RECT before = placed;
        Sleep(300);
        placed = WindowRect(mascot);
        return SameRect(before, placed);
    });
    EXPECT_EQ(placed.right - placed.left, 35);
    EXPECT_EQ(placed.bottom - placed.top, 28);

    const DWORD watched = 2000;
    const std::vector<int> running = FramesSeen(mascot, watched);
    SCOPED_TRACE("frames seen: " + Show(running));
    for (int frame : running) EXPECT_NE(frame, -1) << "a shape that is no frame's outline";
    for (size_t i = 1; i < running.size(); ++i) {
        EXPECT_EQ(running[i], (running[i - 1] + 1) % kFrames) << "at change " << i;
    }
    // Broad bounds: the frames move on, and not at the heartbeat's pace.
    EXPECT_GE(running.size(), 6u);
    EXPECT_LE(running.size(), static_cast<size_t>(watched / kFrameTime + 3));
    EXPECT_TRUE(SameRect(WindowRect(mascot), placed))
        << "the mascot moved as frames changed: " << e2e::Show(placed) << " to "
        << e2e::Show(WindowRect(mascot));

    // Hidden as the menu's own letter hides it.
    PostMessageW(mascot, WM_RBUTTONDOWN, 0, 0);
    HWND menuWindow = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (menuWindow = VisibleMenuWindow(child.Id())) != nullptr; }));
    PostMessageW(menuWindow, WM_CHAR, L'v', 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(mascot); })) << "the menu did not hide it";
    const std::vector<int> hidden = FramesSeen(mascot, 1000);
    EXPECT_EQ(hidden.size(), 1u) << "frames changed while hidden: " << Show(hidden);

    PostCommand(mascot, kHideCommand);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(mascot) != FALSE; }));
    EXPECT_GE(FramesSeen(mascot, 1000).size(), 3u) << "the frames did not come back";

    ExitThroughCommand(child, mascot);
}

}  // namespace
