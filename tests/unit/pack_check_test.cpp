// The verdicts the gathering gives each entry of a pack, the pack check (/CHECK) that
// reports them, and a picture whose structure holds but whose data does not: gathered,
// and refused when it is picked.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>
#include <string>
#include <vector>

#include "app/app_values.h"
#include "app/box_text.h"
#include "app/pack_check.h"
#include "character/character_image.h"
#include "character/character_lines.h"
#include "character/definition_file.h"
#include "character/gather_characters.h"
#include "common/character_catalogue.h"
#include "common/interface_language.h"
#include "common/settings.h"
#include "common/texts.h"
#include "platform/fake/fake_process.h"
#include "support/png_bytes.h"
#include "support/program_run.h"

namespace {

using platform::PictureFault;

// Writes the low byte first, as BMP headers store numbers: 0x1234 becomes 34 12. Bits above the
// sixteenth are masked away, so a larger value is cut without notice.
void PutU16(std::string& out, uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
// Sends the low half before the high half, so all four bytes end up little-endian. A negative
// height or width cast to unsigned by the caller keeps its bit pattern.
void PutU32(std::string& out, uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// A bitmap file of the given header values with pixelBytes bytes of pixels after it
// (not necessarily as many as the header asks for).
std::string BitmapFile(int32_t width, int32_t height, uint32_t bits, uint32_t compression,
                       size_t pixelBytes) {
    // The two letters open a 14-byte file header: 2 for the mark, 4 for the file size, 4 reserved,
    // 4 for the offset of the pixels. The 40-byte information header follows, which makes the 54
    // used below.
    std::string out = "BM";
    // The size follows pixelBytes and not the width and height, so a file meant to be cut short is
    // still honest about its own length.
    PutU32(out, static_cast<uint32_t>(54 + pixelBytes));
    PutU32(out, 0);
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, static_cast<uint32_t>(width));
    PutU32(out, static_cast<uint32_t>(height));
    PutU16(out, 1);
    PutU16(out, bits);
    PutU32(out, compression);
    // The five fields left at zero fill the information header to its declared size: 4 + 4 + 4 + 2
    // + 2 + 4 + 5 x 4 = 40 bytes. Adding or dropping one would shift the pixels away from offset
    // 54.
    for (int i = 0; i < 5; ++i) PutU32(out, 0);
    out.append(pixelBytes, '\0');
    return out;
}

// Built from the iterator range, so zero bytes inside a PNG are kept; going through a C string
// would stop at the first of them.
std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A 4 x 2 PNG with alpha around what each case breaks.
std::vector<png_bytes::Chunk> PngChunks() {
    // Eight pixels fill the 4 x 2 picture. The cases rely on the order of the chunks returned: the
    // header at index 0, the image data at index 1.
    return png_bytes::RgbaChunks(4, 2, std::vector<png_bytes::Rgba>(8, png_bytes::Rgba{1, 2, 3, 255}));
}

// Its image data replaced by a zlib stream that does not inflate, checksums all right.
std::string UndecodablePng() {
    std::vector<png_bytes::Chunk> chunks = PngChunks();
    // 78 01 is a valid zlib header. The next byte, FF, sets the final-block bit and the block type
    // 3, which deflate reserves, so any inflater must stop there. The checksum is made afterwards
    // by Assemble, so a reader that looks only at the chunks finds nothing wrong.
    chunks[1].data = {0x78, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
    return Text(png_bytes::Assemble(chunks));
}

// Calls the gathering and the report directly, without starting the program, and reads the
// verdicts they exchange. The fakes and the language are shared by the whole process, so they are
// set before each test and the language is put back after it.
class PackVerdicts : public ::testing::Test {
protected:
    void SetUp() override {
        fake::ResetGraphics();
        fake::ResetProcess();
        fake::ClearMessageBoxes();
        // The report and the names in the verdicts depend on the language, and the expected texts
        // in these tests are English unless a test switches.
        SpeakLanguage(Language::English);
    }
    void TearDown() override {
        SpeakLanguage(Language::Japanese);
        // Every path through the readers must close its file, the refusals included; a reader that
        // returns early with a file still open fails here, whichever test led to it.
        EXPECT_EQ(fake::OpenFileCount(), 0);
    }

    // A fresh fixture is made for each test, so each has a directory of its own and no file of one
    // test can be gathered by another.
    character_sources::TempDirectory dir;
};

// One section of the definition file and the verdict it must get. The fault says more only where a
// picture could not be read, the image or the mask; for the other reasons it stays None.
struct Case {
    const char* name;
    const char* keys;  // the section's key lines; {dir} stands for the directory
    VerdictReason reason;
    PictureFault fault;
};

std::string WithDirectory(std::string text, const std::string& directory) {
    // Each search starts again from the front, so the loop ends only because the directory put in
    // does not itself contain the marker. The directory brings its own trailing separator:
    // {dir}mask.bmp must become a whole path.
    for (size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}")) {
        text.replace(at, 5, directory);
    }
    return text;
}

// One definition file holds every case as a section, so the test also shows that a broken section
// does not disturb those after it. Each verdict is matched to its case by position.
TEST_F(PackVerdicts, EachBrokenEntryIsLeftOutWithItsReason) {
    ASSERT_TRUE(dir.WriteBitmap("good.bmp", 8, 6));
    ASSERT_TRUE(dir.WriteBitmap("mask.bmp", 8, 6));
    ASSERT_TRUE(dir.WriteBitmap("small.bmp", 4, 6));
    ASSERT_TRUE(dir.WriteBitmap("short.bmp", 8, 4));
    ASSERT_TRUE(dir.WriteText("words.bmp", "not a picture at all"));
    // Compression 1 marks run-length encoding. The picture is otherwise of an ordinary size, 8 x 6
    // at 8 bits, so the compression is what gets it refused.
    ASSERT_TRUE(dir.WriteText("rle.bmp", BitmapFile(8, 6, 8, 1, 64)));
    ASSERT_TRUE(dir.WriteText("depth.bmp", BitmapFile(8, 6, 2, 0, 64)));
    // One pixel wider than the 4096 allowed. Its 16 bytes of pixels are far too few as well, so
    // the expected SizeTooLarge also fixes the order: the size is judged before the amount of
    // pixels.
    ASSERT_TRUE(dir.WriteText("huge.bmp", BitmapFile(4097, 6, 24, 0, 16)));
    // At 24 bits a row of 8 pixels takes 24 bytes, a multiple of four that needs no padding, so 6
    // rows need 144 bytes and the file has 100.
    ASSERT_TRUE(dir.WriteText("cut.bmp", BitmapFile(8, 6, 24, 0, 100)));
    ASSERT_TRUE(dir.WriteText("empty.bmp", BitmapFile(0, 6, 24, 0, 16)));
    ASSERT_TRUE(dir.WriteText("good.png", Text(png_bytes::Assemble(PngChunks()))));
    ASSERT_TRUE(dir.WriteText("undecodable.png", UndecodablePng()));
    std::vector<png_bytes::Chunk> chunks = PngChunks();
    std::string badHeader = Text(png_bytes::Assemble(chunks));
    // The signature takes 8 bytes, then the header chunk has 4 of length, 4 of type and 13 of
    // data: 8 + 4 + 4 + 13 = 29, the first byte of its checksum.
    badHeader[29] ^= 0x01;  // the header chunk's checksum
    ASSERT_TRUE(dir.WriteText("header.png", badHeader));
    std::string badData = Text(png_bytes::Assemble(chunks));
    // The end chunk is the last 12 bytes, so the byte 13 from the end is the last one of the image
    // data's checksum.
    badData[badData.size() - 13] ^= 0x01;  // the image data's checksum: proven when shown
    ASSERT_TRUE(dir.WriteText("datasum.png", badData));
    const std::string whole = Text(png_bytes::Assemble(chunks));
    // An end chunk has no data: 4 bytes of length, 4 of type and 4 of checksum. Cutting 12 bytes
    // removes exactly that chunk and leaves the others whole.
    ASSERT_TRUE(dir.WriteText("noend.png", whole.substr(0, whole.size() - 12)));
    ASSERT_TRUE(dir.WriteText("big.png", Text(png_bytes::Assemble(
        {png_bytes::Header(5000, 2, 8, 6), chunks[1], png_bytes::End()}))));
    ASSERT_TRUE(dir.WriteText("nodata.png", Text(png_bytes::Assemble({chunks[0], png_bytes::End()}))));
    // PNG requires the image data chunks to follow one another directly. The text chunk between
    // the two breaks that rule although every chunk is well formed by itself.
    ASSERT_TRUE(dir.WriteText("order.png", Text(png_bytes::Assemble(
        {chunks[0], chunks[1], png_bytes::Chunk{"tEXt", {'a', 0, 'b'}}, chunks[1], png_bytes::End()}))));
    // The name looks like a picture but belongs to a directory, which must be reported as a file
    // that cannot be opened and not as an unknown format.
    ASSERT_TRUE(dir.MakeDirectory("folder.bmp"));

    // The rows are 8 x 6 pictures unless the file says otherwise: 4 frames give 2 pixels each, 3
    // do not divide 8. The Png row is used despite its missing mask, because a PNG with alpha does
    // not need one. Undecodable and DataChecksum are used because gathering reads no image data.
    // Checks further down address rows 22 and 23 by number, so a row added before them moves those
    // indexes.
    const Case cases[] = {
        {"Good", "\tImageFile:good.bmp\n", VerdictReason::Used, PictureFault::None},
        {"Masked", "\tImageFile:good.bmp\n\tMaskFile:{dir}mask.bmp\n", VerdictReason::Used, PictureFault::None},
        {"Animated", "\tImageFile:good.bmp\n\tFrames:4\n", VerdictReason::Used, PictureFault::None},
        {"Png", "\tImageFile:good.png\n\tMaskFile:missing.bmp\n", VerdictReason::Used, PictureFault::None},
        {"Undecodable", "\tImageFile:undecodable.png\n", VerdictReason::Used, PictureFault::None},
        {"DataChecksum", "\tImageFile:datasum.png\n", VerdictReason::Used, PictureFault::None},
        {"NoImage", "\tMaskFile:mask.bmp\n", VerdictReason::NoImageFile, PictureFault::None},
        {"Missing", "\tImageFile:missing.bmp\n", VerdictReason::ImageUnreadable, PictureFault::CannotOpen},
        {"Folder", "\tImageFile:folder.bmp\n", VerdictReason::ImageUnreadable, PictureFault::CannotOpen},
        {"Words", "\tImageFile:words.bmp\n", VerdictReason::ImageUnreadable, PictureFault::UnknownFormat},
        {"Rle", "\tImageFile:rle.bmp\n", VerdictReason::ImageUnreadable, PictureFault::BitmapCompressed},
        {"Depth", "\tImageFile:depth.bmp\n", VerdictReason::ImageUnreadable, PictureFault::BitmapDepth},
        {"Huge", "\tImageFile:huge.bmp\n", VerdictReason::ImageUnreadable, PictureFault::SizeTooLarge},
        {"Empty", "\tImageFile:empty.bmp\n", VerdictReason::ImageUnreadable, PictureFault::SizeZero},
        {"Cut", "\tImageFile:cut.bmp\n", VerdictReason::ImageUnreadable, PictureFault::PixelsCutShort},
        {"Header", "\tImageFile:header.png\n", VerdictReason::ImageUnreadable, PictureFault::PngChunk},
        {"NoEnd", "\tImageFile:noend.png\n", VerdictReason::ImageUnreadable, PictureFault::PngCutShort},
        {"BigPng", "\tImageFile:big.png\n", VerdictReason::ImageUnreadable, PictureFault::SizeTooLarge},
        {"NoData", "\tImageFile:nodata.png\n", VerdictReason::ImageUnreadable, PictureFault::PngCutShort},
        {"Order", "\tImageFile:order.png\n", VerdictReason::ImageUnreadable, PictureFault::PngOrder},
        {"NoMask", "\tImageFile:good.bmp\n\tMaskFile:{dir}none.bmp\n", VerdictReason::MaskUnreadable,
         PictureFault::CannotOpen},
        {"BadMask", "\tImageFile:good.bmp\n\tMaskFile:{dir}rle.bmp\n", VerdictReason::MaskUnreadable,
         PictureFault::BitmapCompressed},
        {"SmallMask", "\tImageFile:good.bmp\n\tMaskFile:{dir}small.bmp\n", VerdictReason::MaskSizeDiffers,
         PictureFault::None},
        {"ThreeFrames", "\tImageFile:good.bmp\n\tFrames:3\n", VerdictReason::FramesDoNotSplit, PictureFault::None},
        {"TooManyFrames", "\tImageFile:good.bmp\n\tFrames:65\n", VerdictReason::FramesDoNotSplit,
         PictureFault::None},
        {"ShortMask", "\tImageFile:good.bmp\n\tMaskFile:{dir}short.bmp\n", VerdictReason::MaskSizeDiffers,
         PictureFault::None},
        {"LongValue", "\tImageFile:good.bmp\n\tTransColor:1,2,3", VerdictReason::ValueTooLong, PictureFault::None},
    };
    std::string file;
    for (const Case& c : cases) {
        file += std::string(c.name) + "\n" + WithDirectory(c.keys, dir.Text());
        // The keys of this row end without a line break, so the 300 spaces become part of the
        // TransColor value. The value is refused for its length although its visible part, 1,2,3,
        // is short.
        if (std::string(c.name) == "LongValue") file += std::string(300, ' ') + "\n";
    }
    // One character more than the limit for a field, the smallest name that must be refused.
    const std::string longName(kMaxDefinitionField + 1, 'n');
    file += longName + "\n\tImageFile:good.bmp\n";
    // The extension takes this value four characters past the limit, and it is reported as a path
    // that is too long, not as a name or a value that is.
    file += "Pathy\n\tImageFile:" + std::string(kMaxDefinitionField, 'p') + ".bmp\n";
    ASSERT_TRUE(dir.WriteText(kDefinitionFileName, file));

    CharacterVerdicts verdicts;
    CharacterCatalogue catalogue;
    // Verdicts are collected through this pointer, so it must be set before the reading starts and
    // the vector must outlive its use by the catalogue.
    catalogue.Verdicts = &verdicts;
    ReadDefinitionFile(catalogue, dir.c_str());

    const size_t count = std::size(cases);
    // The two extra verdicts belong to the long name and the long path, appended after the cases.
    // This has to be an assertion that stops the test, as everything below indexes the vector.
    ASSERT_EQ(verdicts.size(), count + 2);
    int32_t used = 0;
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(verdicts[i].Name, cases[i].name);
        EXPECT_EQ(verdicts[i].Source, kDefinitionFileName);
        // Sections are numbered from 1 and the ones left out are counted too, so the number leads
        // to the right place in the definition file.
        EXPECT_EQ(verdicts[i].Entry, static_cast<int32_t>(i + 1));
        EXPECT_EQ(verdicts[i].Reason, cases[i].reason);
        EXPECT_EQ(verdicts[i].Fault, cases[i].fault);
        if (cases[i].reason == VerdictReason::Used) {
            // What is used is in the catalogue, in order.
            CharacterRecord* record = catalogue.RecordAt(used++);
            ASSERT_NE(record, nullptr);
            EXPECT_STREQ(record->Name, cases[i].name);
        }
    }
    // By now used has been raised once for each case expected to be used, so this also proves that
    // no section left out slipped into the catalogue.
    EXPECT_EQ(catalogue.Count, used);
    EXPECT_EQ(verdicts[count].Reason, VerdictReason::NameTooLong);
    EXPECT_EQ(verdicts[count + 1].Reason, VerdictReason::ImagePathTooLong);
    // The sizes behind the verdicts are kept for the report.
    EXPECT_EQ(verdicts[22].Width, 8);
    EXPECT_EQ(verdicts[22].MaskWidth, 4);
    EXPECT_EQ(verdicts[23].Frames, 3);
    catalogue.ClearCatalogue();
}

// One character with one strip. The picture fault differs from None only where the strip's own
// file could not be read; a strip that reads well but does not fit its character has only the
// action fault.
struct StripCase {
    const char* name;
    const char* keys;  // the section's key lines; each names one strip
    ActionKind action;
    ActionFault fault;
    PictureFault picture;
};

// Every used character's strips, each judged by its structure as its load would take it:
// the character stays used whatever its strips are.
TEST_F(PackVerdicts, EachStripOfAUsedCharacterIsUsedOrLeftOutWithItsReason) {
    ASSERT_TRUE(dir.WriteBitmap("good.bmp", 8, 6));
    // Two frames of 8 x 6 side by side, matching good.bmp. Asked for 3 frames, its 16 pixels do
    // not divide, which gives the frame count fault instead of the frame size one.
    ASSERT_TRUE(dir.WriteBitmap("pair.bmp", 16, 6));
    ASSERT_TRUE(dir.WriteBitmap("narrow.bmp", 4, 6));
    ASSERT_TRUE(dir.WriteBitmap("short.bmp", 8, 4));
    ASSERT_TRUE(dir.WriteText("words.bmp", "not a picture at all"));
    ASSERT_TRUE(dir.WriteText("good.png", Text(png_bytes::Assemble(PngChunks()))));
    ASSERT_TRUE(dir.WriteText("pair.png", Text(png_bytes::RgbaPng(
        8, 2, std::vector<png_bytes::Rgba>(16, png_bytes::Rgba{1, 2, 3, 255})))));
    // Written without an alpha channel, so it is a PNG of the colour-keyed kind. Its 4 x 2 size
    // equals that of good.png, which leaves the kind as the only reason to refuse it.
    ASSERT_TRUE(dir.WriteText("keyed.png", Text(png_bytes::RgbPng(
        4, 2, std::vector<png_bytes::Rgba>(8, png_bytes::Rgba{1, 2, 3, 255})))));
    // Joined side by side, the picture and its strip are 5,000 pixels wide: more than
    // any one picture's side, well within the bound on pixels.
    ASSERT_TRUE(dir.WriteText("wide.png", Text(png_bytes::RgbaPng(
        2500, 2, std::vector<png_bytes::Rgba>(5000, png_bytes::Rgba{1, 2, 3, 255})))));
    // As large as a picture may be: the strip alone passes, the two together do not.
    ASSERT_TRUE(dir.WriteText("vast.png", Text(png_bytes::Assemble(
        {png_bytes::Header(4096, 4096, 8, 6), PngChunks()[1], png_bytes::End()}))));

    // A strip with no frame count is taken as a single frame. In OneFrameOfTwo the 8 pixels do
    // divide by 2, but into frames of 4 where the picture's are 8, hence FrameSize. Vast has to
    // stay last, since the loading loop at the end leaves out the last row.
    const StripCase cases[] = {
        {"Used", "\tImageFile:good.bmp\n\tHopFile:pair.bmp\n\tHopFrames:2\n", ActionKind::Hop, ActionFault::None,
         PictureFault::None},
        {"AlphaPair", "\tImageFile:good.png\n\tClickFile:pair.png\n\tClickFrames:2\n", ActionKind::Click,
         ActionFault::None, PictureFault::None},
        {"Missing", "\tImageFile:good.bmp\n\tDragFile:none.bmp\n", ActionKind::Drag, ActionFault::Unreadable,
         PictureFault::CannotOpen},
        {"Words", "\tImageFile:good.bmp\n\tSleepFile:words.bmp\n", ActionKind::Sleep, ActionFault::Unreadable,
         PictureFault::UnknownFormat},
        {"Narrow", "\tImageFile:good.bmp\n\tMoveFile:narrow.bmp\n", ActionKind::Move, ActionFault::FrameSize,
         PictureFault::None},
        {"Short", "\tImageFile:good.bmp\n\tMoveFile:short.bmp\n", ActionKind::Move, ActionFault::FrameSize,
         PictureFault::None},
        {"OneFrameOfTwo", "\tImageFile:good.bmp\n\tHopFile:good.bmp\n\tHopFrames:2\n", ActionKind::Hop,
         ActionFault::FrameSize, PictureFault::None},
        {"ThreeFrames", "\tImageFile:good.bmp\n\tHopFile:pair.bmp\n\tHopFrames:3\n", ActionKind::Hop,
         ActionFault::FrameCount, PictureFault::None},
        {"AlphaOnKeyed", "\tImageFile:good.bmp\n\tSleepFile:good.png\n", ActionKind::Sleep, ActionFault::Kind,
         PictureFault::None},
        {"KeyedOnAlpha", "\tImageFile:good.png\n\tSleepFile:keyed.png\n", ActionKind::Sleep, ActionFault::Kind,
         PictureFault::None},
        {"BitmapOnAlpha", "\tImageFile:good.png\n\tDragFile:good.bmp\n", ActionKind::Drag, ActionFault::Kind,
         PictureFault::None},
        {"Wide", "\tImageFile:wide.png\n\tHopFile:wide.png\n", ActionKind::Hop, ActionFault::None,
         PictureFault::None},
        {"Vast", "\tImageFile:vast.png\n\tHopFile:vast.png\n", ActionKind::Hop, ActionFault::TooLarge,
         PictureFault::None},
    };
    std::string file;
    for (const StripCase& c : cases) file += std::string(c.name) + "\n" + c.keys;
    // A character without strips has no strip verdicts; one left out has none either.
    file += "Plain\n\tImageFile:good.bmp\nGone\n\tImageFile:none.bmp\n\tHopFile:pair.bmp\n";
    ASSERT_TRUE(dir.WriteText(kDefinitionFileName, file));

    CharacterVerdicts verdicts;
    CharacterCatalogue catalogue;
    catalogue.Verdicts = &verdicts;
    ReadDefinitionFile(catalogue, dir.c_str());
    const size_t count = std::size(cases);
    ASSERT_EQ(verdicts.size(), count + 2);
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(verdicts[i].Reason, VerdictReason::Used);
        // Stops the test before the reference below is taken from a list that could be empty.
        ASSERT_EQ(verdicts[i].Strips.size(), 1u);
        const StripVerdict& strip = verdicts[i].Strips[0];
        EXPECT_EQ(strip.Action, cases[i].action);
        EXPECT_EQ(strip.Fault, cases[i].fault);
        EXPECT_EQ(strip.Picture, cases[i].picture);
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the path begins with the directory. The section gave a bare file name; the verdict must
        // hold the full path.
        EXPECT_EQ(strip.File.rfind(dir.Text(), 0), 0u) << "looked for beside the program: " << strip.File;
    }
    EXPECT_TRUE(verdicts[count].Strips.empty());
    EXPECT_EQ(verdicts[count + 1].Reason, VerdictReason::ImageUnreadable);
    EXPECT_TRUE(verdicts[count + 1].Strips.empty());
    // The sizes behind a verdict of another frame size are kept for the report.
    const StripVerdict& narrow = verdicts[4].Strips[0];
    EXPECT_EQ(narrow.Width, 4);
    EXPECT_EQ(narrow.Height, 6);
    EXPECT_EQ(narrow.FrameWidth, 8);
    EXPECT_EQ(narrow.FrameHeight, 6);
    EXPECT_EQ(verdicts[0].Strips[0].Frames, 2);

