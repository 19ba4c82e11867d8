// The controls as the dialogs use them, made without a dialog in a window of the test
// and checked against the fake and Win32: what is set is read back, the system keeps a
// slider inside its range, and none of it is told to the parent. The hot keys of the
// session are held by such a window too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "layer/support/layer_platform.h"
#include "platform/process.h"
#include "platform/types.h"
#include "platform/window_system.h"

#if !PERCHLING_PLATFORM_WIN32
#include "platform/fake/fake_windows.h"
#endif

namespace {

using namespace platform;

const char kClassName[] = "PerchlingControlsTest";
// ペル表示ソ: its last character's second byte is a backslash.
const char kJapanese[] = "\x83y\x83\x8B\x95\x5C\x8E\xA6\x83\x5C";

std::vector<std::uint32_t>& ParentLog() {
    static std::vector<std::uint32_t> log;
    return log;
}

// What a dialog would act on: a control's command or a slider's scroll.
std::intptr_t ParentProcedure(Window window, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) {
    if (message == msg::Command || message == msg::HScroll) ParentLog().push_back(message);
    return CallDefaultProcedure(window, message, wParam, lParam);
}

class Controls : public layer::LayerTest {
protected:
    void SetUp() override {
        layer::LayerTest::SetUp();
#if !PERCHLING_PLATFORM_WIN32
        fake::ResetWindows();
        registered_ = false;
#endif
        if (!registered_) {
            WindowClass windowClass;
            windowClass.name = kClassName;
            windowClass.procedure = &ParentProcedure;
            registered_ = RegisterWindowClass(windowClass);
        }
        ASSERT_TRUE(registered_);
        // Hidden, so it never takes the foreground from the other tests of the session.
        parent_ = CreateWindowOf(0, kClassName, "controls", style::Popup, 10, 10, 300, 200, Window{}, Module{});
        ASSERT_FALSE(IsNone(parent_));
        ParentLog().clear();
    }
    void TearDown() override {
        if (IsLiveWindow(parent_)) DestroyWindowOf(parent_);
    }
    Window Make(ControlKind kind, std::int32_t id) {
        const Window control = CreateControl(kind, parent_, id, Rect{10, 10, 210, 40});
        EXPECT_FALSE(IsNone(control));
        EXPECT_EQ(DialogItem(parent_, id), control) << "found by its id";
        return control;
    }

