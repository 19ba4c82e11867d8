// The one table of options against the in-memory registry: every row goes to the
// registry and comes back, each row's clamp holds whatever was stored, a record at the
// defaults stores what earlier versions stored, and the removal takes every row.
#include "common/option_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "app/app_values.h"
#include "app/uninstall.h"
#include "common/hotkey.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_windows.h"
#include "settings/registry_store.h"

namespace {

const std::string kApplication = "Software\\Veltrano\\ledgewatch";
const std::string kConfig = "Software\\Veltrano\\ledgewatch\\Config";

const std::string& PathOf(const OptionRow& row) {
    return row.key == OptionKey::State ? kApplication : kConfig;
}

class OptionTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::ResetRegistry();
        fake::ResetWindows();
        ResetProgramValues();
    }
    void TearDown() override { ResetProgramValues(); }
};

TEST(OptionTable, RowsAreWhole) {
    std::set<std::string> names;
    std::set<int32_t> controls;
    for (const OptionRow& row : OptionRows()) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(names.insert(row.name).second) << "a registry name twice";
        EXPECT_NE(row.field == nullptr, row.text == nullptr) << "an integer or a text, never both";
        EXPECT_EQ(row.form == OptionForm::Text, row.text != nullptr);
        if (row.control != OptionControl::None) {
            EXPECT_TRUE(controls.insert(row.controlId).second) << "a control twice";
            EXPECT_EQ(OptionRowOfControl(row.controlId), &row);
            EXPECT_EQ(row.key, OptionKey::Config) << "the dialog edits options only";
            EXPECT_EQ(row.control == OptionControl::Slider, row.labelId != 0);
            // A list brings its items in both languages, one for each value it offers, or
            // takes the double-click choices of the command table.
            const bool ownItems = row.items == OptionItems::Own;
            const bool list = row.control == OptionControl::List || row.control == OptionControl::SwitchedList;
            EXPECT_EQ(list && ownItems, row.texts != nullptr);
            EXPECT_TRUE(ownItems || row.control == OptionControl::List);
            // A switched control has its check box, and nothing else does.
            EXPECT_EQ(row.control == OptionControl::SwitchedList || row.control == OptionControl::HotKey,
                      row.switchId != 0);
            EXPECT_EQ(row.texts != nullptr, row.englishTexts != nullptr);
            if (row.listed != nullptr) {
                EXPECT_EQ(row.textCount, row.listedCount);
            }
        }
        // What a fresh record holds is the row's default, kept in range.
        const Settings fresh;
        if (row.field != nullptr && !row.keptByDefaults) {
            EXPECT_EQ(fresh.*row.field, row.defaultValue);
            EXPECT_EQ(ClampOption(row, fresh, row.defaultValue), row.defaultValue);
        }
        // A further mascot's value is the first one's too, of the same kind, and its
        // bounds are the row's own; a fresh mascot holds the defaults.
        EXPECT_TRUE(row.mascotField == nullptr || row.field != nullptr);
        EXPECT_TRUE(row.mascotText == nullptr || row.text != nullptr);
        if (row.mascotField != nullptr) {
            EXPECT_EQ(row.lowField, nullptr);
            EXPECT_EQ(row.highField, nullptr);
            const MascotState mascot;
            EXPECT_EQ(mascot.*row.mascotField, row.defaultValue);
            EXPECT_EQ(ClampMascotOption(row, row.defaultValue), row.defaultValue);
        }
    }
    EXPECT_EQ(OptionRowOfControl(0), nullptr);
    // Starting with Windows is what the Run key holds, no option of the record.
    EXPECT_EQ(OptionRowOfControl(IDC_STARTWITHWINDOWS), nullptr);
}

