#include "character/definition_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/character_catalogue.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_windows.h"
#include "support/character_sources.h"

namespace {

using character_sources::TempDirectory;

struct Bytes {
    std::string text;
    size_t position = 0;
    int32_t chunk = 7;  // small reads, so lines cross refills
};

int32_t RefillFrom(void* context, char* buffer, int32_t size) {
    auto& bytes = *static_cast<Bytes*>(context);
    size_t count = bytes.text.size() - bytes.position;
    if (count > static_cast<size_t>(size)) count = static_cast<size_t>(size);
    if (count > static_cast<size_t>(bytes.chunk)) count = static_cast<size_t>(bytes.chunk);
    std::memcpy(buffer, bytes.text.data() + bytes.position, count);
    bytes.position += count;
    return static_cast<int32_t>(count);
}

std::vector<std::string> Lines(const std::string& text) {
    Bytes bytes{text};
    DefinitionReader reader(&RefillFrom, &bytes);
    std::vector<std::string> lines;
    std::string line;
    while (reader.NextLine(line)) lines.push_back(line);
    return lines;
}

std::vector<DefinitionSection> Sections(const std::string& text, int32_t chunk = 7) {
    Bytes bytes{text};
    bytes.chunk = chunk;
    DefinitionReader reader(&RefillFrom, &bytes);
    std::vector<DefinitionSection> sections;
    DefinitionSection section;
    while (reader.NextSection(section)) sections.push_back(section);
    return sections;
}

TEST(DefinitionReader, SplitsLinesAsTextModeReadingDoes) {
    const std::string a511(511, 'a');
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"LF", "one\ntwo\n", {"one", "two"}},
        {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
        {"last line without line end", "one\ntwo", {"one", "two"}},
        {"lone CR stays", "a\rb\n", {"a\rb"}},
        {"CR at the very end stays", "a\r", {"a\r"}},
        {"empty lines", "\n\r\n\n", {"", "", ""}},
        {"511 bytes fit", a511 + "\n", {a511, ""}},
        {"a longer line comes in pieces", a511 + "bc\n", {a511, "bc"}},
        {"1100 bytes", std::string(1100, 'x'),
         {std::string(511, 'x'), std::string(511, 'x'), std::string(78, 'x')}},
        {"CR LF right after 510 bytes", std::string(510, 'c') + "\r\nz", {std::string(510, 'c'), "z"}},
        {"a zero byte ends the text of its line", std::string("ab\0cd\nef", 8), {"ab", "ef"}},
        {"nothing at all", "", {}},
        // Without the mark at the very start the bytes are CP932 and come out as they are.
        {"UTF-8 without the mark", "Caf\xC3\xA9\n", {"Caf\xC3\xA9"}},
        {"the mark after a byte", " \xEF\xBB\xBFPilot\n", {" \xEF\xBB\xBFPilot"}},
        {"the mark on the second line", "A\n\xEF\xBB\xBF" "B\n", {"A", "\xEF\xBB\xBF" "B"}},
        {"half a mark", "\xEF\xBBPilot\n", {"\xEF\xBBPilot"}},
        {"a mark begun at the end", "\xEF", {"\xEF"}},
        // A DEL of its own is doubled, so that it stays a DEL in the program's form.
        {"DEL and bytes of CP932", "\x7F\x83y\n", {"\x7F\x7F\x83y"}},
        {"DEL before what reads as UTF-8", "\x7F\xC3\xA9\n", {"\x7F\x7F\xC3\xA9"}},
        {"a lead byte takes the DEL after it", "\x81\x7F\n", {"\x81\x7F"}},
        {"the mark alone", "\xEF\xBB\xBF", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines(c.text), c.lines);
    }
}

