#pragma once
// A desktop for the mascot's tests on the in-memory window system: a controller, the
// mascot window made as start-up makes it, and the built-in character on demand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/app_values.h"
#include "app/character_switch.h"
#include "app/mascot_window.h"
#include "common/character_record.h"
#include "common/program_values.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_refusals.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_windows.h"
#include "platform/platform.h"

namespace mascot_scene {


inline void ResetFakes() {
    fake::ResetWindows();
    fake::ResetGraphics();
    fake::ResetProcess();
    fake::ResetRegistry();
}

// The placement examples' desktop: work area (0, 0)-(1024, 738).
inline constexpr Rect kWorkArea{0, 0, 1024, 738};

// What a test compares between scales: the window's size, its shape, and how far the
// perched character lies from the target's bottom-right corner.
struct Shown {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Rect> shape;
    int32_t fromRight = 0;
    int32_t fromBottom = 0;
};

class MascotScene : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFakes();
        ResetProgramValues();
        fake::SetWorkArea(kWorkArea);
        ProgramValues& program = Program();
        App().Instance = fake::ProgramModule();
        // The program's options as the defaults give them, spelled out where a test
        // depends on them.
        program.LiveSettings.AllowVirtChg = 1;
        program.LiveSettings.AllowHorzChg = 1;
        program.LiveSettings.XPosition = 400;
        program.LiveSettings.YPosition = 200;
        controller = fake::AddForeignWindow({"", 0, 0, {0, 0, 0, 0}});
        mascot = CreateMascotWindow(App().Instance, controller);
        ASSERT_FALSE(platform::IsNone(mascot));
    }
    void TearDown() override {
        ResetProgramValues();
        ResetFakes();
    }

    // The built-in character, shown as the first selection shows it.
    CharacterRecord& ShowBuiltIn() {
        CharacterCatalogue& catalogue = Program().Catalogue;
        EXPECT_EQ(catalogue.AddBuiltInCharacters(fake::ProgramModule()), 1);
        EXPECT_TRUE(SwitchCharacter(mascot, 0));
        EXPECT_NE(FirstMascot().Character, nullptr);
        return *FirstMascot().Character;
    }

    // A window of another program; the newest lies on top of its band.
    static platform::Window AddWindow(const char* title = "Document",
                                      Rect rect = {100, 100, 600, 400},
                                      std::uint32_t style = platform::style::Visible |
                                                            platform::style::OverlappedWindow,
                                      std::uint32_t exStyle = 0) {
        return fake::AddForeignWindow({title, style, exStyle, rect});
    }
    static platform::Window AddTopmost(const char* title = "Topmost",
                                       std::uint32_t exStyle = platform::exstyle::Topmost) {
        return AddWindow(title, {50, 50, 250, 250},
                         platform::style::Visible | platform::style::OverlappedWindow, exStyle);
    }

    static Rect RectOf(platform::Window window) {
        Rect rect;
        platform::ReadWindowRect(window, rect);
        return rect;
    }
    static Point Origin(platform::Window window) {
        const Rect rect = RectOf(window);
        return Point{rect.left, rect.top};
    }
    // The rectangles of the window's shape, none without one.
    static std::vector<Rect> ShapeRects(platform::Window window) {
        std::vector<Rect> rects;
        const platform::Region shape = fake::WindowShape(window);
        if (!platform::IsNone(shape)) platform::ReadRegionRects(shape, rects);
        return rects;
    }
    // The mascot as it stands now, against the target it perches on.
    static Shown Measure(platform::Window mascot, const Rect& target) {
        Shown shown;
        const Rect window = RectOf(mascot);
        shown.width = window.Width();
        shown.height = window.Height();
        shown.shape = ShapeRects(mascot);
        shown.fromRight = target.right - window.left;
        shown.fromBottom = target.bottom - window.top;
        return shown;
    }
    // Position in the z-order, 0 at the top; -1 when not there.
    static int32_t Depth(platform::Window window) {
        const std::vector<platform::Window> order = fake::ZOrder();
        const auto at = std::find(order.begin(), order.end(), window);
        return at == order.end() ? -1 : static_cast<int32_t>(at - order.begin());
    }
    bool MascotTopmost() const {
        return (platform::ReadWindowExStyle(mascot) & platform::exstyle::Topmost) != 0;
    }
    // Takes the mascot out of the topmost band, so a pass that raises it shows itself
    // by putting it back there and one that keeps its z-order leaves it out.
    void DropMascotTopmost() {
        platform::PlaceWindow(mascot, platform::kInsertNoTopmost, 0, 0, 0, 0,
                              platform::swp::NoMove | platform::swp::NoSize |
                                  platform::swp::NoActivate);
        ASSERT_FALSE(MascotTopmost());
    }
    // Posted messages that went to window, in order.
    static std::vector<platform::Message> QueuedFor(platform::Window window) {
        std::vector<platform::Message> found;
        for (const platform::Message& m : fake::QueuedMessages()) {
            if (m.window == window) found.push_back(m);
        }
        return found;
    }

    platform::Window controller{};
    platform::Window mascot{};
};

}  // namespace mascot_scene
