// The user's characters folder on the in-memory desktop, with real folders on disk: its
// packs gathered after the program's folder in name order, a character told by its pack
// for the stored choice (earlier choices choosing as before), a pack dropped on the
// mascot checked, copied into a folder of its own and shown, every refused drop copying
// nothing, and the menu's item opening the folder.
#include "app/pack_install.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "app/app_values.h"
#include "app/character_reload.h"
#include "character/character_image.h"
#include "character/definition_file.h"
#include "character/gather_characters.h"
#include "common/character_catalogue.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "common/settings.h"
#include "common/texts.h"
#include "common/user_packs.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_refusals.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_windows.h"
#include "platform/platform.h"
#include "support/character_sources.h"
#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;
using character_sources::TempDirectory;

const std::string kApplication = "Software\\Veltrano\\ledgewatch";
const std::string kConfig = kApplication + "\\Config";

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A symbolic link to a folder, where the file system lets one be made (the test
// program's own runtime cannot make one on every system); false where it cannot.
bool MakeFolderLink(const fs::path& target, const fs::path& link) {
    std::error_code error;
    fs::create_directory_symlink(target, link, error);
    return !error;
}

// A character section naming its own picture, written beside it.
std::string Section(const std::string& name, const std::string& picture) {
    return name + "\n\tImageFile:" + picture + "\n\tTransColor:255,0,255\n";
}

// The user's roaming folder and the program's, both on disk; the packs under
// Perchling\Characters.
class UserPacks : public ProgramRun {
protected:
    void SetUp() override {
        ProgramRun::SetUp();
        fake::SetRoamingAppDataFolder(roaming_.c_str());
    }

    std::string UserFolder() const { return roaming_.Text() + "Perchling\\Characters\\"; }
    fs::path UserPath() const { return roaming_.Path() / "Perchling" / "Characters"; }

    // A pack of the user's folder with a definition file of these characters.
    void PutPack(const std::string& pack, const std::vector<std::string>& names) {
        std::error_code error;
        fs::create_directories(UserPath() / pack, error);
        std::string text;
        for (const std::string& name : names) {
            ASSERT_TRUE(WriteBitmapAt(UserPath() / pack / (name + ".bmp")));
            text += Section(name, name + ".bmp");
        }
        std::ofstream(UserPath() / pack / kDefinitionFileName, std::ios::binary) << text;
    }
    // A module of a pack (or of the program's folder, pack empty) listing these names.
    void PutModule(const std::string& pack, const std::string& file, const std::vector<std::string>& names) {
        std::error_code error;
        const fs::path folder = pack.empty() ? directory_.Path() : UserPath() / pack;
        fs::create_directories(folder, error);
        std::ofstream(folder / file, std::ios::binary) << "MZ";
        fake::StringTable strings;
        std::string list;
        for (size_t i = 0; i < names.size(); ++i) {
            const auto id = static_cast<uint32_t>(i + 2);
            strings[id] = names[i] + "/BODY";
            list += (i ? "," : "") + std::to_string(id);
        }
        strings[1] = list;
        fake::PixelGrid body = fake::FilledGrid(6, 6, 0x00FF00FF);
        for (int32_t y = 1; y < 5; ++y) {
            for (int32_t x = 1; x < 5; ++x) body.pixels[static_cast<size_t>(y) * 6 + x] = 0x00102030;
        }
        const std::string path = (pack.empty() ? directory_.Text() : UserFolder() + pack + "\\") + file;
        fake::AddModule(path.c_str(), strings, {{"BODY", body}});
    }
    static bool WriteBitmapAt(const fs::path& path) {
        std::vector<uint32_t> pixels(8 * 6, 0x00FF00FF);
        for (int32_t y = 1; y < 5; ++y) {
            for (int32_t x = 1; x < 7; ++x) pixels[static_cast<size_t>(y) * 8 + x] = 0x00203040;
        }
        return outline_pictures::WriteBitmapFile24(path.string(), 8, 6, pixels);
    }

    int32_t Gather(CharacterCatalogue& catalogue, const Settings& settings = Settings{}) {
        const std::string user = UserFolder();
        return GatherCharacters(catalogue, settings, fake::ProgramModule(), directory_.c_str(), user.c_str());
    }
    static std::vector<std::string> Sources(const CharacterCatalogue& catalogue) {
        std::vector<std::string> sources;
        for (const CharacterRecord* record = catalogue.First; record != nullptr; record = record->Next) {
            sources.push_back(std::string(record->Name) + "@" + StoredSourceOf(*record));
        }
        return sources;
    }
    std::vector<std::string> PacksOnDisk() const {
        std::vector<std::string> names;
        std::error_code error;
        for (fs::directory_iterator it(UserPath(), error); !error && it != fs::directory_iterator();
             it.increment(error)) {
            names.push_back(it->path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDirectory roaming_;
    TempDirectory dropped_;  // where the user keeps what is dropped
};

TEST_F(UserPacks, TheirPacksComeAfterTheProgramsFolderInNameOrder) {
    ASSERT_TRUE(directory_.WriteBitmap("pilot.bmp"));
    ASSERT_TRUE(directory_.WriteText(kDefinitionFileName, Section("Pilot", "pilot.bmp")));
    PutModule("", "own.dll", {"Own"});
    PutPack("beta", {"B1"});
    PutPack("Alpha", {"A1", "A2"});
    PutModule("Alpha", "alpha.dll", {"AM"});
    PutPack("gamma", {});  // a definition file without characters
    // Neither a link, nor a file, nor a name that is no plain folder's, is a pack.
    PutPack("linked-target", {});
    fs::remove_all(UserPath() / "linked-target");
    PutPack("Elsewhere", {"Far"});
    // Where no link can be made, the rest is judged all the same.
    MakeFolderLink(UserPath() / "Elsewhere", UserPath() / "Link");
    std::ofstream(UserPath() / "stray.txt") << "x";
    // A device's name, where the file system lets a folder have one (Windows does not,
    // so no search there ever finds one).
    std::error_code made;
    if (fs::create_directory(UserPath() / "CON", made)) PutPack("CON", {"Device"});
    PutPack(std::string(kMaxPackNameBytes + 1, 'n'), {"Long"});

    CharacterVerdicts verdicts;
    CharacterCatalogue catalogue;
    catalogue.Verdicts = &verdicts;
    EXPECT_EQ(Gather(catalogue), 0);
    EXPECT_EQ(Sources(catalogue),
              (std::vector<std::string>{"Pilot@", "Own@own.dll", "A1@Alpha\\", "A2@Alpha\\",
                                        "AM@Alpha\\alpha.dll", "B1@beta\\", "Far@Elsewhere\\"}));
    EXPECT_STREQ(catalogue.RecordAt(2)->Pack, "Alpha");
    EXPECT_EQ(std::string(catalogue.RecordAt(2)->ImageName), UserFolder() + "Alpha\\A1.bmp");
    // The check names the pack of each entry, and the one whose name is too long.
    bool notedLong = false;
    for (const CharacterVerdict& verdict : verdicts) {
        if (verdict.Name == "B1") {
            EXPECT_EQ(verdict.Pack, "beta");
        }
        if (verdict.Name == "Pilot") {
            EXPECT_EQ(verdict.Pack, "");
        }
        notedLong = notedLong || (verdict.Reason == VerdictReason::NameTooLong && verdict.Source.empty());
    }
    EXPECT_TRUE(notedLong);
    EXPECT_EQ(fake::OpenFileSearchCount(), 0);
}

TEST_F(UserPacks, NoFolderOfTheSystemsMeansNoPacks) {
    PutPack("Alpha", {"A1"});
    fake::SetRoamingAppDataFolder(nullptr);
    EXPECT_EQ(FindUserCharacterFolder(), "");
    // The built-in character, as without the folder.
    EXPECT_EQ(GatherCharacters(fake::ProgramModule(), directory_.c_str()), 0);
    EXPECT_EQ(Program().Catalogue.Count, 1);
    EXPECT_STREQ(Program().Catalogue.First->Pack, "");
}

TEST_F(UserPacks, OnlyTheFirstPacksInNameOrderAreRead) {
    for (size_t i = 0; i < kMaxUserPacks + 6; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "p%02zu", i);
        PutPack(name, {std::string("c") + name});
    }
    CharacterCatalogue catalogue;
    Gather(catalogue);
    ASSERT_EQ(catalogue.Count, static_cast<int32_t>(kMaxUserPacks));
    EXPECT_STREQ(catalogue.RecordAt(0)->Name, "cp00");
    EXPECT_STREQ(catalogue.Last->Name, "cp63");
}

TEST_F(UserPacks, OnlyTheFirstModulesOfAPackAreLookedAt) {
    for (size_t i = 0; i < kMaxPackModules + 3; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "m%02zu.dll", i);
        PutModule("Many", name, {std::string("c") + name});
    }
    CharacterCatalogue catalogue;
    Gather(catalogue);
    EXPECT_EQ(catalogue.Count, static_cast<int32_t>(kMaxPackModules));
}

TEST_F(UserPacks, AFolderNoPathCouldBeJoinedToIsNone) {
    const std::string longFolder = "C:\\" + std::string(platform::kMaxProgramPathBytes, 'x');
    fake::SetRoamingAppDataFolder(longFolder.c_str());
    EXPECT_EQ(FindUserCharacterFolder(), "");
}

TEST_F(UserPacks, TheStoredChoiceTellsOneNameInTwoPacksApart) {
    ASSERT_TRUE(directory_.WriteBitmap("Pel.bmp"));
    ASSERT_TRUE(directory_.WriteText(kDefinitionFileName, Section("Pel", "Pel.bmp")));
    PutModule("", "x.dll", {"Pel"});
    PutPack("A", {"Pel"});
    PutPack("B", {"Pel"});
    PutModule("B", "x.dll", {"Pel"});
    struct Case {
        const char* dll;
        int32_t index;
    };
    // Earlier versions stored only a module beside the program, or nothing for the
    // definition file: those choose as they did.
    const Case cases[] = {{"", 0}, {"x.dll", 1}, {"A\\", 2}, {"B\\", 3}, {"B\\x.dll", 4},
                          {"C\\", 0}, {"A", 0}, {"A\\x.dll", 0}, {"a\\", 0}};
    for (const Case& c : cases) {
        Settings settings;
        std::snprintf(settings.TargetDll, sizeof settings.TargetDll, "%s", c.dll);
        std::snprintf(settings.TargetCharacter, sizeof settings.TargetCharacter, "Pel");
        CharacterCatalogue catalogue;
        EXPECT_EQ(Gather(catalogue, settings), c.index) << c.dll;
    }
}

TEST_F(UserPacks, AReloadKeepsTheCharacterOfItsPack) {
    PutPack("A", {"Pel"});
    PutPack("B", {"Pel"});
    CharacterCatalogue before;
    Gather(before);
    // A pack that comes before both changes every index.
    PutPack("0 first", {"Pel"});
    CharacterCatalogue after;
    Gather(after);
    ASSERT_EQ(after.Count, 3);
    EXPECT_EQ(FindSameCharacter(after, before.RecordAt(0)), 1);
    EXPECT_EQ(FindSameCharacter(after, before.RecordAt(1)), 2);
}

TEST_F(UserPacks, APacksModuleIsOpenedFromItsPack) {
    PutModule("Birds", "birds.dll", {"Pel"});
    ASSERT_EQ(GatherCharacters(fake::ProgramModule(), directory_.c_str()), 0);
    EXPECT_EQ(Program().UserCharacterFolder, UserFolder());
    CharacterRecord& record = *Program().Catalogue.First;
    EXPECT_EQ(SourceFolderOf(record), UserFolder() + "Birds\\");
    // No module of that name is beside the program: the load finds the pack's.
    EXPECT_TRUE(LoadCharacterImage(record));
    EXPECT_EQ(record.LoadFailed, 0);
    record.ReleaseImage();
}

TEST_F(UserPacks, AChoiceInAPackIsStoredWithItsPackAndChosenAgain) {
    ASSERT_TRUE(directory_.WriteBitmap("Pel.bmp"));
    ASSERT_TRUE(directory_.WriteText(kDefinitionFileName, Section("Pel", "Pel.bmp")));
    PutPack("Birds", {"Pel"});
    fake::PutRegistryDword(kConfig, "SaveStatus", 1);
    steps_.push_back([] { platform::PostToWindow(FirstMascot().Window, platform::msg::Command, IDM_SELECTCHARACTER + 1, 0); });
    steps_.push_back([] { EXPECT_STREQ(FirstMascot().Character->Pack, "Birds"); });
    EXPECT_EQ(Run(), 0);
    const auto dll = fake::FindRegistryValue(kApplication, "TargetDll");
    ASSERT_TRUE(dll.has_value());
    EXPECT_EQ(std::string(std::string(dll->data.begin(), dll->data.end()).c_str()), "Birds\\");

    PrepareNextRun();
    steps_.clear();
    steps_.push_back([] {
        ASSERT_NE(FirstMascot().Character, nullptr);
        EXPECT_STREQ(FirstMascot().Character->Pack, "Birds");
        EXPECT_EQ(FirstMascot().CharacterIndex, 1);
    });
    EXPECT_EQ(Run(), 0);
}

// --- Dropping ----------------------------------------------------------------------------

class DroppedPacks : public UserPacks {
protected:
    // A pack to drop: a definition file, its pictures (one in a folder), a read-me.
    void PutBirds(const std::string& name = "Birds") {
        const fs::path folder = dropped_.Path() / name;
        fs::create_directories(folder / "art");
        ASSERT_TRUE(WriteBitmapAt(folder / "pel.bmp"));
        ASSERT_TRUE(WriteBitmapAt(folder / "art" / "sora.bmp"));
        std::ofstream(folder / "readme.txt") << "Two birds";
        std::ofstream(folder / kDefinitionFileName, std::ios::binary)
            << Section("Pel", "pel.bmp") + Section("Sora", "art\\sora.bmp");
    }
    std::string Dropped(const std::string& name) const { return dropped_.Text() + name; }
};

TEST_F(DroppedPacks, APackIsCopiedIntoAFolderOfItsOwn) {
    PutBirds();
    const InstallOutcome first = InstallDroppedPath(Dropped("Birds"));
    ASSERT_TRUE(first.Installed) << first.Reason;
    EXPECT_EQ(first.Pack, "Birds");
    for (const char* file : {"ledgewatch.cfg", "pel.bmp", "readme.txt", "art/sora.bmp"}) {
        EXPECT_EQ(ReadBytes(UserPath() / "Birds" / file), ReadBytes(dropped_.Path() / "Birds" / file)) << file;
    }
    // Never over another pack, whatever the case of its name.
    fs::create_directory(UserPath() / "birds (2)");
    const InstallOutcome second = InstallDroppedPath(Dropped("Birds\\"));
    ASSERT_TRUE(second.Installed) << second.Reason;
    EXPECT_EQ(second.Pack, "Birds (3)");
    EXPECT_EQ(PacksOnDisk(), (std::vector<std::string>{"Birds", "Birds (3)", "birds (2)"}));
    EXPECT_EQ(fake::OpenFileCount(), 0);
    EXPECT_EQ(fake::OpenFileSearchCount(), 0);

    CharacterCatalogue catalogue;
    Gather(catalogue);
    EXPECT_EQ(Sources(catalogue), (std::vector<std::string>{"Pel@Birds\\", "Sora@Birds\\", "Pel@Birds (3)\\",
                                                            "Sora@Birds (3)\\"}));
}

TEST_F(DroppedPacks, OneModuleDroppedIsAPackNamedAfterIt) {
    PutModule("", "sample.dll", {"Sample"});
    const InstallOutcome outcome = InstallDroppedPath(directory_.Text() + "sample.dll");
    ASSERT_TRUE(outcome.Installed) << outcome.Reason;
    EXPECT_EQ(outcome.Pack, "sample");
    EXPECT_EQ(ReadBytes(UserPath() / "sample" / "sample.dll"), "MZ");
    // Only the module: the folder it lay in is not read as a pack.
    EXPECT_EQ(std::distance(fs::directory_iterator(UserPath() / "sample"), fs::directory_iterator()), 1);
}

TEST_F(DroppedPacks, ADropThatCannotBeUsedCopiesNothingAndSaysWhy) {
    const fs::path base = dropped_.Path();
    auto folder = [&](const std::string& name) {
        fs::create_directories(base / name);
        return base / name;
    };
    // No character can be used: a picture missing, and a module that is none.
    std::ofstream(folder("Broken") / kDefinitionFileName) << Section("Gone", "gone.bmp");
    std::ofstream(folder("NoModule") / "fake.dll") << "MZ";
    // Nothing of a pack at its top.
    std::ofstream(folder("Notes") / "readme.txt") << "x";
    std::ofstream(base / "picture.bmp") << "BM";
    // A huge tree, and one nested too deep.
    PutBirds("Huge");
    for (int32_t i = 0; i < 300; ++i) std::ofstream(base / "Huge" / ("f" + std::to_string(i) + ".txt")) << i;
    PutBirds("Deep");
    fs::create_directories(base / "Deep" / "a" / "b" / "c" / "d" / "e");
    // A name the system reads as a device, where the file system lets a file have one
    // (Windows does not: the copy plan's table refuses one on every system).
    PutBirds("Devices");
    std::ofstream(base / "Devices" / "art" / "CON.bmp") << "BM";
    std::error_code found;
    const bool deviceNamed = fs::is_regular_file(base / "Devices" / "art" / "CON.bmp", found);

    struct Case {
        const char* dropped;
        const char* reason;
    };
    const Case cases[] = {
        {"Broken", texts::kInstallNoCharacter},     {"NoModule", texts::kInstallNoCharacter},
        {"Notes", texts::kInstallNotAPack},         {"picture.bmp", texts::kInstallNotAPack},
        {"Missing", texts::kInstallNotAPack},       {"Huge", texts::kInstallTooManyFiles},
        {"Deep", texts::kInstallTooDeep},           {"Devices", texts::kInstallBadName},
    };
    for (const Case& c : cases) {
        if (std::string(c.dropped) == "Devices" && !deviceNamed) continue;
        const InstallOutcome outcome = InstallDroppedPath(Dropped(c.dropped));
        EXPECT_FALSE(outcome.Installed) << c.dropped;
        EXPECT_EQ(outcome.Reason.rfind(c.reason, 0), 0u) << c.dropped << ": " << outcome.Reason;
        EXPECT_TRUE(PacksOnDisk().empty()) << c.dropped;
    }
    // A path of the system's own namespaces, or one not resolved, is never read.
    PutBirds();
    for (const std::string& path : {"\\\\?\\" + Dropped("Birds"), Dropped("Notes\\..\\Birds")}) {
        EXPECT_EQ(InstallDroppedPath(path).Reason, texts::kInstallNotPlainPath) << path;
    }
    EXPECT_TRUE(PacksOnDisk().empty());
    // The reason for a pack without a usable character is the check's own line.
    const InstallOutcome broken = InstallDroppedPath(Dropped("Broken"));
    EXPECT_NE(broken.Reason.find("Gone"), std::string::npos) << broken.Reason;
    // A file larger than the copy takes.
    PutBirds("Large");
    CopyLimits limits;
    limits.MaxFileBytes = 100;
    EXPECT_EQ(InstallDroppedPath(Dropped("Large"), limits).Reason.rfind(texts::kInstallFileTooLarge, 0), 0u);
    EXPECT_TRUE(PacksOnDisk().empty());
    EXPECT_EQ(fake::OpenFileCount(), 0);
    EXPECT_EQ(fake::OpenModuleCount(), 0);
}

TEST_F(DroppedPacks, ALinkInADropOrDroppedCopiesNothing) {
    PutBirds("Linking");
    fs::create_directories(dropped_.Path() / "Notes");
    if (!MakeFolderLink(dropped_.Path() / "Notes", dropped_.Path() / "Linking" / "more") ||
        !MakeFolderLink(dropped_.Path() / "Linking", dropped_.Path() / "Shortcut")) {
        GTEST_SKIP() << "platform gap: no symbolic link can be made here; the copy plan's table "
                        "refuses a listed link on every system";
    }
    for (const char* dropped : {"Linking", "Shortcut"}) {
        const InstallOutcome outcome = InstallDroppedPath(Dropped(dropped));
        EXPECT_FALSE(outcome.Installed) << dropped;
        EXPECT_EQ(outcome.Reason.rfind(texts::kInstallLink, 0), 0u) << dropped << ": " << outcome.Reason;
    }
    EXPECT_TRUE(PacksOnDisk().empty());
}

TEST_F(DroppedPacks, ACopyRefusedPartWayLeavesNothingBehind) {
    PutBirds();
    // Each call the copy makes of these, refused in turn: the pack's folder and its one
    // folder, then four files.
    const std::pair<fake::Call, int32_t> calls[] = {
        {fake::Call::MakeFolder, 2}, {fake::Call::CreateFileForWriting, 4}, {fake::Call::WriteFileBytes, 4}};
    for (const auto& [call, count] : calls) {
        for (int32_t nth = 1; nth <= count; ++nth) {
            fake::ClearRefusals();
            // The folders above the packs are made first, and stay.
            std::string folder;
            ASSERT_TRUE(MakeUserCharacterFolder(folder));
            fake::RefuseCall(call, nth);
            const InstallOutcome outcome = InstallDroppedPath(Dropped("Birds"));
            EXPECT_FALSE(outcome.Installed) << fake::CallName(call) << " " << nth;
            EXPECT_TRUE(PacksOnDisk().empty()) << fake::CallName(call) << " " << nth;
            EXPECT_EQ(fake::OpenFileCount(), 0);
        }
    }
}

TEST_F(DroppedPacks, APackDroppedOnTheMascotIsShownAndABadOneIsExplained) {
    PutBirds();
    fs::create_directories(dropped_.Path() / "Notes");
    std::uintptr_t drop = 0;
    steps_.push_back([&] {
        ASSERT_NE(FirstMascot().Character, nullptr);
        EXPECT_STREQ(FirstMascot().Character->Pack, "");  // the built-in character
        EXPECT_NE(platform::ReadWindowExStyle(FirstMascot().Window) & platform::exstyle::AcceptFiles, 0u);
        drop = fake::MakeDrop({Dropped("Notes"), Dropped("Birds")});
        platform::PostToWindow(FirstMascot().Window, platform::msg::DropFiles, drop, 0);
    });
    steps_.push_back([&] {
        EXPECT_EQ(fake::OpenDropCount(), 0);
        ASSERT_NE(FirstMascot().Character, nullptr);
        EXPECT_STREQ(FirstMascot().Character->Name, "Pel");
        EXPECT_STREQ(FirstMascot().Character->Pack, "Birds");
        EXPECT_EQ(Program().Catalogue.Count, 2);
        ASSERT_EQ(fake::MessageBoxes().size(), 1u);
        const std::string& text = fake::MessageBoxes()[0].text;
        EXPECT_EQ(text.rfind(texts::kInstallFailed, 0), 0u) << text;
        EXPECT_NE(text.find(texts::kInstallNotAPack), std::string::npos) << text;
    });
    EXPECT_EQ(Run(), 0);
}

// The same pack dropped on the characters' gallery: installed, shown on the mascot that
// opened the gallery, and listed by the gallery, which stays open.
TEST_F(DroppedPacks, APackDroppedOnTheGalleryIsInstalledAndListed) {
    PutBirds();
    platform::Window gallery{};
    steps_.push_back([&] {
        platform::PostToWindow(FirstMascot().Window, platform::msg::Command, IDM_GALLERY, 0);
    });
    steps_.push_back([&] {
        gallery = Program().GalleryDialog;
        ASSERT_FALSE(platform::IsNone(gallery));
        EXPECT_EQ(fake::Item(gallery, IDC_GALLERY_LIST).rowTexts.size(), 1u);  // the built-in character
        EXPECT_NE(platform::ReadWindowExStyle(gallery) & platform::exstyle::AcceptFiles, 0u);
        platform::PostToWindow(gallery, platform::msg::DropFiles, fake::MakeDrop({Dropped("Birds")}), 0);
    });
    steps_.push_back([&] {
        EXPECT_EQ(fake::OpenDropCount(), 0);
        ASSERT_NE(FirstMascot().Character, nullptr);
        EXPECT_STREQ(FirstMascot().Character->Name, "Pel");
        EXPECT_STREQ(FirstMascot().Character->Pack, "Birds");
        ASSERT_EQ(Program().GalleryDialog, gallery);
        const std::vector<std::string> rows = fake::Item(gallery, IDC_GALLERY_LIST).rowTexts;
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].rfind("Pel - ", 0), 0u) << rows[0];
        EXPECT_EQ(rows[1].rfind("Sora - ", 0), 0u) << rows[1];
        EXPECT_EQ(fake::Item(gallery, IDC_GALLERY_LIST).selection, 0) << "the character shown";
        EXPECT_TRUE(fake::MessageBoxes().empty());
        platform::DestroyWindowOf(gallery);
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(UserPacks, TheMenuItemOpensTheFolderMadeWhenMissing) {
    steps_.push_back([] {
        platform::PostToWindow(FirstMascot().Window, platform::msg::Command, IDM_OPENCHARACTERFOLDER, 0);
    });
    steps_.push_back([&] {
        EXPECT_TRUE(fs::is_directory(UserPath()));
        EXPECT_EQ(fake::FoldersOpenedInShell(), (std::vector<std::string>{UserFolder()}));
        EXPECT_TRUE(fake::MessageBoxes().empty());
        // Without a place of the system's the user is told, and nothing opens.
        fake::SetRoamingAppDataFolder(nullptr);
        platform::PostToWindow(FirstMascot().Window, platform::msg::Command, IDM_OPENCHARACTERFOLDER, 0);
    });
    steps_.push_back([] {
        EXPECT_EQ(fake::FoldersOpenedInShell().size(), 1u);
        ASSERT_EQ(fake::MessageBoxes().size(), 1u);
        EXPECT_NE(fake::MessageBoxes()[0].text.find(texts::kNoUserFolder), std::string::npos);
    });
    EXPECT_EQ(Run(), 0);
}

}  // namespace
