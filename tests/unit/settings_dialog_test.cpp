// The Settings dialog on the in-memory desktop and registry: what it shows, how each
// control changes the live record at once, and what OK, Cancel and the title-bar
// close leave behind in the record and in the registry.
#include "app/settings_dialog.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_values.h"
#include "common/option_table.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "common/texts.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_windows.h"
#include "platform/window_system.h"

namespace {

using platform::Window;

// Everything the dialog stores lies below this key, kConfigPath included, so the tests prove that
// nothing was written by checking that this key does not exist.
const std::string kVendorPath = "Software\\Veltrano";
const std::string kConfigPath = "Software\\Veltrano\\ledgewatch\\Config";

// Copies the first count pointers into strings, so that EXPECT_EQ compares the texts themselves
// and not their addresses. The count must not exceed the length of the table.
std::vector<std::string> Texts(const char* const* texts, int count) {
    return std::vector<std::string>(texts, texts + count);
}

// A list kept by hand: Fields() compares just the members named here, and the Cancel test alters
// just these. A member left out is seen by neither; EveryOption() goes through the option table
// instead.
constexpr int32_t Settings::*kIntegerFields[] = {
    &Settings::XOffsetMax,   &Settings::XOffsetMin,     &Settings::YOffsetMax,
    &Settings::YOffsetMin,   &Settings::AllowVirtChg,   &Settings::AllowHorzChg,
    &Settings::SaveStatus,   &Settings::HomePosition,   &Settings::CornerPosition,
    &Settings::DblClkAction, &Settings::XOffset,        &Settings::YOffset,
    &Settings::HomeChecked,  &Settings::FreeChecked,    &Settings::SideReversed,
    &Settings::HideMascot,   &Settings::XPosition,      &Settings::YPosition};

// Every field of a record, to compare two records whole.
std::vector<std::string> Fields(const Settings& s) {
    // The two character arrays become strings, so they compare up to their terminator and not by
    // leftover bytes behind it. The numbers follow in the order of kIntegerFields, which lets the
    // index of a mismatch be traced to its member.
    std::vector<std::string> fields{s.TargetDll, s.TargetCharacter};
    for (int32_t Settings::*field : kIntegerFields) fields.push_back(std::to_string(s.*field));
    return fields;
}

// --- The dialog's texts and numbers ---------------------------------------------------

TEST(SettingsDialogTexts, DoubleClickListLeavesOutTheValuesWithoutText) {
    const ListEntries entries = NonEmptyTexts(kDoubleClickTexts, kDoubleClickTextCount);
    // The table is longer than the list: entries 9 and 10 are empty and drop out. Because they
    // stand at the end, the remaining indices still equal the stored values; an empty text in the
    // middle would shift the ones after it.
    ASSERT_EQ(entries.count, 9);
    // The indices of the list are the values 0 to 8.
    for (int i = 0; i < entries.count; ++i) EXPECT_STREQ(entries.texts[i], kDoubleClickTexts[i]);
    EXPECT_STREQ(kDoubleClickTexts[9], "");
    EXPECT_STREQ(kDoubleClickTexts[10], "");
    // Index 5 is the percentage mode. It belongs to the display corner list alone; the home corner
    // list is filled with the first five texts of the same table.
    EXPECT_STREQ(kCornerTexts[5], texts::kCornerPercent);
    EXPECT_EQ(NonEmptyTexts(kCornerTexts, kDisplayCornerTextCount).count, 6);
}

// Each value is written and read back by the two functions that carry the offsets through the
// labels. INT32_MIN is the hard case: it has the longest text, 11 characters, and its digits
// without the sign do not fit an int32_t.
TEST(SettingsDialogTexts, OffsetLabelsWriteAndReadBack) {
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {{0, "0"}, {37, "37"}, {100, "100"}, {-5, "-5"}, {INT32_MIN, "-2147483648"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(FormatOffsetLabel(c.value).text, c.text);
        EXPECT_EQ(ReadOffsetLabel(c.text), c.value);
    }
}

// The reading skips leading blanks, takes one sign and then digits up to the first other
// character. So "-12x" gives -12, while "- 3" gives 0 because a blank follows the sign. "0037" is
// decimal, not octal, and a number too large stops at INT32_MAX.
TEST(SettingsDialogTexts, OffsetLabelReadsAsAtoiDoes) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"", 0},         {"abc", 0},    {"  \t42", 42},         {"+8", 8},
        {"-12x", -12},   {"7 8", 7},    {"- 3", 0},             {"99999999999", INT32_MAX},
        {"0037", 37},    {"\x82\x50", 0} /* a wide digit is no digit */,
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadOffsetLabel(c.text), c.value);
    }
    // atoi has no defined result for a null pointer; here it must read as 0.
    EXPECT_EQ(ReadOffsetLabel(nullptr), 0);
}