TEST(DefinitionReader, ReadsTheExampleFile) {
    const auto sections = Sections(
        "#mascots\n"
        "Pilot\n"
        "\tImageFile:pilot.bmp\n"
        "\tTransColor:255,0,255\n"
        "\tBaseSize:10,60+50,64\n"
        "\tDefCorner:2\n"
        "\n"
        "Scout\r\n"
        "\timagefile:scout.bmp\r\n");
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].Name, "Pilot");
    EXPECT_EQ(sections[0].ImageFile, "pilot.bmp");
    EXPECT_EQ(sections[0].MaskFile, "");
    EXPECT_EQ(sections[0].TransColor, "255,0,255");
    EXPECT_EQ(sections[0].BaseSize, "10,60+50,64");
    EXPECT_EQ(sections[0].ViewSize, "");
    EXPECT_EQ(sections[0].DefCorner, "2");
    EXPECT_EQ(sections[1].Name, "Scout");
    EXPECT_EQ(sections[1].ImageFile, "scout.bmp");
    EXPECT_EQ(sections[1].TransColor, "");
}

TEST(DefinitionReader, ClassifiesLinesByTheirFirstByte) {
    const auto sections = Sections(
        "\tImageFile:before.bmp\n"   // a key line before any header is ignored
        "#comment\n"
        "  \n"                       // spaces: a header named by them
        "\tImageFile: spaced.bmp\n"  // the space after the colon is kept
        "\tVIEWSIZE:1,2+3,4\n"
        "\tViewSize:5,6+7,8\n"       // a key given twice keeps the later value
        "\tMaskFile\n"               // no colon: no key
        "\tColour:1,2,3\n"           // unknown key
        "\t\n"
        "#inside\n"
        " \tImageFile:x.bmp\n"       // indented with a space: a new header
        "\tMaskFile:m.bmp\n"
        "\x83y\x83\x8B\n");          // a CP932 name, without values
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].Name, "  ");
    EXPECT_EQ(sections[0].ImageFile, " spaced.bmp");
    EXPECT_EQ(sections[0].ViewSize, "5,6+7,8");
    EXPECT_EQ(sections[0].MaskFile, "");
    EXPECT_EQ(sections[0].TransColor, "");
    EXPECT_EQ(sections[1].Name, " \tImageFile:x.bmp");
    EXPECT_EQ(sections[1].ImageFile, "");
    EXPECT_EQ(sections[1].MaskFile, "m.bmp");
    EXPECT_EQ(sections[2].Name, "\x83y\x83\x8B");
    EXPECT_EQ(sections[2].ImageFile, "");
}

// A file with the UTF-8 mark: the mark is no part of the first name, and each line
// comes out in the program's form, whatever size the reads come in.
TEST(DefinitionReader, AFileWithTheUtf8MarkIsReadAsUtf8) {
    const std::string text =
        "\xEF\xBB\xBF"
        "Caf\xC3\xA9 owl\n\tImageFile:caf\xC3\xA9.bmp\n"
        "\xE3\x83\x9A\xE3\x83\xAB\r\n"   // ペル: its CP932 bytes
        "\xC5\x81ukasz \xF0\x9F\xA6\x89\n"
        "#\xC3\xA9\n"
        "\t\xC3\xA9:not a key\n"
        "bad\xC3\n";
    for (const int32_t chunk : {1, 2, 3, 7, 4096}) {
        SCOPED_TRACE(chunk);
        const auto sections = Sections(text, chunk);
        ASSERT_EQ(sections.size(), 4u);
        EXPECT_EQ(sections[0].Name, "Caf\x7F\xC3\xA9 owl");
        EXPECT_EQ(sections[0].ImageFile, "caf\x7F\xC3\xA9.bmp");
        EXPECT_EQ(sections[1].Name, "\x83y\x83\x8B");
        EXPECT_EQ(sections[2].Name, "\x7F\xC5\x81ukasz \x7F\xF0\x9F\xA6\x89");
        EXPECT_EQ(sections[2].ImageFile, "");
        EXPECT_EQ(sections[3].Name, "bad\x7F\xEF\xBF\xBD");
    }
}

