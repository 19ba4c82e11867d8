// Gathering the characters again while the program runs, on the in-memory desktop with
// the program's directory on disk: what comes and goes beside the program, which
// character is shown afterwards, the character submenu, and that nothing is left over.
#include "app/character_reload.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_values.h"
#include "app/mascot_window.h"
#include "app/popup_menu.h"
#include "character/gather_characters.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "common/texts.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_windows.h"
#include "platform/message_words.h"
#include "platform/platform.h"
#include "support/program_run.h"
#include "support/refusal_sweep.h"

namespace {

namespace msg = platform::msg;

const char kMarker[] = "VELTRANO_MUTEX_PERCHLING";
const std::string kApplication = "Software\\Veltrano\\ledgewatch";
const std::string kConfig = kApplication + "\\Config";

// A picture whose opaque pixels fill box.
fake::PixelGrid Picture(int32_t width, int32_t height, const Rect& box) {
    fake::PixelGrid grid = fake::FilledGrid(width, height, 0x00FF00FF);
    // right and bottom are exclusive: {2, 2, 18, 8} fills 16 by 6 pixels and leaves a border of
    // two in a 20 by 10 picture.
    for (int32_t y = box.top; y < box.bottom; ++y) {
        for (int32_t x = box.left; x < box.right; ++x) grid.pixels[static_cast<size_t>(y) * width + x] = 0x00203040;
    }
    return grid;
}

std::string Title(platform::Window window) {
    char title[300] = {};
    platform::ReadWindowTitle(window, title, sizeof title);
    return title;
}

// Each test queues steps and then calls Run, which runs the program with the steps taken one by
// one as it goes idle. A step changes what lies beside the program and posts a command; the
// command is handled only after the step returns, so its effect is checked in the next step. Files
// put down before Run are found at the start.
class CharacterReload : public ProgramRun {
protected:
    // chars.dll beside the program with these characters, each its own picture unless
    // listed in missing.
    void PutModule(const std::vector<std::string>& names, const std::vector<std::string>& missing = {}) {
        // The file on disk is two bytes and only has to be found there; the strings and bitmaps a
        // load yields come from the fake module registered under the same path, so the two are put
        // down together.
        ASSERT_TRUE(directory_.WriteText("chars.dll", "MZ"));
        fake::StringTable strings;
        fake::BitmapTable bitmaps;
        std::string list;
        for (size_t i = 0; i < names.size(); ++i) {
            // String 1 lists the ids of the character strings, which start at 2. For A, B and C it
            // reads 2,3,4 and string 2 is A/A: the name shown, then the name of the bitmap.
            const uint32_t id = static_cast<uint32_t>(i + 2);
            strings[id] = names[i] + "/" + names[i];
            list += (i ? "," : "") + std::to_string(id);
            bool absent = false;
            for (const std::string& m : missing) absent = absent || m == names[i];
            // A name in missing keeps its string and loses only its bitmap, so the character is
            // gathered and listed but fails when its picture is loaded.
            if (!absent) bitmaps.emplace(names[i], Picture(20, 10, {2, 2, 18, 8}));
        }
        strings[1] = list;
        fake::AddModule(ModulePath().c_str(), strings, bitmaps);
    }
    void RemoveModuleFile() {
        std::filesystem::remove(directory_.Path() / "chars.dll");
        fake::RemoveModule(ModulePath().c_str());
    }
    // The definition file beside the program, one bitmap file per character.
    void PutDefinitionFile(const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names) {
            ASSERT_TRUE(directory_.WriteBitmap(name + ".bmp", 12, 9));
            text += name + "\n\tImageFile:" + name + ".bmp\n\tTransColor:255,0,255\n";
        }
        ASSERT_TRUE(directory_.WriteText("ledgewatch.cfg", text));
    }
    // Stores a choice as module file and character name, with SaveStatus set to 1. Call it before
    // Run, for the choice to be there when the program starts.
    void PutState(const std::string& dll, const std::string& character) {
        fake::PutRegistryDword(kConfig, "SaveStatus", 1);
        fake::PutRegistryString(kApplication, "TargetDll", dll);
        fake::PutRegistryString(kApplication, "TargetCharacter", character);
    }
    std::string ModulePath() const { return directory_.Text() + "chars.dll"; }

    // Posted, not sent: the message waits in the queue until the step is over, so several changes
    // in one step are all in place when the command is carried out.
    static void Post(uint32_t command) {
        platform::PostToWindow(FirstMascot().Window, msg::Command, command, 0);
    }
    static void Reload() { Post(IDM_RELOADCHARACTERS); }

