// perchling.exe with its maintenance switches: the keys it removes, the message box it
// shows, and its exit. Keys are prepared and inspected with the raw registry calls.
#include "support/e2e_driver.h"

#include <string>

namespace {

using namespace e2e;

const wchar_t kSibling[] = L"Software\\Veltrano\\OtherTool";

// レジストリは使用されていません
const char kNotPresentText[] =
    "\x83\x8C\x83W\x83X\x83g\x83\x8A\x82\xCD\x8Eg\x97p\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82"
    "\xB9\x82\xF1";
// レジストリの削除が完了しました
const char kRemovedText[] =
    "\x83\x8C\x83W\x83X\x83g\x83\x8A\x82\xCC\x8D\xED\x8F\x9C\x82\xAA\x8A\xAE\x97\xB9\x82\xB5\x82"
    "\xDC\x82\xB5\x82\xBD";
// レジストリの削除に失敗しました
const char kFailedText[] =
    "\x83\x8C\x83W\x83X\x83g\x83\x8A\x82\xCC\x8D\xED\x8F\x9C\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC"
    "\x82\xB5\x82\xBD";
// エラー情報
const char kDefaultCaption[] = "\x83G\x83\x89\x81[\x8F\xEE\x95\xF1";
const char kUninstallCaption[] = "PerchlingWindow";

constexpr int kMessageBoxTextId = 0xFFFF;

// What the program keeps, and a key of another program of the same maker.
void PutFullStore() {
    PutString(kApplication, L"TargetDll", L"chars.dll");
    PutString(kApplication, L"TargetCharacter", L"\u30DA\u30EB");
    PutDword(kApplication, L"HomeChecked", 1);
    PutDword(kApplication, L"XPosition", 0xFFFFFFFFu);
    PutDword(kConfig, L"DblClkAction", 9);
    PutDword(kConfig, L"SaveStatus", 1);
    PutDword(kConfig, L"Hotkey", 0);  // off, so stored
    PutDword(kSibling, L"Kept", 7);
}

// --- Running the program --------------------------------------------------------------

struct SeenBox {
    bool shown = false;
    std::wstring caption;
    std::wstring text;
};

struct RunOutcome {
    bool started = false;
    bool exited = false;
    bool ranOn = false;  // started the mascot instead of ending; closed by the driver
    DWORD exitCode = 0;
    SeenBox box;
};

SeenBox ReadAndConfirm(HWND box) {
    SeenBox seen;
    seen.shown = true;
    seen.caption = WindowText(box);
    seen.text = WindowText(GetDlgItem(box, kMessageBoxTextId));
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return seen;
}

// Starts perchling.exe with the arguments and waits until it ends, shows a message
// box (which is read and confirmed) or starts its mascot (which is closed again).
RunOutcome RunPerchling(const std::wstring& arguments) {
    RunOutcome outcome;
    ChildProcess child;
    if (!child.Start(ProgramPath(), arguments)) return outcome;
    outcome.started = true;
    WaitFor([&] {
        if (!child.Running()) return true;
        // The box exists before its dialog set-up has given it its texts.
        HWND box = FindProcessWindow(child.Id(), L"#32770");
        if (box != nullptr && IsWindowVisible(box) &&
            !WindowText(GetDlgItem(box, kMessageBoxTextId)).empty()) {
            outcome.box = ReadAndConfirm(box);
            return true;
        }
        if (HWND controller = FindProcessWindow(child.Id(), L"PerchlingParent")) {
            outcome.ranOn = true;
            PostMessageW(controller, WM_CLOSE, 0, 0);
            return true;
        }
        return false;
    });
    outcome.exited = child.WaitForExit();
    outcome.exitCode = child.ExitCode().value_or(1);
    return outcome;
}

// --- Expectations, each reported at the caller's line ---------------------------------

void ExpectEndedCleanly(const RunOutcome& run, Where where = Where::current()) {
    CallerTrace trace(where);
    EXPECT_TRUE(run.started) << "perchling.exe did not start: " << Narrow(ProgramPath());
    EXPECT_TRUE(run.exited) << "perchling.exe did not end";
    EXPECT_EQ(run.exitCode, 0u);
}

void ExpectBox(const RunOutcome& run, const char* text, const char* caption,
               Where where = Where::current()) {
    CallerTrace trace(where);
    ExpectEndedCleanly(run, where);
    ASSERT_TRUE(run.box.shown) << "no message box";
    EXPECT_TRUE(run.box.caption == Wide(caption)) << "caption " << Narrow(run.box.caption);
    EXPECT_TRUE(run.box.text == Wide(text)) << "text " << Narrow(run.box.text);
}

// A failure adds the system's text for its code after the caller's text.
void ExpectBoxStartingWith(const RunOutcome& run, const char* text, const char* caption,
                           Where where = Where::current()) {
    CallerTrace trace(where);
    ExpectEndedCleanly(run, where);
    ASSERT_TRUE(run.box.shown) << "no message box";
    EXPECT_TRUE(run.box.caption == Wide(caption)) << "caption " << Narrow(run.box.caption);
    EXPECT_EQ(run.box.text.rfind(Wide(text), 0), 0u) << "text " << Narrow(run.box.text);
}

void ExpectNoRemovalRequested(const RunOutcome& run, Where where = Where::current()) {
    CallerTrace trace(where);
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.exited) << "perchling.exe did not end";
    if (!run.ranOn) {
        EXPECT_EQ(run.exitCode, 0u);
    }
    if (run.box.shown) {
        EXPECT_TRUE(run.box.text != Wide(kRemovedText) && run.box.text != Wide(kNotPresentText))
            << "a removal was reported";
    }
}