// Stored as the registry holds them, loaded and kept by each row's clamp.
TEST_F(OptionTableTest, EachRowsClampHoldsWhatWasStored) {
    struct Case {
        const char* name;
        uint32_t stored;
        int32_t loaded;
    };
    const Case cases[] = {
        {"HomePosition", 7, 4},           {"HomePosition", 0xFFFFFFFF, 0},
        {"CornerPosition", 9, 5},         {"CornerPosition", 0xFFFFFFFE, 0},
        {"DblClkAction", 11, 10},         {"DblClkAction", 0xFFFFFFFF, 0},
        {"DblClkAction", 9, 9},           {"XOffset", 250, 100},
        {"XOffset", 0xFFFFFFFB, 0},       {"YOffset", 37, 37},
        {"Language", 2, 2},               {"Language", 3, 0},
        {"Language", 0xFFFFFFFF, 0},      {"SizePercent", 200, 200},
        {"SizePercent", 50, 50},          {"SizePercent", 400, 400},
        {"SizePercent", 125, 100},        {"SizePercent", 0, 100},
        {"SizePercent", 0xFFFFFFFF, 100}, {"SizePercent", 800, 100},
        {"ClickThrough", 1, 1},           {"ClickThrough", 0, 0},
        {"DisableVirtChg", 5, 0},         {"DisableHorzChg", 0, 1},
        {"XPosition", 0xFFFFFF9C, -100},  {"HideMascot", 1, 1},
        // Ctrl+Alt+F9 and off kept; flags the control never gives mean the default; no
        // key, a mouse button or neither Ctrl nor Alt mean none.
        {"Hotkey", 0x0678, 0x0678},       {"Hotkey", 0, 0},
        {"Hotkey", 0x1650, 0x0650},       {"Hotkey", 0xFFFFFFFF, 0x0650},
        {"Hotkey", 0x10650, 0x0650},      {"Hotkey", 0x0600, 0},
        {"Hotkey", 0x0601, 0},            {"Hotkey", 0x0050, 0},
        {"Hotkey", 0x0150, 0},            {"Hotkey", 0x0E2E, 0x0E2E},
        // The break reminder: off, or one of the minutes offered; a later version's
        // other minutes mean off.
        {"BreakMinutes", 0, 0},           {"BreakMinutes", 15, 15},
        {"BreakMinutes", 120, 120},       {"BreakMinutes", 25, 0},
        {"BreakMinutes", 0xFFFFFFFF, 0},  {"Quiet", 1, 1},
        {"ReminderTestSeconds", 3, 3},    {"ReminderTestSeconds", 0xFFFFFFFF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.stored));
        fake::ResetRegistry();
        fake::PutRegistryKey(kConfig);
        const OptionRow* row = nullptr;
        for (const OptionRow& candidate : OptionRows()) {
            if (std::strcmp(candidate.name, c.name) == 0) row = &candidate;
        }
        ASSERT_NE(row, nullptr);
        fake::PutRegistryDword(PathOf(*row), c.name, c.stored);
        Settings settings;
        LoadSettings(settings, true);
        EXPECT_EQ(settings.*row->field, c.loaded);
    }
}

TEST_F(OptionTableTest, EveryRowGoesToTheRegistryAndComesBack) {
    Settings saved;
    int32_t next = 1;
    for (const OptionRow& row : OptionRows()) {
        if (row.text != nullptr) {
            std::snprintf(saved.*row.text, kTextFieldSize, "%s value", row.name);
            continue;
        }
        // A value the row keeps and that is no default: the table's own list first.
        int32_t value = row.defaultValue != 0 ? 0 : 1;
        if (row.listed != nullptr) value = row.listed[row.listedCount - 1];
        if (row.clamp == OptionClamp::Saturate || row.clamp == OptionClamp::DefaultOutside) {
            value = OptionHigh(row, saved) - (next++ % 2);
        }
        saved.*row.field = value;
    }
    saved.SaveStatus = 1;
    saved.FreeChecked = 0;  // home wins over free placement
    ASSERT_TRUE(SaveConfig(saved));
    ASSERT_TRUE(SaveState(saved, nullptr, nullptr, saved.HomeChecked != 0, false,
                          saved.SideReversed != 0, saved.HideMascot != 0));

    Settings loaded;
    LoadSettings(loaded, true);
    for (const OptionRow& row : OptionRows()) {
        SCOPED_TRACE(row.name);
        if (row.text != nullptr) {
            EXPECT_STREQ(loaded.*row.text, saved.*row.text);
        } else {
            EXPECT_EQ(loaded.*row.field, saved.*row.field);
            EXPECT_NE(fake::FindRegistryValue(PathOf(row), row.name), std::nullopt);
        }
    }
}

