// The whole program on the in-memory desktop: start-up, the message loop driven by an
// idle handler standing in for the user, and the shut-down with its saved state.
#include "app/program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app_values.h"
#include "app/controller_window.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "common/texts.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_refusals.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_windows.h"
#include "platform/platform.h"
#include "support/character_sources.h"
#include "support/program_run.h"
#include "support/refusal_sweep.h"

namespace {

namespace msg = platform::msg;

// The first instance holds a mutex of this name while it runs. Finding it held by someone else is
// what makes a run a secondary instance.
const char kMarker[] = "VELTRANO_MUTEX_PERCHLING";
const std::string kApplication = "Software\\Veltrano\\ledgewatch";
// Options lie in this subkey and the saved state in the key above it. The string is built from
// kApplication when the test program starts, so it has to be defined after it.
const std::string kConfig = kApplication + "\\Config";

std::string Text(const std::optional<fake::RegistryValue>& value) {
    // A missing value gets a text of its own, so that it cannot be mistaken for a stored empty
    // string.
    if (!value) return "<none>";
    return std::string(value->data.begin(), value->data.end());
}

// A picture whose opaque pixels fill box.
fake::PixelGrid Picture(int32_t width, int32_t height, const Rect& box) {
    // The fill colour is the one that counts as transparent. The right and bottom edges of the box
    // are exclusive: (2, 2)-(18, 8) paints columns 2 to 17 and rows 2 to 7, which is 16 by 6
    // pixels.
    fake::PixelGrid grid = fake::FilledGrid(width, height, 0x00FF00FF);
    for (int32_t y = box.top; y < box.bottom; ++y) {
        for (int32_t x = box.left; x < box.right; ++x) grid.pixels[static_cast<size_t>(y) * width + x] = 0x00203040;
    }
    return grid;
}

class ProgramTest : public ProgramRun {
protected:
    // A run of a new process on the same machine: the store saving, three characters
    // beside the program, nothing else left of the last run.
    void PrepareFreshRun() {
        PrepareNextRun();
        fake::ResetGraphics();
        fake::ResetProcess();
        fake::ResetRegistry();
        fake::SetCommandLine("perchling.exe");
        fake::SetModuleFilePath((directory_.Text() + "perchling.exe").c_str());
        ResetProgramValues();
        PutSaving(true);
        PutThreeCharacters();
        steps_.clear();
    }
    // Three characters A, B and C in chars.dll beside the program.
    void PutThreeCharacters() {
        ASSERT_TRUE(directory_.WriteText("chars.dll", "MZ"));
        fake::StringTable strings{{1, "2,3,4"}, {2, "A/A"}, {3, "B/B"}, {4, "C/C"}};
        fake::BitmapTable bitmaps;
        for (const char* name : {"A", "B", "C"}) bitmaps.emplace(name, Picture(20, 10, {2, 2, 18, 8}));
        fake::AddModule((directory_.Text() + "chars.dll").c_str(), strings, bitmaps);
    }
    void PutSaving(bool on) { fake::PutRegistryDword(kConfig, "SaveStatus", on ? 1 : 0); }
    void PutState(const std::string& dll, const std::string& character) {
        fake::PutRegistryKey(kConfig);  // without options the stored state is not read
        fake::PutRegistryString(kApplication, "TargetDll", dll);
        fake::PutRegistryString(kApplication, "TargetCharacter", character);
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : fake::MessageBoxes()) texts.push_back(box.text);
        return texts;
    }
    std::vector<uint32_t> TrayOperations() const {
        std::vector<uint32_t> operations;
        for (const auto& call : fake::TrayCalls()) operations.push_back(call.operation);
        return operations;
    }
};

TEST_F(ProgramTest, EmptyCommandLineEndsAtOnceShowingNothing) {
    // A command line of nothing but spaces counts as empty. The run has to end before it makes a
    // window, an icon or the mutex, and before the loop waits even once.
    fake::SetCommandLine("   ");
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(fake::ZOrder().empty());
    EXPECT_TRUE(fake::TrayCalls().empty());
    EXPECT_TRUE(fake::MessageBoxes().empty());
    EXPECT_FALSE(fake::MutexExists(kMarker));
    EXPECT_EQ(idleCalls_, 0u);
}

