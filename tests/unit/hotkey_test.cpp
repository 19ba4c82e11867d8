// The hide combination: its translation from the hot-key control's form to the
// system's registration, its clamp and its name; then the whole program on the fake
// desktop holding it, giving it up for the Settings dialog, leaving one another
// program holds, and hiding and showing the mascot on a press.
#include "common/hotkey.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/app_values.h"
#include "app/hide_hotkey.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "common/texts.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_refusals.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_windows.h"
#include "support/program_run.h"

namespace {

namespace hk = platform::hotkey;
namespace msg = platform::msg;

constexpr uint32_t kShift = hk::ControlShift << 8;
constexpr uint32_t kCtrl = hk::ControlControl << 8;
constexpr uint32_t kAlt = hk::ControlAlt << 8;
constexpr uint32_t kExt = hk::ControlExtended << 8;

int32_t Combo(uint32_t flags, uint32_t key) { return static_cast<int32_t>(flags | key); }

TEST(HotkeyForm, TheControlsFlagsBecomeTheRegistrationsModifiers) {
    struct Case {
        uint32_t flags;
        uint32_t modifiers;
    };
    // Each flag on its own, all together, and the extended-key flag, which is no modifier.
    const Case cases[] = {
        {0, 0},
        {kShift, hk::ModShift},
        {kCtrl, hk::ModControl},
        {kAlt, hk::ModAlt},
        {kCtrl | kAlt, hk::ModControl | hk::ModAlt},
        {kShift | kCtrl | kAlt, hk::ModShift | hk::ModControl | hk::ModAlt},
        {kExt | kCtrl, hk::ModControl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(HotkeyModifiers(Combo(c.flags, 'P')), c.modifiers | hk::ModNoRepeat);
        EXPECT_EQ(HotkeyKey(Combo(c.flags, 'P')), static_cast<uint32_t>('P'));
    }
    EXPECT_EQ(kDefaultHotkey, Combo(kCtrl | kAlt, 'P'));
}

TEST(HotkeyForm, HostileValuesMeanTheDefaultOrNone) {
    struct Case {
        int32_t value;
        int32_t kept;
    };
    const Case cases[] = {
        {0, 0},
        {kDefaultHotkey, kDefaultHotkey},
        {Combo(kShift | kCtrl, 0x78), Combo(kShift | kCtrl, 0x78)},   // Ctrl+Shift+F9
        {Combo(kExt | kCtrl | kAlt, 0x2E), Combo(kExt | kCtrl | kAlt, 0x2E)},  // Ctrl+Alt+Delete key
        // Flags the control never gives, a value past 16 bits, a negative one: the default.
        {Combo(0x10u << 8 | kCtrl, 'P'), kDefaultHotkey},
        {Combo(0x80u << 8, 'P'), kDefaultHotkey},
        {0x10650, kDefaultHotkey},
        {-1, kDefaultHotkey},
        // Nothing to press, a mouse button, a modifier or Windows key alone: none.
        {Combo(kCtrl | kAlt, 0), 0},
        {Combo(kCtrl | kAlt, 0x01), 0},
        {Combo(kCtrl | kAlt, 0x11), 0},
        {Combo(kCtrl | kAlt, 0xA2), 0},
        {Combo(kCtrl | kAlt, 0x5B), 0},
        {Combo(kCtrl | kAlt, 0xFF), 0},
        // A plain or shifted key would be taken from every other program: none.
        {Combo(0, 'P'), 0},
        {Combo(kShift, 'P'), 0},
        {Combo(kExt, 0x2E), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ClampHotkey(c.value), c.kept);
    }
}

TEST(HotkeyForm, TheNameIsTheOneTheUserKnows) {
    struct Case {
        int32_t combination;
        const char* name;
    };
    const Case cases[] = {
        {kDefaultHotkey, "Ctrl+Alt+P"},
        {Combo(kShift | kCtrl, 0x78), "Ctrl+Shift+F9"},
        {Combo(kShift | kCtrl | kAlt, '7'), "Ctrl+Shift+Alt+7"},
        {Combo(kAlt | kExt, 0x25), "Alt+Left"},
        {Combo(kCtrl, 0x87), "Ctrl+F24"},
        {Combo(kCtrl, 0x63), "Ctrl+Num 3"},
        {Combo(kCtrl, 0x20), "Ctrl+Space"},
        {Combo(kCtrl | kAlt, 0xBA), "Ctrl+Alt+0xBA"},  // differs between layouts
    };
    for (const Case& c : cases) EXPECT_STREQ(NameHotkey(c.combination).text, c.name);
}

// --- The program holding it ---------------------------------------------------------

const std::string kConfig = "Software\\Veltrano\\ledgewatch\\Config";
const uint32_t kDefaultModifiers = hk::ModControl | hk::ModAlt | hk::ModNoRepeat;
const int32_t kCtrlShiftF9 = Combo(kShift | kCtrl, 0x78);

class HotkeyRun : public ProgramRun {
protected:
    // The one combination the program holds, on its controller window.
    static void ExpectHeld(uint32_t modifiers, uint32_t key) {
        const std::vector<fake::HotKeyRecord> held = fake::HotKeys();
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held[0].window, Program().ControllerWindow);
        EXPECT_EQ(held[0].id, kHideHotkeyId);
        EXPECT_EQ(held[0].modifiers, modifiers);
        EXPECT_EQ(held[0].key, key);
    }
    void OpenSettings() {
        steps_.push_back([] { platform::PostToWindow(FirstMascot().Window, msg::Command, IDM_SETTINGS, 0); });
    }
    static platform::Window Dialog() { return Program().SettingsDialog; }
};

TEST_F(HotkeyRun, TheDefaultIsHeldFromTheStartAndEachPressHidesOrShows) {
    steps_.push_back([] {
        ExpectHeld(kDefaultModifiers, 'P');
        EXPECT_TRUE(fake::IsWindowVisible(FirstMascot().Window));
        EXPECT_TRUE(fake::PressHotKey(hk::ModControl | hk::ModAlt, 'P'));
    });
    steps_.push_back([] {
        EXPECT_FALSE(fake::IsWindowVisible(FirstMascot().Window));
        EXPECT_TRUE(FirstMascot().Modes.HiddenMode);
        EXPECT_TRUE(fake::PressHotKey(hk::ModControl | hk::ModAlt, 'P'));
    });
    steps_.push_back([] {
        EXPECT_TRUE(fake::IsWindowVisible(FirstMascot().Window));
        EXPECT_FALSE(FirstMascot().Modes.HiddenMode);
        // Another hot key of the window is none of the mascot's business.
        platform::PostToWindow(Program().ControllerWindow, msg::HotKey, kHideHotkeyId + 1, 0);
    });
    steps_.push_back([] { EXPECT_TRUE(fake::IsWindowVisible(FirstMascot().Window)); });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(fake::MessageBoxes().empty());
    EXPECT_TRUE(fake::HotKeys().empty()) << "still held after the end";
}

TEST_F(HotkeyRun, TheDialogLetsItGoWhileOpenAndHoldsWhatItKeeps) {
    OpenSettings();
    steps_.push_back([this] {
        EXPECT_TRUE(fake::HotKeys().empty()) << "held while the control may want it typed";
        EXPECT_EQ(fake::Item(Dialog(), IDC_HOTKEY_ON).check, 1);
        EXPECT_EQ(fake::Item(Dialog(), IDC_HOTKEY).hotKey, static_cast<uint32_t>(kDefaultHotkey));
        EXPECT_TRUE(fake::TypeHotKey(Dialog(), IDC_HOTKEY, static_cast<uint32_t>(kCtrlShiftF9)));
        EXPECT_EQ(Program().LiveSettings.Hotkey, kCtrlShiftF9);
        fake::PressButton(Dialog(), platform::kIdCancel);
    });
    // Cancel: the combination of before, held again.
    steps_.push_back([this] {
        EXPECT_EQ(Program().LiveSettings.Hotkey, kDefaultHotkey);
        ExpectHeld(kDefaultModifiers, 'P');
    });
    OpenSettings();
    steps_.push_back([] {
        fake::TypeHotKey(Dialog(), IDC_HOTKEY, static_cast<uint32_t>(kCtrlShiftF9));
        fake::PressButton(Dialog(), platform::kIdOk);
    });
    // OK: the old one released, the new one held and hiding.
    steps_.push_back([] {
        ExpectHeld(hk::ModControl | hk::ModShift | hk::ModNoRepeat, 0x78);
        EXPECT_FALSE(fake::PressHotKey(hk::ModControl | hk::ModAlt, 'P'));
        EXPECT_TRUE(fake::PressHotKey(hk::ModControl | hk::ModShift, 0x78));
    });
    steps_.push_back([] { EXPECT_FALSE(fake::IsWindowVisible(FirstMascot().Window)); });
    OpenSettings();
    // The box turns it off; the control keeps showing it, disabled.
    steps_.push_back([] {
        EXPECT_TRUE(fake::Item(Dialog(), IDC_HOTKEY).enabled);
        fake::ClickCheckBox(Dialog(), IDC_HOTKEY_ON);
        EXPECT_FALSE(fake::Item(Dialog(), IDC_HOTKEY).enabled);
        EXPECT_EQ(Program().LiveSettings.Hotkey, 0);
        // The title-bar close keeps what the controls show, as OK does.
        platform::PostToWindow(Dialog(), msg::Close, 0, 0);
    });
    steps_.push_back([] {
        EXPECT_TRUE(platform::IsNone(Dialog()));
        EXPECT_TRUE(fake::HotKeys().empty());
        EXPECT_FALSE(fake::PressHotKey(hk::ModControl | hk::ModShift, 0x78));
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(fake::MessageBoxes().empty());
}

TEST_F(HotkeyRun, OneAnotherProgramHoldsIsToldOnceAndLeftToIt) {
    fake::HoldHotKeyElsewhere(hk::ModControl | hk::ModAlt, 'P');
    steps_.push_back([] {
        EXPECT_TRUE(fake::HotKeys().empty());
        EXPECT_TRUE(fake::IsWindowVisible(FirstMascot().Window)) << "the program did not run on";
        EXPECT_FALSE(fake::PressHotKey(hk::ModControl | hk::ModAlt, 'P'));
    });
    // The dialog opened and closed unchanged tries again, without a second word.
    OpenSettings();
    steps_.push_back([] { fake::PressButton(Dialog(), platform::kIdOk); });
    steps_.push_back([] { EXPECT_EQ(fake::MessageBoxes().size(), 1u); });
    // Another one chosen in the dialog is held.
    OpenSettings();
    steps_.push_back([] {
        fake::TypeHotKey(Dialog(), IDC_HOTKEY, static_cast<uint32_t>(kCtrlShiftF9));
        fake::PressButton(Dialog(), platform::kIdOk);
    });
    steps_.push_back([] { ExpectHeld(hk::ModControl | hk::ModShift | hk::ModNoRepeat, 0x78); });
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    const std::string text = fake::MessageBoxes()[0].text;
    EXPECT_NE(text.find("Ctrl+Alt+P"), std::string::npos) << text;
    EXPECT_NE(text.find(texts::kHotkeyTaken), std::string::npos) << text;
}

TEST_F(HotkeyRun, AFailureOfAnotherKindIsToldWithTheSystemsWords) {
    fake::RefuseCall(fake::Call::RegisterHotKeyOf);
    steps_.push_back([] { EXPECT_TRUE(fake::HotKeys().empty()); });
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    const std::string text = fake::MessageBoxes()[0].text;
    EXPECT_NE(text.find(texts::kHotkeyFailed), std::string::npos) << text;
    EXPECT_NE(text.find("Ctrl+Alt+P"), std::string::npos) << text;
}

TEST_F(HotkeyRun, OffOrInASecondCopyNothingIsHeldAndNothingSaid) {
    fake::PutRegistryKey(kConfig);
    fake::PutRegistryDword(kConfig, "Hotkey", 0);
    steps_.push_back([] {
        EXPECT_EQ(Program().LiveSettings.Hotkey, 0);
        EXPECT_TRUE(fake::HotKeys().empty());
    });
    EXPECT_EQ(Run(), 0);

    // The second copy leaves the combination to the first, which holds it; it does not
    // offer to change it either.
    fake::ResetRegistry();
    fake::SetMutexHeldElsewhere("VELTRANO_MUTEX_PERCHLING", true);
    PrepareNextRun();
    steps_.clear();
    OpenSettings();
    steps_.push_back([] {
        EXPECT_TRUE(App().SecondaryInstance);
        EXPECT_TRUE(fake::HotKeys().empty());
        EXPECT_FALSE(fake::Item(Dialog(), IDC_HOTKEY_ON).enabled);
        EXPECT_FALSE(fake::Item(Dialog(), IDC_HOTKEY).enabled);
        fake::PressButton(Dialog(), platform::kIdOk);
    });
    steps_.push_back([] { EXPECT_TRUE(fake::HotKeys().empty()); });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(fake::MessageBoxes().empty());
    fake::SetMutexHeldElsewhere("VELTRANO_MUTEX_PERCHLING", false);
}

}  // namespace