// Each row of a mascot's own goes to a further mascot's subkey under its name and
// comes back; the options the flock shares stay out of it.
TEST_F(OptionTableTest, EveryRowOfAMascotsOwnGoesToItsSubkeyAndComesBack) {
    FlockState saved;
    saved.Count = 2;
    MascotState& mascot = saved.Further[0];
    std::set<std::string> own;
    for (const OptionRow& row : OptionRows()) {
        if (row.mascotText != nullptr) {
            std::snprintf(mascot.*row.mascotText, kTextFieldSize, "%s value", row.name);
            own.insert(row.name);
        }
        if (row.mascotField != nullptr) {
            mascot.*row.mascotField = row.defaultValue != 0 ? 0 : 1;
            own.insert(row.name);
        }
    }
    mascot.FreeChecked = 0;  // home wins over free placement
    Settings settings;
    settings.SaveStatus = 1;
    ASSERT_TRUE(SaveFlockState(settings, saved));

    const std::string subkey = kApplication + "\\Mascot2";
    FlockState loaded;
    fake::PutRegistryKey(kConfig);
    LoadFlockState(loaded, true);
    ASSERT_EQ(loaded.Count, 2);
    for (const OptionRow& row : OptionRows()) {
        SCOPED_TRACE(row.name);
        const bool stored = fake::FindRegistryValue(subkey, row.name) != std::nullopt;
        EXPECT_EQ(stored, own.count(row.name) == 1);
        if (row.mascotText != nullptr) {
            EXPECT_STREQ(loaded.Further[0].*row.mascotText, mascot.*row.mascotText);
        }
        if (row.mascotField != nullptr) {
            EXPECT_EQ(loaded.Further[0].*row.mascotField, mascot.*row.mascotField);
        }
    }
    EXPECT_EQ(fake::OpenRegistryHandleCount(), 0);
}

// A record at the defaults stores exactly what earlier versions stored; the values of
// newer options come and go with their own value.
TEST_F(OptionTableTest, NewerOptionsAreStoredOnlyAwayFromTheirDefaults) {
    Settings settings;
    settings.SaveStatus = 1;
    ASSERT_TRUE(SaveConfig(settings));
    EXPECT_EQ(fake::FindRegistryValue(kConfig, "SizePercent"), std::nullopt);
    EXPECT_EQ(fake::FindRegistryValue(kConfig, "ClickThrough"), std::nullopt);
    EXPECT_EQ(fake::FindRegistryValue(kConfig, "Hotkey"), std::nullopt);

    settings.SizePercent = 300;
    settings.ClickThrough = 1;
    settings.Hotkey = 0;  // off is away from the default
    ASSERT_TRUE(SaveConfig(settings));
    EXPECT_EQ(fake::FindRegistryDword(kConfig, "SizePercent"), 300u);
    EXPECT_EQ(fake::FindRegistryDword(kConfig, "ClickThrough"), 1u);
    EXPECT_EQ(fake::FindRegistryDword(kConfig, "Hotkey"), 0u);
    Settings off;
    LoadSettings(off, true);
    EXPECT_EQ(off.Hotkey, 0);

    settings.SizePercent = 100;
    settings.ClickThrough = 0;
    settings.Hotkey = kDefaultHotkey;
    ASSERT_TRUE(SaveConfig(settings));
    EXPECT_EQ(fake::FindRegistryValue(kConfig, "SizePercent"), std::nullopt);
    EXPECT_EQ(fake::FindRegistryValue(kConfig, "ClickThrough"), std::nullopt);
    EXPECT_EQ(fake::FindRegistryValue(kConfig, "Hotkey"), std::nullopt);
    Settings loaded;
    LoadSettings(loaded, true);
    EXPECT_EQ(loaded.SizePercent, 100);
    EXPECT_EQ(loaded.ClickThrough, 0);
    EXPECT_EQ(loaded.Hotkey, kDefaultHotkey) << "without its value the default, not 0";
    EXPECT_EQ(fake::OpenRegistryHandleCount(), 0);
}

TEST_F(OptionTableTest, DefaultsSetEveryRowButTheHiddenMode) {
    Settings settings;
    for (const OptionRow& row : OptionRows()) {
        if (row.text != nullptr) std::snprintf(settings.*row.text, kTextFieldSize, "x");
        if (row.field != nullptr) settings.*row.field = 77;
    }
    ApplyDefaults(settings);
    for (const OptionRow& row : OptionRows()) {
        SCOPED_TRACE(row.name);
        if (row.text != nullptr) {
            EXPECT_STREQ(settings.*row.text, "");
        } else {
            EXPECT_EQ(settings.*row.field, row.keptByDefaults ? 77 : row.defaultValue);
        }
    }
}

TEST_F(OptionTableTest, TheRemovalTakesEveryRow) {
    Settings settings;
    settings.SaveStatus = 1;
    settings.SizePercent = 200;
    settings.ClickThrough = 1;
    ASSERT_TRUE(SaveConfig(settings));
    ASSERT_TRUE(SaveState(settings, "a.dll", "A", true, false, false, false));
    RunUninstallFlow(false);
    for (const OptionRow& row : OptionRows()) {
        EXPECT_EQ(fake::FindRegistryValue(PathOf(row), row.name), std::nullopt) << row.name;
    }
    EXPECT_FALSE(fake::RegistryKeyExists(kApplication));
}

}  // namespace