    // What the check said of each strip is what the load makes of it.
    for (size_t i = 0; i + 1 < count; ++i) {
        SCOPED_TRACE(cases[i].name);
        // The verdict's index serves as the record's index because every case in the table is a
        // used character and the left-out Gone comes after them.
        CharacterRecord* record = catalogue.RecordAt(static_cast<int32_t>(i));
        ASSERT_NE(record, nullptr);
        // Loading the character must succeed even where its strip is refused; a bad strip costs
        // only that action, which Shows then denies.
        ASSERT_TRUE(LoadCharacterImage(*record));
        EXPECT_EQ(record->Action(cases[i].action).Fault, cases[i].fault);
        EXPECT_EQ(record->Shows(cases[i].action), cases[i].fault == ActionFault::None);
        EXPECT_TRUE(record->ReleaseImage());
    }
    catalogue.ClearCatalogue();
}

// A used character's lines file: read with its entries, or why it stays silent; a
// file outside the folder leaves the section out, as a picture's would.
TEST_F(PackVerdicts, TheLinesFileIsReadOrSaysWhyTheCharacterIsSilent) {
    ASSERT_TRUE(dir.WriteBitmap("good.bmp", 8, 6));
    // Three lines count: two under Start, parted by the blank line, and one under Click. The
    // report below must say 3.
    ASSERT_TRUE(dir.WriteText("two.lines", "[Start]\nHello\n\nHi\n[Click]\nen: Ow\n"));
    ASSERT_TRUE(dir.WriteText("none.lines", "# nothing here\n[Nowhere]\nHello\n"));
    // Starts with a section and a line that would be accepted, then adds as many bytes as the
    // limit allows. The 14 bytes in front take it over, so only the size can be the reason for the
    // refusal.
    ASSERT_TRUE(dir.WriteText("vast.lines", "[Start]\nHello\n" + std::string(kMaxLinesFileBytes, '#')));
    ASSERT_TRUE(dir.WriteText(kDefinitionFileName,
                              "Two\n\tImageFile:good.bmp\n\tLinesFile:two.lines\n"
                              "Silent\n\tImageFile:good.bmp\n\tLinesFile:none.lines\n"
                              "Vast\n\tImageFile:good.bmp\n\tLinesFile:vast.lines\n"
                              "Missing\n\tImageFile:good.bmp\n\tLinesFile:gone.lines\n"
                              "Quiet\n\tImageFile:good.bmp\n"
                              "Away\n\tImageFile:good.bmp\n\tLinesFile:..\\away.lines\n"));
    CharacterVerdicts verdicts;
    {
        // The catalogue lives only in this block, and the checks after it read the verdicts once
        // it is gone. A verdict must therefore not point into the catalogue.
        CharacterCatalogue catalogue;
        catalogue.Verdicts = &verdicts;
        ReadDefinitionFile(catalogue, dir.c_str());
        // A lines file that is missing, too large or says nothing does not cost the character its
        // place. Only Away, whose path climbs out of the folder, is dropped from the six.
        ASSERT_EQ(catalogue.Count, 5);
    }
    ASSERT_EQ(verdicts.size(), 6u);
    EXPECT_EQ(verdicts[0].LinesName, dir / "two.lines");
    EXPECT_EQ(verdicts[5].Reason, VerdictReason::PathLeavesFolder);
    EXPECT_EQ(verdicts[5].PathKey, "LinesFile:");
    const std::vector<std::string> lines = CheckReportLines(verdicts, dir.c_str());
    // Compares whole lines, the indentation included, so a report line with anything more or less
    // does not count as found.
    auto has = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    EXPECT_TRUE(has("    LinesFile: used (lines 3)"));
    EXPECT_TRUE(has("    LinesFile: left out: the lines file says nothing (file " + dir / "none.lines" + ")"));
    EXPECT_TRUE(has("    LinesFile: left out: the lines file is larger than 64 KiB (file " + dir / "vast.lines" + ")"));
    EXPECT_TRUE(has("    LinesFile: left out: the lines file cannot be read (file " + dir / "gone.lines" + ")"));
    // Four lines come from the used characters that name a lines file, and the fifth is the
    // refusal of Away, which names the key at fault.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("LinesFile") != std::string::npos; }),
              5) << "none for the character without one";
}

