// A character with alpha whose picture and strips join wider than any one picture may
// be (40 frames of 128 pixels: 5,120), as /CHECK and make-pack call it usable: the
// program starts with it at 100 % and at 150 %, never falling back to another one, on a
// layered window the size of its frames' box scaled.
#include "support/keyed_pictures.h"
#include "support/mascot_session.h"
#include "support/system_dpi.h"

#include <cstdint>
#include <string>
#include <vector>

#include "support/png_bytes.h"
#include "support/strip_pictures.h"

namespace {

using namespace e2e;

constexpr RECT kTargetRect = {200, 300, 700, 600};
constexpr int32_t kSide = 128;

// In the order the program joins them, 40 frames in all.
const std::vector<strip_pictures::StripFile> kFiles = {{"", "main", 16}, {"Hop", "hop", 8},
                                                       {"Move", "move", 4}, {"Drag", "drag", 4},
                                                       {"Click", "click", 4}, {"Sleep", "sleep", 4}};

class WideStrips : public MascotSession {
protected:
    void SetUp() override {
        MascotSession::SetUp();
        std::string definitions = "Wide\n\tImageFile:main.png\n\tFrames:16\n";
        int32_t first = 0;
        for (const strip_pictures::StripFile& file : kFiles) {
            const std::vector<png_bytes::Rgba> strip = strip_pictures::Strip(first, file.frames, kSide, kSide);
            ASSERT_TRUE(WriteBesideProgram(
                std::wstring(file.stem, file.stem + std::char_traits<char>::length(file.stem)) + L".png",
                png_bytes::RgbaPng(static_cast<uint32_t>(kSide * file.frames), kSide, strip)));
            if (first > 0) {
                definitions += std::string("\t") + file.key + "File:" + file.stem + ".png\n\t" + file.key +
                               "Frames:" + std::to_string(file.frames) + "\n";
            }
            first += file.frames;
        }
        ASSERT_TRUE(WriteBesideProgram(L"ledgewatch.cfg", std::vector<uint8_t>(definitions.begin(), definitions.end())));
    }
    SystemDpi dpi_;
};

TEST_F(WideStrips, StartsWithItsCharacterAt100And150Percent) {
    for (const DWORD dpi : {96u, 144u}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        dpi_.Set(dpi);
        HWND target = OpenTarget(L"E2E target", kTargetRect);
        ASSERT_NE(target, nullptr);
        ChildProcess& child = Start();
        HWND mascot = WaitForMascot(child);
        ASSERT_NE(mascot, nullptr) << "no visible PerchlingWindow";
        ExpectTitle(mascot, L"Wide");
        EXPECT_TRUE(Layered(mascot));
        EXPECT_FALSE(RegionBox(mascot).has_value());
        // Every frame's alpha together reaches the frame's right and bottom edges.
        const RECT rect = WindowRect(mascot);
        EXPECT_EQ(rect.right - rect.left, Scaled(kSide, dpi));
        EXPECT_EQ(rect.bottom - rect.top, Scaled(kSide, dpi));
        ExitThroughCommand(child, mascot);
        DestroyWindow(target);
        DrainMessages();
    }
}

}  // namespace
