#include "common/character_catalogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/app_values.h"
#include "app/pack_check.h"
#include "app/popup_menu.h"
#include "character/character_image.h"
#include "character/definition_file.h"
#include "character/gather_characters.h"
#include "common/interface_language.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "common/settings.h"
#include "common/texts.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_refusals.h"
#include "platform/fake/fake_windows.h"
#include "support/character_sources.h"
#include "support/refusal_sweep.h"

namespace {

using character_sources::TempDirectory;

// ペル=オーブリン
const char kBuiltInName[] = "\x83y\x83\x8B=\x83I\x81[\x83u\x83\x8A\x83\x93";

fake::BitmapTable Pictures() {
    // A figure inside a one-pixel border of the transparent top-left colour.
    fake::PixelGrid body = fake::FilledGrid(6, 6, 0x00FF00FF);
    for (int32_t y = 1; y < 5; ++y) {
        for (int32_t x = 1; x < 5; ++x) body.pixels[static_cast<size_t>(y) * 6 + x] = 0x00102030;
    }
    return {{"BODY", body}, {"MASK", fake::FilledGrid(6, 6, 0)}};
}

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::ResetGraphics();
        fake::ResetProcess();
        fake::ClearMessageBoxes();
    }
    void TearDown() override {
        catalogue.ClearCatalogue();
        EXPECT_EQ(fake::OpenModuleCount(), 0);
        EXPECT_EQ(fake::OpenFileCount(), 0);
        EXPECT_EQ(fake::OpenFileSearchCount(), 0);
    }

    // A module file in the directory, found by the search, with its resources.
    void AddModule(const std::string& name, fake::StringTable strings) {
        ASSERT_TRUE(dir.WriteText(name, "MZ"));
        fake::AddModule((dir / name).c_str(), std::move(strings), Pictures());
    }
    void AddDefinitionFile() {
        ASSERT_TRUE(dir.WriteBitmap("pilot.bmp"));
        ASSERT_TRUE(dir.WriteText(kDefinitionFileName, "Pilot\n\tImageFile:pilot.bmp\n"));
    }
    int32_t Gather() {
        return GatherCharacters(catalogue, settings, fake::ProgramModule(), dir.c_str());
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        int32_t index = 0;
        for (CharacterRecord* record = catalogue.First; record != nullptr; record = record->Next) {
            EXPECT_EQ(record->Index, index++);
            names.push_back(std::string(record->Name) + "@" + record->ModuleFile);
        }
        EXPECT_EQ(index, catalogue.Count);
        return names;
    }

    TempDirectory dir;
    Settings settings;
    CharacterCatalogue catalogue;
};

TEST_F(CatalogueTest, WithNoOtherSourceOnlyTheBuiltInCharacter) {
    EXPECT_EQ(Gather(), 0);
    ASSERT_EQ(catalogue.Count, 1);
    const CharacterRecord& record = *catalogue.First;
    EXPECT_STREQ(record.Name, kBuiltInName);
    EXPECT_STREQ(record.ImageName, "IDB_CHRBITS");
    EXPECT_STREQ(record.ModuleFile, "");
    EXPECT_EQ(record.ModuleHandle, fake::ProgramModule());
    EXPECT_EQ(record.TransColor, 0x00FF0024u);
    EXPECT_EQ(catalogue.Last, catalogue.First);
    EXPECT_EQ(FirstMascot().Character, nullptr);
}

