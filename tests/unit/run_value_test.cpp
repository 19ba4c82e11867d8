// Starting with Windows on the in-memory registry: what a Run command names, which
// values count as this program's, the Settings dialog's box that shows and changes it,
// and the removal of the stored data, which takes this program's value only.
#include "settings/run_value.h"

#include <gtest/gtest.h>

#include <string>

#include "app/app_values.h"
#include "app/settings_dialog.h"
#include "app/uninstall.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "common/texts.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_windows.h"
#include "platform/window_system.h"

namespace {

const std::string kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kOwnPath[] = "C:\\Users\\Mio\\Perchling\\perchling.exe";
const char kOwnCommand[] = "\"C:\\Users\\Mio\\Perchling\\perchling.exe\"";

std::string StoredCommand() {
    const auto value = fake::FindRegistryValue(kRunKey, kRunValueName);
    if (!value) return "<none>";
    std::string text(value->data.begin(), value->data.end());
    if (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

// With an opening quote the program ends at the closing quote and the arguments after it are
// ignored; without one, the whole command is the program, less the blanks around it. An unclosed
// or empty pair of quotes names no program.
TEST(RunCommand, TheProgramIsTheQuotedTextOrTheWholeCommand) {
    struct Case {
        const char* command;
        const char* program;  // null: none
    } cases[] = {
        {"\"C:\\A B\\perchling.exe\"", "C:\\A B\\perchling.exe"},
        {"  \"C:\\A\\p.exe\" /DEFAULT", "C:\\A\\p.exe"},
        {"C:\\A\\p.exe  ", "C:\\A\\p.exe"},
        {"\"C:\\A\\p.exe", nullptr},  // no closing quote
        {"\"\"", nullptr},
        {"   ", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        char program[kRunCommandSize] = {};
        EXPECT_EQ(RunCommandProgram(c.command, program, sizeof program), c.program != nullptr);
        if (c.program != nullptr) {
            EXPECT_STREQ(program, c.program);
        }
    }
    char tiny[4] = {};
    // `C:\A` is 4 characters and needs 5 bytes with its zero, so the 4-byte buffer is refused
    // instead of being given a shortened path.
    EXPECT_FALSE(RunCommandProgram("\"C:\\A\"", tiny, sizeof tiny));
}

TEST(RunCommand, PathsCompareAsTheFileSystemComparesNames) {
    EXPECT_TRUE(SamePath("C:\\Perchling\\perchling.exe", "c:\\PERCHLING\\Perchling.EXE"));
    EXPECT_FALSE(SamePath("C:\\Perchling\\perchling.exe", "C:\\Perchling2\\perchling.exe"));
    EXPECT_FALSE(SamePath("C:\\Perchling\\perchling.exe", "C:\\Perchling\\perchling.ex"));
    // ソ is 0x83 0x5C: its trail byte is a backslash, and ａ's (0x82 0x81) no letter to fold.
    EXPECT_TRUE(SamePath("C:\\\x83\x5C\\p.exe", "c:\\\x83\x5C\\P.exe"));
    // The trail bytes 0x81 and 0xA1 differ by 0x20, as upper and lower case do in ASCII, so
    // folding case byte by byte would wrongly make these two equal.
    EXPECT_FALSE(SamePath("C:\\\x82\x81", "C:\\\x82\xA1"));
    EXPECT_FALSE(SamePath(nullptr, "C:\\"));

    EXPECT_EQ(RunCommandState(kOwnCommand, kOwnPath), RunValueState::OwnPath);
    // Two rules at once: case does not matter, and the argument after the closing quote does not
    // count.
    EXPECT_EQ(RunCommandState("\"c:\\users\\mio\\perchling\\PERCHLING.EXE\" /x", kOwnPath),
              RunValueState::OwnPath);
    EXPECT_EQ(RunCommandState("\"D:\\Old\\perchling.exe\"", kOwnPath), RunValueState::Other);
    // An empty command is a value that is present but names no program, hence Other; Absent is
    // kept for a value that is not there.
    EXPECT_EQ(RunCommandState("", kOwnPath), RunValueState::Other);

    char command[kRunCommandSize] = {};
    ASSERT_TRUE(QuotedCommand(kOwnPath, command, sizeof command));
    EXPECT_STREQ(command, kOwnCommand);
    // The path has 8 characters, its quotes make 10 and the zero 11, one more than the size given.
    EXPECT_FALSE(QuotedCommand("C:\\a.exe", command, 10));
    EXPECT_FALSE(QuotedCommand("", command, sizeof command));
}

// Puts the fake registry, windows and process and the program's global values into a known state
// before each test. The dialog and the removal flow are not handed a path by these tests, so the
// module path set here is what makes `kOwnPath` this program's own.
class RunValueTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::ResetRegistry();
        fake::ResetWindows();
        fake::ResetProcess();
        ResetProgramValues();
        // Stays after the resets, so that none of them can undo it.
        fake::SetModuleFilePath(kOwnPath);
        App().Instance = fake::ProgramModule();
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT can leave its dialog open. It is destroyed before
        // the program values are reset, so its procedure does not run on values already cleared.
        if (platform::IsLiveWindow(dialog_)) platform::DestroyWindowOf(dialog_);
        ResetProgramValues();
        fake::ResetProcess();
    }
    // Overwrites `dialog_`, so an earlier dialog has to be closed first or TearDown loses track of
    // it. A failed ASSERT in here returns from this helper only, not from the calling test.
    void Open() {
        dialog_ = platform::CreateDialogFrom(App().Instance, IDD_SETTINGS, platform::Window{},
                                             &SettingsDialogProcedure, 0);
        ASSERT_FALSE(platform::IsNone(dialog_));
    }
    fake::ItemState Box() const { return fake::Item(dialog_, IDC_STARTWITHWINDOWS); }

    platform::Window dialog_{};
};

// What the Run key holds, and what the box shows for it.
TEST_F(RunValueTest, OnlyAValueStartingThisProgramCounts) {
    // `type` and `data` count only when `present` is set. The data is stored byte for byte: `this
    // program` carries a terminating zero and the unquoted row does not, and both must be read
    // correctly.
    struct Case {
        const char* name;
        bool present;
        std::uint32_t type;
        std::string data;
        RunValueState state;
    } cases[] = {
        {"absent", false, 0, "", RunValueState::Absent},
        {"this program", true, platform::reg::TypeSz, std::string(kOwnCommand) + '\0', RunValueState::OwnPath},
        {"unquoted, other case", true, platform::reg::TypeSz, "c:\\users\\mio\\perchling\\PERCHLING.exe",
         RunValueState::OwnPath},
        {"another copy", true, platform::reg::TypeSz, "\"D:\\Tools\\Perchling\\perchling.exe\"",
         RunValueState::Other},
        {"a copy that is gone", true, platform::reg::TypeSz, "\"C:\\Gone\\perchling.exe\"",
         RunValueState::Other},
        {"no string", true, platform::reg::TypeDword, std::string("\1\0\0\0", 4), RunValueState::Other},
        {"longer than any path of ours", true, platform::reg::TypeSz,
         "\"" + std::string(2000, 'a') + "\"", RunValueState::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::ResetRegistry();
        // The key exists in the `absent` row too, so there Absent comes from the missing value;
        // the missing key is tested after the loop.
        fake::PutRegistryKey(kRunKey);
        if (c.present) fake::PutRegistryValue(kRunKey, kRunValueName, c.type, c.data.data(), c.data.size());
        EXPECT_EQ(ReadRunValue(kOwnPath), c.state);
        Open();
        // The box has two states for three results: Absent and Other both show unchecked, so
        // another copy's entry does not look like this program's.
        EXPECT_EQ(Box().check, c.state == RunValueState::OwnPath ? 1 : 0);
        EXPECT_TRUE(Box().enabled);
        platform::DestroyWindowOf(dialog_);
        // Neither the direct read nor the dialog may leave a key open, whichever way the read
        // ended.
        EXPECT_EQ(fake::OpenRegistryHandleCount(), 0);
    }
    // Removes the Run key along with the tree above it; a missing key must read as Absent, not as
    // Other.
    fake::RemoveRegistryTree("Software\\Microsoft");
    EXPECT_EQ(ReadRunValue(kOwnPath), RunValueState::Absent);
}

TEST_F(RunValueTest, CheckingWritesThisProgramsPathAndUncheckingRemovesIt) {
    // Another copy's value: the box shows unchecked, and checking takes it over.
    fake::PutRegistryString(kRunKey, kRunValueName, "\"D:\\Old\\perchling.exe\"");
    Open();
    fake::ClickCheckBox(dialog_, IDC_STARTWITHWINDOWS);
    // Nothing changes before OK.
    EXPECT_EQ(StoredCommand(), "\"D:\\Old\\perchling.exe\"");
    fake::PressButton(dialog_, platform::kIdOk);
    EXPECT_EQ(StoredCommand(), kOwnCommand);
    EXPECT_EQ(fake::FindRegistryValue(kRunKey, kRunValueName)->type, platform::reg::TypeSz);
    EXPECT_TRUE(fake::MessageBoxes().empty());

    Open();
    // The new dialog reads the registry again, so this shows that the command just written is
    // recognised as this program's own.
    EXPECT_EQ(Box().check, 1);
    fake::ClickCheckBox(dialog_, IDC_STARTWITHWINDOWS);
    fake::PressButton(dialog_, platform::kIdOk);
    EXPECT_EQ(StoredCommand(), "<none>");
    // The Run key itself is the system's: it stays.
    EXPECT_TRUE(fake::RegistryKeyExists(kRunKey));

    // Cancel and the title-bar close leave the key as it was.
    Open();
    // The value is gone by now, so this click checks the box. If Cancel saved, `kOwnCommand` would
    // be back in the key.
    fake::ClickCheckBox(dialog_, IDC_STARTWITHWINDOWS);
    fake::PressButton(dialog_, platform::kIdCancel);
    Open();
    fake::ClickCheckBox(dialog_, IDC_STARTWITHWINDOWS);
    platform::SendToWindow(dialog_, platform::msg::Close, 0, 0);
    EXPECT_EQ(StoredCommand(), "<none>");
    EXPECT_EQ(fake::OpenRegistryHandleCount(), 0);
}

TEST_F(RunValueTest, AMissingRunKeyIsMadeAndAFailedWriteIsTold) {
    // The whole tree goes, so OK has to create the Run key before it can write the value.
    fake::RemoveRegistryTree("Software\\Microsoft");
    Open();
    EXPECT_EQ(Box().check, 0);
    fake::ClickCheckBox(dialog_, IDC_STARTWITHWINDOWS);
    fake::PressButton(dialog_, platform::kIdOk);
    EXPECT_EQ(StoredCommand(), kOwnCommand);

    // The value written above makes the box open checked, so the click unchecks it and OK tries
    // the delete that is set to fail here.
    fake::FailRegistryCall(fake::Call::DeleteRegistryValue, kRunKey, platform::err::AccessDenied);
    Open();
    fake::ClickCheckBox(dialog_, IDC_STARTWITHWINDOWS);
    fake::PressButton(dialog_, platform::kIdOk);
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    // `rfind` at position 0 tests that the message begins with this text; what follows it, such as
    // a reason, is left open.
    EXPECT_EQ(fake::MessageBoxes()[0].text.rfind(texts::kRunValueFailed, 0), 0u);
    // The failed delete must leave the stored command whole.
    EXPECT_EQ(StoredCommand(), kOwnCommand);
}

TEST_F(RunValueTest, ASecondCopyShowsTheValueButNeverWritesIt) {
    // Set before Open, so that the dialog is built with the flag in place.
    App().SecondaryInstance = true;
    fake::PutRegistryString(kRunKey, kRunValueName, kOwnCommand);
    Open();
    EXPECT_EQ(Box().check, 1);
    EXPECT_FALSE(Box().enabled);
    // Clicks and presses OK although the box is disabled: whatever the click does to it, the
    // stored command must stay.
    fake::ClickCheckBox(dialog_, IDC_STARTWITHWINDOWS);
    fake::PressButton(dialog_, platform::kIdOk);
    EXPECT_EQ(StoredCommand(), kOwnCommand);
}

// The closing message depends on whether something of this program's was removed. Store keys alone
// are enough for `kRegistryRemoved`, while another copy's value is left in place and does not
// count, so with no store that row ends in `kRegistryNotPresent`.
TEST_F(RunValueTest, TheRemovalTakesThisProgramsValueOnly) {
    struct Case {
        const char* name;
        const char* command;  // null: none
        bool storeKeys;
        const char* left;
        const char* text;
    } cases[] = {
        {"own value, no store", kOwnCommand, false, "<none>", texts::kRegistryRemoved},
        {"own value and the store", kOwnCommand, true, "<none>", texts::kRegistryRemoved},
        {"another copy's value", "\"D:\\Old\\perchling.exe\"", false, "\"D:\\Old\\perchling.exe\"",
         texts::kRegistryNotPresent},
        {"no value", nullptr, true, "<none>", texts::kRegistryRemoved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts without the values and boxes of the row before; otherwise a leftover
        // store key could change the message and the box count would not be 1.
        fake::ResetRegistry();
        fake::ClearMessageBoxes();
        if (c.command != nullptr) fake::PutRegistryString(kRunKey, kRunValueName, c.command);
        if (c.storeKeys) fake::PutRegistryDword("Software\\Veltrano\\ledgewatch\\Config", "SaveStatus", 1);
        RunUninstallFlow(false);
        EXPECT_EQ(StoredCommand(), c.left);
        ASSERT_EQ(fake::MessageBoxes().size(), 1u);
        EXPECT_EQ(fake::MessageBoxes()[0].text, c.text);
        EXPECT_EQ(fake::OpenRegistryHandleCount(), 0);
    }

    // A value of ours that cannot be removed makes the removal fail, with the reason.
    fake::ResetRegistry();
    fake::ClearMessageBoxes();
    fake::PutRegistryString(kRunKey, kRunValueName, kOwnCommand);
    // Set after the registry reset and the stored value, so the removal finds an entry of its own
    // and fails at deleting it.
    fake::FailRegistryCall(fake::Call::DeleteRegistryValue, kRunKey, platform::err::AccessDenied);
    RunUninstallFlow(false);
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    EXPECT_EQ(fake::MessageBoxes()[0].text.rfind(texts::kRegistryRemovalFailed, 0), 0u);
    EXPECT_EQ(StoredCommand(), kOwnCommand);
}

}  // namespace