TEST(SettingsDialogTexts, VerticalLoopBoxOnlyOffWithPercentages) {
    for (int32_t corner = 0; corner <= 5; ++corner) {
        SCOPED_TRACE(corner);
        // Of the corner values 0 to 5, just 5, the percentages, turns the box off.
        EXPECT_EQ(VerticalLoopBoxEnabled(corner), corner != 5);
    }
}

// --- The dialog on the in-memory desktop ----------------------------------------------

class SettingsDialogTest : public ::testing::Test {
protected:
    // The desktop, the registry and the program's values are shared by all tests and outlive the
    // fixture, so each test has to begin by clearing what the one before left there.
    void SetUp() override {
        fake::ResetWindows();
        fake::ResetRegistry();
        ResetProgramValues();
    }
    void TearDown() override {
        // A test may end, or fail an ASSERT, with its dialog still open. The check also covers a
        // dialog that is already closed and a test that never opened one.
        if (platform::IsLiveWindow(dialog_)) platform::DestroyWindowOf(dialog_);
        ResetProgramValues();
    }

    // Keeps the handle for Item(), Closed() and TearDown(), which know just the latest dialog. A
    // test that opens a second one must end the first before, or nothing would destroy it.
    Window Open() {
        dialog_ = platform::CreateDialogFrom(App().Instance, IDD_SETTINGS, Window{},
                                             &SettingsDialogProcedure, 0);
        return dialog_;
    }
    fake::ItemState Item(std::int32_t id) const { return fake::Item(dialog_, id); }
    // Two things must hold: the window is gone, and the program no longer keeps its handle. A
    // window destroyed with the handle left behind would not count as closed.
    bool Closed() const {
        return !platform::IsLiveWindow(dialog_) && platform::IsNone(Program().SettingsDialog);
    }
    // Gives a reference to the record the dialog edits, not a copy: values set through it before
    // Open() are what the controls show, and edits in the dialog are seen through it at once.
    static Settings& Live() { return Program().LiveSettings; }

    Window dialog_{};
};

TEST_F(SettingsDialogTest, OpeningFillsTheControlsFromTheRecord) {
    fake::SetDesktopRect(Rect{0, 0, 1025, 769});
    Settings& s = Live();
    s.HomePosition = 3;
    s.CornerPosition = 2;
    s.DblClkAction = 8;
    s.XOffset = 12;
    s.YOffset = 34;
    s.AllowVirtChg = 0;
    s.AllowHorzChg = 5;  // any non-zero flag shows checked
    s.SaveStatus = 1;

    ASSERT_FALSE(platform::IsNone(Open()));
    EXPECT_EQ(Program().SettingsDialog, dialog_);
    EXPECT_TRUE(fake::IsWindowVisible(dialog_));
    // The fake's template is 371 x 329 pixels: centred, size kept.
    Rect rect;
    ASSERT_TRUE(platform::ReadWindowRect(dialog_, rect));
    // The left edge is (1025 - 371) / 2 = 327 and the top (769 - 329) / 2 = 220. A Rect holds
    // edges, hence right and bottom are these plus the size.
    EXPECT_EQ(rect, (Rect{327, 220, 327 + 371, 220 + 329}));

    // Five corners here and six in the display corner list below: the percentages are not offered
    // for the home corner.
    EXPECT_EQ(Item(IDC_HOMEPOSITION).comboTexts, Texts(kCornerTexts, 5));
    EXPECT_EQ(Item(IDC_HOMEPOSITION).selection, 3);
    EXPECT_EQ(Item(IDC_CORNERPOSITION).comboTexts, Texts(kCornerTexts, 6));
    EXPECT_EQ(Item(IDC_CORNERPOSITION).selection, 2);
    EXPECT_EQ(Item(IDC_DBLCLKACTION).comboTexts, Texts(kDoubleClickTexts, 9));
    EXPECT_EQ(Item(IDC_DBLCLKACTION).selection, 8);

    const fake::ItemState x = Item(IDC_XOFFSET);
    EXPECT_EQ(x.rangeMin, 0);
    EXPECT_EQ(x.rangeMax, 100);
    EXPECT_EQ(x.position, 12);
    EXPECT_EQ(Item(IDC_XOFFSET_TEXT).text, "12");
    EXPECT_EQ(Item(IDC_YOFFSET).position, 34);
    EXPECT_EQ(Item(IDC_YOFFSET_TEXT).text, "34");

    EXPECT_EQ(Item(IDC_ALLOWVIRTCHG).check, 0);
    // The record holds 5, yet the check state reads 1: the flag is reduced to checked or unchecked
    // on its way to the control.
    EXPECT_EQ(Item(IDC_ALLOWHORZCHG).check, 1);
    EXPECT_EQ(Item(IDC_SAVESTATUS).check, 1);
    EXPECT_TRUE(Item(IDC_ALLOWVIRTCHG).enabled);
    EXPECT_TRUE(Item(IDC_SAVESTATUS).enabled);
}