TEST_F(CatalogueTest, FileFirstThenModulesInSearchOrder) {
    AddDefinitionFile();
    AddModule("b.dll", {{1, "2,3"}, {2, "B1/BODY"}, {3, "B2/BODY/MASK/0,0,0"}});
    AddModule("a.dll", {{1, "5"}, {5, "A1/BODY"}});
    EXPECT_EQ(Gather(), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Pilot@", "A1@a.dll", "B1@b.dll", "B2@b.dll"}));
    // Module records reopen their module for each load.
    EXPECT_TRUE(platform::IsNone(catalogue.RecordAt(1)->ModuleHandle));
    EXPECT_STREQ(catalogue.RecordAt(3)->MaskName, "MASK");
}

TEST_F(CatalogueTest, TheListTakesOnlyNumbersOfExistingDescriptions) {
    AddModule("list.dll", {{1, "2,0,x,3, 4,70000,-1,9,6,,"},
                           {2, "Two/BODY"},
                           {3, "Three/BODY"},
                           {4, "Four/BODY"},
                           {6, "/BODY"},  // does not parse
                           {9, ""}});
    Gather();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Two@list.dll", "Three@list.dll", "Four@list.dll"}));
}

TEST_F(CatalogueTest, WhatIsNoCharacterModuleIsSkippedQuietly) {
    ASSERT_TRUE(dir.WriteText("notamodule.dll", "plain text"));  // no module behind it
    ASSERT_TRUE(dir.MakeDirectory("folder.dll"));
    fake::AddModule((dir / "folder.dll").c_str(), {{1, "2"}, {2, "Folder/BODY"}});
    AddModule("nolist.dll", {{2, "Unlisted/BODY"}});
    AddModule("emptylist.dll", {{1, ""}, {2, "Unlisted/BODY"}});
    AddModule("good.dll", {{1, "2"}, {2, "Good/BODY"}});
    AddModule("missing.dll", {{1, "7"}});
    EXPECT_EQ(Gather(), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Good@good.dll"}));
    EXPECT_TRUE(fake::MessageBoxes().empty());
}

TEST_F(CatalogueTest, AModuleThatCannotBeClosedKeepsItsCharacters) {
    AddModule("stuck.dll", {{1, "2"}, {2, "Stuck/BODY"}});
    fake::RefuseCallsFrom(fake::Call::CloseResourceModule);
    EXPECT_EQ(catalogue.AddModuleFile(dir.c_str(), "stuck.dll"), 0);
    fake::ClearRefusals();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Stuck@stuck.dll"}));
    EXPECT_TRUE(fake::MessageBoxes().empty());
    fake::detail::ResetModules();  // the module stuck open
}

TEST_F(CatalogueTest, TheBuiltInCharacterOnlyWhenTheOthersGaveNothing) {
    AddModule("broken.dll", {{1, "2"}, {2, "/"}});
    ASSERT_TRUE(dir.WriteText(kDefinitionFileName, "Nobody\n\tImageFile:none.bmp\n"));
    Gather();
    EXPECT_EQ(Names(), (std::vector<std::string>{std::string(kBuiltInName) + "@"}));
}

TEST_F(CatalogueTest, WithoutAProgramDirectoryNeitherFileNorModulesAreRead) {
    AddDefinitionFile();
    AddModule("a.dll", {{1, "2"}, {2, "A/BODY"}});
    EXPECT_EQ(GatherCharacters(catalogue, settings, fake::ProgramModule(), nullptr), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{std::string(kBuiltInName) + "@"}));
    catalogue.ClearCatalogue();
    EXPECT_EQ(GatherCharacters(catalogue, settings, fake::ProgramModule(), ""), 0);
    EXPECT_EQ(catalogue.Count, 1);
}

TEST_F(CatalogueTest, NoCharacterAtAllIsReported) {
    platform::SetLastErrorCode(platform::err::ResourceNotFound);
    EXPECT_EQ(GatherCharacters(catalogue, settings, platform::Module{}, nullptr), kNoCharacters);
    EXPECT_EQ(catalogue.Count, 0);
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    EXPECT_EQ(fake::MessageBoxes()[0].text.rfind(texts::kNoMascotData, 0), 0u);
}

TEST_F(CatalogueTest, TheStartCharacterIsTheOneStoredAtTheLastExit) {
    AddDefinitionFile();
    AddModule("a.dll", {{1, "2,3,4"}, {2, "Twin/BODY"}, {3, "Pilot/BODY"}, {4, "Twin/BODY/MASK"}});
    AddModule("b.dll", {{1, "2"}, {2, "Twin/BODY"}});
    Gather();
    ASSERT_EQ(Names(), (std::vector<std::string>{"Pilot@", "Twin@a.dll", "Pilot@a.dll",
                                                 "Twin@a.dll", "Twin@b.dll"}));
    struct Case {
        const char* dll;
        const char* character;
        int32_t index;
    } cases[] = {
        {"", "Pilot", 0},         // an empty TargetDll matches the definition file
        {"a.dll", "Pilot", 2},
        {"a.dll", "Twin", 1},     // the first of two alike
        {"b.dll", "Twin", 4},
        {"B.DLL", "Twin", 0},     // letter case counts
        {"c.dll", "Twin", 0},     // another module
        {"a.dll", "twin", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dll) + "/" + c.character);
        std::snprintf(settings.TargetDll, sizeof settings.TargetDll, "%s", c.dll);
        std::snprintf(settings.TargetCharacter, sizeof settings.TargetCharacter, "%s", c.character);
        EXPECT_EQ(catalogue.ChooseStartCharacter(settings), c.index);
    }
}

TEST_F(CatalogueTest, TheBuiltInCharacterMatchesAnEmptyTargetDll) {
    std::snprintf(settings.TargetCharacter, sizeof settings.TargetCharacter, "%s", kBuiltInName);
    EXPECT_EQ(Gather(), 0);
    EXPECT_EQ(catalogue.ChooseStartCharacter(settings), 0);
}

