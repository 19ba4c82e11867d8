// What the pack check (/CHECK) shows in its box beside what it writes to its file: a real
// caption, no empty line, long names and paths cut with an ellipsis in the box and kept
// whole in the file, and both in the language each choice means on each system.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/box_text.h"
#include "app/pack_check.h"
#include "character/definition_file.h"
#include "common/interface_language.h"
#include "common/texts.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_windows.h"
#include "platform/outside_text.h"
#include "platform/text_form.h"
#include "support/program_run.h"

namespace {

constexpr uint16_t kJapaneseSystem = 0x0411;
constexpr uint16_t kEnglishSystem = 0x0409;
const std::string kConfig = "Software\\Veltrano\\ledgewatch\\Config";

std::vector<std::string> LinesOf(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t found; (found = text.find(end, at)) != std::string::npos; at = found + end.size()) {
        lines.push_back(text.substr(at, found - at));
    }
    lines.push_back(text.substr(at));
    return lines;
}

// The widest run of the text a box cannot break: it has no space in it.
size_t WidestWord(const std::string& text) {
    size_t widest = 0;
    std::istringstream words(text);
    for (std::string word; words >> word;) widest = std::max(widest, TextColumns(word));
    return widest;
}

TEST(BoxText, CutsAtTheWidthOnCharacterBoundariesWithTheEllipsis) {
    SpeakLanguage(Language::English);
    EXPECT_EQ(CutWithEllipsis("short", 5), "short");
    EXPECT_EQ(CutWithEllipsis("longer", 5), "lo...");
    // ペルペル: two columns each; the cut never splits one.
    const std::string pel = "\x83\x79\x83\x8B\x83\x79\x83\x8B";
    EXPECT_EQ(TextColumns(pel), 8u);
    EXPECT_EQ(CutWithEllipsis(pel, 6), "\x83\x79..." );
    EXPECT_EQ(CutWithEllipsis(pel, 7), "\x83\x79\x83\x8B...");
    // An escaped character (é) is one unit of two columns, never cut inside.
    const std::string escaped = "a\x7F\xC3\xA9" "bcdef";
    EXPECT_EQ(CutWithEllipsis(escaped, 6), "a\x7F\xC3\xA9...");
    // A path keeps its drive and its file's name.
    const std::string path = "C:\\" + std::string(100, 'd') + "\\pel.png";
    const std::string cut = CutPathWithEllipsis(path, 40);
    EXPECT_EQ(TextColumns(cut), 40u);
    EXPECT_EQ(cut.rfind("C:\\d", 0), 0u) << cut;
    EXPECT_EQ(cut.substr(cut.size() - 8), "\\pel.png") << cut;
    EXPECT_NE(cut.find("..."), std::string::npos) << cut;
    EXPECT_EQ(CutPathWithEllipsis("C:\\p\\", 40), "C:\\p\\");
    SpeakLanguage(Language::Japanese);
    EXPECT_EQ(CutWithEllipsis("longer", 5), std::string("lon") + texts::kEllipsis);
}