    // The names the character submenu lists, with the radio bullet's position; none
    // without a submenu.
    static std::vector<std::string> SubmenuTexts() {
        std::vector<std::string> names;
        if (!App().CharacterMenu) return names;
        for (const fake::MenuEntry& entry : fake::MenuEntries(App().CharacterMenu.get())) {
            names.push_back(entry.text);
        }
        return names;
    }
    static int32_t BulletedItem() {
        // The bullet is read after the states are applied. -1 means no item is checked; with
        // several, the last would be given. The submenu has to exist.
        ApplyMenuStates(FirstMascot());
        int32_t bulleted = -1;
        int32_t position = 0;
        for (const fake::MenuEntry& entry : fake::MenuEntries(App().CharacterMenu.get())) {
            if ((entry.state & platform::menu::StateChecked) != 0) bulleted = position;
            ++position;
        }
        return bulleted;
    }
    // The popup's texts from its second separator on.
    static std::vector<std::string> LowerPopupTexts() {
        std::vector<std::string> texts;
        int32_t separators = 0;
        for (const fake::MenuEntry& entry : fake::MenuEntries(App().PopupMenu)) {
            if ((entry.type & platform::menu::TypeSeparator) != 0) {
                ++separators;
                continue;
            }
            // Separators are counted and left out; the texts listed are those after the third.
            if (separators >= 3) texts.push_back(entry.text);
        }
        return texts;
    }
    static std::string Shown() {
        const CharacterRecord* current = FirstMascot().Character;
        return current != nullptr ? current->Name : "<none>";
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : fake::MessageBoxes()) texts.push_back(box.text);
        return texts;
    }
};

// The texts of the menu resource's items below its second separator.
// キャラクター(&G)…
const std::string kGalleryText = "\x83L\x83\x83\x83\x89\x83N\x83^\x81[(&G)\x81\x63";
const std::string kReloadText = "\x83L\x83\x83\x83\x89\x83N\x83^\x81[\x82\xF0\x8D\xC4\x93\xC7\x82\xDD\x8D\x9E\x82\xDD(&L)";
const std::string kOpenFolderText =
    "\x83L\x83\x83\x83\x89\x83N\x83^\x81[\x82\xCC\x83t\x83H\x83\x8B\x83_\x81[\x82\xF0\x8A""J\x82\xAD(&K)";
// The literal is split before b, which is a hex digit and would otherwise be drawn into the escape
// in front of it.
const std::string kAddMascotText = "\x83}\x83X\x83R\x83" "b\x83g\x82\xF0\x92\xC7\x89\xC1(&D)";
const std::string kSettingsText = "\x90\xDD\x92\xE8(&O)";
const std::string kAboutText = "\x83o\x81[\x83W\x83\x87\x83\x93\x8F\xEE\x95\xF1(&A)";
const std::string kExitText = "\x8FI\x97\xB9(&X)";