TEST_F(SettingsDialogTest, EachControlChangesTheRecordAtOnce) {
    // A click toggles a box, so the starting state decides the expected value: saving starts at 0
    // and becomes 1, while the vertical loop and the side swap start ticked and become 0.
    Live().SaveStatus = 0;
    Open();
    const struct {
        const char* step;
        bool (*act)(Window);
        int32_t Settings::*field;
        int32_t expected;
    } steps[] = {
        {"home corner", [](Window d) { return fake::ChooseComboItem(d, IDC_HOMEPOSITION, 2); },
         &Settings::HomePosition, 2},
        {"display corner", [](Window d) { return fake::ChooseComboItem(d, IDC_CORNERPOSITION, 4); },
         &Settings::CornerPosition, 4},
        {"double-click", [](Window d) { return fake::ChooseComboItem(d, IDC_DBLCLKACTION, 7); },
         &Settings::DblClkAction, 7},
        {"vertical loop", [](Window d) { return fake::ClickCheckBox(d, IDC_ALLOWVIRTCHG); },
         &Settings::AllowVirtChg, 0},
        {"swap sides", [](Window d) { return fake::ClickCheckBox(d, IDC_ALLOWHORZCHG); },
         &Settings::AllowHorzChg, 0},
        {"save", [](Window d) { return fake::ClickCheckBox(d, IDC_SAVESTATUS); },
         &Settings::SaveStatus, 1},
        {"x slider", [](Window d) { return fake::MoveSlider(d, IDC_XOFFSET, 37); },
         &Settings::XOffset, 37},
        {"y slider", [](Window d) { return fake::MoveSlider(d, IDC_YOFFSET, 81); },
         &Settings::YOffset, 81},
    };
    // All steps run in one dialog, one after the other, and each is checked against the record
    // before the next begins.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        ASSERT_TRUE(step.act(dialog_));
        EXPECT_EQ(Live().*step.field, step.expected);
    }
    // Moving a slider has to renew its label too, because OK takes the offsets from the labels and
    // not from the slider positions.
    EXPECT_EQ(Item(IDC_XOFFSET_TEXT).text, "37");
    EXPECT_EQ(Item(IDC_YOFFSET_TEXT).text, "81");
    // Saving was switched on by one of the steps above, and still no key exists: a live edit
    // touches the record alone.
    EXPECT_FALSE(fake::RegistryKeyExists(kVendorPath)) << "live edits are not stored";
}

// The break reminder: off, its list offering an hour and taking no choice; ticked, the
// list's minutes are the record's; unticked again, off. Quiet is a plain check box.
TEST_F(SettingsDialogTest, TheBreakReminderIsTickedThenItsMinutesChosen) {
    Open();
    EXPECT_EQ(Item(IDC_BREAKREMINDER).check, 0);
    EXPECT_EQ(Item(IDC_BREAKMINUTES).comboTexts.size(), static_cast<size_t>(kBreakMinuteChoiceCount));
    EXPECT_EQ(Item(IDC_BREAKMINUTES).comboTexts[4], texts::kBreakMinutes60);
    // The record holds 0 minutes, which means off and has no entry of its own in the list, so the
    // list falls back to index 4, 60 minutes.
    EXPECT_EQ(Item(IDC_BREAKMINUTES).selection, 4) << "an hour offered";
    EXPECT_FALSE(Item(IDC_BREAKMINUTES).enabled);

    ASSERT_TRUE(fake::ClickCheckBox(dialog_, IDC_BREAKREMINDER));
    // Ticking the box takes the minutes the list is showing, here the hour offered, without a
    // choice having been made.
    EXPECT_EQ(Live().BreakMinutes, 60);
    EXPECT_TRUE(Item(IDC_BREAKMINUTES).enabled);
    ASSERT_TRUE(fake::ChooseComboItem(dialog_, IDC_BREAKMINUTES, 2));
    EXPECT_EQ(Live().BreakMinutes, 30);
    ASSERT_TRUE(fake::ClickCheckBox(dialog_, IDC_BREAKREMINDER));
    // There is no separate flag for the reminder: unticking stores 0 minutes. The choice of 30
    // survives in the disabled list alone, and ticking again reads it from there.
    EXPECT_EQ(Live().BreakMinutes, 0);
    EXPECT_FALSE(Item(IDC_BREAKMINUTES).enabled);
    ASSERT_TRUE(fake::ClickCheckBox(dialog_, IDC_BREAKREMINDER));
    EXPECT_EQ(Live().BreakMinutes, 30) << "the list kept its choice";

    ASSERT_TRUE(fake::ClickCheckBox(dialog_, IDC_QUIET));
    EXPECT_EQ(Live().Quiet, 1);
    ASSERT_TRUE(fake::PressButton(dialog_, platform::kIdCancel));
    // The snapshot taken at opening held 0 for both, so Cancel drops the minutes and the quiet
    // flag together.
    EXPECT_EQ(Live().BreakMinutes, 0);
    EXPECT_EQ(Live().Quiet, 0);

    // Opened with 90 minutes stored, the box is ticked on 90.
    Live().BreakMinutes = 90;
    Open();
    EXPECT_EQ(Item(IDC_BREAKREMINDER).check, 1);
    // The list maps minutes to indices: 30 is index 2, 60 is index 4 and 90 is index 5.
    EXPECT_EQ(Item(IDC_BREAKMINUTES).selection, 5);
    EXPECT_TRUE(Item(IDC_BREAKMINUTES).enabled);
}