TEST(DefinitionReader, AFileWithoutHeaderHasNoSection) {
    EXPECT_TRUE(Sections("#only\n\n\tImageFile:a.bmp\n").empty());
    EXPECT_TRUE(Sections("").empty());
}

TEST(DescribeSection, JoinsOnlyTheImageToTheDirectory) {
    DefinitionSection section;
    section.Name = "Pilot";
    section.ImageFile = "pilot.bmp";
    section.TransColor = "255,0,255";
    section.BaseSize = "10,60+50,64";
    section.DefCorner = "2";
    CharacterDescription out;
    ASSERT_TRUE(DescribeSection(section, "C:\\Tools\\Mascot\\", out));
    EXPECT_EQ(out.Name, "Pilot");
    EXPECT_EQ(out.ImageName, "C:\\Tools\\Mascot\\pilot.bmp");
    EXPECT_EQ(out.MaskName, "");
    EXPECT_EQ(out.TransColor, 0x00FF00FFu);
    EXPECT_EQ(out.BaseRect, (Rect{10, 60, 50, 64}));
    EXPECT_EQ(out.BaseAuto, 0);
    EXPECT_EQ(out.ViewAuto, 1);
    EXPECT_EQ(out.DefCorner, 2);
    EXPECT_EQ(out.FreeAllowed, 1);

    section.MaskFile = "mask.bmp";
    section.ViewSize = "1,2+3,4";
    ASSERT_TRUE(DescribeSection(section, "D:\\", out));
    EXPECT_EQ(out.ImageName, "D:\\pilot.bmp");
    EXPECT_EQ(out.MaskName, "mask.bmp");
    EXPECT_EQ(out.ViewRect, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(out.ViewAuto, 0);
}

// A section without frame keys is a still character at the default frame time.
TEST(DescribeSection, AddsTheFrameKeysOnlyWhenGiven) {
    DefinitionSection section;
    section.Name = "Flier";
    section.ImageFile = "flier.bmp";
    CharacterDescription out;
    ASSERT_TRUE(DescribeSection(section, "C:\\m\\", out));
    EXPECT_EQ(out.FrameCount, 1);
    EXPECT_EQ(out.FrameTime, kDefaultFrameTime);
    EXPECT_EQ(out.FreeAllowed, 1);

    section.Frames = "4";
    ASSERT_TRUE(DescribeSection(section, "C:\\m\\", out));
    EXPECT_EQ(out.FrameCount, 4);
    EXPECT_EQ(out.FrameTime, kDefaultFrameTime);
    section.FrameTime = "100";
    ASSERT_TRUE(DescribeSection(section, "C:\\m\\", out));
    EXPECT_EQ(out.FrameCount, 4);
    EXPECT_EQ(out.FrameTime, 100);
    section.Frames.clear();
    ASSERT_TRUE(DescribeSection(section, "C:\\m\\", out));
    EXPECT_EQ(out.FrameCount, 1);
    EXPECT_EQ(out.FrameTime, 100);
    EXPECT_EQ(out.FreeAllowed, 1);

    section.FrameTime = std::string(261, '1');
    EXPECT_FALSE(DescribeSection(section, "C:\\m\\", out));
}

DefinitionSection MakeSection(std::string name, std::string image, std::string mask = "",
                              std::string colour = "", std::string corner = "") {
    DefinitionSection section;
    section.Name = std::move(name);
    section.ImageFile = std::move(image);
    section.MaskFile = std::move(mask);
    section.TransColor = std::move(colour);
    section.DefCorner = std::move(corner);
    return section;
}

DefinitionSection WithNames(DefinitionSection section, std::string japanese, std::string english) {
    section.JapaneseName = std::move(japanese);
    section.EnglishName = std::move(english);
    return section;
}

TEST(DescribeSection, RejectsWhatAFieldCannotHold) {
    const std::string dir = "C:\\m\\";  // 5 bytes
    struct Case {
        const char* name;
        DefinitionSection section;
        bool accepted;
    } cases[] = {
        {"name of 260 bytes", MakeSection(std::string(260, 'n'), "a.bmp"), true},
        {"name of 261 bytes", MakeSection(std::string(261, 'n'), "a.bmp"), false},
        {"joined image of 260 bytes", MakeSection("n", std::string(255, 'i')), true},
        {"joined image of 261 bytes", MakeSection("n", std::string(256, 'i')), false},
        {"mask of 261 bytes", MakeSection("n", "a.bmp", std::string(261, 'm')), false},
        {"colour of 261 bytes", MakeSection("n", "a.bmp", "", std::string(261, '1')), false},
        {"corner of 261 bytes", MakeSection("n", "a.bmp", "", "", std::string(261, '1')), false},
        {"English name of 260 bytes", WithNames(MakeSection("n", "a.bmp"), "", std::string(260, 'e')), true},
        {"English name of 261 bytes", WithNames(MakeSection("n", "a.bmp"), "", std::string(261, 'e')), false},
        {"Japanese name of 261 bytes", WithNames(MakeSection("n", "a.bmp"), std::string(261, 'j'), ""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterDescription out;
        out.Name = "untouched";
        EXPECT_EQ(DescribeSection(c.section, dir.c_str(), out), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(out.Name, "untouched");
        }
    }
}

class DefinitionFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::ResetGraphics();
        fake::ResetProcess();
        fake::ClearMessageBoxes();
    }
    void TearDown() override {
        catalogue.ClearCatalogue();
        EXPECT_EQ(fake::OpenFileCount(), 0);
        EXPECT_EQ(fake::LiveBitmapCount(), 0);
        EXPECT_TRUE(fake::MessageBoxes().empty());
    }
    int32_t Read() { return ReadDefinitionFile(catalogue, dir.c_str()); }

    TempDirectory dir;
    CharacterCatalogue catalogue;
};

TEST_F(DefinitionFileTest, TheExampleGivesBothCharacters) {
    ASSERT_TRUE(dir.WriteBitmap("pilot.bmp"));
    ASSERT_TRUE(dir.WriteBitmap("scout.bmp"));
    ASSERT_TRUE(dir.WriteText(kDefinitionFileName,
                              "#mascots\r\nPilot\r\n\tImageFile:pilot.bmp\r\n\tTransColor:255,0,255\r\n"
                              "\tBaseSize:10,60+50,64\r\n\tDefCorner:2\r\n\r\nScout\r\n"
                              "\timagefile:scout.bmp\r\n"));
    EXPECT_EQ(Read(), 2);
    ASSERT_EQ(catalogue.Count, 2);
    const CharacterRecord& pilot = *catalogue.RecordAt(0);
    EXPECT_STREQ(pilot.Name, "Pilot");
    EXPECT_EQ(std::string(pilot.ImageName), dir / "pilot.bmp");
    EXPECT_STREQ(pilot.MaskName, "");
    EXPECT_EQ(pilot.TransColor, 0x00FF00FFu);
    EXPECT_EQ(pilot.BaseRect, (Rect{10, 60, 50, 64}));
    EXPECT_EQ(pilot.BaseAuto, 0);
    EXPECT_EQ(pilot.ViewAuto, 1);
    EXPECT_EQ(pilot.DefCorner, 2);
    EXPECT_EQ(pilot.FreeAllowed, 1);
    EXPECT_STREQ(pilot.ModuleFile, "");
    EXPECT_TRUE(platform::IsNone(pilot.ModuleHandle));
    const CharacterRecord& scout = *catalogue.RecordAt(1);
    EXPECT_EQ(scout.Index, 1);
    EXPECT_STREQ(scout.Name, "Scout");
    EXPECT_EQ(std::string(scout.ImageName), dir / "scout.bmp");
}

TEST_F(DefinitionFileTest, SectionsWithoutAUsableImageConsumeNoIndex) {
    ASSERT_TRUE(dir.WriteBitmap("good.bmp"));
    ASSERT_TRUE(dir.WriteText("text.bmp", "not a bitmap"));
    ASSERT_TRUE(dir.MakeDirectory("folder.bmp"));
    const std::string goodMask = dir / "good.bmp";
    ASSERT_TRUE(dir.WriteText(kDefinitionFileName,
                              "NoImageKey\n\tTransColor:1,2,3\n"
                              "Missing\n\tImageFile:missing.bmp\n"
                              "NotABitmap\n\tImageFile:text.bmp\n"
                              "Folder\n\tImageFile:folder.bmp\n"
                              "MissingMask\n\tImageFile:good.bmp\n\tMaskFile:nomask.bmp\n"
                              "Long" + std::string(300, 'g') + "\n\tImageFile:good.bmp\n"
                              "First\n\tImageFile:good.bmp\n\tMaskFile:good.bmp\n"
                              "Second\n\tImageFile:good.bmp\n\tMaskFile:" + goodMask + "\n"));
    EXPECT_EQ(Read(), 2);
    ASSERT_EQ(catalogue.Count, 2);
    // A mask equal to the image, byte for byte, is no mask.
    EXPECT_STREQ(catalogue.RecordAt(0)->Name, "First");
    EXPECT_STREQ(catalogue.RecordAt(0)->MaskName, "");
    EXPECT_EQ(catalogue.RecordAt(0)->Index, 0);
    // The mask is taken as written.
    EXPECT_STREQ(catalogue.RecordAt(1)->Name, "Second");
    EXPECT_EQ(std::string(catalogue.RecordAt(1)->MaskName), goodMask);
    EXPECT_EQ(catalogue.RecordAt(1)->Index, 1);
}

// The image is looked for in the program's directory, not in the current one.
TEST_F(DefinitionFileTest, TheImageTestDoesNotDependOnTheCurrentDirectory) {
    ASSERT_TRUE(dir.WriteBitmap("pilot.bmp"));
    ASSERT_TRUE(dir.WriteText(kDefinitionFileName, "Pilot\n\tImageFile:pilot.bmp\n"));
    TempDirectory elsewhere;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.Path());
    const int32_t added = Read();
    std::filesystem::current_path(previous);
    EXPECT_EQ(added, 1);
}