void ExpectKey(const wchar_t* path, bool present, Where where = Where::current()) {
    CallerTrace trace(where);
    EXPECT_EQ(KeyExists(path), present) << Narrow(path);
}

class UninstallSwitch : public testing::Test {
protected:
    void SetUp() override {
        DeleteTree(kVendor);
        PutFullStore();
    }
    void TearDown() override { DeleteTree(kVendor); }
};

TEST_F(UninstallSwitch, RemovesTheApplicationKeyAndThenFindsNothing) {
    ExpectBox(RunPerchling(L"/uninst"), kRemovedText, kUninstallCaption);
    ExpectKey(kApplication, false);
    ExpectKey(kSibling, true);
    ExpectKey(kVendor, true);

    ExpectBox(RunPerchling(L"/uninst"), kNotPresentText, kUninstallCaption);
    ExpectKey(kSibling, true);
}

TEST_F(UninstallSwitch, WithVendorRemovesTheMakersWholeKey) {
    ExpectBox(RunPerchling(L"-UNINST /vendor"), kRemovedText, kUninstallCaption);
    ExpectKey(kVendor, false);
    ExpectKey(L"Software", true);

    ExpectBox(RunPerchling(L"-UNINST /vendor"), kNotPresentText, kUninstallCaption);
}

TEST_F(UninstallSwitch, AcceptsAnyPrefixAndCase) {
    for (const wchar_t* arguments : {L"--/Uninst", L"uninst", L"/DEFAULT /uninst"}) {
        SCOPED_TRACE(Narrow(arguments));
        DeleteTree(kVendor);
        PutFullStore();
        ExpectBox(RunPerchling(arguments), kRemovedText, kUninstallCaption);
        ExpectKey(kApplication, false);
        ExpectKey(kSibling, true);
    }
}

TEST_F(UninstallSwitch, IsNotSeenBehindALoneDashOrInQuotesOrAsVendorAlone) {
    for (const wchar_t* arguments : {L"- /uninst", L"\"/uninst\"", L"/vendor", L"/uninstall"}) {
        SCOPED_TRACE(Narrow(arguments));
        ExpectNoRemovalRequested(RunPerchling(arguments));
        ExpectKey(kConfig, true);
        ExpectKey(kSibling, true);
    }
}

TEST_F(UninstallSwitch, ReportsAFailureUnderTheDefaultCaption) {
    // An unnamed default value is never deleted, so the walk stops there.
    PutString(kConfig, nullptr, L"set by hand");
    ExpectBoxStartingWith(RunPerchling(L"/uninst"), kFailedText, kDefaultCaption);
    ExpectKey(kConfig, true);
    ExpectKey(kApplication, true);
}

}  // namespace