TEST_F(SettingsDialogTest, ASelectionChangeAloneDoesNotTakeTheList) {
    Open();
    // Moves the selection in the control without notifying the dialog, so the two messages below
    // are the only ones it receives about the change.
    platform::SelectDropDownItem(platform::DialogItem(dialog_, IDC_HOMEPOSITION), 4);
    // A command message carries the notification code in its high word and the control's id in its
    // low word. Code 1 is the selection change, 8 the closing of the list.
    const std::uintptr_t selChange = (1u << 16) | IDC_HOMEPOSITION;
    const std::uintptr_t closeUp = (8u << 16) | IDC_HOMEPOSITION;
    EXPECT_EQ(platform::SendToWindow(dialog_, platform::msg::Command, selChange, 0), 0);
    EXPECT_EQ(Live().HomePosition, 0);
    platform::SendToWindow(dialog_, platform::msg::Command, closeUp, 0);
    // The message holds no index: on the closing of the list the dialog reads the current
    // selection from the control.
    EXPECT_EQ(Live().HomePosition, 4);
}

TEST_F(SettingsDialogTest, ScrollingFromElsewhereChangesNothing) {
    Live().XOffset = 5;
    Open();
    // A scroll message with the thumb code 4 in the low word and the position 60 in the high word.
    // Were it taken for the x slider, the offset would become 60.
    const std::uintptr_t thumb = 4 | (60u << 16);
    // The last argument names the control that scrolls. Zero means none; the second message below
    // names the OK button, which is a child of the dialog but no slider.
    EXPECT_EQ(platform::SendToWindow(dialog_, platform::msg::HScroll, thumb, 0), 0);
    const Window okButton = platform::DialogItem(dialog_, platform::kIdOk);
    platform::SendToWindow(dialog_, platform::msg::HScroll, thumb,
                           static_cast<std::intptr_t>(platform::HandleValue(okButton)));
    EXPECT_EQ(Live().XOffset, 5);
    EXPECT_EQ(Item(IDC_XOFFSET_TEXT).text, "5");
}

TEST_F(SettingsDialogTest, CancelPutsBackTheWholeRecord) {
    Settings& s = Live();
    s.XOffset = 5;
    s.CornerPosition = 1;
    s.XPosition = 10;
    s.YPosition = 20;
    s.SaveStatus = 1;
    std::strcpy(s.TargetCharacter, "Shown");
    // A copy by value, taken before Open(), while s goes on referring to the live record. Both are
    // needed for the comparison at the end.
    const Settings opened = s;
    Open();
    ASSERT_TRUE(fake::MoveSlider(dialog_, IDC_XOFFSET, 37));
    EXPECT_EQ(Item(IDC_XOFFSET_TEXT).text, "37");
    EXPECT_EQ(Live().XOffset, 37);
    ASSERT_TRUE(fake::ChooseComboItem(dialog_, IDC_CORNERPOSITION, 5));
    // The mascot was dragged meanwhile.
    s.XPosition = 500;
    s.YPosition = 600;
    // Whatever else changed in the record comes back too: it is put back whole.
    for (int32_t Settings::*field : kIntegerFields) {
        // The two positions were given their own values above. Adding 1000 makes each other listed
        // number differ from the copy, so a member that Cancel fails to restore shows up in the
        // comparison.
        if (field != &Settings::XPosition && field != &Settings::YPosition) s.*field += 1000;
    }
    std::strcpy(s.TargetDll, "other.dll");
    std::strcpy(s.TargetCharacter, "Other");

    ASSERT_TRUE(fake::PressButton(dialog_, platform::kIdCancel));
    EXPECT_TRUE(Closed());
    EXPECT_EQ(s.XOffset, 5);
    EXPECT_EQ(s.CornerPosition, 1);
    EXPECT_EQ(s.XPosition, 10);
    EXPECT_EQ(s.YPosition, 20);
    EXPECT_EQ(Fields(s), Fields(opened));
    // The record had saving switched on from the start, so the missing key comes from Cancel and
    // not from the flag.
    EXPECT_FALSE(fake::RegistryKeyExists(kVendorPath));
}