TEST_F(PackVerdicts, AModulesStripsAreItsBitmapResourcesJudgedAsTheLoadWould) {
    ASSERT_TRUE(dir.WriteText("chars.dll", "MZ"));
    // String 1 lists the numbers of the strings that describe characters, here only 2. In that
    // description the fields are parted by slashes, and the strips name bitmap resources instead
    // of files. STILL is 4 x 3, so PAIR holds two of its frames, NARROW is half as wide and NONE
    // does not exist.
    fake::AddModule((dir / "chars.dll").c_str(),
                    {{1, "2"},
                     {2, "A/STILL///////HopFile:PAIR/HopFrames:2/DragFile:NONE/MoveFile:NARROW/SleepFile:STILL"}},
                    {{"STILL", fake::FilledGrid(4, 3, 0)},
                     {"PAIR", fake::FilledGrid(8, 3, 0)},
                     {"NARROW", fake::FilledGrid(2, 3, 0)}});
    CharacterVerdicts verdicts;
    CharacterCatalogue catalogue;
    catalogue.Verdicts = &verdicts;
    ASSERT_EQ(catalogue.AddModuleFile(dir.c_str(), "chars.dll"), 1);
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].Reason, VerdictReason::Used);
    std::vector<std::pair<ActionKind, ActionFault>> seen;
    for (const StripVerdict& strip : verdicts[0].Strips) seen.emplace_back(strip.Action, strip.Fault);
    // The verdicts come in a fixed order of actions, not in that of the description, where Drag
    // stands before Move. An action the description does not name, such as Click, gets no verdict.
    const std::vector<std::pair<ActionKind, ActionFault>> expected = {
        {ActionKind::Hop, ActionFault::None},
        {ActionKind::Move, ActionFault::FrameSize},
        {ActionKind::Drag, ActionFault::Unreadable},
        {ActionKind::Sleep, ActionFault::None},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(verdicts[0].Strips[2].File, "NONE");
    catalogue.ClearCatalogue();
}