TEST_F(DefinitionFileTest, AMissingFileAddsNothingQuietly) {
    EXPECT_EQ(Read(), 0);
    EXPECT_EQ(catalogue.Count, 0);
}

TEST_F(DefinitionFileTest, MalformedBytesNeverOverrun) {
    ASSERT_TRUE(dir.WriteBitmap("a.bmp"));
    std::string bytes;
    for (int i = 0; i < 4000; ++i) bytes.push_back(static_cast<char>((i * 7919) % 256));
    bytes += "\nName" + std::string(600, '/') + "\n\tImageFile:a.bmp\n\tBaseSize:" +
             std::string(400, '9') + "\n\tImageFile:a.bmp" + std::string(505, '\x83') + "\n";
    bytes += "\xFF\xFE\n\tImageFile:a.bmp\n\tDefCorner:\x83\n";
    ASSERT_TRUE(dir.WriteText(kDefinitionFileName, bytes));
    const int32_t added = Read();
    EXPECT_EQ(added, catalogue.Count);
    for (CharacterRecord* record = catalogue.First; record != nullptr; record = record->Next) {
        EXPECT_LE(std::strlen(record->Name), 260u);
        EXPECT_LE(std::strlen(record->ImageName), 260u);
    }
    // The last section is well formed and must survive the noise before it.
    ASSERT_GE(catalogue.Count, 1);
    EXPECT_STREQ(catalogue.Last->Name, "\xFF\xFE");
}