TEST_F(SettingsDialogTest, EveryOpeningTakesAFreshSnapshot) {
    Live().XOffset = 5;
    Open();
    fake::MoveSlider(dialog_, IDC_XOFFSET, 37);
    fake::PressButton(dialog_, platform::kIdOk);
    ASSERT_TRUE(Closed());
    Open();
    fake::MoveSlider(dialog_, IDC_XOFFSET, 80);
    fake::PressButton(dialog_, platform::kIdCancel);
    // The first OK made 37 the value to return to. A snapshot kept from the first opening would
    // give 5 here.
    EXPECT_EQ(Live().XOffset, 37);
}

TEST_F(SettingsDialogTest, TitleBarCloseKeepsTheEditsAndWritesNothing) {
    Live().SaveStatus = 1;
    Open();
    fake::ChooseComboItem(dialog_, IDC_CORNERPOSITION, 4);
    fake::MoveSlider(dialog_, IDC_YOFFSET, 9);
    // The answer 1 tells that the dialog handled the message itself.
    EXPECT_EQ(platform::SendToWindow(dialog_, platform::msg::Close, 0, 0), 1);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Live().CornerPosition, 4);
    EXPECT_EQ(Live().YOffset, 9);
    // Saving is on in this test, so it is the way of closing that keeps the edits out of the
    // registry.
    EXPECT_FALSE(fake::RegistryKeyExists(kVendorPath));
    EXPECT_TRUE(fake::MessageBoxes().empty());
}

TEST_F(SettingsDialogTest, OkStoresWhatTheControlsShow) {
    Live().SaveStatus = 1;
    Open();
    fake::ChooseComboItem(dialog_, IDC_HOMEPOSITION, 2);
    fake::ChooseComboItem(dialog_, IDC_DBLCLKACTION, 6);
    fake::ClickCheckBox(dialog_, IDC_ALLOWHORZCHG);
    fake::MoveSlider(dialog_, IDC_YOFFSET, 45);
    // The offsets are taken from the labels, as a number is read from text.
    platform::WriteItemText(dialog_, IDC_XOFFSET_TEXT, "  42abc");

    ASSERT_TRUE(fake::PressButton(dialog_, platform::kIdOk));
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Live().XOffset, 42);
    EXPECT_EQ(Live().YOffset, 45);
    // The registry holds the loop and side flags inverted: AllowVirtChg left at 1 is stored as
    // DisableVirtChg 0, and AllowHorzChg clicked to 0 as DisableHorzChg 1. The other values are
    // stored as they are.
    const struct {
        const char* name;
        std::uint32_t value;
    } stored[] = {{"HomePosition", 2}, {"CornerPosition", 0}, {"DblClkAction", 6},
                  {"XOffset", 42},     {"YOffset", 45},       {"DisableVirtChg", 0},
                  {"DisableHorzChg", 1}, {"SaveStatus", 1}};
    for (const auto& value : stored) {
        SCOPED_TRACE(value.name);
        EXPECT_EQ(fake::FindRegistryDword(kConfigPath, value.name), value.value);
    }
    EXPECT_TRUE(fake::MessageBoxes().empty());
}

TEST_F(SettingsDialogTest, OkReadsEveryControlAgain) {
    Open();
    // Controls changed without the notifications the dialog acts on: only OK's own
    // reading brings them into the record.
    const auto control = [this](std::int32_t id) { return platform::DialogItem(dialog_, id); };
    platform::SelectDropDownItem(control(IDC_HOMEPOSITION), 4);
    platform::SelectDropDownItem(control(IDC_CORNERPOSITION), 3);
    platform::SelectDropDownItem(control(IDC_DBLCLKACTION), 5);
    platform::SetCheckBox(control(IDC_ALLOWVIRTCHG), false);
    platform::SetCheckBox(control(IDC_ALLOWHORZCHG), false);
    platform::SetCheckBox(control(IDC_SAVESTATUS), true);
    platform::WriteItemText(dialog_, IDC_XOFFSET_TEXT, "12");
    // OK does not limit the number to a slider's range: -7 reaches the record as it is.
    platform::WriteItemText(dialog_, IDC_YOFFSET_TEXT, " -7");
    // Shows that the ticked save box has not reached the record yet, so the value found after OK
    // can only come from OK's own reading.
    ASSERT_EQ(Live().SaveStatus, 0);

    ASSERT_TRUE(fake::PressButton(dialog_, platform::kIdOk));
    EXPECT_TRUE(Closed());
    const struct {
        const char* name;
        int32_t Settings::*field;
        int32_t value;
    } expected[] = {{"HomePosition", &Settings::HomePosition, 4},
                    {"CornerPosition", &Settings::CornerPosition, 3},
                    {"DblClkAction", &Settings::DblClkAction, 5},
                    {"AllowVirtChg", &Settings::AllowVirtChg, 0},
                    {"AllowHorzChg", &Settings::AllowHorzChg, 0},
                    {"SaveStatus", &Settings::SaveStatus, 1},
                    {"XOffset", &Settings::XOffset, 12},
                    {"YOffset", &Settings::YOffset, -7}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(Live().*e.field, e.value);
    }
    // The record said not to save until OK was pressed. That the value is stored shows that OK
    // reads the save box first and then decides by the new flag.
    EXPECT_EQ(fake::FindRegistryDword(kConfigPath, "CornerPosition"), 3u);
}

