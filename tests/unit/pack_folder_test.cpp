// A pack's files stay in the program's folder: a start and the pack check beside a pack
// whose sections name files elsewhere (on the network, a device, a folder above, another
// folder holding a real picture) open nothing outside the folder, leave those sections
// out and say why; the sections that stay inside, however written, load as ever.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app_values.h"
#include "app/pack_check.h"
#include "character/definition_file.h"
#include "character/gather_characters.h"
#include "common/character_catalogue.h"
#include "common/interface_language.h"
#include "common/pack_path.h"
#include "common/program_values.h"
#include "common/settings.h"
#include "common/texts.h"
#include "platform/fake/fake_graphics.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "platform/fake/fake_process.h"
#include "support/character_sources.h"
#include "support/program_run.h"

namespace {

struct Hostile {
    const char* name;
    std::string keys;
    const char* key;  // the key whose path is refused
    PackPathFault fault;
};

class PackFolder : public ProgramRun {
protected:
    void SetUp() override {
        ProgramRun::SetUp();
        ASSERT_TRUE(directory_.WriteBitmap("good.bmp"));
        ASSERT_TRUE(directory_.MakeDirectory("art"));
        ASSERT_TRUE(directory_.WriteBitmap("art/mask.bmp"));
        ASSERT_TRUE(directory_.WriteBitmap("hop.bmp", 16, 6));
        // A real picture beside the program's folder: had anything opened it, it would
        // have been read.
        ASSERT_TRUE(outside_.WriteBitmap("m.bmp"));
        const std::string sibling = outside_.Path().filename().string();
        hostile_ = {
            {"Unc", "\tImageFile:good.bmp\n\tMaskFile:\\\\127.0.0.1\\share\\m.bmp\n", "MaskFile:",
             PackPathFault::Network},
            {"Climbs", "\tImageFile:..\\" + sibling + "\\m.bmp\n", "ImageFile:", PackPathFault::ClimbsOut},
            {"ClimbsBack", "\tImageFile:good.bmp\n\tMaskFile:art\\..\\..\\" + sibling + "\\m.bmp\n", "MaskFile:",
             PackPathFault::ClimbsOut},
            // A drive path where the tests run on Windows; elsewhere a folder without one.
            {"Elsewhere", "\tImageFile:good.bmp\n\tMaskFile:" + outside_.Text() + "m.bmp\n", "MaskFile:",
             outside_.Text()[0] == '\\' ? PackPathFault::DriveRelative : PackPathFault::Outside},
            {"Drive", "\tImageFile:C:\\Windows\\m.bmp\n", "ImageFile:", PackPathFault::Outside},
            {"DriveRelative", "\tImageFile:C:m.bmp\n", "ImageFile:", PackPathFault::DriveRelative},
            {"LongForm", "\tImageFile:good.bmp\n\tMaskFile:\\\\?\\C:\\m.bmp\n", "MaskFile:", PackPathFault::Device},
            {"DeviceName", "\tImageFile:NUL.bmp\n", "ImageFile:", PackPathFault::Device},
            {"Port", "\tImageFile:good.bmp\n\tMaskFile:art\\COM1\n", "MaskFile:", PackPathFault::Device},
            {"Strip", "\tImageFile:good.bmp\n\tHopFile:..\\" + sibling + "\\m.bmp\n", "HopFile:",
             PackPathFault::ClimbsOut},
            {"Stream", "\tImageFile:good.bmp:x\n", "ImageFile:", PackPathFault::NotAFileName},
        };
        std::string file;
        for (const Hostile& h : hostile_) file += std::string(h.name) + "\n" + h.keys;
        // Inside, however it is written.
        file += "Plain\n\tImageFile:good.bmp\n";
        file += "Dotted\n\tImageFile:.\\good.bmp\n\tMaskFile:art\\.\\mask.bmp\n";
        file += "Back\n\tImageFile:art\\..\\good.bmp\n\tHopFile:art\\..\\hop.bmp\n\tHopFrames:2\n";
        file += "Absolute\n\tImageFile:good.bmp\n\tMaskFile:" + directory_.Text() + "art\\mask.bmp\n";
        ASSERT_TRUE(directory_.WriteText(kDefinitionFileName, file));
    }