TEST_F(DefinitionFileTest, FrameKeysReachTheRecord) {
    ASSERT_TRUE(dir.WriteBitmap("strip.bmp", 12, 6));
    const std::string text =
        "Still\n\tImageFile:strip.bmp\n"
        "Flier\n\tImageFile:strip.bmp\n\tframes:3\n\tFrameTime:5\n\tFrameRate:9\n"
        "Odd\n\tImageFile:strip.bmp\n\tFrames:zero\n\tFrameTime:-1\n";
    EXPECT_EQ(ReadDefinitionText(catalogue, dir.c_str(), text.data(), text.size()), 3);
    EXPECT_EQ(catalogue.RecordAt(0)->FrameCount, 1);
    EXPECT_EQ(catalogue.RecordAt(0)->FrameTime, 125);
    EXPECT_EQ(catalogue.RecordAt(1)->FrameCount, 3);
    EXPECT_EQ(catalogue.RecordAt(1)->FrameTime, 16);
    EXPECT_EQ(catalogue.RecordAt(1)->FreeAllowed, 1);
    EXPECT_EQ(catalogue.RecordAt(2)->FrameCount, 1);
    EXPECT_EQ(catalogue.RecordAt(2)->FrameTime, 125);
}

// Names of a UTF-8 file meet the limit of 260 bytes in the program's form.
TEST_F(DefinitionFileTest, AUtf8FileGivesNamesInTheProgramsForm) {
    ASSERT_TRUE(dir.WriteBitmap("a.bmp"));
    std::string e129;  // 129 times é: 387 bytes in the program's form
    for (int i = 0; i < 129; ++i) e129 += "\xC3\xA9";
    std::string e86;  // 86 times é: 258 bytes
    for (int i = 0; i < 86; ++i) e86 += "\xC3\xA9";
    const std::string text = "\xEF\xBB\xBF" "Caf\xC3\xA9 owl\n\tImageFile:a.bmp\n" + e129 +
                             "\n\tImageFile:a.bmp\n" + e86 + "\n\tImageFile:a.bmp\n";
    EXPECT_EQ(ReadDefinitionText(catalogue, dir.c_str(), text.data(), text.size()), 2);
    EXPECT_STREQ(catalogue.RecordAt(0)->Name, "Caf\x7F\xC3\xA9 owl");
    EXPECT_EQ(std::string(catalogue.RecordAt(0)->ImageName), dir / "a.bmp");
    EXPECT_EQ(std::strlen(catalogue.RecordAt(1)->Name), 258u);
}