TEST_F(SettingsDialogTest, PercentagesDisableTheLoopBoxWhoseCheckStillCounts) {
    Live().SaveStatus = 1;
    Open();
    fake::ClickCheckBox(dialog_, IDC_ALLOWVIRTCHG);
    fake::ChooseComboItem(dialog_, IDC_CORNERPOSITION, 5);
    EXPECT_FALSE(Item(IDC_ALLOWVIRTCHG).enabled);
    fake::ChooseComboItem(dialog_, IDC_CORNERPOSITION, 3);
    EXPECT_TRUE(Item(IDC_ALLOWVIRTCHG).enabled);
    fake::ChooseComboItem(dialog_, IDC_CORNERPOSITION, 5);
    EXPECT_FALSE(Item(IDC_ALLOWVIRTCHG).enabled);
    // Disabling and enabling leaves the check mark alone: it is still off from the click before
    // the percentages were chosen.
    EXPECT_EQ(Item(IDC_ALLOWVIRTCHG).check, 0);

    fake::PressButton(dialog_, platform::kIdOk);
    EXPECT_EQ(Live().CornerPosition, 5);
    EXPECT_EQ(Live().AllowVirtChg, 0);
    // OK reads the box even while it is disabled: unchecked gives AllowVirtChg 0, stored inverted
    // as 1.
    EXPECT_EQ(fake::FindRegistryDword(kConfigPath, "DisableVirtChg"), 1u);
}

TEST_F(SettingsDialogTest, PercentagesStoredDisableTheLoopBoxAtOpening) {
    Live().CornerPosition = 5;
    Open();
    EXPECT_FALSE(Item(IDC_ALLOWVIRTCHG).enabled);
    // Opening with percentages changes only whether the box can be used. Its check still shows the
    // record's flag.
    EXPECT_EQ(Item(IDC_ALLOWVIRTCHG).check, 1);
}

TEST_F(SettingsDialogTest, DoubleClickAboutOrExitShowsEmptyAndOkStoresNoAction) {
    for (const int32_t value : {9, 10}) {
        SCOPED_TRACE(value);
        Live().DblClkAction = value;
        Open();
        EXPECT_EQ(Item(IDC_DBLCLKACTION).comboTexts.size(), 9u);
        // Values 9 and 10 have empty texts and therefore no entry, so nothing is selected, which a
        // list reports as -1.
        EXPECT_EQ(Item(IDC_DBLCLKACTION).selection, -1);
        fake::PressButton(dialog_, platform::kIdOk);
        // OK takes the list's answer as it stands, so -1 replaces the 9 or 10 that was there. The
        // two corner lists do have a selection and keep their 0.
        EXPECT_EQ(Live().DblClkAction, -1);
        EXPECT_EQ(Live().HomePosition, 0);
        EXPECT_EQ(Live().CornerPosition, 0);
    }
}

TEST_F(SettingsDialogTest, SecondaryInstanceCannotSwitchSavingButStillStores) {
    App().SecondaryInstance = true;
    Live().SaveStatus = 1;
    Open();
    EXPECT_FALSE(Item(IDC_SAVESTATUS).enabled);
    EXPECT_EQ(Item(IDC_SAVESTATUS).check, 1);
    // The click is refused because the box is disabled, so the flag stays at 1 and the OK below
    // still writes to the registry.
    EXPECT_FALSE(fake::ClickCheckBox(dialog_, IDC_SAVESTATUS));
    EXPECT_TRUE(Item(IDC_ALLOWHORZCHG).enabled);
    fake::MoveSlider(dialog_, IDC_XOFFSET, 66);
    fake::PressButton(dialog_, platform::kIdOk);
    EXPECT_EQ(fake::FindRegistryDword(kConfigPath, "SaveStatus"), 1u);
    EXPECT_EQ(fake::FindRegistryDword(kConfigPath, "XOffset"), 66u);
}