    Window parent_{};
    static inline bool registered_ = false;
};

TEST_F(Controls, ADropDownListHoldsItsTextsAndOneSelection) {
    const Window list = Make(ControlKind::DropDownList, 101);
    const char* const texts[] = {"left", kJapanese, "right"};
    ASSERT_TRUE(FillDropDownList(list, texts, 3));
    EXPECT_EQ(DropDownItemCount(list), 3);
    EXPECT_EQ(DropDownSelection(list), -1);
    char text[32];
    EXPECT_EQ(ReadDropDownItem(list, 1, text, sizeof text), static_cast<std::int32_t>(std::strlen(kJapanese)));
    EXPECT_STREQ(text, kJapanese);
    // Three bytes hold one double-byte character, never half of the next.
    EXPECT_EQ(ReadDropDownItem(list, 1, text, 4), 2);
    EXPECT_STREQ(text, "\x83y");
    EXPECT_EQ(ReadDropDownItem(list, 3, text, sizeof text), 0);
    EXPECT_STREQ(text, "");

    EXPECT_TRUE(SelectDropDownItem(list, 2));
    EXPECT_EQ(DropDownSelection(list), 2);
    EXPECT_FALSE(SelectDropDownItem(list, 3));
    EXPECT_EQ(DropDownSelection(list), -1) << "an index without an item clears the selection";

    SelectDropDownItem(list, 0);
    ASSERT_TRUE(FillDropDownList(list, texts + 1, 2));
    EXPECT_EQ(DropDownItemCount(list), 2) << "filling starts from an empty list";
    EXPECT_EQ(DropDownSelection(list), -1);
    EXPECT_EQ(ReadDropDownItem(list, 1, text, sizeof text), 5);
    EXPECT_STREQ(text, "right");
    EXPECT_TRUE(ParentLog().empty());
}

TEST_F(Controls, ACheckBoxKeepsWhatIsSet) {
    const Window box = Make(ControlKind::CheckBox, 102);
    EXPECT_FALSE(IsCheckBoxChecked(box));
    SetCheckBox(box, true);
    EXPECT_TRUE(IsCheckBoxChecked(box));
    SetCheckBox(box, true);
    EXPECT_TRUE(IsCheckBoxChecked(box));
    SetCheckBox(box, false);
    EXPECT_FALSE(IsCheckBoxChecked(box));
    EXPECT_TRUE(ParentLog().empty());
}

TEST_F(Controls, ASliderKeepsItsPositionInsideItsRange) {
    const Window slider = Make(ControlKind::Slider, 103);
    SetSliderRange(slider, SliderRange{-50, 100});
    EXPECT_EQ(ReadSliderRange(slider).low, -50);
    EXPECT_EQ(ReadSliderRange(slider).high, 100);
    const struct {
        std::int32_t set;
        std::int32_t expected;
    } positions[] = {{30, 30}, {500, 100}, {100, 100}, {-80, -50}, {-50, -50}, {0, 0}};
    for (const auto& p : positions) {
        SetSliderPosition(slider, p.set);
        EXPECT_EQ(SliderPosition(slider), p.expected) << "set " << p.set;
    }

    // A narrower range takes the position along.
    SetSliderPosition(slider, 90);
    SetSliderRange(slider, SliderRange{10, 60});
    EXPECT_EQ(SliderPosition(slider), 60);
    SetSliderRange(slider, SliderRange{70, 80});
    EXPECT_EQ(SliderPosition(slider), 70);

    // Ends beyond 16 bits are kept whole.
    SetSliderRange(slider, SliderRange{-100000, 200000});
    EXPECT_EQ(ReadSliderRange(slider).low, -100000);
    EXPECT_EQ(ReadSliderRange(slider).high, 200000);
    SetSliderPosition(slider, 150000);
    EXPECT_EQ(SliderPosition(slider), 150000);
    EXPECT_TRUE(ParentLog().empty());
}

// Ends the wrong way round: the system's control takes a position first up to the low
// end and then down to the high one, so every position lands on the high end (not on
// the low end, nor inside the range the ends would make the right way round).
TEST_F(Controls, ASliderWithItsEndsTheWrongWayRoundHoldsItsHighEnd) {
    const Window slider = Make(ControlKind::Slider, 104);
    SetSliderRange(slider, SliderRange{80, 20});
    EXPECT_EQ(ReadSliderRange(slider).low, 80);
    EXPECT_EQ(ReadSliderRange(slider).high, 20);
    for (const std::int32_t set : {50, 10, 90}) {
        SetSliderPosition(slider, set);
        EXPECT_EQ(SliderPosition(slider), 20) << "set " << set;
    }
    EXPECT_TRUE(ParentLog().empty());
}

// The control's own form comes back as it was set, the extended-key flag included.
TEST_F(Controls, AHotKeyControlKeepsTheCombinationSet) {
    const Window control = Make(ControlKind::HotKey, 105);
    EXPECT_EQ(HotKeyControlValue(control), 0u);
    const std::uint32_t ctrlAltP = ((hotkey::ControlControl | hotkey::ControlAlt) << 8) | 'P';
    const std::uint32_t ctrlShiftDelete =
        ((hotkey::ControlControl | hotkey::ControlShift | hotkey::ControlExtended) << 8) | 0x2E;
    for (const std::uint32_t combination : {ctrlAltP, ctrlShiftDelete, 0u}) {
        SetHotKeyControl(control, combination);
        EXPECT_EQ(HotKeyControlValue(control), combination);
    }
    EXPECT_TRUE(ParentLog().empty());
}

// A combination is held once in the session: a second window cannot take it until the
// first lets it go, and a window's own id holds one combination at a time.
TEST_F(Controls, AHotKeyIsHeldByOneWindowUntilItIsLetGo) {
    const std::uint32_t modifiers = hotkey::ModControl | hotkey::ModAlt | hotkey::ModShift | hotkey::ModNoRepeat;
    const std::uint32_t key = 0x7B;  // F12, which nothing else of the session takes
    const Window other = CreateWindowOf(0, kClassName, "other", style::Popup, 10, 10, 50, 50, Window{}, Module{});
    ASSERT_FALSE(IsNone(other));
    ASSERT_TRUE(RegisterHotKeyOf(parent_, 7, modifiers, key));
    SetLastErrorCode(0);
    EXPECT_FALSE(RegisterHotKeyOf(other, 7, modifiers, key));
    EXPECT_EQ(LastErrorCode(), err::HotKeyAlreadyRegistered);
    // Without the no-repeat flag it is the same combination.
    EXPECT_FALSE(RegisterHotKeyOf(other, 8, modifiers & ~hotkey::ModNoRepeat, key));
    EXPECT_TRUE(UnregisterHotKeyOf(parent_, 7));
    EXPECT_FALSE(UnregisterHotKeyOf(parent_, 7)) << "nothing left to let go";
    EXPECT_TRUE(RegisterHotKeyOf(other, 7, modifiers, key));
    // Destroyed, the window lets it go.
    DestroyWindowOf(other);
    EXPECT_TRUE(RegisterHotKeyOf(parent_, 7, modifiers, key));
    EXPECT_TRUE(UnregisterHotKeyOf(parent_, 7));
}

}  // namespace