TEST_F(PackVerdicts, ModulesAndTheBuiltInCharacterHaveTheirVerdictsToo) {
    ASSERT_TRUE(dir.WriteText("chars.dll", "MZ"));
    // The list is deliberately uneven: 0 and x are passed over without a verdict, 5 has no string,
    // 6 has a description without a name, and 3 and 7 name bitmaps the module does not hold.
    fake::AddModule((dir / "chars.dll").c_str(),
                    {{1, "2,0,x,3,5,6,7"}, {2, "A/A"}, {3, "B/B"}, {6, "/nameless"}, {7, "C/A/NOMASK"}},
                    {{"A", fake::FilledGrid(4, 4, 0)}});
    ASSERT_TRUE(dir.WriteText("nolist.dll", "MZ"));
    // Has a character's description but no string 1, so nothing says which strings are characters
    // and the module as a whole gets one verdict with entry 0.
    fake::AddModule((dir / "nolist.dll").c_str(), {{2, "A/A"}});
    // No module is registered with the fake for this path, so opening it fails.
    ASSERT_TRUE(dir.WriteText("plain.dll", "not a module"));

    CharacterVerdicts verdicts;
    CharacterCatalogue catalogue;
    catalogue.Verdicts = &verdicts;
    Settings settings;
    GatherCharacters(catalogue, settings, fake::ProgramModule(), dir.c_str());
    EXPECT_EQ(catalogue.Count, 3);

    // Each verdict is flattened into one text of source, entry, name, missing resource and the
    // reason's number, so the lists can be sorted and compared as a whole.
    std::vector<std::string> seen;
    for (const CharacterVerdict& verdict : verdicts) {
        seen.push_back(verdict.Source + " " + std::to_string(verdict.Entry) + " " + verdict.Name + " " +
                       verdict.UnreadableResource + std::to_string(static_cast<int32_t>(verdict.Reason)));
    }
    auto line = [](const char* text, VerdictReason reason) {
        return text + std::to_string(static_cast<int32_t>(reason));
    };
    std::vector<std::string> expected = {line("ledgewatch.cfg 0  ", VerdictReason::NoDefinitionFile)};
    // The search gives the modules in the file system's order.
    // A character whose picture the module lacks is used, as at a start, and marked.
    std::vector<std::string> modules = {
        line("chars.dll 2 A ", VerdictReason::Used), line("chars.dll 3 B B", VerdictReason::Used),
        line("chars.dll 7 C NOMASK", VerdictReason::Used),
        line("chars.dll 5  ", VerdictReason::ListedStringMissing),
        line("chars.dll 6  ", VerdictReason::DescriptionInvalid),
        line("nolist.dll 0  ", VerdictReason::NoCharacterList),
        line("plain.dll 0  ", VerdictReason::ModuleUnreadable)};
    std::sort(modules.begin(), modules.end());
    // Guards the access to the first element and the range from the second one on. The verdict on
    // the definition file is compared by itself, as it must come before those of the modules.
    ASSERT_EQ(seen.size(), 1 + modules.size());
    EXPECT_EQ(seen[0], expected[0]);
    std::vector<std::string> rest(seen.begin() + 1, seen.end());
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, modules);
    catalogue.ClearCatalogue();

    // With nothing else, the built-in character is the one used.
    fake::ResetGraphics();
    character_sources::TempDirectory empty;
    // The catalogue still points at this vector after being cleared, and verdicts are appended to
    // it, so the earlier ones have to be removed first.
    verdicts.clear();
    GatherCharacters(catalogue, settings, fake::ProgramModule(), empty.c_str());
    ASSERT_EQ(verdicts.size(), 2u);
    // An empty source marks the built-in character; the report turns it into those words.
    EXPECT_EQ(verdicts[1].Source, "");
    EXPECT_EQ(verdicts[1].Reason, VerdictReason::Used);
    catalogue.ClearCatalogue();
}