TEST_F(SettingsDialogTest, SaveBoxUncheckedOkWritesNothing) {
    Live().SaveStatus = 1;
    Open();
    fake::ClickCheckBox(dialog_, IDC_SAVESTATUS);
    fake::MoveSlider(dialog_, IDC_XOFFSET, 60);
    fake::PressButton(dialog_, platform::kIdOk);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Live().SaveStatus, 0);
    EXPECT_EQ(Live().XOffset, 60);
    // The start-with-Windows box reads the Run key below Software; nothing else is opened.
    for (const fake::RegistryOpenRecord& open : fake::RegistryOpenLog()) {
        EXPECT_TRUE(open.path == "Software" || open.path.ends_with("CurrentVersion\\Run")) << open.path;
        EXPECT_FALSE(open.creation) << open.path;
    }
    EXPECT_FALSE(fake::RegistryKeyExists(kVendorPath));
}

TEST_F(SettingsDialogTest, FailedSaveShowsBothMessagesAndKeepsTheEdits) {
    // The refusal has to be in place before OK, which is when the save opens this key.
    fake::FailRegistryCall(fake::Call::OpenRegistryKey, "Software", platform::err::AccessDenied);
    Live().SaveStatus = 1;
    Open();
    fake::MoveSlider(dialog_, IDC_XOFFSET, 37);
    fake::PressButton(dialog_, platform::kIdOk);

    const auto& boxes = fake::MessageBoxes();
    // Exactly two, in this order: first the key that could not be opened, then the save as a
    // whole. Opening the dialog adds none of its own.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, texts::kRegistryNoSoftware);
    EXPECT_EQ(boxes[1].text, texts::kRegistrySaveFailed);
    EXPECT_EQ(boxes[1].owner, dialog_);
    EXPECT_FALSE(boxes[1].caption.has_value());
    // Both are failures, and say so by their icon.
    EXPECT_EQ(boxes[0].style, platform::mb::IconError | platform::mb::Ok);
    EXPECT_EQ(boxes[1].style, platform::mb::IconError | platform::mb::Ok);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Live().XOffset, 37);
    // A save that breaks off must still close whatever registry keys it opened.
    EXPECT_EQ(fake::OpenRegistryHandleCount(), 0);
}

// Every row of the record as text, the bounds beside them: two records compared whole.
std::vector<std::string> EveryOption(const Settings& s) {
    std::vector<std::string> values{std::to_string(s.XOffsetMin), std::to_string(s.XOffsetMax),
                                    std::to_string(s.YOffsetMin), std::to_string(s.YOffsetMax)};
    // Walks the program's own option table, so an option added there is compared without a change
    // here. The four bounds are put in by hand above.
    for (const OptionRow& row : OptionRows()) {
        // A row points either to a text member or to a number, and a null text pointer means the
        // number. With the name in front, as in "XOffset=5", a mismatch says which option differs.
        values.push_back(std::string(row.name) + "=" +
                         (row.text != nullptr ? std::string(s.*row.text) : std::to_string(s.*row.field)));
    }
    return values;
}

