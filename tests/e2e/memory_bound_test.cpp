// The memory bound at a high system DPI: at 300 % (LogPixels 288) characters of the
// largest pictures the program takes, a 4096 x 4096 PNG and a 4096 x 4096 BMP, are shown
// (at their own size, the largest scale within the bound), and one of 2048 x 2048 at the
// largest scale that fits; the program's peak memory stays within the bound plus what
// it holds for the pictures at their own size. The pictures are made here, not kept.
#include "support/mascot_session.h"
#include "support/system_dpi.h"

#include <psapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/dpi_scale.h"
#include "layer/support/test_files.h"
#include "support/png_bytes.h"

namespace {

using namespace e2e;

constexpr WORD kSelectFirst = 4901;
constexpr DWORD kHighDpi = 288;
constexpr SIZE_T kMiB = SIZE_T{1} << 20;
// The program's bound on what one character holds to be shown at a scale.
constexpr SIZE_T kScaledBound = kMaxScaledCharacterBytes;
static_assert(kScaledBound == 64 * kMiB, "the figures below are worked out for 64 MiB");
// What the program holds for pictures at their own size beyond the built-in bird's run:
// the largest picture the reader takes is 64 MiB of pixels, and while one loads it is held
// up to three times (the file's bytes or the decoded pixels, its section, the pixels read
// back for its outline), with the previous character's picture still held until the
// switch ends.
constexpr SIZE_T kOwnSizeAllowance = 4 * 64 * kMiB;

constexpr LONG kLargeSide = 4096;
constexpr LONG kMarginLarge = 16;
constexpr LONG kMediumSide = 2048;
constexpr LONG kMarginMedium = 8;
// 2048 x 2048 at 300 % would be 6144 pixels a side; at 135 DPI it is 2880, whose pixels
// twice over (picture and section) just fit 64 MiB, and at 136 DPI 2902, which do not.
constexpr DWORD kMediumScale = 135;

// An opaque square on a transparent ground, margin pixels in from every edge.
std::vector<uint8_t> SquarePng(LONG side, LONG margin) {
    std::vector<png_bytes::Rgba> pixels(static_cast<size_t>(side) * side, png_bytes::Rgba{0, 0, 0, 0});
    for (LONG y = margin; y < side - margin; ++y) {
        for (LONG x = margin; x < side - margin; ++x) {
            pixels[static_cast<size_t>(y) * side + x] = png_bytes::Rgba{40, 120, 220, 255};
        }
    }
    return png_bytes::RgbaPng(static_cast<uint32_t>(side), static_cast<uint32_t>(side), pixels);
}

// The same on magenta, a 24-bit bitmap.
std::vector<uint8_t> SquareBmp(LONG side, LONG margin) {
    layer::BmpImage image{side, side, 24, {}, {}, false};
    image.pixels.assign(static_cast<size_t>(side) * side, 0x00FF00FFu);
    for (LONG y = margin; y < side - margin; ++y) {
        for (LONG x = margin; x < side - margin; ++x) image.pixels[static_cast<size_t>(y) * side + x] = 0x00203040u;
    }
    return layer::BmpBytes(image);
}

// Peaks of the program's memory. Windows keeps the peak of the private bytes (as the
// peak pagefile usage); Wine reports only their present value for another process, so
// there the peak working set, which counts every page the program touched at its
// height, bounds the peak: each picture the program holds is written in full.
struct Peaks {
    SIZE_T privateBytes = 0;
    SIZE_T workingSet = 0;
};

Peaks PeaksOf(DWORD processId) {
    Peaks peaks;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (process == nullptr) return peaks;
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof memory;
    if (K32GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) {
        peaks.privateBytes = memory.PeakPagefileUsage > memory.PrivateUsage ? memory.PeakPagefileUsage
                                                                             : memory.PrivateUsage;
        peaks.workingSet = memory.PeakWorkingSetSize;
    }
    CloseHandle(process);
    return peaks;
}

std::string InMiB(SIZE_T bytes) { return std::to_string(bytes / kMiB) + " MiB"; }

class MemoryBound : public MascotSession {
protected:
    void SetUp() override {
        MascotSession::SetUp();
        dpi_.Set(kHighDpi);
    }

