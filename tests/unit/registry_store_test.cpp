// The registry store, its removal, the uninstall flow and the start of the program
// against the in-memory registry; the cases shared with the real registry come first.
#include "support/registry_store_cases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "app/uninstall.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "common/texts.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_refusals.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_windows.h"
#include "support/refusal_sweep.h"

namespace registry_cases {

// Clears from the vendor key down, not just from the application key, so what a case put beside
// the application goes too.
void ClearStoreKeys() { fake::RemoveRegistryTree(kVendor); }

// The counter is static, so each call in a process gives a new path: the first ends in 1, the
// second in 2. No case can meet keys that another one left.
std::string NewIsolatedKeyPath() {
    static int counter = 0;
    return "Software\\PerchlingTest-0-" + std::to_string(++counter);
}

void RemoveIsolatedKey(const std::string& path) { fake::RemoveRegistryTree(path); }

// Runs after each test through TearDown. Some table-driven tests also call it at the end of a
// pass, so a leaked handle is reported under the trace of the case that leaked it.
void CheckAfterCase() {
    EXPECT_EQ(fake::OpenRegistryHandleCount(), 0) << "a registry handle was left open";
    EXPECT_EQ(fake::BadRegistryCloseCount(), 0) << "a registry handle was closed twice";
}

}  // namespace registry_cases

namespace {

using namespace registry_cases;

// Stands between the program's own text and the system's words in a failure box. Expected texts
// are built as text, separator, words, with the line break that ends the system's words left off.
const std::string kSeparator = "\n----------------------------------\n";

// Gives each test an empty registry, a fresh process and no message boxes. The windows are reset
// only by RunProgramToExit, so a test that needs the desktop goes through it.
class FakeRegistryTest : public ::testing::Test {
protected:
    // Runs the whole program on the in-memory desktop; a start that shows the mascot
    // is ended the way a user would, by choosing Exit once the program waits.
    static int32_t RunProgramToExit() {
        fake::ResetWindows();
        fake::SetIdleFetchResult(0);
        bool exitChosen = false;
        // Called whenever the loop has nothing to fetch. The first call that finds a mascot window
        // posts Exit and reports that a message is now waiting; each later one returns false.
        // exitChosen keeps a second Exit from being posted while the first is still being worked
        // off.
        fake::SetIdleHandler([&exitChosen] {
            if (exitChosen || platform::IsNone(FirstMascot().Window)) return false;
            exitChosen = true;
            return platform::PostToWindow(FirstMascot().Window, platform::msg::Command, IDM_EXIT, 0);
        });
        // A command line that only uninstalls, or a blank one, returns from here without the
        // handler having posted anything, so the same helper serves those runs as well.
        const int32_t code = RunProgram(fake::ProgramModule());
        // The handler holds a reference to the local exitChosen, so it must be taken out before
        // this function returns.
        fake::SetIdleHandler(nullptr);
        return code;
    }

    void SetUp() override {
        fake::ResetRegistry();
        fake::ResetProcess();
        fake::ClearMessageBoxes();
    }
    void TearDown() override { CheckAfterCase(); }

    // The mark is the length of the log taken before the calls under test, and must not exceed its
    // present length. Take a new one after ResetRegistry. The records are copied, so later opens
    // do not change the result.
    static std::vector<fake::RegistryOpenRecord> OpensSince(size_t mark) {
        const auto& log = fake::RegistryOpenLog();
        return {log.begin() + static_cast<std::ptrdiff_t>(mark), log.end()};
    }