TEST_F(DefinitionFileTest, ReadsBytesFromMemoryTheSameWay) {
    ASSERT_TRUE(dir.WriteBitmap("a.bmp"));
    const std::string text = "A\n\tImageFile:a.bmp\nB\n\tImageFile:b.bmp\nC\n\tImageFile:a.bmp\n";
    EXPECT_EQ(ReadDefinitionText(catalogue, dir.c_str(), text.data(), text.size()), 2);
    EXPECT_STREQ(catalogue.RecordAt(1)->Name, "C");
}

// A "/" in a value separates description fields there, as it always has: the fields
// after it shift, and a corner followed by "/1" locks free placement. Whatever field a
// file lands in, it is taken from the program's folder and checked there.
TEST_F(DefinitionFileTest, ASlashInAValueSeparatesFieldsAsItAlwaysHas) {
    ASSERT_TRUE(dir.WriteBitmap("a.bmp"));
    ASSERT_TRUE(dir.WriteBitmap("sh"));
    const std::string text = "Sla/sh\n\tImageFile:a.bmp\n"
                             "Locked\n\tImageFile:a.bmp\n\tDefCorner:2/1\n\tFrames:2/HopFile:h.bmp\n";
    EXPECT_EQ(ReadDefinitionText(catalogue, dir.c_str(), text.data(), text.size()), 2);
    ASSERT_EQ(catalogue.Count, 2);
    const CharacterRecord& shifted = *catalogue.RecordAt(0);
    EXPECT_STREQ(shifted.Name, "Sla");
    EXPECT_EQ(std::string(shifted.ImageName), dir / "sh");
    EXPECT_EQ(std::string(shifted.MaskName), dir / "a.bmp");
    const CharacterRecord& locked = *catalogue.RecordAt(1);
    EXPECT_STREQ(locked.Name, "Locked");
    EXPECT_EQ(std::string(locked.ImageName), dir / "a.bmp");
    EXPECT_EQ(locked.DefCorner, 2);
    EXPECT_EQ(locked.FreeAllowed, 0);
    EXPECT_EQ(locked.FrameCount, 2);
    EXPECT_EQ(std::string(locked.Action(ActionKind::Hop).FileName), dir / "h.bmp");
}