    // The mascot's window once the named character is shown in it.
    static void ExpectShown(HWND mascot, const wchar_t* name, LONG width, LONG height,
                            Where where = Where::current()) {
        CallerTrace trace(where);
        EXPECT_TRUE(WaitForCharacter(mascot, name))
            << "shown: " << Narrow(WindowText(mascot)) << ", expected " << Narrow(name)
            << (IsWindowVisible(mascot) ? "" : "; the window is hidden");
        const RECT rect = WindowRect(mascot);
        EXPECT_EQ(rect.right - rect.left, width) << Narrow(name);
        EXPECT_EQ(rect.bottom - rect.top, height) << Narrow(name);
    }

    SystemDpi dpi_;
};

TEST_F(MemoryBound, TheLargestPicturesAt300PercentAreShownWithinTheBound) {
    // The program's own: the built-in bird at the same DPI.
    Peaks own;
    {
        ChildProcess& child = Start();
        HWND mascot = WaitForMascot(child);
        ASSERT_NE(mascot, nullptr) << "no visible PerchlingWindow";
        own = PeaksOf(child.Id());
        ExitThroughCommand(child, mascot);
    }

    ASSERT_TRUE(WriteBesideProgram(L"large.png", SquarePng(kLargeSide, kMarginLarge)));
    ASSERT_TRUE(WriteBesideProgram(L"large.bmp", SquareBmp(kLargeSide, kMarginLarge)));
    ASSERT_TRUE(WriteBesideProgram(L"medium.bmp", SquareBmp(kMediumSide, kMarginMedium)));
    const std::string definitions =
        "LargePng\n\tImageFile:large.png\n"
        "LargeBmp\n\tImageFile:large.bmp\n\tTransColor:255,0,255\n"
        "MediumBmp\n\tImageFile:medium.bmp\n\tTransColor:255,0,255\n";
    ASSERT_TRUE(WriteBesideProgram(L"ledgewatch.cfg", std::vector<uint8_t>(definitions.begin(), definitions.end())));

    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr) << "no visible PerchlingWindow with the 4096 x 4096 PNG";
    // At their own size: the window is the figure's box, right and bottom.
    const LONG largeBox = kLargeSide - kMarginLarge;
    ExpectShown(mascot, L"LargePng", largeBox, largeBox);

    PostCommand(mascot, kSelectFirst + 1);
    ExpectShown(mascot, L"LargeBmp", largeBox, largeBox);
    ExpectRegionBox(mascot, {kMarginLarge, kMarginLarge, largeBox, largeBox});

    PostCommand(mascot, kSelectFirst + 2);
    const LONG mediumBox = Scaled(kMediumSide - kMarginMedium, kMediumScale);
    ExpectShown(mascot, L"MediumBmp", mediumBox, mediumBox);
    ExpectRegionBox(mascot, {Scaled(kMarginMedium, kMediumScale), Scaled(kMarginMedium, kMediumScale),
                             mediumBox, mediumBox});

    const Peaks peaks = PeaksOf(child.Id());
    std::printf("peak private bytes: %s with the three characters, %s with the built-in bird; "
                "peak working set %s and %s\n",
                InMiB(peaks.privateBytes).c_str(), InMiB(own.privateBytes).c_str(),
                InMiB(peaks.workingSet).c_str(), InMiB(own.workingSet).c_str());
    ASSERT_GT(peaks.privateBytes, 0u) << "the system reports no memory figures";
    EXPECT_LE(peaks.privateBytes, own.privateBytes + kScaledBound + kOwnSizeAllowance);
    EXPECT_LE(peaks.workingSet, own.workingSet + kScaledBound + kOwnSizeAllowance);
    EXPECT_TRUE(child.Running());
    ExitThroughCommand(child, mascot);
}

}  // namespace