    // A failed ASSERT here leaves only this helper, not the calling test. A caller that goes on to
    // index the boxes must check for itself that there is one.
    static void ExpectOneBox(const std::string& text, const std::string& caption) {
        ASSERT_EQ(fake::MessageBoxes().size(), 1u);
        EXPECT_EQ(fake::MessageBoxes()[0].text, text);
        EXPECT_EQ(fake::MessageBoxes()[0].caption, caption);
    }
};

TEST_F(FakeRegistryTest, OpensAskForReadCreateAndSetAndCreationsForAllAccess) {
    PutFullStore();
    size_t mark = fake::RegistryOpenLog().size();
    Settings s;
    LoadSettings(s, true);
    const auto loads = OpensSince(mark);
    ASSERT_EQ(loads.size(), 4u);  // Software, vendor, application, Config
    EXPECT_EQ(loads[3].path, kConfig);
    for (const auto& open : loads) {
        // 0x2001F is read access (0x20019) with the right to create subkeys (0x4) and to set
        // values (0x2). Asking for all access here would fail for a user who may do only these.
        EXPECT_EQ(open.access, 0x2001Fu) << open.path;
        EXPECT_FALSE(open.creation) << open.path;
    }

    // On the reset registry only Software exists, so the save has to create each key below it. The
    // log is marked again, as the old mark belongs to the log before the reset.
    fake::ResetRegistry();
    mark = fake::RegistryOpenLog().size();
    s.SaveStatus = 1;
    ASSERT_TRUE(SaveConfig(s));
    int32_t creations = 0;
    for (const auto& open : OpensSince(mark)) {
        EXPECT_EQ(open.access, open.creation ? 0xF003Fu : 0x2001Fu) << open.path;
        creations += open.creation ? 1 : 0;
    }
    EXPECT_EQ(creations, 3);  // vendor, application, Config, each after its open failed
}

TEST_F(FakeRegistryTest, WithoutSoftwareLoadUsesDefaultsAndSavesReport) {
    fake::RemoveRegistryTree("Software");
    // Starts from a filled record, so the defaults must really be written by the load; values
    // merely left alone would show.
    Settings s = FilledRecord();
    s.HideMascot = 0;
    LoadSettings(s, true);
    ExpectDefaults(s, 0);
    EXPECT_TRUE(fake::MessageBoxes().empty());

    s.SaveStatus = 1;
    EXPECT_FALSE(SaveState(s, "chars.dll", "name", true, false, false, true));
    ExpectOneBox(texts::kRegistryNoSoftware, texts::kReportCaption);
    EXPECT_STREQ(s.TargetDll, "chars.dll");  // the record takes the state all the same
    EXPECT_EQ(s.HideMascot, 1);

    // ExpectOneBox wants exactly one box, so the one from SaveState has to go before SaveConfig is
    // tried.
    fake::ClearMessageBoxes();
    EXPECT_FALSE(SaveConfig(s));
    ExpectOneBox(texts::kRegistryNoSoftware, texts::kReportCaption);
    // Saves create the vendor key and what lies under it, but take Software as given: when it is
    // missing they report and leave it missing.
    EXPECT_FALSE(fake::RegistryKeyExists("Software"));
}

TEST_F(FakeRegistryTest, SavesReportTheKeyTheyCannotCreate) {
    struct Case {
        const char* name;
        std::string failing;
        bool config;
        std::string text;
    };
    // A state save needs two keys and an options save three, hence five cases. The text must name
    // the key that failed, not the one the save was finally after.
    const Case cases[] = {
        {"state: vendor", kVendor, false, texts::kRegistryNoVendor},
        {"state: application", kApplication, false, texts::kRegistryNoApplication},
        {"options: vendor", kVendor, true, texts::kRegistryNoVendor},
        {"options: application", kApplication, true, texts::kRegistryNoApplication},
        {"options: Config", kConfig, true, texts::kRegistryNoConfig},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keys left by the case before would be opened instead of created, and the refused
        // creation would never be reached.
        fake::ResetRegistry();
        fake::ClearMessageBoxes();
        // The failure is tied to one path, so the keys above it are still made: with Config
        // refused, vendor and application come into being first.
        fake::FailRegistryCall(fake::Call::CreateRegistryKey, c.failing, platform::err::AccessDenied);
        Settings s;
        s.SaveStatus = 1;
        const bool saved =
            c.config ? SaveConfig(s) : SaveState(s, "a.dll", "b", false, false, false, false);
        EXPECT_FALSE(saved);
        ExpectOneBox(c.text, texts::kReportCaption);
        EXPECT_FALSE(fake::RegistryKeyExists(c.failing));
        CheckAfterCase();
    }
}

TEST_F(FakeRegistryTest, AFailedWriteDoesNotStopTheOthers) {
    fake::FailRegistryCall(fake::Call::SetRegistryValue, kApplication, platform::err::AccessDenied,
                           std::string("TargetDll"));
    fake::FailRegistryCall(fake::Call::SetRegistryValue, kConfig, platform::err::AccessDenied,
                           std::string("HomePosition"));
    Settings s;
    s.SaveStatus = 1;
    // CornerPosition is written right after HomePosition, so finding this 2 in the store shows
    // that the save went on past the refused value.
    s.CornerPosition = 2;
    EXPECT_TRUE(SaveState(s, "a.dll", "b", false, false, false, false));
    EXPECT_TRUE(SaveConfig(s));
    EXPECT_TRUE(fake::MessageBoxes().empty());
    EXPECT_FALSE(fake::FindRegistryValue(kApplication, "TargetDll"));
    // Eight state values less the refused TargetDll.
    EXPECT_EQ(fake::RegistryValueNames(kApplication).size(), 7u);
    EXPECT_FALSE(fake::FindRegistryValue(kConfig, "HomePosition"));
    EXPECT_EQ(fake::FindRegistryDword(kConfig, "CornerPosition"), 2u);
    // The seven other options of earlier versions; the newer ones are at their defaults.
    EXPECT_EQ(fake::RegistryValueNames(kConfig).size(), 7u);
}

TEST_F(FakeRegistryTest, SavedValuesHaveTheirTypesAndOrder) {
    Settings s;
    s.SaveStatus = 1;
    ASSERT_TRUE(SaveState(s, "a.dll", "b", false, false, false, false));
    ASSERT_TRUE(SaveConfig(s));
    EXPECT_EQ(fake::RegistryValueNames(kApplication),
              (std::vector<std::string>{"TargetDll", "TargetCharacter", "HomeChecked",
                                        "FreeChecked", "SideReversed", "HideMascot", "XPosition",
                                        "YPosition"}));
    // At the defaults, the values of earlier versions in their order; the newer options
    // follow only while they differ from their defaults.
    const std::vector<std::string> earlier{"HomePosition", "CornerPosition", "DblClkAction",
                                           "XOffset",      "YOffset",        "DisableVirtChg",
                                           "DisableHorzChg", "SaveStatus"};
    EXPECT_EQ(fake::RegistryValueNames(kConfig), earlier);
    // Each newer option gets a value other than its default, or it would not be written. For
    // Hotkey that value is 0, so 0 there is a choice to be stored and not the absence of one.
    Settings newer = s;
    newer.LanguageChoice = 2;
    newer.SizePercent = 200;
    newer.ClickThrough = 1;
    newer.Hotkey = 0;
    // Config goes first, so the names found afterwards come from this save alone.
    fake::RemoveRegistryTree(kConfig);
    ASSERT_TRUE(SaveConfig(newer));
    std::vector<std::string> withNewer = earlier;
    withNewer.insert(withNewer.end(), {"Language", "SizePercent", "ClickThrough", "Hotkey"});
    EXPECT_EQ(fake::RegistryValueNames(kConfig), withNewer);
    // The texts go to the system without a terminating zero.
    const auto dll = fake::FindRegistryValue(kApplication, "TargetDll");
    EXPECT_EQ(dll->type, platform::reg::TypeSz);
    // Built from all the stored bytes: a terminating zero among them would make six characters and
    // fail the comparison.
    EXPECT_EQ(std::string(dll->data.begin(), dll->data.end()), "a.dll");
    EXPECT_EQ(fake::FindRegistryValue(kApplication, "XPosition")->data.size(), 4u);
}

// Windows refuses to delete a key that still has subkeys, so the walk finishes each child before
// its parent. The vendor key is missing from the log because false limits the removal to the
// application key.
TEST_F(FakeRegistryTest, RemovalDeletesTheDeepestKeysFirst) {
    PutDword(kConfig + "\\Deeper", "A", 1);
    PutDword(kConfig, "B", 1);
    PutDword(kApplication, "C", 1);
    PutKey(kApplication + "\\Another");
    EXPECT_EQ(RemoveStoredSettings(false), RemovalOutcome::Removed);
    EXPECT_EQ(fake::RegistryDeletionLog(),
              (std::vector<std::string>{kConfig + "\\Deeper", kConfig, kApplication + "\\Another",
                                        kApplication}));
}

TEST_F(FakeRegistryTest, AFailedDeletionLeavesWhatWentBeforeAndSetsTheLastError) {
    PutFullStore();
    fake::FailRegistryCall(fake::Call::DeleteRegistryKey, kConfig, platform::err::AccessDenied);
    EXPECT_EQ(RemoveStoredSettings(false), RemovalOutcome::Failed);
    // Read straight after the removal, before another call can replace the code.
    EXPECT_EQ(platform::LastErrorCode(), platform::err::AccessDenied);
    EXPECT_TRUE(fake::RegistryKeyExists(kConfig));
    EXPECT_TRUE(fake::RegistryValueNames(kConfig).empty());  // its values went first
    // The walk empties the subkeys before it touches a key's own values. It stopped at Config, so
    // all eight values of the application key are still there.
    EXPECT_EQ(fake::RegistryValueNames(kApplication).size(), 8u);
}

TEST_F(FakeRegistryTest, RemovalFailsWhenAnyStepOfTheWalkFails) {
    const struct {
        fake::Call call;
        std::string path;
    } cases[] = {
        {fake::Call::QueryRegistryCounts, kConfig}, {fake::Call::EnumRegistryKey, kApplication},
        {fake::Call::OpenRegistryKey, kConfig},        {fake::Call::EnumRegistryValue, kConfig},
        {fake::Call::DeleteRegistryValue, kConfig},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + fake::CallName(c.call));
        fake::ResetRegistry();
        PutFullStore();
        // 1234 is an arbitrary code that must come back unchanged, which shows that closing the
        // handles on the way out does not overwrite the first error.
        fake::FailRegistryCall(c.call, c.path, 1234);
        EXPECT_EQ(RemoveStoredSettings(true), RemovalOutcome::Failed);
        EXPECT_EQ(platform::LastErrorCode(), 1234u);
        // The application key is deleted only after Config beneath it, so a failure at either one
        // leaves it in place.
        EXPECT_TRUE(fake::RegistryKeyExists(kApplication));
        CheckAfterCase();
    }
}