// A name in a language is a value like the others: the later of two counts, and a "/"
// in it separates fields as it does in a module's text.
TEST_F(DefinitionFileTest, NamesInEachLanguageReachTheRecord) {
    ASSERT_TRUE(dir.WriteBitmap("a.bmp"));
    const std::string text =
        "Own\n\tImageFile:a.bmp\n\tEnglishName:First\n\tENGLISHNAME:English\n\tJapaneseName:\x83y\x83\x8B\n"
        "Plain\n\tImageFile:a.bmp\n"
        "Slashed\n\tImageFile:a.bmp\n\tEnglishName:Sla/sh\n\tDefCorner:2\n";
    EXPECT_EQ(ReadDefinitionText(catalogue, dir.c_str(), text.data(), text.size()), 3);
    const CharacterRecord& own = *catalogue.RecordAt(0);
    EXPECT_STREQ(own.Name, "Own");
    EXPECT_STREQ(own.EnglishName, "English");
    EXPECT_STREQ(own.JapaneseName, "\x83y\x83\x8B");
    EXPECT_STREQ(catalogue.RecordAt(1)->EnglishName, "");
    EXPECT_STREQ(catalogue.RecordAt(1)->JapaneseName, "");
    const CharacterRecord& slashed = *catalogue.RecordAt(2);
    EXPECT_STREQ(slashed.EnglishName, "Sla");
    EXPECT_EQ(std::string(slashed.ImageName), dir / "a.bmp");
    EXPECT_EQ(slashed.DefCorner, 2);
}

// Which way the figure faces: left or right in any letter case, spaces about it let
// pass; anything else says nothing; a "/" section reads it as a module's text does.
TEST_F(DefinitionFileTest, FacingReachesTheRecord) {
    ASSERT_TRUE(dir.WriteBitmap("a.bmp"));
    const std::string text =
        "Left\n\tImageFile:a.bmp\n\tFacing:left\n"
        "Right\n\tImageFile:a.bmp\n\tFACING: Right \n"
        "Up\n\tImageFile:a.bmp\n\tFacing:up\n"
        "None\n\tImageFile:a.bmp\n"
        "Slashed\n\tImageFile:a.bmp\n\tEnglishName:Sla/sh\n\tFacing:left\n";
    EXPECT_EQ(ReadDefinitionText(catalogue, dir.c_str(), text.data(), text.size()), 5);
    const FigureFacing expected[] = {FigureFacing::Left, FigureFacing::Right, FigureFacing::Unsaid,
                                     FigureFacing::Unsaid, FigureFacing::Left};
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(catalogue.RecordAt(i)->Name);
        EXPECT_EQ(catalogue.RecordAt(i)->Facing, expected[i]);
        EXPECT_EQ(catalogue.RecordAt(i)->Mirrored, 0);
    }
}