class CheckBox : public ProgramRun {
protected:
    std::string ReadCheckFile() const {
        std::ifstream in(directory_.Path() / kCheckFileName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Runs /CHECK and gives its one box.
    fake::MessageBoxRecord RunCheck() {
        fake::SetCommandLine("perchling.exe /CHECK");
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(fake::MessageBoxes().size(), 1u);
        return fake::MessageBoxes().empty() ? fake::MessageBoxRecord{} : fake::MessageBoxes()[0];
    }
};

// A name of 300 bytes and a deep folder made the box wider than any screen.
TEST_F(CheckBox, LongNamesAndPathsAreCutInTheBoxAndKeptWholeInTheFile) {
    const std::string longName(260, 'L');
    const std::string longFile = std::string(200, 'f') + ".bmp";
    ASSERT_TRUE(directory_.WriteBitmap("pilot.bmp"));
    ASSERT_TRUE(directory_.WriteText(kDefinitionFileName, longName + "\n\tImageFile:pilot.bmp\n" +
                                                              "Gone\n\tImageFile:" + longFile + "\n" +
                                                              std::string(300, 'N') + "\n\tImageFile:pilot.bmp\n"));
    const fake::MessageBoxRecord box = RunCheck();
    EXPECT_EQ(box.style, platform::mb::IconInformation | platform::mb::Ok);
    EXPECT_EQ(box.caption.value_or(""), texts::kCheckHeading);

    for (const std::string& line : LinesOf(box.text, "\n")) EXPECT_FALSE(line.empty()) << box.text;
    // A path may have a bracket or a quote about it.
    EXPECT_LE(WidestWord(box.text), kBoxPathColumns + 2) << box.text;
    EXPECT_EQ(box.text.find(longName), std::string::npos);
    EXPECT_NE(box.text.find(std::string(10, 'L') + texts::kEllipsis), std::string::npos) << box.text;
    EXPECT_NE(box.text.find(std::string(10, 'N') + texts::kEllipsis), std::string::npos) << box.text;
    EXPECT_NE(box.text.find(std::string(texts::kEllipsis) + std::string(10, 'f')), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("f.bmp)"), std::string::npos) << box.text;
    // The heading is the caption's; the box goes on with the folder and the counts.
    EXPECT_EQ(box.text.rfind(texts::kCheckFolder, 0), 0u) << box.text;

    const std::string file = ReadCheckFile();
    EXPECT_NE(file.find(longName), std::string::npos);
    EXPECT_NE(file.find(std::string(300, 'N')), std::string::npos);
    EXPECT_NE(file.find(directory_.Text() + longFile), std::string::npos);
    EXPECT_EQ(file.find(platform::Utf8FromText(texts::kEllipsis)), std::string::npos);
}

// Each stored choice on each system: the box, its caption and the file speak the same
// language, the one the choice means there.
TEST_F(CheckBox, TheBoxAndTheFileSpeakTheLanguageOfEachChoiceOnEachSystem) {
    const struct {
        const char* name;
        uint16_t system;
        int32_t stored;  // -1: nothing stored, which is automatic
        Language spoken;
    } cases[] = {
        {"nothing stored, Japanese system", kJapaneseSystem, -1, Language::Japanese},
        {"nothing stored, English system", kEnglishSystem, -1, Language::English},
        {"automatic, Japanese system", kJapaneseSystem, kLanguageChoiceAutomatic, Language::Japanese},
        {"automatic, English system", kEnglishSystem, kLanguageChoiceAutomatic, Language::English},
        {"Japanese on an English system", kEnglishSystem, kLanguageChoiceJapanese, Language::Japanese},
        {"English on a Japanese system", kJapaneseSystem, kLanguageChoiceEnglish, Language::English},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ASSERT_TRUE(directory_.WriteBitmap("pilot.bmp"));
        ASSERT_TRUE(directory_.WriteText(kDefinitionFileName,
                                         "Pilot\n\tImageFile:pilot.bmp\nScout\n\tImageFile:scout.bmp\n"));
        fake::SetUserInterfaceLanguage(c.system);
        fake::PutRegistryKey(kConfig);
        if (c.stored >= 0) fake::PutRegistryDword(kConfig, "Language", static_cast<uint32_t>(c.stored));
        const fake::MessageBoxRecord box = RunCheck();
        const bool english = c.spoken == Language::English;
        auto say = [english](const char* japanese, const char* inEnglish) {
            return std::string(english ? inEnglish : japanese);
        };
        EXPECT_EQ(box.caption.value_or(""), say(texts::kCheckHeading, texts::english::kCheckHeading));
        const std::vector<std::string> shown = LinesOf(box.text, "\n");
        ASSERT_EQ(shown.size(), 5u) << box.text;
        EXPECT_EQ(shown[0], say(texts::kCheckFolder, texts::english::kCheckFolder) + directory_.Text());
        EXPECT_EQ(shown[1], say(texts::kCheckUsedCount, texts::english::kCheckUsedCount) + "1" +
                                say(texts::kCheckSkippedCount, texts::english::kCheckSkippedCount) + "1");
        EXPECT_EQ(shown[2].rfind(say(texts::kCheckUsed, texts::english::kCheckUsed), 0), 0u) << shown[2];
        EXPECT_NE(shown[3].find(say(texts::kVerdictImageUnreadable, texts::english::kVerdictImageUnreadable)),
                  std::string::npos)
            << shown[3];
        EXPECT_EQ(shown[4], say(texts::kCheckWritten, texts::english::kCheckWritten) + directory_.Text() +
                                kCheckFileName);

        // The file read back: the same lines, whole, its heading first, in UTF-8.
        const std::string file = ReadCheckFile();
        ASSERT_EQ(file.rfind(platform::kUtf8Mark, 0), 0u);
        const std::vector<std::string> lines = LinesOf(file.substr(platform::kUtf8Mark.size()), "\r\n");
        ASSERT_EQ(lines.size(), 7u) << file;  // heading, folder, counts, blank, two sections, end
        EXPECT_EQ(lines[0], platform::Utf8FromText(say(texts::kCheckHeading, texts::english::kCheckHeading)));
        EXPECT_EQ(lines[1], platform::Utf8FromText(shown[0]));
        EXPECT_EQ(lines[2], platform::Utf8FromText(shown[1]));
        EXPECT_EQ(lines[4], platform::Utf8FromText(shown[2]));
        EXPECT_EQ(lines[5], platform::Utf8FromText(shown[3]));
        EXPECT_EQ(lines[6], "");
        TearDown();
    }
}

}  // namespace