    // Every file opened or asked for lies in the program's folder.
    void ExpectNothingOpenedOutside() const {
        ASSERT_FALSE(fake::OpenedPaths().empty());
        for (const std::string& path : fake::OpenedPaths()) {
            EXPECT_EQ(path.rfind(directory_.Text(), 0), 0u) << path;
            EXPECT_EQ(path.find(".."), std::string::npos) << path;
        }
    }

    character_sources::TempDirectory outside_;
    std::vector<Hostile> hostile_;
};

TEST_F(PackFolder, AStartOpensNothingOutsideTheFolderAndKeepsTheCharactersInIt) {
    std::vector<std::string> names;
    steps_.push_back([&] {
        const CharacterCatalogue& catalogue = Program().Catalogue;
        for (int32_t i = 0; i < catalogue.Count; ++i) names.emplace_back(catalogue.RecordAt(i)->Name);
        // Each character inside can be shown: the mask and the strip from the folder.
        for (int32_t i = 1; i < catalogue.Count; ++i) {
            platform::SendToWindow(FirstMascot().Window, platform::msg::Command,
                                   IDM_SELECTCHARACTER + static_cast<uint32_t>(i), 0);
            EXPECT_EQ(FirstMascot().CharacterIndex, i) << names[static_cast<size_t>(i)];
            if (i == 2) {
                EXPECT_TRUE(catalogue.RecordAt(2)->Shows(ActionKind::Hop));
            }
        }
        EXPECT_STREQ(catalogue.RecordAt(1)->MaskName, (directory_.Text() + "art\\mask.bmp").c_str());
        EXPECT_STREQ(catalogue.RecordAt(2)->Action(ActionKind::Hop).FileName,
                     (directory_.Text() + "hop.bmp").c_str());
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"Plain", "Dotted", "Back", "Absolute"}));
    EXPECT_TRUE(fake::MessageBoxes().empty());
    ExpectNothingOpenedOutside();
}

TEST_F(PackFolder, ThePackCheckSaysWhichPathLeavesTheFolderAndHow) {
    CharacterVerdicts verdicts;
    CharacterCatalogue catalogue;
    catalogue.Verdicts = &verdicts;
    ReadDefinitionFile(catalogue, directory_.c_str());
    ASSERT_EQ(verdicts.size(), hostile_.size() + 4);
    for (size_t i = 0; i < hostile_.size(); ++i) {
        SCOPED_TRACE(hostile_[i].name);
        EXPECT_EQ(verdicts[i].Name, hostile_[i].name);
        EXPECT_EQ(verdicts[i].Reason, VerdictReason::PathLeavesFolder);
        EXPECT_EQ(verdicts[i].PathKey, hostile_[i].key);
        EXPECT_EQ(verdicts[i].PathFault, hostile_[i].fault);
    }
    for (size_t i = hostile_.size(); i < verdicts.size(); ++i) EXPECT_EQ(verdicts[i].Reason, VerdictReason::Used);
    EXPECT_EQ(catalogue.Count, 4);
    ExpectNothingOpenedOutside();

    SpeakLanguage(Language::English);
    const std::vector<std::string> lines = CheckReportLines(verdicts, directory_.c_str());
    SpeakLanguage(Language::Japanese);
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[4],
              "left out  ledgewatch.cfg section 1 \"Unc\": MaskFile: names a file outside the program's folder "
              "(a pack's files must lie in it): it is a network (UNC) path (file \\\\127.0.0.1\\share\\m.bmp)");
    EXPECT_EQ(lines[5].find("left out  ledgewatch.cfg section 2 \"Climbs\": ImageFile: names a file outside"), 0u)
        << lines[5];
    EXPECT_NE(lines[5].find(": its .. climbs out of the folder (file ..\\"), std::string::npos) << lines[5];
    catalogue.ClearCatalogue();
}