TEST_F(CatalogueTest, ARecordThatFailedToLoadShowsAMark) {
    AddModule("a.dll", {{1, "2,3"}, {2, "Lost/NOPICTURE"}, {3, "Fine/BODY"}});
    Gather();
    std::snprintf(Program().ModuleDirectory, sizeof Program().ModuleDirectory, "%s", dir.c_str());
    CharacterRecord& lost = *catalogue.RecordAt(0);
    CharacterRecord& fine = *catalogue.RecordAt(1);
    EXPECT_FALSE(LoadCharacterImage(lost));
    EXPECT_TRUE(LoadCharacterImage(fine));
    Program().ModuleDirectory[0] = '\0';
    EXPECT_STREQ(lost.GetDisplayName(), "Lost ?");
    EXPECT_STREQ(fine.GetDisplayName(), "Fine");
    EXPECT_EQ(fine.BoundingBox, (Rect{1, 1, 5, 5}));
    fine.ReleaseImage();
    // The stored identity is the plain name: a failed load does not hide the character.
    std::snprintf(settings.TargetDll, sizeof settings.TargetDll, "a.dll");
    std::snprintf(settings.TargetCharacter, sizeof settings.TargetCharacter, "Fine");
    EXPECT_EQ(catalogue.ChooseStartCharacter(settings), 1);
}

TEST_F(CatalogueTest, RecordsAreFoundByIndexAndClearedCompletely) {
    AddModule("a.dll", {{1, "2,3"}, {2, "A/BODY"}, {3, "B/BODY"}});
    Gather();
    EXPECT_EQ(catalogue.RecordAt(-1), nullptr);
    EXPECT_EQ(catalogue.RecordAt(2), nullptr);
    EXPECT_STREQ(catalogue.RecordAt(1)->Name, "B");
    catalogue.ClearCatalogue();
    EXPECT_EQ(catalogue.First, nullptr);
    EXPECT_EQ(catalogue.Last, nullptr);
    EXPECT_EQ(catalogue.Count, 0);
    // Cleared twice, and added to again, as a fresh catalogue.
    catalogue.ClearCatalogue();
    EXPECT_NE(catalogue.AddCharacter("X/BODY", platform::Module{}, ""), nullptr);
    EXPECT_EQ(catalogue.First->Index, 0);
}

TEST_F(CatalogueTest, AddCharacterRejectsWhatDoesNotParse) {
    EXPECT_EQ(catalogue.AddCharacter("", platform::Module{}, ""), nullptr);
    EXPECT_EQ(catalogue.AddCharacter("OnlyName", platform::Module{}, ""), nullptr);
    EXPECT_EQ(catalogue.AddCharacter("A/B", platform::Module{}, nullptr), nullptr);
    CharacterRecord* added = catalogue.AddCharacter("A/B", platform::Module{}, "m.dll");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Index, 0);
    EXPECT_EQ(catalogue.Count, 1);
}

// Each call of the gathering refused in turn: a source the system will not read gives
// none of its characters, never a wrong one; what the others give stays in order;
// nothing is shown, and no file, search or module stays open.
TEST_F(CatalogueTest, EachRefusedCallOfTheGatheringLeavesOutWhatCouldNotBeRead) {
    const std::vector<std::string> all = {"Pilot@", "A1@a.dll", "B1@b.dll", "B2@b.dll"};
    const auto arrange = [&] {
        catalogue.ClearCatalogue();
        fake::ResetGraphics();
        fake::ResetProcess();
        fake::ClearMessageBoxes();
        AddDefinitionFile();
        AddModule("b.dll", {{1, "2,3"}, {2, "B1/BODY"}, {3, "B2/BODY/MASK/0,0,0"}});
        AddModule("a.dll", {{1, "5"}, {5, "A1/BODY"}});
    };
    const int32_t refused = refusal_sweep::Sweep(arrange, [&] { Gather(); }, [&](const refusal_sweep::Refused& r) {
        const std::vector<std::string> names = Names();
        if (names == std::vector<std::string>{std::string(kBuiltInName) + "@"}) return;  // nothing else read
        // What was read is the full list with some sources left out, in the same order.
        size_t at = 0;
        for (const std::string& name : names) {
            while (at < all.size() && all[at] != name) ++at;
            EXPECT_LT(at, all.size()) << name << " is not one of the characters";
        }
        EXPECT_TRUE(fake::MessageBoxes().empty());
        if (!refusal_sweep::IsRelease(r.call)) {
            EXPECT_EQ(fake::OpenModuleCount(), 0);
            EXPECT_EQ(fake::OpenFileCount(), 0);
            EXPECT_EQ(fake::OpenFileSearchCount(), 0);
        }
    });
    EXPECT_GT(refused, 5);
    // The last run may have left a module the system would not close.
    fake::detail::ResetModules();
    fake::ResetProcess();
}

