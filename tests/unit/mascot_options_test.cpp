// The user's size and click-through on the in-memory desktop: a size multiplies into
// the monitor's DPI with the outline, the picture and the perch scaled alike and the
// memory bound kept; the Settings dialog previews it and Cancel takes it back. With
// click-through on, the mascot's window is layered and transparent, so a click on it
// reaches the window below; the menu item shows it, and dragging is off.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/app_values.h"
#include "app/character_switch.h"
#include "app/mascot_commands.h"
#include "app/mascot_window.h"
#include "app/popup_menu.h"
#include "app/settings_dialog.h"
#include "character/picture_scale.h"
#include "common/dpi_scale.h"
#include "common/option_table.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "support/mascot_scene.h"
#include "tracking/free_placement.h"

namespace {

using mascot_scene::kWorkArea;
using mascot_scene::MascotScene;
using mascot_scene::Shown;
namespace exstyle = platform::exstyle;

// The monitor's full bounds. The tests pair it with the same work area and vary only the DPI, so a
// changed measurement comes from the scale alone.
constexpr Rect kScreen{0, 0, 1024, 768};
// ShowAt puts the foreground window here and Measure is given the same rectangle, so the window
// and the measurement have to share this one constant.
constexpr Rect kTarget{200, 150, 700, 450};

// Turns a percentage into its index in kSizePercents, which the dialog test also uses as the combo
// box index, so both lists must keep the same order. With the list checked there, 200 is item 4. A
// size that is not offered gives -1.
int32_t ItemOf(int32_t percent) {
    for (int32_t i = 0; i < kSizePercentCount; ++i) {
        if (kSizePercents[i] == percent) return i;
    }
    return -1;
}

// ShowAt builds a scene and perches the mascot. A test then changes the live settings, sends a
// command or works the dialog, and reads the result back from the window through Measure, ExStyle
// or OnTheCharacter.
class MascotOptionsTest : public MascotScene {
protected:
    // The built-in character at this size on a monitor of this DPI, perched once.
    Shown ShowAt(uint32_t dpi, int32_t percent) {
        // The framework has already run SetUp once, so the scene is torn down before it is built
        // again. This lets one test show several sizes and compare the Shown values it kept.
        TearDown();
        SetUp();
        // The monitor and the settings have to be in place before ShowBuiltIn, so that the
        // character is shown at the scale under test.
        fake::SetMonitors({{kScreen, kWorkArea, dpi}});
        Settings& settings = Program().LiveSettings;
        settings.CornerPosition = 1;
        // The two offsets are nonzero and different, so an unscaled or swapped offset shows up in
        // the gaps. EverySizeMultipliesIntoTheMonitorsDpi repeats the literals 10 and 6 and must
        // change with them.
        settings.XOffset = 10;
        settings.YOffset = 6;
        settings.SizePercent = percent;
        ShowBuiltIn();
        platform::ShowWindowAs(mascot, platform::show::Show);
        // The target must be in the foreground before the timer fires, because that single pass is
        // what perches the mascot on it.
        fake::SetForeground(AddWindow("Document", kTarget));
        EXPECT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
        return Measure();
    }
    // Fires no timer, so a test that measures right after a change sees what the change itself did
    // to the window.
    Shown Measure() const { return MascotScene::Measure(mascot, kTarget); }
    platform::Window OpenSettings() {
        // The handle is kept in the fixture and overwritten by the next call, so a test closes one
        // dialog before it opens another.
        dialog = platform::CreateDialogFrom(App().Instance, IDD_SETTINGS, platform::Window{},
                                            &SettingsDialogProcedure, 0);
        EXPECT_FALSE(platform::IsNone(dialog));
        return dialog;
    }
    // A point of the screen inside the character's outline.
    Point OnTheCharacter() const {
        // Outline rectangles are relative to the window, so its origin is added. A middle
        // rectangle {10, 20, 30, 22} in a window at (100, 50) gives the point (120, 71). The
        // outline must hold at least one rectangle.
        const std::vector<Rect> shape = ShapeRects(mascot);
        EXPECT_FALSE(shape.empty());
        const Point origin = Origin(mascot);
        const Rect& r = shape[shape.size() / 2];
        return Point{origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2};
    }
    std::uint32_t ExStyle() const { return platform::ReadWindowExStyle(mascot); }