TEST_F(CharacterReload, ACharacterPutBesideTheProgramAppearsAndOneTakenAwayGoes) {
    std::string builtIn;
    int32_t bitmaps = -1;
    int32_t regions = -1;
    // The steps capture these locals by reference and are run by Run further down, while the
    // test's frame is still alive.
    steps_.push_back([&] {
        builtIn = Shown();
        EXPECT_EQ(Program().Catalogue.Count, 1);
        EXPECT_TRUE(SubmenuTexts().empty());
        EXPECT_EQ(LowerPopupTexts(), (std::vector<std::string>{kGalleryText, kReloadText, kOpenFolderText, kAddMascotText,
                                                            kSettingsText, kAboutText, kExitText}));
        // Counted while one picture is shown, to be compared after each reload: an equal count
        // means the earlier picture and region were released.
        bitmaps = fake::LiveBitmapCount();
        regions = fake::LiveRegionCount();
        PutModule({"A", "B", "C"});
        Reload();
    });
    steps_.push_back([&] {
        // The built-in character is there only when nothing else is: the start rules
        // choose, and nothing stored gives the first.
        EXPECT_EQ(Program().Catalogue.Count, 3);
        EXPECT_EQ(FirstMascot().CharacterIndex, 0);
        EXPECT_EQ(Shown(), "A");
        EXPECT_EQ(Title(FirstMascot().Window), "A");
        EXPECT_STREQ(fake::TrayCalls().back().record.tip, "A");
        EXPECT_TRUE(fake::IsWindowVisible(FirstMascot().Window));
        EXPECT_EQ(SubmenuTexts(), (std::vector<std::string>{"A", "B", "C"}));
        EXPECT_EQ(BulletedItem(), 0);
        EXPECT_EQ(LowerPopupTexts(), (std::vector<std::string>{texts::kCharacterMenuText, kGalleryText, kReloadText,
                                                               kOpenFolderText, kAddMascotText, kSettingsText,
                                                               kAboutText, kExitText}));
        // One picture held, as before: the old records went with theirs.
        EXPECT_EQ(fake::LiveBitmapCount(), bitmaps);
        EXPECT_EQ(fake::LiveRegionCount(), regions);
        EXPECT_EQ(fake::OpenModuleCount(), 0);
        // Menu commands count from IDM_SELECTCHARACTER by catalogue index, so + 2 is C.
        Post(IDM_SELECTCHARACTER + 2);
    });
    steps_.push_back([&] {
        EXPECT_EQ(Shown(), "C");
        RemoveModuleFile();
        Reload();
    });
    steps_.push_back([&] {
        EXPECT_EQ(Program().Catalogue.Count, 1);
        EXPECT_EQ(Shown(), builtIn);
        EXPECT_EQ(Title(FirstMascot().Window), builtIn);
        EXPECT_TRUE(SubmenuTexts().empty());
        EXPECT_EQ(LowerPopupTexts(), (std::vector<std::string>{kGalleryText, kReloadText, kOpenFolderText, kAddMascotText,
                                                            kSettingsText, kAboutText, kExitText}));
        EXPECT_EQ(fake::LiveBitmapCount(), bitmaps);
        EXPECT_EQ(fake::LiveRegionCount(), regions);
    });
    EXPECT_EQ(Run(), 0);
    // Four steps give five idle calls. Checking the count shows that the steps really ran: checks
    // in a step that was never reached would fail nothing.
    EXPECT_EQ(idleCalls_, steps_.size() + 1);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(fake::LiveMenuCount(), 0);
    EXPECT_EQ(fake::LiveBitmapCount(), 0);
    EXPECT_EQ(fake::StaleSubmenuDestroyCount(), 0);
}