// The check names each character as the menu does, in the language it speaks; a name in
// a language that a field cannot hold leaves the section out as the own name would.
TEST_F(PackVerdicts, EachEntryIsNamedInTheLanguageSpokenAndANameTooLongIsLeftOut) {
    ASSERT_TRUE(dir.WriteBitmap("good.bmp", 8, 6));
    // In Shift-JIS the second section name has a backslash as the second byte of its first
    // character, so the reader must take names as they are and not treat that byte as a separator
    // or an escape.
    ASSERT_TRUE(dir.WriteText(
        kDefinitionFileName,
        "\x83y\x83\x8B\n\tEnglishName:Pel\n\tImageFile:good.bmp\n"
        "\x83\\\x83\x89\n\tImageFile:missing.bmp\n\tEnglishName:Sora\n"
        "Own\n\tImageFile:good.bmp\n\tJapaneseName:\x83\x82\x83\x82\n"
        "Long\n\tImageFile:good.bmp\n\tEnglishName:" + std::string(kMaxDefinitionField + 1, 'e') + "\n"
        "LongJapanese\n\tImageFile:good.bmp\n\tJapaneseName:" + std::string(kMaxDefinitionField + 1, 'j') +
        "\n"));
    ASSERT_TRUE(dir.WriteText("chars.dll", "MZ"));
    fake::AddModule((dir / "chars.dll").c_str(), {{1, "2"}, {2, "\x83\x82\x83\x82/A///////EnglishName:Momo"}},
                    {{"A", fake::FilledGrid(4, 4, 0)}});
    const struct {
        Language language;
        std::vector<std::string> names;
    } cases[] = {
        {Language::English, {"Pel", "Sora", "Own", std::string(kMaxDefinitionField + 1, 'e'), "LongJapanese",
                             "Momo"}},
        {Language::Japanese, {"\x83y\x83\x8B", "\x83\\\x83\x89", "\x83\x82\x83\x82", "Long",
                              std::string(kMaxDefinitionField + 1, 'j'), "\x83\x82\x83\x82"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names[0]);
        // Has to come before the gathering, because the verdicts already hold the name in the
        // language spoken at that time. For this reason each language gathers into a fresh
        // catalogue.
        SpeakLanguage(c.language);
        CharacterVerdicts verdicts;
        CharacterCatalogue catalogue;
        catalogue.Verdicts = &verdicts;
        GatherCharacters(catalogue, Settings{}, fake::ProgramModule(), dir.c_str());
        std::vector<std::string> names;
        std::vector<VerdictReason> reasons;
        for (const CharacterVerdict& verdict : verdicts) {
            if (verdict.Reason == VerdictReason::NoDefinitionFile) continue;
            names.push_back(verdict.Name);
            reasons.push_back(verdict.Reason);
        }
        EXPECT_EQ(names, c.names);
        // The reasons are the same in both languages. Long is refused for its English name even
        // when Japanese is spoken and it is listed under its own name, and LongJapanese the other
        // way round, so changing the language cannot change which characters there are.
        EXPECT_EQ(reasons, (std::vector<VerdictReason>{VerdictReason::Used, VerdictReason::ImageUnreadable,
                                                       VerdictReason::Used, VerdictReason::NameTooLong,
                                                       VerdictReason::NameTooLong, VerdictReason::Used}));
        EXPECT_EQ(catalogue.Count, 3);
        catalogue.ClearCatalogue();
    }
}

TEST_F(PackVerdicts, TheReportNamesEachEntryItsVerdictAndWhy) {
    // The verdicts are filled in by hand, so only the wording and layout of the report are tested
    // and no file is touched. A fresh verdict counts as used, which entries 0, 4 and 5 rely on.
    CharacterVerdicts verdicts(6);
    verdicts[0].Source = kDefinitionFileName;
    verdicts[0].Entry = 1;
    verdicts[0].Name = "Pilot";
    verdicts[1] = verdicts[0];
    verdicts[1].Entry = 2;
    verdicts[1].Name = "Scout";
    verdicts[1].Reason = VerdictReason::ImageUnreadable;
    verdicts[1].Fault = PictureFault::BitmapCompressed;
    verdicts[1].File = "C:\\p\\scout.bmp";
    // Copied from the entry before, so the name Scout stays and the picture fault must be set back
    // to None below; otherwise the entry would describe a state the gathering does not give for a
    // mask of another size.
    verdicts[2] = verdicts[1];
    verdicts[2].Entry = 3;
    verdicts[2].Reason = VerdictReason::MaskSizeDiffers;
    verdicts[2].Fault = PictureFault::None;
    verdicts[2].File = "mask.bmp";
    verdicts[2].Width = 8;
    verdicts[2].Height = 6;
    verdicts[2].MaskWidth = 4;
    verdicts[2].MaskHeight = 6;
    verdicts[3].Source = "chars.dll";
    // Entry and name are left unset, as the refusal concerns the whole module; the report then
    // prints the source alone.
    verdicts[3].Reason = VerdictReason::ModuleUnreadable;
    verdicts[4].Name = "Bird";
    verdicts[5].Source = "chars.dll";
    verdicts[5].Entry = 7;
    verdicts[5].Name = "C";
    // The reason stays Used: the entry counts among the used ones, but its line warns that picking
    // it fails.
    verdicts[5].UnreadableResource = "NOMASK";
    // A used character's strips follow its line.
    StripVerdict hop;
    hop.File = "C:\\p\\hop.bmp";
    hop.Frames = 2;
    StripVerdict move = hop;
    move.Action = ActionKind::Move;
    move.Fault = ActionFault::FrameSize;
    move.File = "C:\\p\\narrow.bmp";
    move.Width = 4;
    move.Height = 6;
    move.Frames = 1;
    move.FrameWidth = 8;
    move.FrameHeight = 6;
    StripVerdict sleep = hop;
    sleep.Action = ActionKind::Sleep;
    sleep.Fault = ActionFault::Unreadable;
    sleep.Picture = PictureFault::CannotOpen;
    sleep.File = "C:\\p\\sleep.bmp";
    StripVerdict drag = hop;
    drag.Action = ActionKind::Drag;
    drag.Fault = ActionFault::Kind;
    drag.File = "C:\\p\\drag.png";
    verdicts[0].Strips = {hop, move, drag, sleep};

    const std::vector<std::string> lines = CheckReportLines(verdicts, "C:\\p\\");
    // The counts are entries 0, 4 and 5 used against 1, 2 and 3 left out. Sizes appear only where
    // they explain the refusal: the drag strip also carries frames, but its line gives just the
    // file.
    const std::vector<std::string> expected = {
        "Perchling character check",
        "Folder: C:\\p\\",
        "Used: 3, left out: 3",
        "",
        "used  ledgewatch.cfg section 1 \"Pilot\"",
        "    HopFile: used (frames 2)",
        "    MoveFile: left out: the strip's frames are not the size of the picture's frames (strip 4 x 6, "
        "frames 1, the picture's frame 8 x 6, file C:\\p\\narrow.bmp)",
        "    DragFile: left out: the strip is not of the picture's kind (a PNG with alpha and a colour-keyed "
        "picture do not mix) (file C:\\p\\drag.png)",
        "    SleepFile: left out: the strip cannot be read: the file is missing or cannot be opened "
        "(file C:\\p\\sleep.bmp)",
        "left out  ledgewatch.cfg section 2 \"Scout\": the image cannot be read: it is a compressed "
        "bitmap (save it uncompressed) (file C:\\p\\scout.bmp)",
        "left out  ledgewatch.cfg section 3 \"Scout\": the mask is not the size of the image "
        "(image 8 x 6, mask 4 x 6, file mask.bmp)",
        "left out  chars.dll: does not open as a resource DLL",
        "used  built-in character \"Bird\"",
        "used  chars.dll string 7 \"C\": picking it fails; this bitmap resource is missing or cannot be read: "
        "NOMASK",
    };
    EXPECT_EQ(lines, expected);

    // A stored flock: its mascots and the memory their pictures may take, one bound for
    // each character they show.
    const std::vector<std::string> flock = CheckReportLines(verdicts, "C:\\p\\", 3, 2);
    ASSERT_EQ(flock.size(), expected.size() + 1);
    EXPECT_EQ(flock[3], "Mascots: 3 (pictures held within 64 MiB each, 128 MiB in all)");
    EXPECT_EQ(flock[4], "");
}

// The whole program started with /CHECK on the in-memory desktop.
class PackCheckRun : public ProgramRun {
protected:
    std::string ReadCheckFile() const {
        // Opened as binary, since text mode on Windows would turn CR LF into a single line feed
        // and hide what the test is to check. A file that cannot be opened reads as empty.
        std::ifstream in(directory_.Path() / kCheckFileName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(PackCheckRun, ReportsEveryEntryInABoxAndAFileAndShowsNoMascot) {
    ASSERT_TRUE(directory_.WriteBitmap("pilot.bmp"));
    // The picture for Scout is never written, so the report has one section used and one left out.
    ASSERT_TRUE(directory_.WriteText(kDefinitionFileName,
                                     "Pilot\n\tImageFile:pilot.bmp\nScout\n\tImageFile:scout.bmp\n"));
    // Longer than the new report, so that writing over it without truncating would leave some of
    // these letters behind. The search for an x further down finds them, which works only while
    // nothing in the report itself contains that letter.
    ASSERT_TRUE(directory_.WriteText(kCheckFileName, std::string(5000, 'x')));  // overwritten
    fake::SetCommandLine("perchling.exe --check");
    EXPECT_EQ(Run(), 0);

    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    const fake::MessageBoxRecord& box = fake::MessageBoxes()[0];
    EXPECT_TRUE(platform::IsNone(box.owner));
    EXPECT_EQ(box.caption.value_or(""), texts::kCheckHeading);
    EXPECT_TRUE(platform::IsNone(FirstMascot().Window));
    EXPECT_TRUE(platform::IsNone(Program().ControllerWindow));
    // The fake records calls as they are made, so an empty list shows that no tray icon was added
    // even for a moment, not merely that none is left.
    EXPECT_TRUE(fake::TrayCalls().empty());
    EXPECT_FALSE(fake::MutexExists("VELTRANO_MUTEX_PERCHLING"));

    const std::string file = ReadCheckFile();
    ASSERT_EQ(file.rfind("\xEF\xBB\xBF", 0), 0u) << "no UTF-8 mark";
    // キャラクターの点検 in UTF-8, then the lines with CR LF.
    EXPECT_NE(file.find("\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xA9\xE3\x82\xAF\xE3\x82\xBF\xE3\x83\xBC"
                        "\xE3\x81\xAE\xE7\x82\xB9\xE6\xA4\x9C\r\n"),
              std::string::npos);
    EXPECT_NE(file.find("ledgewatch.cfg"), std::string::npos);
    EXPECT_EQ(file.find('x'), std::string::npos);
    size_t lines = 0;
    for (size_t at = 0; (at = file.find('\n', at)) != std::string::npos; ++at) {
        // Looking one byte back is possible at the first line break too, because the assertion
        // above has shown that three bytes of mark precede it.
        EXPECT_EQ(file[at - 1], '\r');
        ++lines;
    }
    EXPECT_EQ(lines, 6u);  // heading, folder, counts, blank, two sections
    // The box shows the same lines, and where the file is.
    EXPECT_NE(box.text.find("Pilot"), std::string::npos);
    EXPECT_NE(box.text.find("Scout"), std::string::npos);
    // As the box cuts a path: a temporary folder can be long (under Wine it is).
    EXPECT_NE(box.text.find(CutPathWithEllipsis(directory_.Text() + kCheckFileName, kBoxPathColumns)),
              std::string::npos);
    EXPECT_NE(box.text.find(texts::kCheckWritten), std::string::npos);
}

TEST_F(PackCheckRun, ABoxSaysSoWhenTheFileCannotBeWritten) {
    // A directory that already has the report's name makes the file impossible to create, without
    // depending on access rights. The exit code must still be 0, and the box is then the only
    // place where the report is shown.
    ASSERT_TRUE(directory_.MakeDirectory(kCheckFileName));
    fake::SetCommandLine("perchling.exe /Check");
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    EXPECT_NE(fake::MessageBoxes()[0].text.find(texts::kCheckNotWritten), std::string::npos);
    EXPECT_EQ(fake::MessageBoxes()[0].text.find(texts::kCheckWritten), std::string::npos);
}

// A PNG whose chunks hold together but whose image data does not inflate: the gathering,
// which reads no pixel, takes it; the pick reads it whole and fails as any broken picture.
TEST_F(PackCheckRun, APictureBrokenOnlyInItsDataFailsWhenPicked) {
    ASSERT_TRUE(directory_.WriteText("broken.png", UndecodablePng()));
    ASSERT_TRUE(directory_.WriteBitmap("pilot.bmp"));
    ASSERT_TRUE(directory_.WriteText(kDefinitionFileName,
                                     "Broken\n\tImageFile:broken.png\nPilot\n\tImageFile:pilot.bmp\n"));
    int32_t countAtStart = 0;
    int32_t startIndex = -1;
    std::string title;
    // The steps run in turn while the program is running, and capture the locals by reference, so
    // these have to be declared before Run and live past it.
    steps_.push_back([&] {
        countAtStart = Program().Catalogue.Count;
        startIndex = FirstMascot().CharacterIndex;
        // Drops whatever the start has shown, so that the single box counted at the end can only
        // come from the pick.
        fake::ClearMessageBoxes();
        // The command is posted and not handled at once, so its outcome is read in the next step.
        // The first select command picks record 0, the broken character.
        platform::PostToWindow(FirstMascot().Window, platform::msg::Command, IDM_SELECTCHARACTER, 0);
    });
    steps_.push_back([&] {
        // Zeroed beforehand, so the title is a valid, empty string should nothing be written to
        // it.
        char text[64] = {};
        platform::ReadWindowTitle(FirstMascot().Window, text, sizeof text);
        title = text;
        // The failed pick must leave the mascot with the character it had, while the broken one is
        // marked in its displayed name.
        EXPECT_EQ(FirstMascot().CharacterIndex, 1);
        EXPECT_STREQ(Program().Catalogue.RecordAt(0)->GetDisplayName(), "Broken ?");
    });
    EXPECT_EQ(Run(), 0);
    // Both characters were gathered, the broken one included; its fault only shows once its pixels
    // are needed.
    EXPECT_EQ(countAtStart, 2);
    // At the start the fallback takes the next character.
    EXPECT_EQ(startIndex, 1);
    EXPECT_EQ(title, "Pilot");
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    // Only the beginning is compared, so the box may add details after the general message.
    EXPECT_EQ(fake::MessageBoxes()[0].text.rfind(texts::kMascotSelectFailed, 0), 0u);
}

}  // namespace
