// The mascot put back on top once after each thing of ours that can change how the
// windows are stacked (a switch, a reload, a box or a dialog closing, a size or DPI
// change), and never on a still tick: the whole program on the in-memory desktop,
// counting the calls that raise it (PlaceWindow at the top of the topmost windows).
//
// The system's list of the z-order and what the screen shows can disagree after such a
// thing (under Wine without a window manager a window that is mapped is stacked above a
// topmost one that the list still has on top), so the list cannot tell the pass that the
// mascot needs raising; the screen is looked at under Wine (e2e stacking test). Here the
// list is all there is, and the count of raises is the check.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "app/app_values.h"
#include "app/mascot_window.h"
#include "character/definition_file.h"
#include "common/program_values.h"
#include "common/report.h"
#include "common/resource_ids.h"
#include "common/texts.h"
#include "platform/fake/fake_windows.h"
#include "platform/message_words.h"
#include "support/png_bytes.h"
#include "support/program_run.h"

namespace {

namespace msg = platform::msg;

class Stacking : public ProgramRun {
protected:
    void SetUp() override {
        ProgramRun::SetUp();
        ASSERT_TRUE(directory_.WriteBitmap("pilot.bmp", 20, 10));
        ASSERT_TRUE(directory_.WriteBitmap("scout.bmp", 12, 16));
        ASSERT_TRUE(directory_.WriteText(kDefinitionFileName,
                                         "Pilot\n\tImageFile:pilot.bmp\nScout\n\tImageFile:scout.bmp\n"
                                         "Broken\n\tImageFile:broken.png\n"));
        // Its chunks hold together, so it is gathered; its data does not inflate, so
        // picking it fails.
        std::vector<png_bytes::Chunk> chunks =
            png_bytes::RgbaChunks(4, 2, std::vector<png_bytes::Rgba>(8, png_bytes::Rgba{1, 2, 3, 255}));
        chunks[1].data = {0x78, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
        const std::vector<uint8_t> broken = png_bytes::Assemble(chunks);
        ASSERT_TRUE(directory_.WriteText("broken.png", std::string(broken.begin(), broken.end())));
        fake::SetMonitors({{kScreen, kWorkArea, 96}});
        // The user works in an ordinary window: the topmost mascot lies above it by its band.
        target_ = fake::AddForeignWindow({});
        fake::SetForeground(target_);
    }

    platform::Window Mascot() const { return FirstMascot().Window; }
    static void Tick() { ASSERT_TRUE(fake::FireTimer(FirstMascot().Window, kMascotTimerId)); }
    static void Command(uint32_t id) {
        platform::SendToWindow(FirstMascot().Window, msg::Command, id, 0);
    }

    // Runs the program with one step: settle, then for each case do what it does and
    // count the raises it and three ticks after it make.
    struct Case {
        const char* name;
        std::function<void()> event;
        int32_t raises;
    };
    void RunCases(const std::vector<Case>& cases) {
        steps_.push_back([&] {
            // Settled: the start's own raise is behind it.
            Tick();
            Tick();
            for (const Case& c : cases) {
                SCOPED_TRACE(c.name);
                fake::WindowCalls() = {};
                c.event();
                for (int tick = 0; tick < 3; ++tick) Tick();
                EXPECT_EQ(fake::WindowCalls().raise, c.raises);
                EXPECT_EQ(fake::ZOrder().front(), Mascot()) << "the mascot is not on top";
                EXPECT_NE(platform::ReadWindowExStyle(Mascot()) & platform::exstyle::Topmost, 0u);
            }
        });
        EXPECT_EQ(Run(), 0);
    }

    static constexpr Rect kScreen{0, 0, 1024, 768};
    static constexpr Rect kWorkArea{0, 0, 1024, 738};
    platform::Window target_{};
};

TEST_F(Stacking, EachChangeOfOursRaisesTheMascotOnceAndAStillTickNever) {
    fake::PutRegistryDword("Software\\Veltrano\\ledgewatch\\Config", "SaveStatus", 0);
    RunCases({
        {"still ticks", [] {}, 0},
        {"a switch", [] { Command(IDM_SELECTCHARACTER + 1); }, 1},
        // The pick fails and a box says so; the selection's own raise follows the box.
        {"a switch that fails, with its box",
         [] {
             const size_t boxes = fake::MessageBoxes().size();
             Command(IDM_SELECTCHARACTER + 2);
             EXPECT_EQ(fake::MessageBoxes().size(), boxes + 1);
         },
         1},
        {"the About box opened and closed",
         [] {
             Command(IDM_ABOUT);
             ASSERT_FALSE(platform::IsNone(Program().AboutDialog));
             fake::PressButton(Program().AboutDialog, platform::kIdOk);
             ASSERT_TRUE(platform::IsNone(Program().AboutDialog));
         },
         1},
        {"the Settings dialog cancelled",
         [] {
             Command(IDM_SETTINGS);
             ASSERT_FALSE(platform::IsNone(Program().SettingsDialog));
             fake::PressButton(Program().SettingsDialog, platform::kIdCancel);
             ASSERT_TRUE(platform::IsNone(Program().SettingsDialog));
         },
         1},
        // A new size refits the picture, then the dialog closes: one raise for both.
        {"a new size, then OK",
         [] {
             Command(IDM_SETTINGS);
             const platform::Window dialog = Program().SettingsDialog;
             ASSERT_FALSE(platform::IsNone(dialog));
             const int32_t sizes = static_cast<int32_t>(fake::Item(dialog, IDC_SIZEPERCENT).comboTexts.size());
             ASSERT_GT(sizes, 1);
             fake::ChooseComboItem(dialog, IDC_SIZEPERCENT, sizes - 1);
             fake::PressButton(dialog, platform::kIdOk);
         },
         1},
        {"a new size while the dialog stays open",
         [] {
             Command(IDM_SETTINGS);
             fake::ChooseComboItem(Program().SettingsDialog, IDC_SIZEPERCENT, 0);
         },
         1},
        {"the dialog closed by its title bar",
         [] { platform::SendToWindow(Program().SettingsDialog, msg::Close, 0, 0); }, 1},
        {"a reload", [] { Command(IDM_RELOADCHARACTERS); }, 1},
        {"a DPI change",
         [] {
             fake::SetMonitors({{kScreen, kWorkArea, 144}});
             ASSERT_TRUE(fake::SendDpiChanged(FirstMascot().Window));
         },
         1},
        {"still ticks again", [] {}, 0},
    });
}

// A box of a failure that comes while the user works: the next pass raises the mascot,
// once for each box, wherever the box came from.
TEST_F(Stacking, AReportedFailureRaisesTheMascotOnceItsBoxHasClosed) {
    RunCases({
        {"a report", [] { report(0, "something failed", nullptr); }, 1},
        // The second box's own loop runs a tick, which raises the mascot after the
        // first; the second box closing asks for another.
        {"two boxes one after the other", [] {
             report(0, "one", nullptr);
             report(0, "two", nullptr);
         }, 2},
    });
}

// The list's word is not taken after a change: even a mascot the list has on top is
// placed there again; with nothing changed it is not touched.
TEST_F(Stacking, TheRaiseAfterAChangeComesEvenWhenTheListHasTheMascotOnTop) {
    steps_.push_back([&] {
        Tick();
        ASSERT_EQ(fake::ZOrder().front(), Mascot());
        fake::WindowCalls() = {};
        Tick();
        EXPECT_EQ(fake::WindowCalls().raise, 0);
        NoteStackingChange();
        Tick();
        EXPECT_EQ(fake::WindowCalls().raise, 1);
        EXPECT_FALSE(FirstMascot().StackingChanged);
        Tick();
        EXPECT_EQ(fake::WindowCalls().raise, 1);
    });
    EXPECT_EQ(Run(), 0);
}

}  // namespace