TEST_F(ProgramTest, BuiltInCharacterRunsAndExitEndsTheProgram) {
    bool checked = false;
    steps_.push_back([&] {
        ProgramValues& program = Program();
        EXPECT_STREQ(program.ModuleDirectory, directory_.c_str());
        EXPECT_EQ(program.Catalogue.Count, 1);
        EXPECT_EQ(FirstMascot().CharacterIndex, 0);
        EXPECT_TRUE(fake::IsWindowVisible(program.Mascots.First().Window));
        EXPECT_EQ(fake::WindowOwner(program.Mascots.First().Window), program.ControllerWindow);
        EXPECT_EQ(fake::WindowClassName(program.ControllerWindow), "PerchlingParent");
        EXPECT_FALSE(fake::IsWindowVisible(program.ControllerWindow));
        const auto icon = fake::TrayIcon(program.ControllerWindow, kTrayIconId);
        ASSERT_TRUE(icon.has_value());
        EXPECT_STREQ(icon->tip, program.Mascots.First().Character->GetDisplayName());
        EXPECT_FALSE(App().CharacterMenu);  // one character: no submenu
        EXPECT_TRUE(fake::MutexExists(kMarker));
        EXPECT_FALSE(App().SecondaryInstance);
        checked = true;
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(fake::MessageBoxes().empty());
    EXPECT_TRUE(fake::ZOrder().empty());  // both windows went
    EXPECT_EQ(TrayOperations(), (std::vector<uint32_t>{platform::tray::Add, platform::tray::Modify,
                                                       platform::tray::Delete}));
    EXPECT_FALSE(fake::TrayIcon(fake::TrayCalls()[0].record.window, kTrayIconId).has_value());
    EXPECT_FALSE(fake::MutexExists(kMarker));
    EXPECT_EQ(fake::OpenMutexHandleCount(), 0);
    EXPECT_EQ(fake::LiveMenuCount(), 0);
    EXPECT_EQ(fake::LiveIconCount(), 0);
    EXPECT_EQ(Program().Catalogue.Count, 0);  // cleared as the run's last step
    EXPECT_EQ(fake::LiveBitmapCount(), 0);
    EXPECT_FALSE(fake::RegistryKeyExists(kApplication));  // saving is off by default
}

TEST_F(ProgramTest, SecondInstanceRunsFullyAndNeverSaves) {
    fake::SetMutexHeldElsewhere(kMarker, true);
    PutSaving(true);
    PutState("", "nobody");
    bool checked = false;
    steps_.push_back([&] {
        EXPECT_TRUE(App().SecondaryInstance);
        EXPECT_TRUE(fake::IsWindowVisible(FirstMascot().Window));
        EXPECT_EQ(fake::OpenMutexHandleCount(), 0);  // opened and closed at once
        checked = true;
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(checked);
    EXPECT_EQ(Text(fake::FindRegistryValue(kApplication, "TargetCharacter")), "nobody");
    EXPECT_FALSE(fake::FindRegistryDword(kApplication, "XPosition").has_value());

    // Once the first one has ended no marker is left: the second made none of its own.
    fake::SetMutexHeldElsewhere(kMarker, false);
    EXPECT_FALSE(fake::MutexExists(kMarker));
    PrepareNextRun();
    steps_.clear();
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(App().SecondaryInstance);
    EXPECT_TRUE(fake::FindRegistryDword(kApplication, "XPosition").has_value());
}

TEST_F(ProgramTest, StartCharacterIsTheStoredOneOrTheFirst) {
    PutThreeCharacters();
    const struct {
        const char* dll;
        const char* character;
        int32_t index;
    } cases[] = {
        {"chars.dll", "C", 2},
        {"chars.dll", "Nobody", 0},
        {"gone.dll", "C", 0},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dll) + "/" + c.character);
        PutState(c.dll, c.character);
        PrepareNextRun();
        int32_t shown = -2;
        std::string opener;
        steps_ = {[&] {
            shown = FirstMascot().CharacterIndex;
            opener = fake::MenuEntries(App().PopupMenu)[12].text;
        }};
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(shown, c.index);
        EXPECT_EQ(opener, texts::kCharacterMenuText);
    }
}

TEST_F(ProgramTest, ExitSavesTheStateOnlyWithSavingOn) {
    PutThreeCharacters();
    for (const bool saving : {true, false}) {
        SCOPED_TRACE(saving ? "saving on" : "saving off");
        fake::ResetRegistry();
        PutSaving(saving);
        PutState("chars.dll", "B");
        fake::PutRegistryDword(kApplication, "SideReversed", 1);
        PrepareNextRun();
        steps_ = {[] {
            FirstMascot().Modes.HomeMode = true;
            // B's opaque box is (2, 2)-(18, 8) in its picture.
            platform::PlaceWindow(FirstMascot().Window, platform::kInsertTopmost, 300, 200, 0, 0,
                                  platform::swp::NoSize | platform::swp::NoZOrder |
                                      platform::swp::NoActivate);
        }};
        EXPECT_EQ(Run(), 0);
        if (!saving) {
            EXPECT_EQ(fake::RegistryValueNames(kApplication).size(), 3u);  // what was put
            EXPECT_FALSE(fake::FindRegistryDword(kApplication, "XPosition").has_value());
            continue;
        }
        EXPECT_EQ(Text(fake::FindRegistryValue(kApplication, "TargetDll")), "chars.dll");
        EXPECT_EQ(Text(fake::FindRegistryValue(kApplication, "TargetCharacter")), "B");
        EXPECT_EQ(fake::FindRegistryDword(kApplication, "HomeChecked"), 1u);
        EXPECT_EQ(fake::FindRegistryDword(kApplication, "FreeChecked"), 0u);
        EXPECT_EQ(fake::FindRegistryDword(kApplication, "SideReversed"), 1u);
        EXPECT_EQ(fake::FindRegistryDword(kApplication, "HideMascot"), 0u);
        // The middle of the box on the screen: 300 + 2 + 16 / 2, 200 + 2 + 6 / 2.
        EXPECT_EQ(fake::FindRegistryDword(kApplication, "XPosition"), 310u);
        EXPECT_EQ(fake::FindRegistryDword(kApplication, "YPosition"), 205u);
    }
}

TEST_F(ProgramTest, SwappedSidesAreStoredOffWhenSwappingIsNotAllowed) {
    PutSaving(true);
    fake::PutRegistryDword(kApplication, "SideReversed", 1);
    fake::PutRegistryDword(kConfig, "DisableHorzChg", 1);
    bool reversed = false;
    steps_.push_back([&] { reversed = FirstMascot().Modes.SideReversedMode; });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(reversed);  // the mode itself started on
    EXPECT_EQ(fake::FindRegistryDword(kApplication, "SideReversed"), 0u);
}

TEST_F(ProgramTest, TrayDoubleClickShowsTheMascotStartedHidden) {
    fake::PutRegistryDword(kApplication, "HideMascot", 1);
    bool hiddenAtStart = false;
    bool shownAfter = false;
    steps_.push_back([&] {
        hiddenAtStart = !fake::IsWindowVisible(FirstMascot().Window) && FirstMascot().Modes.HiddenMode;
        platform::SendToWindow(Program().ControllerWindow, msg::TrayCallback, kTrayIconId, msg::LButtonDblClk);
    });
    steps_.push_back([&] { shownAfter = fake::IsWindowVisible(FirstMascot().Window) && !FirstMascot().Modes.HiddenMode; });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(hiddenAtStart);
    EXPECT_TRUE(shownAfter);
}

TEST_F(ProgramTest, RightClickOpensTheMenuAtTheCursorOnAScreenLeftOfThePrimary) {
    steps_.push_back([] {
        fake::SetCursorPoint(Point{-900, -40});
        platform::SendToWindow(Program().ControllerWindow, msg::TrayCallback, kTrayIconId, msg::RButtonDown);
    });
    steps_.push_back([] {
        // The mascot hands its right click on to the controller the same way.
        fake::SetCursorPoint(Point{300, 200});
        platform::PostToWindow(FirstMascot().Window, msg::RButtonDown, 0, 0);
    });
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(fake::Popups().size(), 2u);
    EXPECT_EQ(fake::Popups()[0].x, -900);
    EXPECT_EQ(fake::Popups()[0].y, -40);
    EXPECT_EQ(fake::Popups()[1].x, 300);
    EXPECT_EQ(fake::Popups()[1].y, 200);
}

TEST_F(ProgramTest, AFailedFetchDoesNotEndTheLoop) {
    bool failedOnce = false;
    bool ranOn = false;
    fake::SetIdleHandler([&] {
        if (!failedOnce) {
            failedOnce = true;
            fake::SetIdleFetchResult(-1);  // this fetch fails
            return false;
        }
        fake::SetIdleFetchResult(0);
        if (ranOn) return false;
        ranOn = true;
        return platform::PostToWindow(FirstMascot().Window, msg::Command, IDM_EXIT, 0);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(ranOn) << "the loop ended at the failed fetch";
    EXPECT_TRUE(fake::ZOrder().empty()) << "the exit command ended the run";
}

TEST_F(ProgramTest, ExitChosenFromTheMenuEndsTheProgram) {
    steps_.push_back([] {
        fake::ChooseNextMenuItem(IDM_EXIT);
        platform::SendToWindow(Program().ControllerWindow, msg::TrayCallback, kTrayIconId, msg::RButtonDown);
    });
    // Exit is chosen while the program handles what the first step caused, so this second step
    // must not be reached. The call count of 1 below confirms it.
    steps_.push_back([] { ADD_FAILURE() << "the program still runs after Exit"; });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(idleCalls_, 1u);
    ASSERT_EQ(fake::Popups().size(), 1u);
    EXPECT_EQ(fake::Popups()[0].chosen, static_cast<uint32_t>(IDM_EXIT));
}

TEST_F(ProgramTest, MascotWindowFailureIsShownAndUndoesTheStart) {
    PutSaving(true);
    // The mascot window's class is taken, so the window cannot be made.
    platform::WindowClass taken;
    taken.name = "PerchlingWindow";
    taken.procedure = &platform::CallDefaultProcedure;
    ASSERT_TRUE(platform::RegisterWindowClass(taken));
    EXPECT_EQ(Run(), kStartUpFailedExitCode);
    ASSERT_EQ(BoxTexts().size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the box text begins with the message; more text may follow it.
    EXPECT_EQ(BoxTexts()[0].rfind(texts::kMascotWindowFailed, 0), 0u);
    // There is no Modify between the two, since no character was shown. Nothing is saved either,
    // although saving is on.
    EXPECT_EQ(TrayOperations(), (std::vector<uint32_t>{platform::tray::Add, platform::tray::Delete}));
    EXPECT_FALSE(fake::TrayIcon(fake::TrayCalls()[0].record.window, kTrayIconId).has_value());
    EXPECT_TRUE(fake::RegistryValueNames(kApplication).empty());
    EXPECT_FALSE(fake::MutexExists(kMarker));
    EXPECT_EQ(fake::LiveMenuCount(), 0);
    EXPECT_EQ(idleCalls_, 0u);  // the loop never ran
}

TEST_F(ProgramTest, EarlierStartUpFailuresAreShownOnceEach) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        platform::Module instance;
        std::string text;
        std::vector<uint32_t> tray;
    };
    // The order of the cases matters. The first needs a directory without character files and a
    // module without a built-in character; the second puts chars.dll there, which stays, so that
    // its start gets past the characters and fails at the menu. Each case expects a Delete without
    // an Add, as the clean-up removes the icon whether or not it was added.
    const std::vector<Case> cases = {
        {"no character", [] {}, platform::Module{}, texts::kNoMascotData, {platform::tray::Delete}},
        {"no menu resource", [this] { PutThreeCharacters(); }, platform::Module{}, texts::kPopupMenuFailed,
         {platform::tray::Delete}},
        {"controller class taken",
         [] {
             platform::WindowClass taken;
             taken.name = "PerchlingParent";
             taken.procedure = &platform::CallDefaultProcedure;
             ASSERT_TRUE(platform::RegisterWindowClass(taken));
         },
         fake::ProgramModule(), texts::kControllerClassFailed, {platform::tray::Delete}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The desktop is reset before the case is arranged, so the reset cannot undo what the case
        // sets up.
        PrepareNextRun();
        c.arrange();
        EXPECT_EQ(RunProgram(c.instance), kStartUpFailedExitCode);
        ASSERT_EQ(BoxTexts().size(), 1u);
        EXPECT_EQ(BoxTexts()[0].substr(0, c.text.size()), c.text);
        EXPECT_EQ(TrayOperations(), c.tray);
        EXPECT_FALSE(fake::MutexExists(kMarker));
        EXPECT_EQ(fake::LiveMenuCount(), 0);
        EXPECT_EQ(Program().Catalogue.Count, 0);
        EXPECT_EQ(idleCalls_, 0u);  // the loop never ran
    }
}

// The start-up stages the system can refuse: each is shown once, with the system's
// words for it, and the run ends without saving; those the program passes over
// silently start it all the same.
TEST_F(ProgramTest, RefusedStartUpCallsAreShownWithTheSystemsWordsOrPassedOver) {
    struct Case {
        const char* name;
        fake::Call call;
        int32_t nth;
        const char* text;  // null: the program starts
    };
    const Case cases[] = {
        {"the popup menu", fake::Call::LoadMenuResource, 1, texts::kPopupMenuFailed},
        {"the character submenu", fake::Call::CreatePopupMenuOf, 1, texts::kCharacterMenuFailed},
        {"the controller's class", fake::Call::RegisterWindowClass, 1, texts::kControllerClassFailed},
        {"the controller", fake::Call::CreateWindowOf, 1, texts::kControllerWindowFailed},
        {"the mascot's class", fake::Call::RegisterWindowClass, 2, texts::kMascotWindowFailed},
        {"the mascot", fake::Call::CreateWindowOf, 2, texts::kMascotWindowFailed},
        {"the program's path", fake::Call::ModuleFilePath, 1, nullptr},
        {"the instance marker", fake::Call::CreateNamedMutex, 1, nullptr},
        {"the tray icon", fake::Call::NotifyTray, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrepareFreshRun();
        int32_t characters = 0;
        steps_ = {[&] { characters = Program().Catalogue.Count; }};
        fake::RefuseCall(c.call, c.nth);
        const int32_t exitCode = Run();
        EXPECT_EQ(fake::RefusedCount(c.call), 1);
        fake::ClearRefusals();
        if (c.text == nullptr) {
            EXPECT_EQ(exitCode, 0);
            EXPECT_TRUE(fake::MessageBoxes().empty());
            EXPECT_EQ(idleCalls_, 2u) << "the user reached the program";
            // Without its path the program finds nothing beside it: the built-in bird.
            EXPECT_EQ(characters, c.call == fake::Call::ModuleFilePath ? 1 : 3);
            EXPECT_TRUE(fake::FindRegistryValue(kApplication, "XPosition").has_value()) << "saved";
            continue;
        }
        EXPECT_EQ(exitCode, kStartUpFailedExitCode);
        ASSERT_EQ(BoxTexts().size(), 1u);
        char systemText[256] = {};
        ASSERT_GT(platform::SystemErrorText(fake::kRefusalError, systemText, sizeof systemText), 0);
        // The box shows no line break after the system's words.
        std::string shown = systemText;
        while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
        EXPECT_EQ(BoxTexts()[0], std::string(c.text) + "\n----------------------------------\n" + shown);
        EXPECT_EQ(idleCalls_, 0u);
        EXPECT_TRUE(fake::RegistryValueNames(kApplication).empty()) << "nothing saved";
        EXPECT_FALSE(fake::MutexExists(kMarker));
        EXPECT_EQ(fake::LiveMenuCount(), 0);
    }
}

// Each call of a run refused in turn, from the start to the exit: the program either
// shows one message and ends, or runs on (with the character, the menu and the icon it
// could make) until the user exits. Either way it ends, and takes down what it made.
TEST_F(ProgramTest, EachRefusedCallOfARunIsShownOrRunsOnAndTheRunEnds) {
    int32_t exitCode = 0;
    const auto arrange = [&] { PrepareFreshRun(); };
    const int32_t refusedRuns = refusal_sweep::Sweep(arrange, [&] { exitCode = Run(); }, [&](const refusal_sweep::Refused& r) {
        const bool release = refusal_sweep::IsRelease(r.call);
        if (exitCode == kStartUpFailedExitCode) {
            EXPECT_EQ(idleCalls_, 0u) << "the loop never ran";
            EXPECT_LE(BoxTexts().size(), r.call == fake::Call::ShowMessageBox ? 0u : 1u + release);
        } else {
            EXPECT_EQ(exitCode, 0);
            EXPECT_GE(idleCalls_, 1u) << "the user could reach the program";
            // The user's Exit posted, and the program's own close request, refused: the
            // program runs on (this loop ends only because the test's desktop ran dry).
            if (r.call == fake::Call::PostToWindow) return;
            EXPECT_TRUE(platform::IsNone(Program().ControllerWindow));
            if (!release) {
                EXPECT_TRUE(fake::ZOrder().empty());
            }
        }
        if (release) return;
        EXPECT_FALSE(fake::MutexExists(kMarker));
        EXPECT_EQ(fake::LiveMenuCount(), 0);
        EXPECT_EQ(fake::OpenRegistryHandleCount(), 0);
        EXPECT_EQ(fake::OpenFileCount(), 0);
        EXPECT_EQ(fake::OpenFileSearchCount(), 0);
        if (!fake::TrayCalls().empty()) {
            EXPECT_FALSE(fake::TrayIcon(fake::TrayCalls()[0].record.window, kTrayIconId).has_value());
        }
    }, 2);
    EXPECT_GT(refusedRuns, 40);
}

TEST(DirectoryOfPath, CutsAtTheLastBackslashAndEndsInOne) {
    const struct {
        const char* path;
        const char* directory;
    } cases[] = {
        {"C:\\Tools\\Mascot\\prog.exe", "C:\\Tools\\Mascot\\"},
        {"C:\\prog.exe", "C:\\"},
        {"prog.exe", "prog.exe\\"},
        {"C:\\Tools\\\\prog.exe", "C:\\Tools\\"},  // a doubled separator gets no third
        {"\\\\server\\share\\prog.exe", "\\\\server\\share\\"},
        // ソフト: the second byte of ソ is a backslash byte, no separator.
        {"C:\\\x83\x5C\x83t\x83g\\prog.exe", "C:\\\x83\x5C\x83t\x83g\\"},
        {"C:\\\x83\x5C", "C:\\"},
        {"\x83\x5C", "\x83\x5C\\"},
        // \Ł\, \José\ and an owl, with what CP932 lacks escaped: Ł's UTF-8 ends in 0x81, a
        // CP932 lead byte, which must not take the backslash after it.
        {"C:\\\x7F\xC5\x81\\prog.exe", "C:\\\x7F\xC5\x81\\"},
        {"C:\\Jos\x7F\xC3\xA9\\\x7F\xF0\x9F\xA6\x89\\prog.exe", "C:\\Jos\x7F\xC3\xA9\\\x7F\xF0\x9F\xA6\x89\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        char directory[261] = {};
        ASSERT_TRUE(DirectoryOfPath(c.path, directory, sizeof directory));
        EXPECT_STREQ(directory, c.directory);
    }
}

TEST(DirectoryOfPath, FailsWhenTheDirectoryDoesNotFit) {
    // Eight bytes are just enough for abcdef: six letters, the added backslash and the zero. With
    // abcdefg nine would be needed, so the call fails and leaves an empty string rather than a cut
    // one.
    char directory[8] = {'x'};
    EXPECT_TRUE(DirectoryOfPath("abcdef", directory, sizeof directory));  // six, backslash, zero
    EXPECT_STREQ(directory, "abcdef\\");
    EXPECT_FALSE(DirectoryOfPath("abcdefg", directory, sizeof directory));
    EXPECT_STREQ(directory, "");
    EXPECT_FALSE(DirectoryOfPath("", directory, sizeof directory));
    EXPECT_FALSE(DirectoryOfPath(nullptr, directory, sizeof directory));
}

}  // namespace

namespace {

// The loop hands the dialogs their keyboard: Esc is Cancel and Enter is OK, from the
// dialog itself or from any of its controls; nothing else in the program sees those keys.
TEST_F(ProgramTest, EscAndEnterReachTheOpenDialogsThroughTheLoop) {
    bool settingsOpened = false;
    bool settingsClosed = false;
    bool aboutOpened = false;
    bool aboutClosed = false;
    const auto press = [](platform::Window window, uint32_t key) {
        platform::PostToWindow(window, msg::KeyDown, key, 0);
    };
    steps_.push_back([] { platform::PostToWindow(FirstMascot().Window, msg::Command, IDM_SETTINGS, 0); });
    steps_.push_back([&] {
        settingsOpened = !platform::IsNone(Program().SettingsDialog);
        press(platform::DialogItem(Program().SettingsDialog, IDC_SAVESTATUS), platform::key::Escape);
    });
    steps_.push_back([&] {
        settingsClosed = platform::IsNone(Program().SettingsDialog);
        platform::PostToWindow(FirstMascot().Window, msg::Command, IDM_ABOUT, 0);
    });
    steps_.push_back([&] {
        aboutOpened = !platform::IsNone(Program().AboutDialog);
        press(Program().AboutDialog, platform::key::Return);
    });
    steps_.push_back([&] {
        aboutClosed = platform::IsNone(Program().AboutDialog);
        platform::PostToWindow(FirstMascot().Window, msg::Command, IDM_ABOUT, 0);
    });
    steps_.push_back([&] { press(Program().AboutDialog, platform::key::Escape); });
    steps_.push_back([&] { aboutClosed = aboutClosed && platform::IsNone(Program().AboutDialog); });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(settingsOpened);
    EXPECT_TRUE(settingsClosed) << "Esc did not cancel the Settings dialog";
    EXPECT_TRUE(aboutOpened);
    EXPECT_TRUE(aboutClosed) << "Enter or Esc did not close the About box";
}

}  // namespace

namespace {

// After the shell restarts, its new task bar says so to every program; the icon comes
// back with the tip the current character gave it, its picture and its callback.
TEST_F(ProgramTest, ANewTaskBarGetsTheIconBackWithItsCurrentTip) {
    std::string tipBefore;
    steps_.push_back([&] {
        tipBefore = App().TrayIcon.tip;
        platform::SendToWindow(Program().ControllerWindow,
                               platform::RegisterNamedMessage("TaskbarCreated"), 0, 0);
    });
    EXPECT_EQ(Run(), 0);
    std::vector<fake::TrayCall> adds;
    for (const fake::TrayCall& call : fake::TrayCalls()) {
        if (call.operation == platform::tray::Add) adds.push_back(call);
    }
    ASSERT_EQ(adds.size(), 2u);
    const platform::TrayIconRecord& again = adds[1].record;
    EXPECT_EQ(std::string(again.tip), tipBefore);
    EXPECT_NE(tipBefore, "PerchlingWindow") << "the tip is the character's, set after the first add";
    EXPECT_EQ(again.callbackMessage, msg::TrayCallback);
    EXPECT_EQ(again.icon, adds[0].record.icon);
    EXPECT_EQ(again.flags, adds[0].record.flags);
}

// A mascot placed freely comes back where it was stored, as far as that lies on a
// monitor there is now: a position off every monitor (the monitor it was on unplugged,
// a value edited by hand) is brought onto the nearest monitor's work area at start, and
// what is saved at exit is where the mascot really stood.
TEST_F(ProgramTest, AStoredFreePlaceComesBackOntoAPresentMonitor) {
    const fake::Monitor primary{{0, 0, 1280, 800}, {0, 0, 1280, 770}, 96};
    const fake::Monitor second{{1280, 0, 2304, 768}, {1280, 0, 2304, 768}, 96};
    struct Case {
        const char* what;
        bool withSecond;
        int32_t x, y;
        // Where the character's box ends up: the edges that must touch the work area's,
        // or the stored centre kept.
        enum { Kept, Right, RightBottom, LeftTop, Bottom } lands;
    };
    const Case cases[] = {
        {"on the primary", false, 600, 300, Case::Kept},
        {"on the second, which is there", true, 1800, 400, Case::Kept},
        {"on the second, which is gone", false, 1800, 400, Case::Right},
        {"3000 on a 1280-pixel desktop", false, 3000, 300, Case::Right},
        {"the largest values", false, INT32_MAX, INT32_MAX, Case::RightBottom},
        {"the smallest values", false, INT32_MIN, INT32_MIN, Case::LeftTop},
        {"on the task bar", false, 600, 790, Case::Bottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake::ResetRegistry();
        PutSaving(true);
        fake::PutRegistryDword(kApplication, "FreeChecked", 1);
        fake::PutRegistryDword(kApplication, "XPosition", static_cast<uint32_t>(c.x));
        fake::PutRegistryDword(kApplication, "YPosition", static_cast<uint32_t>(c.y));
        PrepareNextRun();
        if (c.withSecond) {
            fake::SetMonitors({primary, second});
        } else {
            fake::SetMonitors({primary});
        }
        Rect box;
        steps_ = {[&] {
            platform::ReadWindowRect(FirstMascot().Window, box);
            const Rect& b = FirstMascot().Character->BoundingBox;
            box = Rect{box.left + b.left, box.top + b.top, box.left + b.right, box.top + b.bottom};
        }};
        EXPECT_EQ(Run(), 0);
        const Point centre{box.left + box.Width() / 2, box.top + box.Height() / 2};
        switch (c.lands) {
        case Case::Kept:
            EXPECT_EQ(centre, (Point{c.x, c.y}));
            break;
        case Case::Right:
            EXPECT_EQ(box.right, 1280);
            EXPECT_EQ(centre.y, c.y);
            break;
        case Case::RightBottom:
            EXPECT_EQ(box.right, 1280);
            EXPECT_EQ(box.bottom, 770);
            break;
        case Case::LeftTop:
            EXPECT_EQ(box.left, 0);
            EXPECT_EQ(box.top, 0);
            break;
        case Case::Bottom:
            EXPECT_EQ(box.bottom, 770);
            EXPECT_EQ(centre.x, c.x);
            break;
        }
        EXPECT_EQ(fake::FindRegistryDword(kApplication, "XPosition"), static_cast<uint32_t>(centre.x));
        EXPECT_EQ(fake::FindRegistryDword(kApplication, "YPosition"), static_cast<uint32_t>(centre.y));
    }
}

// A task bar made anew may lie elsewhere: the monitors and work areas are read again.
TEST_F(ProgramTest, ANewTaskBarHasTheMonitorsReadAgain) {
    int32_t reads = -1;
    steps_.push_back([&] {
        fake::WindowCalls() = {};
        platform::SendToWindow(Program().ControllerWindow,
                               platform::RegisterNamedMessage("TaskbarCreated"), 0, 0);
        reads = fake::WindowCalls().monitors;
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(reads, 1);
}

}  // namespace

namespace {

// The program watches other programs' windows for its whole run and no longer.
TEST_F(ProgramTest, TheWindowWatchLastsAsLongAsTheProgram) {
    bool watchedWhileRunning = false;
    steps_.push_back([&] {
        watchedWhileRunning =
            fake::RaiseWindowEvent(platform::WindowEvent::ForegroundChanged, FirstMascot().Window);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(watchedWhileRunning);
    EXPECT_FALSE(fake::RaiseWindowEvent(platform::WindowEvent::ForegroundChanged, platform::Window{}))
        << "still watching after the program ended";
}

}  // namespace