// Each control changed, then the dialog ended each way, whatever control had the focus:
// Esc and Cancel give back exactly the record as it was at opening, also when a control
// tells of its focus or of the mouse letting go while the dialog is destroyed; OK and
// the title-bar close keep the change.
TEST_F(SettingsDialogTest, CancelGivesBackTheSnapshotAndTheOtherEndingsKeepTheChange) {
    struct Control {
        const char* name;
        bool (*act)(Window);
        int32_t Settings::*field;
        // The value expected in the record, which need not be the index chosen: item 5 of the size
        // list stands for 300.
        int32_t changed;
    };
    // Each changed value must differ from what the record holds after a reset, or the pass would
    // prove nothing. The last entry leaves the slider held, so the dialog is ended before the
    // mouse lets go.
    const Control controls[] = {
        {"home corner", [](Window d) { return fake::ChooseComboItem(d, IDC_HOMEPOSITION, 2); },
         &Settings::HomePosition, 2},
        {"display corner", [](Window d) { return fake::ChooseComboItem(d, IDC_CORNERPOSITION, 4); },
         &Settings::CornerPosition, 4},
        {"double-click", [](Window d) { return fake::ChooseComboItem(d, IDC_DBLCLKACTION, 7); },
         &Settings::DblClkAction, 7},
        {"language", [](Window d) { return fake::ChooseComboItem(d, IDC_LANGUAGE, 2); },
         &Settings::LanguageChoice, 2},
        {"size", [](Window d) { return fake::ChooseComboItem(d, IDC_SIZEPERCENT, 5); },
         &Settings::SizePercent, 300},
        {"vertical loop", [](Window d) { return fake::ClickCheckBox(d, IDC_ALLOWVIRTCHG); },
         &Settings::AllowVirtChg, 0},
        {"swap sides", [](Window d) { return fake::ClickCheckBox(d, IDC_ALLOWHORZCHG); },
         &Settings::AllowHorzChg, 0},
        {"save", [](Window d) { return fake::ClickCheckBox(d, IDC_SAVESTATUS); },
         &Settings::SaveStatus, 1},
        {"click-through", [](Window d) { return fake::ClickCheckBox(d, IDC_CLICKTHROUGH); },
         &Settings::ClickThrough, 1},
        {"x slider", [](Window d) { return fake::MoveSlider(d, IDC_XOFFSET, 37); },
         &Settings::XOffset, 37},
        {"y slider held by the mouse", [](Window d) { return fake::HoldSlider(d, IDC_YOFFSET, 81); },
         &Settings::YOffset, 81},
    };
    struct Ending {
        const char* name;
        void (*end)(Window);
        bool keeps;
    };
    // Esc must act as the Cancel button and Enter as the OK button; keeps tells whether the change
    // has to survive the ending.
    const Ending endings[] = {
        {"Esc", [](Window d) { fake::PressDialogKey(d, platform::key::Escape); }, false},
        {"Cancel button", [](Window d) { fake::PressButton(d, platform::kIdCancel); }, false},
        {"title-bar close", [](Window d) { platform::SendToWindow(d, platform::msg::Close, 0, 0); }, true},
        {"Enter", [](Window d) { fake::PressDialogKey(d, platform::key::Return); }, true},
        {"OK button", [](Window d) { fake::PressButton(d, platform::kIdOk); }, true},
    };
    for (const Control& control : controls) {
        for (const Ending& ending : endings) {
            SCOPED_TRACE(std::string(control.name) + ", then " + ending.name);
            // Needed for each of the 55 passes, 11 controls by 5 endings: a change kept by the
            // pass before, such as home corner 2, would already be in the record and stop the
            // ASSERT_NE below.
            ResetProgramValues();
            Live().XOffset = 5;
            Live().YOffset = 6;
            const Settings opened = Live();
            ASSERT_NE(opened.*control.field, control.changed);
            Open();
            ASSERT_TRUE(control.act(dialog_));
            EXPECT_EQ(Live().*control.field, control.changed) << "taken at once";
            ending.end(dialog_);
            EXPECT_TRUE(Closed());
            if (ending.keeps) {
                EXPECT_EQ(Live().*control.field, control.changed);
            } else {
                // After Esc or Cancel the whole record is compared, not just the member changed,
                // so a side effect on another option is caught too.
                EXPECT_EQ(EveryOption(Live()), EveryOption(opened));
            }
        }
    }
}

// A list moved by the keyboard tells only of its selection change, which the dialog
// leaves alone; the title-bar close keeps what it shows as OK does, Esc drops it.
TEST_F(SettingsDialogTest, AChoiceNotYetTakenIsKeptByTheTitleBarCloseAndDroppedByEsc) {
    for (const bool close : {true, false}) {
        SCOPED_TRACE(close ? "title-bar close" : "Esc");
        ResetProgramValues();
        Open();
        ASSERT_TRUE(fake::ChooseComboItem(dialog_, IDC_CORNERPOSITION, 3));
        // From here the list shows 2 while the record holds 3, the choice taken last. The message
        // below carries code 1, which does not take the selection.
        platform::SelectDropDownItem(platform::DialogItem(dialog_, IDC_CORNERPOSITION), 2);
        platform::SendToWindow(dialog_, platform::msg::Command, (1u << 16) | IDC_CORNERPOSITION, 0);
        ASSERT_EQ(Live().CornerPosition, 3);
        if (close) {
            platform::SendToWindow(dialog_, platform::msg::Close, 0, 0);
        } else {
            fake::PressDialogKey(dialog_, platform::key::Escape);
        }
        EXPECT_TRUE(Closed());
        // The close reads the list once more and keeps 2. Esc goes back past both choices to the 0
        // the record held at opening.
        EXPECT_EQ(Live().CornerPosition, close ? 2 : 0);
    }
}

TEST_F(SettingsDialogTest, OtherMessagesAreNotHandled) {
    Open();
    // The procedure is called directly, so the result is its own answer and not that of the window
    // system around it; 0 means not handled.
    EXPECT_EQ(SettingsDialogProcedure(dialog_, platform::msg::Timer, 1, 0), 0);
    EXPECT_EQ(SettingsDialogProcedure(dialog_, platform::msg::Paint, 0, 0), 0);
    // The high word is 0, so this is a plain command from an id that belongs to no control of the
    // dialog.
    const std::uintptr_t unknownControl = 4242;
    EXPECT_EQ(SettingsDialogProcedure(dialog_, platform::msg::Command, unknownControl, 0), 0);
    // Notification code 1 is ignored whichever control sends it, OK and Cancel too.
    for (const std::uint32_t id : {platform::kIdOk, platform::kIdCancel}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(SettingsDialogProcedure(dialog_, platform::msg::Command, (1u << 16) | id, 0), 0);
        // Had the code been overlooked, the id alone would have ended the dialog.
        EXPECT_TRUE(platform::IsLiveWindow(dialog_));
    }
    EXPECT_EQ(Program().SettingsDialog, dialog_);
}

}  // namespace