// Character i is command 4901 + i: the catalogue takes characters up to the id right
// below the mascot's first command and stops there, saying so once, reading nothing
// after it (no later section's picture, no module).
TEST_F(CatalogueTest, StopsWhereACharactersMenuIdWouldMeetACommand) {
    EXPECT_EQ(IDM_SELECTCHARACTER + kMaxCharacters, IDM_EXIT);
    ASSERT_TRUE(dir.WriteBitmap("a.bmp"));
    std::string file;
    for (int32_t i = 0; i < kMaxCharacters + 2; ++i) file += "C" + std::to_string(i) + "\n\tImageFile:a.bmp\n";
    ASSERT_TRUE(dir.WriteText(kDefinitionFileName, file));
    AddModule("late.dll", {{1, "2"}, {2, "Late/BODY"}});
    CharacterVerdicts verdicts;
    catalogue.Verdicts = &verdicts;
    const int64_t modulesBefore = fake::CallCount(fake::Call::OpenResourceModule);
    EXPECT_EQ(Gather(), 0);
    EXPECT_EQ(catalogue.Count, kMaxCharacters);
    EXPECT_STREQ(catalogue.RecordAt(kMaxCharacters - 1)->Name, ("C" + std::to_string(kMaxCharacters - 1)).c_str());
    EXPECT_EQ(fake::CallCount(fake::Call::OpenResourceModule), modulesBefore);
    // The definition file, then one picture a character taken.
    EXPECT_EQ(fake::OpenedPaths().size(), static_cast<size_t>(kMaxCharacters) + 1);
    ASSERT_EQ(verdicts.size(), static_cast<size_t>(kMaxCharacters) + 1);
    const CharacterVerdict& full = verdicts.back();
    EXPECT_EQ(full.Reason, VerdictReason::CatalogueFull);
    EXPECT_EQ(full.Source, kDefinitionFileName);
    EXPECT_EQ(full.Entry, kMaxCharacters + 1);
    EXPECT_EQ(full.Name, "C" + std::to_string(kMaxCharacters));
    SpeakLanguage(Language::English);
    EXPECT_EQ(CheckReportLines({full}, nullptr).back(),
              "left out  ledgewatch.cfg section 35101 \"C35100\": the catalogue is full (a character's menu id "
              "would meet the commands' ids): this and every later entry are left out (characters at most 35100)");
    SpeakLanguage(Language::Japanese);
    CharacterDescription more;
    more.Name = "More";
    more.ImageName = "a.bmp";
    EXPECT_EQ(catalogue.AddCharacter(more, platform::Module{}, ""), nullptr);
    EXPECT_EQ(catalogue.Count, kMaxCharacters);

    // Filled by the file's last section, the catalogue names the module it does not open.
    catalogue.ClearCatalogue();
    verdicts.clear();
    file.clear();
    for (int32_t i = 0; i < kMaxCharacters; ++i) file += "C" + std::to_string(i) + "\n\tImageFile:a.bmp\n";
    ASSERT_TRUE(dir.WriteText(kDefinitionFileName, file));
    EXPECT_EQ(Gather(), 0);
    ASSERT_EQ(verdicts.size(), static_cast<size_t>(kMaxCharacters) + 1);
    EXPECT_EQ(verdicts.back().Reason, VerdictReason::CatalogueFull);
    EXPECT_EQ(verdicts.back().Source, "late.dll");
    EXPECT_EQ(fake::CallCount(fake::Call::OpenResourceModule), modulesBefore);
}

// The full catalogue's menu, in groups: the last character's item carries the id right
// below the first command's.
TEST_F(CatalogueTest, AFullCatalogueKeepsItsMenuIdsBelowTheCommands) {
    ASSERT_TRUE(dir.WriteBitmap("a.bmp"));
    std::string file;
    for (int32_t i = 0; i < kMaxCharacters + 1; ++i) file += "C" + std::to_string(i) + "\n\tImageFile:a.bmp\n";
    ASSERT_TRUE(dir.WriteText(kDefinitionFileName, file));
    ResetProgramValues();
    EXPECT_EQ(GatherCharacters(fake::ProgramModule(), dir.c_str()), 0);
    ASSERT_EQ(BuildMenus(fake::ProgramModule()), MenuBuildResult::Built);
    const std::vector<fake::MenuEntry> groups = fake::MenuEntries(App().CharacterMenu.get());
    ASSERT_EQ(groups.size(), static_cast<size_t>((kMaxCharacters + kCharactersPerGroup - 1) / kCharactersPerGroup));
    size_t items = 0;
    for (const fake::MenuEntry& group : groups) items += fake::MenuEntries(group.submenu).size();
    EXPECT_EQ(items, static_cast<size_t>(kMaxCharacters));
    EXPECT_EQ(fake::MenuEntries(groups.back().submenu).back().id, static_cast<uint32_t>(IDM_EXIT - 1));
    DestroyMenus();
    ResetProgramValues();
}

}  // namespace