// The program in a folder whose path is longer than a record's text: the folder is read
// all the same. Its modules are used; a definition-file picture, joined to the folder,
// cannot fit the record and is left out, and the pack check, writing its file there,
// says why.
class LongFolder : public ProgramRun {
protected:
    void SetUp() override {
        ProgramRun::SetUp();
        const std::string first(200, 'a');
        const std::string second(100, 'b');
        ASSERT_TRUE(directory_.MakeDirectory(first));
        ASSERT_TRUE(directory_.MakeDirectory(first + "/" + second));
        relative_ = first + "/" + second + "/";
        folder_ = directory_.Text() + first + "\\" + second + "\\";
        ASSERT_GE(folder_.size(), 300u);
        fake::SetModuleFilePath((folder_ + "perchling.exe").c_str());
        ASSERT_TRUE(directory_.WriteBitmap(relative_ + "pilot.bmp"));
        ASSERT_TRUE(directory_.WriteText(relative_ + kDefinitionFileName, "Pilot\n\tImageFile:pilot.bmp\n"));
        ASSERT_TRUE(directory_.WriteText(relative_ + "birds.dll", "MZ"));
        fake::PixelGrid body = fake::FilledGrid(6, 6, 0x00FF00FF);
        for (int32_t y = 1; y < 5; ++y) {
            for (int32_t x = 1; x < 5; ++x) body.pixels[static_cast<size_t>(y) * 6 + x] = 0x00102030;
        }
        fake::AddModule((folder_ + "birds.dll").c_str(), {{1, "2"}, {2, "Wren/BODY"}}, {{"BODY", body}});
        // The in-memory desktop searches the real file system through the C runtime, which
        // on Windows (and so under Wine) finds nothing in a folder past MAX_PATH; the real
        // program in such a folder is e2e_pack_folder_test's.
        platform::FoundFile found;
        platform::FileSearchHandle search(platform::StartFileSearch((folder_ + "*.dll").c_str(), found));
        if (!search) GTEST_SKIP() << "the file search of this system finds nothing in a folder past MAX_PATH";
    }
    std::string ReadCheckFile() const {
        std::ifstream in(directory_.Path() / (relative_ + kCheckFileName), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string relative_;
    std::string folder_;
};

TEST_F(LongFolder, ItsModulesAreUsed) {
    std::string shown;
    int32_t count = 0;
    steps_.push_back([&] {
        EXPECT_STREQ(Program().ModuleDirectory, folder_.c_str());
        count = Program().Catalogue.Count;
        shown = FirstMascot().Character != nullptr ? FirstMascot().Character->Name : "";
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(shown, "Wren");
}

TEST_F(LongFolder, ThePackCheckWritesItsFileThereAndSaysWhyAPictureIsLeftOut) {
    fake::SetCommandLine("perchling.exe /CHECK");
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    EXPECT_NE(fake::MessageBoxes()[0].text.find(texts::kCheckWritten), std::string::npos);
    const std::string file = ReadCheckFile();
    // フォルダと合わせた画像のパスが長すぎます (260 バイトまで), in UTF-8.
    EXPECT_NE(file.find("\xE3\x80\x8CPilot\xE3\x80\x8D: \xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80"
                        "\xE3\x81\xA8\xE5\x90\x88\xE3\x82\x8F\xE3\x81\x9B\xE3\x81\x9F\xE7\x94\xBB\xE5\x83\x8F"
                        "\xE3\x81\xAE\xE3\x83\x91\xE3\x82\xB9\xE3\x81\x8C\xE9\x95\xB7\xE3\x81\x99\xE3\x81\x8E"
                        "\xE3\x81\xBE\xE3\x81\x99 (260"),
              std::string::npos)
        << file;
    EXPECT_NE(file.find("birds.dll"), std::string::npos);
    EXPECT_NE(file.find(folder_), std::string::npos) << "the folder is named";
}

}  // namespace