// The same name from the same source: another source's character of that name is
// another character, and the one shown keeps its place at its new index.
TEST_F(CharacterReload, TheCharacterShownStaysWhenItIsStillThere) {
    PutModule({"A", "B", "C"});
    steps_.push_back([&] { Post(IDM_SELECTCHARACTER + 2); });
    steps_.push_back([&] {
        ASSERT_EQ(Shown(), "C");
        // The definition file's characters come before the module's, so C of chars.dll moves from
        // index 2 to 4. Matching by name alone would stop at the other C, at index 1.
        PutDefinitionFile({"Z", "C"});
        Reload();
    });
    steps_.push_back([&] {
        ASSERT_EQ(Program().Catalogue.Count, 5);
        EXPECT_EQ(FirstMascot().CharacterIndex, 4);
        // The records are new after a reload, so the mascot has to point at the one now in the
        // catalogue; an equal name would not show that.
        EXPECT_EQ(FirstMascot().Character, Program().Catalogue.RecordAt(4));
        EXPECT_STREQ(FirstMascot().Character->ModuleFile, "chars.dll");
        EXPECT_EQ(Title(FirstMascot().Window), "C");
        EXPECT_EQ(SubmenuTexts(), (std::vector<std::string>{"Z", "C", "A", "B", "C"}));
        EXPECT_EQ(BulletedItem(), 4);
        // An unchanged pack: the same again.
        Reload();
    });
    steps_.push_back([&] {
        EXPECT_EQ(FirstMascot().CharacterIndex, 4);
        EXPECT_STREQ(FirstMascot().Character->ModuleFile, "chars.dll");
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(BoxTexts().empty());
}

// The records an action was playing on are gone with the reload: the character shown
// afterwards starts at rest, with no frame timer left for a strip it may not have.
TEST_F(CharacterReload, TheCharacterShownAfterwardsStartsAtRest) {
    PutDefinitionFile({"A", "B"});
    steps_.push_back([&] {
        ASSERT_EQ(Shown(), "A");
        // Set by hand, as if a click action had reached its third frame when the reload comes.
        FirstMascot().Actions.Playing = static_cast<int32_t>(ActionKind::Click);
        FirstMascot().Actions.StripFrame = 2;
        Reload();
    });
    steps_.push_back([&] {
        EXPECT_EQ(Shown(), "A");
        // -1 stands for no action and 0 for no timer. Checked though A is found again, for keeping
        // the character does not mean keeping its action.
        EXPECT_EQ(FirstMascot().Actions.Playing, -1);
        EXPECT_EQ(FirstMascot().Actions.StripFrame, 0);
        EXPECT_EQ(FirstMascot().FrameTimer, 0u);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(CharacterReload, WhenTheCharacterShownIsGoneTheStartRulesChoose) {
    PutModule({"A", "B", "C"});
    PutState("chars.dll", "B");
    steps_.push_back([&] {
        EXPECT_EQ(Shown(), "B");  // the stored one
        // Picking C does not change the stored choice within the run, which is why the reload
        // without C goes back to B.
        Post(IDM_SELECTCHARACTER + 2);
    });
    steps_.push_back([&] {
        ASSERT_EQ(Shown(), "C");
        PutModule({"A", "B"});
        Reload();
    });
    steps_.push_back([&] {
        EXPECT_EQ(Shown(), "B");  // the stored one again
        EXPECT_EQ(FirstMascot().CharacterIndex, 1);
        EXPECT_EQ(SubmenuTexts(), (std::vector<std::string>{"A", "B"}));
        PutModule({"A"});
        Reload();
    });
    steps_.push_back([&] {
        EXPECT_EQ(Shown(), "A");  // nothing stored is there: the first
        EXPECT_EQ(FirstMascot().CharacterIndex, 0);
        EXPECT_TRUE(SubmenuTexts().empty());
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(CharacterReload, ACharacterThatCannotBeShownGivesWayToTheNextOnes) {
    PutModule({"A", "B", "C"});
    PutState("chars.dll", "B");
    steps_.push_back([&] {
        ASSERT_EQ(Shown(), "B");
        // The one shown and the stored one have lost their pictures.
        PutModule({"A", "B", "D"}, {"B"});
        // No reload has happened yet, so + 0 is A of the catalogue gathered at the start, though
        // its picture comes from the module as it now is.
        Post(IDM_SELECTCHARACTER + 0);
    });
    steps_.push_back([&] {
        ASSERT_EQ(Shown(), "A");
        // A is still listed and would be kept, but has no picture; the stored B has none either.
        // D, at index 2, is the first that can be shown.
        PutModule({"A", "B", "D"}, {"A", "B"});
        Reload();
    });
    steps_.push_back([&] {
        EXPECT_EQ(Shown(), "D");
        EXPECT_EQ(FirstMascot().CharacterIndex, 2);
        ApplyMenuStates(FirstMascot());
        // A question mark follows the names of the characters whose pictures failed to load.
        EXPECT_EQ(SubmenuTexts(), (std::vector<std::string>{"A ?", "B ?", "D"}));
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(CharacterReload, WhenNoneCanBeShownTheCharactersStayAsTheyWere) {
    PutModule({"A", "B", "C"});
    const CharacterRecord* shown = nullptr;
    int32_t bitmaps = -1;
    steps_.push_back([&] {
        // The pointer is kept, not the name: equality after the failed reload shows that the old
        // record itself survived, not a new one called A.
        shown = FirstMascot().Character;
        bitmaps = fake::LiveBitmapCount();
        // D makes the gathered set differ in size, so a count of 3 afterwards can only be the
        // earlier catalogue.
        PutModule({"A", "B", "C", "D"}, {"A", "B", "C", "D"});
        Reload();
    });
    steps_.push_back([&] {
        // Said once, with the system's words for why.
        ASSERT_EQ(BoxTexts().size(), 1u);
        // rfind from position 0 matches only at the start, so the box has to begin with this text
        // while the system's words after it are left open.
        EXPECT_EQ(BoxTexts()[0].rfind(texts::kMascotSelectFailed, 0), 0u);
        EXPECT_EQ(FirstMascot().Character, shown);
        EXPECT_EQ(Program().Catalogue.Count, 3);
        EXPECT_EQ(FirstMascot().CharacterIndex, 0);
        EXPECT_EQ(Title(FirstMascot().Window), "A");
        EXPECT_EQ(SubmenuTexts(), (std::vector<std::string>{"A", "B", "C"}));
        EXPECT_EQ(fake::LiveBitmapCount(), bitmaps);
        EXPECT_TRUE(fake::IsWindowVisible(FirstMascot().Window));
    });
    EXPECT_EQ(Run(), 0);
}

// A second copy reloads as the first does, and a hidden mascot stays hidden.
TEST_F(CharacterReload, OnASecondCopyAndWhileHidden) {
    fake::SetMutexHeldElsewhere(kMarker, true);
    // Saving is switched on so that the missing TargetCharacter at the end comes from being a
    // second copy, not from saving being off.
    fake::PutRegistryDword(kConfig, "SaveStatus", 1);
    steps_.push_back([&] {
        ASSERT_TRUE(App().SecondaryInstance);
        Post(IDM_HIDE);
    });
    steps_.push_back([&] {
        PutModule({"A", "B"});
        Reload();
    });
    steps_.push_back([&] {
        EXPECT_EQ(Shown(), "A");
        EXPECT_EQ(SubmenuTexts(), (std::vector<std::string>{"A", "B"}));
        EXPECT_TRUE(FirstMascot().Modes.HiddenMode);
        EXPECT_FALSE(fake::IsWindowVisible(FirstMascot().Window));
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_FALSE(fake::FindRegistryValue(kApplication, "TargetCharacter").has_value());
    // Freed by hand for the tests that follow. It is reached even if an ASSERT in a step fails,
    // since that leaves only the step's lambda.
    fake::SetMutexHeldElsewhere(kMarker, false);
}

// --- Each call of a reload refused ---------------------------------------------------

class RefusedReload : public ::testing::Test {
protected:
    void SetUp() override { Arrange(); }
    // The program's menus and values go first, while the fakes that count their handles still
    // stand; then the fakes are emptied.
    void TearDown() override {
        DestroyMenus();
        ResetProgramValues();
        fake::ResetWindows();
        fake::ResetGraphics();
        fake::ResetProcess();
    }

    // A and B shown from chars.dll beside the program, A current; then C joins them.
    void Arrange() {
        // Sweep arranges anew for each refused call, so whatever the last run left is cleared here
        // first.
        TearDown();
        ProgramValues& program = Program();
        App().Instance = fake::ProgramModule();
        // No program start runs here, so the module directory, the window, the catalogue and the
        // menus are set up by hand in that order: gathering is given the directory, and the
        // submenu lists the catalogue.
        std::snprintf(program.ModuleDirectory, sizeof program.ModuleDirectory, "%s", directory_.c_str());
        mascot_ = CreateMascotWindow(App().Instance, fake::AddForeignWindow({"", 0, 0, {0, 0, 0, 0}}));
        ASSERT_FALSE(platform::IsNone(mascot_));
        PutModule({"A", "B"});
        ASSERT_EQ(GatherCharacters(App().Instance, program.ModuleDirectory), 0);
        ASSERT_EQ(BuildMenus(App().Instance), MenuBuildResult::Built);
        // Sent, not posted: no message loop runs in this fixture, and A must be shown before C is
        // put beside it.
        platform::SendToWindow(mascot_, msg::Command, IDM_SELECTCHARACTER, 0);
        ASSERT_STREQ(program.Mascots.First().Character->Name, "A");
        PutModule({"A", "B", "C"});
        // Boxes are cleared and bitmaps counted last, so that the check sees only what the reload
        // itself said and measures against A's one picture.
        fake::ClearMessageBoxes();
        bitmaps_ = fake::LiveBitmapCount();
    }
    void PutModule(const std::vector<std::string>& names) {
        ASSERT_TRUE(directory_.WriteText("chars.dll", "MZ"));
        fake::StringTable strings;
        fake::BitmapTable bitmaps;
        std::string list;
        for (size_t i = 0; i < names.size(); ++i) {
            strings[static_cast<uint32_t>(i + 2)] = names[i] + "/" + names[i];
            list += (i ? "," : "") + std::to_string(i + 2);
            bitmaps.emplace(names[i], Picture(20, 10, {2, 2, 18, 8}));
        }
        strings[1] = list;
        fake::AddModule((directory_.Text() + "chars.dll").c_str(), strings, bitmaps);
    }

    character_sources::TempDirectory directory_;
    platform::Window mascot_{};
    int32_t bitmaps_ = 0;
};

// Whatever call is refused, one character of the program's catalogue is shown and holds
// the only picture, under its own name; the submenu lists the catalogue, or its failure
// was said.
TEST_F(RefusedReload, EachRefusedCallLeavesOneCharacterShownAndNothingBehind) {
    // Each run arranges afresh, reloads with one call refused and then checks. The reload may end
    // with the new catalogue of three or the old one of two, so the checks go by whatever
    // catalogue is there and not by a fixed count.
    const int32_t runs = refusal_sweep::Sweep([this] { Arrange(); },
                                              [this] { ReloadCharacters(mascot_, nullptr); },
                                              [this](const refusal_sweep::Refused& r) {
        ProgramValues& program = Program();
        CharacterRecord* current = program.Mascots.First().Character;
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(program.Catalogue.RecordAt(FirstMascot().CharacterIndex), current);
        int32_t holding = 0;
        for (CharacterRecord* record = program.Catalogue.First; record != nullptr; record = record->Next) {
            if (record->ImageSurface || record->Bitmap) ++holding;
        }
        EXPECT_TRUE(current->ImageSurface);
        // A refused release leaves what it should have ended: a module that cannot be
        // closed after a load fails it with its picture still loaded, as a pick does.
        const bool releaseRefused = refusal_sweep::IsRelease(r.call) && r.happened;
        if (!releaseRefused) {
            EXPECT_EQ(holding, 1);
            EXPECT_EQ(fake::LiveBitmapCount(), bitmaps_);
            EXPECT_EQ(fake::OpenModuleCount(), 0);
        }
        // The title and the menus are checked even after a refused release; only the picture and
        // module counts are excused.
        EXPECT_EQ(Title(mascot_), current->GetDisplayName());
        const bool told = !fake::MessageBoxes().empty();
        if (App().CharacterMenu) {
            // As at the start, a refused insertion leaves its item out.
            const int32_t missing = r.call == fake::Call::InsertMenuEntry && r.happened ? 1 : 0;
            EXPECT_EQ(static_cast<int32_t>(fake::MenuEntries(App().CharacterMenu.get()).size()),
                      program.Catalogue.Count - missing);
        } else {
            EXPECT_TRUE(told || program.Catalogue.Count <= 1) << "the submenu went without a word";
        }
        EXPECT_FALSE(platform::IsNone(App().PopupMenu) && !told);
    });
    // Guards against a sweep that refuses next to nothing and so passes without testing.
    EXPECT_GT(runs, 10);
}

// --- Which record is the same character -------------------------------------------------

TEST(FindSameCharacter, SameNameFromTheSameSource) {
    fake::ResetGraphics();
    const platform::Module program = fake::ProgramModule();
    // A is gathered five times on purpose, from the definition file, the program itself and two
    // modules, so a match has to go by name and source together.
    CharacterCatalogue gathered;
    ASSERT_NE(gathered.AddCharacter("A/a.bmp", platform::Module{}, ""), nullptr);      // 0: definition file
    ASSERT_NE(gathered.AddCharacter("A/IDB_CHRBITS", program, ""), nullptr);          // 1: the program's own
    ASSERT_NE(gathered.AddCharacter("A/A", platform::Module{}, "m.dll"), nullptr);    // 2
    ASSERT_NE(gathered.AddCharacter("B/B", platform::Module{}, "m.dll"), nullptr);    // 3
    ASSERT_NE(gathered.AddCharacter("A/A", platform::Module{}, "n.dll"), nullptr);    // 4
    ASSERT_NE(gathered.AddCharacter("A/A2", platform::Module{}, "n.dll"), nullptr);   // 5: twin of 4

    CharacterCatalogue before;
    // Only the name before the slash counts: A/old.bmp finds entry 0 although the bitmap differs.
    // Name and module file are compared with their case, and of the twins 4 and 5 the first is
    // given.
    const struct {
        const char* description;
        platform::Module module;
        const char* file;
        int32_t found;
    } cases[] = {
        {"A/old.bmp", platform::Module{}, "", 0},
        {"A/IDB_CHRBITS", program, "", 1},
        {"A/A", platform::Module{}, "m.dll", 2},
        {"B/B", platform::Module{}, "m.dll", 3},
        {"A/A", platform::Module{}, "n.dll", 4},
        {"A/A", platform::Module{}, "M.DLL", -1},
        {"B/B", platform::Module{}, "", -1},
        {"b/B", platform::Module{}, "m.dll", -1},
        {"C/C", platform::Module{}, "m.dll", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.description) + " from " + c.file);
        // The record sought belongs to another catalogue, as after a reload, so a match cannot
        // come from comparing pointers.
        CharacterRecord* shown = before.AddCharacter(c.description, c.module, c.file);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(FindSameCharacter(gathered, shown), c.found);
    }
    EXPECT_EQ(FindSameCharacter(gathered, nullptr), -1);
}

}  // namespace