    platform::Window dialog{};
};

TEST_F(MascotOptionsTest, At200PercentTheMascotIsTwiceItsSizeWithItsOutline) {
    const Shown plain = ShowAt(96, 100);
    const Shown doubled = ShowAt(96, 200);
    // 96 * 200 / 100 = 192, the same scale that a 192 DPI monitor gives at 100 %, which is why the
    // last show in this test must match.
    EXPECT_EQ(FirstMascot().Character->Dpi, 192u);
    EXPECT_EQ(doubled.width, 2 * plain.width);
    EXPECT_EQ(doubled.height, 2 * plain.height);
    // Doubling leaves nothing to round, so the outlines are compared rectangle by rectangle, in
    // order, and not just by their bounds.
    std::vector<Rect> twice;
    for (const Rect& r : plain.shape) twice.push_back({2 * r.left, 2 * r.top, 2 * r.right, 2 * r.bottom});
    EXPECT_EQ(doubled.shape, twice);
    EXPECT_EQ(doubled.fromRight, 2 * plain.fromRight);
    EXPECT_EQ(doubled.fromBottom, 2 * plain.fromBottom);
    // The same as a monitor of twice the DPI at today's size.
    const Shown byDpi = ShowAt(192, 100);
    EXPECT_EQ(byDpi.shape, doubled.shape);
    EXPECT_EQ(byDpi.fromRight, doubled.fromRight);
}

// Sizes below 100 % and sizes on monitors of an uneven DPI: the product is the scale,
// and the odd edges round up to whole pixels as they do for a DPI alone.
TEST_F(MascotOptionsTest, EverySizeMultipliesIntoTheMonitorsDpi) {
    const Shown plain = ShowAt(96, 100);
    // The scale is dpi * percent / 100, for example 120 * 75 / 100 = 90 and 144 * 300 / 100 = 432.
    // A new case should also give a whole number, as these all do.
    struct Case {
        uint32_t dpi;
        int32_t percent;
        uint32_t scale;
    } cases[] = {{96, 50, 48}, {96, 75, 72}, {96, 150, 144}, {96, 300, 288}, {96, 400, 384},
                 {120, 75, 90}, {144, 150, 216}, {168, 50, 84}, {144, 300, 432}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi at " + std::to_string(c.percent) + " %");
        const Shown shown = ShowAt(c.dpi, c.percent);
        // Only the DPI is passed in; the percentage comes from the settings ShowAt has just made,
        // so this check has to follow it.
        EXPECT_EQ(ShownScale(c.dpi), c.scale);
        EXPECT_EQ(FirstMascot().Character->Dpi, c.scale);
        EXPECT_EQ(shown.width, ScaleCoordinate(plain.width, c.scale));
        EXPECT_EQ(shown.height, ScaleCoordinate(plain.height, c.scale));
        EXPECT_EQ(shown.shape, ScaleRects(plain.shape, c.scale));
        // The offset and the rest of the gap are rounded separately. At scale 72 with halves
        // rounded up, an offset of 10 becomes 8 and a remainder of 2 becomes 2, together 10, while
        // scaling 12 in one go gives 9.
        EXPECT_EQ(shown.fromRight, ScaleCoordinate(plain.fromRight - 10, c.scale) + ScaleCoordinate(10, c.scale));
        EXPECT_EQ(shown.fromBottom, ScaleCoordinate(plain.fromBottom - 6, c.scale) + ScaleCoordinate(6, c.scale));
    }
}

TEST_F(MascotOptionsTest, ALargePictureAtALargeSizeMeetsTheMemoryBound) {
    fake::SetMonitors({{kScreen, kWorkArea, 96}});
    // 400 % of 96 asks for scale 384, the upper limit handed to FittingScale below. That would
    // make the picture 4096 by 4096 pixels.
    Program().LiveSettings.SizePercent = 400;
    fake::PixelGrid picture = fake::FilledGrid(1024, 1024, 0x00FF00FF);
    // Leaves a border of the fill colour, 3 pixels wide at the sides and 5 at the top and bottom,
    // so the outline differs from the picture's own rectangle.
    for (int32_t y = 5; y < 1019; ++y) {
        for (int32_t x = 3; x < 1021; ++x) picture.pixels[static_cast<size_t>(y) * 1024 + x] = 0x00203040;
    }
    std::snprintf(Program().ModuleDirectory, sizeof Program().ModuleDirectory, "C:\\P\\");
    // The module must exist under the same directory and file name before the catalogue is asked
    // to add it.
    fake::AddModule("C:\\P\\large.dll", {{1, "2"}, {2, "Large/LARGE"}}, {{"LARGE", std::move(picture)}});
    ASSERT_EQ(Program().Catalogue.AddModuleFile("C:\\P\\", "large.dll"), 1);
    ASSERT_TRUE(SwitchCharacter(mascot, 0));
    const CharacterRecord& large = *FirstMascot().Character;
    std::vector<Rect> outline;
    // The memory estimate depends on the number of outline rectangles, so the count is read from
    // the loaded record.
    ASSERT_TRUE(platform::ReadRegionRects(large.PictureShape.get(), outline));
    const uint32_t fitting = FittingScale(1024, 1024, 1, outline.size(), 384);
    // Guards the test itself: if the full 384 fitted, the checks below would never meet the bound.
    EXPECT_LT(fitting, 384u);
    EXPECT_EQ(large.Dpi, fitting);
    EXPECT_LE(ScaledCharacterBytes(1024, 1024, 1, outline.size(), large.Dpi), kMaxScaledCharacterBytes);
    // The window runs from the picture's left edge to the outline's right edge, so the width is
    // 1021 (1024 less the right border), not 1018.
    EXPECT_EQ(RectOf(mascot).Width(), ScaleCoordinate(1021, fitting));
}

TEST_F(MascotOptionsTest, TheDialogPreviewsTheSizeAndCancelTakesItBack) {
    const Shown plain = ShowAt(96, 100);
    OpenSettings();
    EXPECT_EQ(fake::Item(dialog, IDC_SIZEPERCENT).selection, ItemOf(100));
    ASSERT_EQ(fake::Item(dialog, IDC_SIZEPERCENT).comboTexts,
              (std::vector<std::string>{"50%", "75%", "100%", "150%", "200%", "300%", "400%"}));
    // Choosing an item applies it at once, without OK; the lines below check both the setting and
    // the window while the dialog is still open.
    ASSERT_TRUE(fake::ChooseComboItem(dialog, IDC_SIZEPERCENT, ItemOf(200)));
    EXPECT_EQ(Program().LiveSettings.SizePercent, 200);
    EXPECT_EQ(Measure().width, 2 * plain.width);
    EXPECT_EQ(Measure().shape.size(), plain.shape.size());
    fake::PressButton(dialog, platform::kIdCancel);
    EXPECT_EQ(Program().LiveSettings.SizePercent, 100);
    EXPECT_EQ(Measure().width, plain.width);
    EXPECT_EQ(Measure().shape, plain.shape);

    OpenSettings();
    fake::ChooseComboItem(dialog, IDC_SIZEPERCENT, ItemOf(50));
    fake::PressButton(dialog, platform::kIdOk);
    EXPECT_EQ(Program().LiveSettings.SizePercent, 50);
    // 50 % of 96 DPI is scale 48. OK keeps the previewed size, where Cancel above restored the old
    // one.
    EXPECT_EQ(Measure().width, ScaleCoordinate(plain.width, 48));
    // A stored size the dialog does not offer shows 100 % (the load made it so).
    Program().LiveSettings.SizePercent = 100;
    OpenSettings();
    EXPECT_EQ(fake::Item(dialog, IDC_SIZEPERCENT).selection, ItemOf(100));
    platform::DestroyWindowOf(dialog);
}

TEST_F(MascotOptionsTest, WithClickThroughOffTheWindowIsAsBefore) {
    ShowAt(96, 100);
    // Compared exactly, so a leftover style bit fails too. Later tests use the same value to show
    // that click-through has been fully undone.
    EXPECT_EQ(ExStyle(), exstyle::Topmost | exstyle::AcceptFiles);
    EXPECT_EQ(fake::WindowAtPoint(OnTheCharacter()), mascot);
}

TEST_F(MascotOptionsTest, AClickThroughTheMascotReachesTheWindowBelow) {
    ShowAt(96, 100);
    const platform::Window below = AddWindow("Below", {0, 0, 1024, 738});
    // Raises the mascot above the window just added, so that the first hit test finds it. NoMove
    // and NoSize make the four zeros ignored.
    platform::PlaceWindow(mascot, platform::kInsertTopmost, 0, 0, 0, 0,
                          platform::swp::NoMove | platform::swp::NoSize);
    const Point on = OnTheCharacter();
    ASSERT_EQ(fake::WindowAtPoint(on), mascot);
    const std::vector<Rect> shape = ShapeRects(mascot);

    HandleMascotCommand(mascot, IDM_CLICKTHROUGH);
    EXPECT_EQ(Program().LiveSettings.ClickThrough, 1);
    // Both bits are compared through the mask; a mere nonzero test would pass with only one of
    // them set.
    EXPECT_EQ(ExStyle() & (exstyle::Layered | exstyle::Transparent), exstyle::Layered | exstyle::Transparent);
    EXPECT_EQ(fake::WindowAtPoint(on), below);
    // Still cut to its outline and painted as before.
    EXPECT_EQ(ShapeRects(mascot), shape);
    EXPECT_TRUE(fake::IsWindowVisible(mascot));

    // The menu item shows it, and the menu stays the way back.
    ASSERT_EQ(BuildMenus(fake::ProgramModule()), MenuBuildResult::Built);
    ApplyMenuStates(FirstMascot());
    platform::MenuItemReading item;
    ASSERT_TRUE(platform::ReadMenuEntry(App().PopupMenu, IDM_CLICKTHROUGH, false, item));
    EXPECT_EQ(item.state, platform::menu::StateChecked);
    // The choice is set up before the menu is shown, and its effect is checked only after the
    // messages have been pumped.
    fake::ChooseNextMenuItem(IDM_CLICKTHROUGH);
    ShowPopupMenu(FirstMascot(), 10, 10);
    fake::PumpMessages();
    EXPECT_EQ(Program().LiveSettings.ClickThrough, 0);
    EXPECT_EQ(ExStyle(), exstyle::Topmost | exstyle::AcceptFiles);
    EXPECT_EQ(fake::WindowAtPoint(on), mascot);
    // The menu holds the state from the last ApplyMenuStates, so it is applied again before the
    // item is read.
    ApplyMenuStates(FirstMascot());
    ASSERT_TRUE(platform::ReadMenuEntry(App().PopupMenu, IDM_CLICKTHROUGH, false, item));
    EXPECT_EQ(item.state, platform::menu::StatePlain);
    DestroyMenus();
}

TEST_F(MascotOptionsTest, ClickThroughOutlivesACharacterSwitchAndARefit) {
    ShowAt(96, 100);
    Program().LiveSettings.ClickThrough = 1;
    // The setting was written directly, so the window has to be told to follow it;
    // HandleMascotCommand does both. RefitToSize plays the same part for the size.
    FollowClickThrough(mascot);
    Program().LiveSettings.SizePercent = 200;
    RefitToSize(mascot);
    EXPECT_EQ(FirstMascot().Character->Dpi, 192u);
    EXPECT_EQ(ExStyle() & (exstyle::Layered | exstyle::Transparent), exstyle::Layered | exstyle::Transparent);
    EXPECT_FALSE(ShapeRects(mascot).empty());
}

TEST_F(MascotOptionsTest, FreePlacementDragIsOffWhileClicksPassThrough) {
    // The first argument is free placement and the second is click-through; a drag needs the first
    // without the second.
    EXPECT_TRUE(DragAllowed(true, false));
    EXPECT_FALSE(DragAllowed(true, true));
    EXPECT_FALSE(DragAllowed(false, false));

    ShowAt(96, 100);
    FirstMascot().Modes.FreeMode = true;
    // Windows drags a window by whatever answers as its caption, so this answer is what makes the
    // figure draggable.
    EXPECT_EQ(platform::SendToWindow(mascot, platform::msg::NcHitTest, 0, 0), platform::kHitCaption);
    HandleMascotCommand(mascot, IDM_CLICKTHROUGH);
    EXPECT_NE(platform::SendToWindow(mascot, platform::msg::NcHitTest, 0, 0), platform::kHitCaption);
    platform::SendToWindow(mascot, platform::msg::SetCursor, 0, 0);
    EXPECT_EQ(fake::CurrentCursor(), App().ArrowCursor);
    // The freely placed mascot stays where it stands.
    const Point before = Origin(mascot);
    // A new foreground window and a timer pass would normally move the perch; in free placement
    // the origin must not change.
    fake::SetForeground(AddWindow("Elsewhere", {500, 300, 900, 600}));
    EXPECT_TRUE(fake::FireTimer(mascot, kMascotTimerId));
    EXPECT_EQ(Origin(mascot), before);
}

TEST_F(MascotOptionsTest, TheDialogsBoxSwitchesClickThroughAndCancelTakesItBack) {
    ShowAt(96, 100);
    OpenSettings();
    EXPECT_EQ(fake::Item(dialog, IDC_CLICKTHROUGH).check, 0);
    // The box acts at once, like the size list, so Cancel has to restore both the setting and the
    // window's style.
    fake::ClickCheckBox(dialog, IDC_CLICKTHROUGH);
    EXPECT_EQ(Program().LiveSettings.ClickThrough, 1);
    EXPECT_NE(ExStyle() & exstyle::Transparent, 0u);
    fake::PressButton(dialog, platform::kIdCancel);
    EXPECT_EQ(Program().LiveSettings.ClickThrough, 0);
    EXPECT_EQ(ExStyle(), exstyle::Topmost | exstyle::AcceptFiles);

    OpenSettings();
    fake::ClickCheckBox(dialog, IDC_CLICKTHROUGH);
    fake::PressButton(dialog, platform::kIdOk);
    EXPECT_EQ(Program().LiveSettings.ClickThrough, 1);
    EXPECT_NE(ExStyle() & exstyle::Transparent, 0u);
}

}  // namespace