// The same character written as a section and as a module's description is one and
// the same description.
TEST(DescribeSection, AgreesWithTheModuleText) {
    struct Case {
        const char* section;
        const char* text;
    } cases[] = {
        {"Pilot\n\tImageFile:pilot.bmp\n\tTransColor:255,0,255\n\tBaseSize:10,60+50,64\n\tDefCorner:2\n",
         "Pilot/C:\\m\\pilot.bmp//255,0,255/10,60+50,64//2"},
        {"Flier\n\tImageFile:f.bmp\n\tMaskFile:m.bmp\n\tViewSize:1,2+3,4\n\tFrames:4\n\tFrameTime:10\n",
         "Flier/C:\\m\\f.bmp/m.bmp///1,2+3,4///Frames:4/FrameTime:10"},
        {"Odd\n\tImageFile:o.bmp\n\tTransColor:300,-5\n\tBaseSize:5\n\tDefCorner:7\n\tFrames:zero\n"
         "\tFrameTime:-1\n",
         "Odd/C:\\m\\o.bmp//300,-5/5//7//Frames:zero/FrameTime:-1"},
        {"Pel\n\tImageFile:pel.png\n\tHopFile:hop.png\n\tHopFrames:6\n\tHOPTIME:300\n"
         "\tsleepfile:sleep.png\n\tSleepMinutes:1\n\tClickFrameTime:60\n\tMoveFrames:-2\n",
         "Pel/C:\\m\\pel.png///////HopFile:C:\\m\\hop.png/HopFrames:6/MoveFrames:-2/ClickFrameTime:60/"
         "SleepFile:C:\\m\\sleep.png/HopTime:300/SleepMinutes:1"},
        {"\x83y\x83\x8B\n\tEnglishName:Pel (blinking)\n\tImageFile:p.png\n\tjapanesename:\x83y\x83\x8B\n",
         "\x83y\x83\x8B/C:\\m\\p.png///////JapaneseName:\x83y\x83\x8B/EnglishName:Pel (blinking)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto sections = Sections(c.section);
        ASSERT_EQ(sections.size(), 1u);
        CharacterDescription fromSection;
        ASSERT_TRUE(DescribeSection(sections[0], "C:\\m\\", fromSection));
        CharacterDescription fromText;
        ASSERT_TRUE(ParseDescription(c.text, fromText));
        EXPECT_TRUE(fromSection == fromText);
    }
}

}  // namespace

namespace {

// Action keys reach the description, each strip joined to the directory as the image
// is; a section without them has none.
TEST(DescribeSection, AddsTheActionKeysWithTheirStripsJoinedToTheDirectory) {
    const char text[] =
        "Pel\n\tImageFile:pel.png\n\tHopFile:hop.png\n\tHopFrames:6\n\tHOPTIME:300\n"
        "\tsleepfile:sleep.png\n\tSleepMinutes:1\n\tClickFrameTime:60\n";
    Bytes bytes{text};
    DefinitionReader reader(&RefillFrom, &bytes);
    DefinitionSection section;
    ASSERT_TRUE(reader.NextSection(section));
    CharacterDescription out;
    ASSERT_TRUE(DescribeSection(section, "C:\\m\\", out));
    EXPECT_EQ(out.ImageName, "C:\\m\\pel.png");
    EXPECT_EQ(out.Actions[0].FileName, "C:\\m\\hop.png");
    EXPECT_EQ(out.Actions[0].Frames, 6);
    EXPECT_EQ(out.Actions[1].FileName, "");
    EXPECT_EQ(out.Actions[3].FrameTime, 60);
    EXPECT_EQ(out.FreeAllowed, 1);
    CharacterRecord record(0);
    ASSERT_TRUE(record.TakeDescription(out));
    EXPECT_STREQ(record.Action(ActionKind::Sleep).FileName, "C:\\m\\sleep.png");
    EXPECT_EQ(record.HopTime, 300);
    EXPECT_EQ(record.SleepMinutes, 1);

    section.Actions[0].File = std::string(256, 'h');
    EXPECT_FALSE(DescribeSection(section, "C:\\m\\", out)) << "a joined strip path too long";
}

}  // namespace