TEST_F(FakeRegistryTest, UninstallFlowShowsEachOutcome) {
    fake::SetSystemErrorText(platform::err::AccessDenied, "Access is denied.\r\n");
    struct Case {
        const char* name;
        void (*prepare)();
        bool wholeVendor;
        std::string text;
        std::string caption;
        uint32_t icon;  // what went as asked is information, a failure an error
    };
    const uint32_t info = platform::mb::IconInformation;
    const uint32_t error = platform::mb::IconError;
    // The second and third cases start from the same store, a sibling key alone. With the vendor
    // flag that is something to remove; without it the application key is looked for and found
    // absent.
    const Case cases[] = {
        {"removed", [] { PutFullStore(); }, false, texts::kRegistryRemoved, "PerchlingWindow", info},
        {"vendor removed", [] { PutKey(kSibling); }, true, texts::kRegistryRemoved, "PerchlingWindow", info},
        {"not present", [] { PutKey(kSibling); }, false, texts::kRegistryNotPresent, "PerchlingWindow", info},
        {"failed",
         [] {
             PutFullStore();
             fake::FailRegistryCall(fake::Call::DeleteRegistryKey, kApplication,
                                    platform::err::AccessDenied);
         },
         false, texts::kRegistryRemovalFailed + kSeparator + "Access is denied.", texts::kReportCaption, error},
        {"failed at a default value",
         [] {
             // This failure brings no code from the system, so the box holds the text alone,
             // without separator or words.
             PutFullStore();
             PutString(kApplication, "", "x");
         },
         false, texts::kRegistryRemovalFailed, texts::kReportCaption, error},
        // There, but not to be opened: not the same as not there.
        {"the application key refused",
         [] {
             PutFullStore();
             // Refused by count, not by path: the flow opens Software, then the vendor key, then
             // the application key, which makes the third open the one wanted.
             fake::RefuseCall(fake::Call::OpenRegistryKey, 3, platform::err::AccessDenied);
         },
         false, texts::kRegistryRemovalFailed + kSeparator + "Access is denied.", texts::kReportCaption, error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::ResetRegistry();
        fake::ClearMessageBoxes();
        platform::SetLastErrorCode(2);  // a stale code must not show
        c.prepare();
        RunUninstallFlow(c.wholeVendor);
        ExpectOneBox(c.text, c.caption);
        // ExpectOneBox may have failed on an empty list and returned here all the same.
        if (!fake::MessageBoxes().empty()) {
            EXPECT_EQ(fake::MessageBoxes()[0].style, c.icon | platform::mb::Ok);
        }
    }
}

// Each call of the uninstall refused in turn: one box, and it says what happened:
// removed only when the key is gone, else that the removal failed (the key is there,
// so never that the registry is not in use). No handle stays open.
TEST_F(FakeRegistryTest, EachRefusedCallOfTheUninstallIsToldAsItIs) {
    const auto arrange = [] {
        fake::ResetRegistry();
        fake::ClearMessageBoxes();
        PutFullStore();
    };
    const int32_t refused = refusal_sweep::Sweep(arrange, [] { RunUninstallFlow(false); }, [](const refusal_sweep::Refused& r) {
        // A refused close leaves its handle open by its very nature, so the count is checked only
        // for the other calls.
        if (!refusal_sweep::IsRelease(r.call)) {
            EXPECT_EQ(fake::OpenRegistryHandleCount(), 0) << "a registry handle was left open";
        }
        // With the box itself refused there is no text to compare.
        if (r.call == fake::Call::ShowMessageBox) return;
        ASSERT_EQ(fake::MessageBoxes().size(), 1u);
        const std::string& text = fake::MessageBoxes()[0].text;
        if (!fake::RegistryKeyExists(kApplication)) {
            EXPECT_EQ(text, texts::kRegistryRemoved);
        } else {
            // Only the start is compared, since the system's words may follow.
            EXPECT_EQ(text.rfind(texts::kRegistryRemovalFailed, 0), 0u) << "the key is still there";
        }
    }, 3);
    // Keeps the sweep from passing because hardly any call was refused.
    EXPECT_GT(refused, 5);
}

TEST_F(FakeRegistryTest, ProgramRunsTheSwitchesOfItsCommandLine) {
    struct Case {
        const char* commandLine;
        bool applicationKeyLeft;
        bool vendorKeyLeft;
        std::vector<std::string> texts;
    };
    // The switch is matched in any letter case, with or without leading slashes and dashes, and
    // may stand after other switches. A lone dash before it or quotes around it make it no switch,
    // and /vendor alone removes nothing.
    const Case cases[] = {
        {"perchling.exe /uninst", false, true, {texts::kRegistryRemoved}},
        {"\"C:\\Program Files\\perchling.exe\" -UNINST /vendor", false, false, {texts::kRegistryRemoved}},
        {"perchling.exe --/Uninst", false, true, {texts::kRegistryRemoved}},
        {"perchling.exe uninst", false, true, {texts::kRegistryRemoved}},
        {"perchling.exe /vendor uninst /default", false, false, {texts::kRegistryRemoved}},
        {"perchling.exe - /uninst", true, true, {}},
        {"perchling.exe /vendor", true, true, {}},
        {"perchling.exe \"/uninst\"", true, true, {}},
        {"   ", true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        fake::ResetRegistry();
        fake::ClearMessageBoxes();
        PutFullStore();
        // The sibling shares only the vendor key with the application, so whether it survives
        // tells the two extents of removal apart.
        PutKey(kSibling);
        fake::SetCommandLine(c.commandLine);
        // The cases without a working uninst start the program as usual and are ended by Exit; the
        // uninstalling ones never show a mascot. Both give 0.
        EXPECT_EQ(RunProgramToExit(), 0);
        EXPECT_EQ(fake::RegistryKeyExists(kApplication), c.applicationKeyLeft);
        EXPECT_EQ(fake::RegistryKeyExists(kSibling), c.vendorKeyLeft);
        std::vector<std::string> texts;
        for (const auto& box : fake::MessageBoxes()) {
            texts.push_back(box.text);
            EXPECT_EQ(box.caption, "PerchlingWindow");
        }
        EXPECT_EQ(texts, c.texts);
        CheckAfterCase();
    }
}

TEST_F(FakeRegistryTest, ProgramLoadsTheStoreUnlessToldDefault) {
    // The options of Config are what a run keeps unchanged, so they show what was loaded.
    PutFullStore();
    fake::SetCommandLine("perchling.exe");
    EXPECT_EQ(RunProgramToExit(), 0);
    EXPECT_EQ(Program().LiveSettings.DblClkAction, 9);
    EXPECT_EQ(Program().LiveSettings.SaveStatus, 1);

    // Marks the log so that the whole second run is covered, its exit included. With the defaults
    // SaveStatus is 0, so the exit has no reason to open the registry either.
    const size_t mark = fake::RegistryOpenLog().size();
    fake::SetCommandLine("perchling.exe /DEFAULT");
    EXPECT_EQ(RunProgramToExit(), 0);
    // The first run left 9 here, so 0 shows that the new run set the options back itself.
    EXPECT_EQ(Program().LiveSettings.DblClkAction, 0);
    EXPECT_EQ(Program().LiveSettings.SaveStatus, 0);
    EXPECT_EQ(fake::RegistryOpenLog().size(), mark);  // the registry was not opened
    // The stored option outlives the run: /DEFAULT passes over the store and does not clear it.
    EXPECT_EQ(fake::FindRegistryDword(kConfig, "DblClkAction"), 9u);
    EXPECT_TRUE(fake::MessageBoxes().empty());
}

}  // namespace
