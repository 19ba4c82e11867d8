// perchling.exe /CHECK beside a deliberately broken pack: nothing of the mascot is
// shown, one message box reports the check and closes, and perchling-check.txt beside
// the program lists each character with its verdict and the reason it was left out, and
// under a used character each action strip it names that is left out, with its reason.
#include "support/keyed_pictures.h"
#include "support/mascot_session.h"

#include <string>
#include <vector>

#include "layer/support/test_files.h"
#include "support/png_bytes.h"

namespace {

using namespace e2e;

// Runs the program with /CHECK beside files written for the test, then compares what the message
// box said with what the report file holds. Each test writes the pack first, starts the child,
// polls until the box has text, copies that text and the box's rectangle, posts IDOK and reads the
// file after the child has ended. That order matters: the box's contents are gone once it closes,
// and the file is read when its writer has finished. Expected texts are kept as UTF-8 bytes,
// compared directly with the file and widened through WideFromUtf8 for the box.
constexpr int kMessageBoxTextId = 0xFFFF;

// Each section of the broken pack and what its line in the report says (UTF-8).
struct Expected {
    // Labels a failure through SCOPED_TRACE and is never searched for, so it need not be a
    // section's name: GoodHop stands for the HopFile line under Good.
    const char* name;
    // Matched as a substring of one report line. Some fragments stop inside an open parenthesis,
    // which leaves the rest of that line unchecked.
    const char* fragment;
};
// The order counts: the first test looks up kExpected[4], the Rle entry, in the box's text, so an
// entry inserted before it changes what is checked there. The literals of Cut and Frames are split
// after \x8C because a hex escape takes every hex digit that follows, and C and F are such digits.
const Expected kExpected[] = {
    {"Good", "\xE4\xBD\xBF\xE7\x94\xA8  ledgewatch.cfg \xE3\x82\xBB\xE3\x82\xAF\xE3\x82\xB7\xE3\x83\xA7\xE3\x83\xB3 1 \xE3\x80\x8CGood\xE3\x80\x8D"},
    {"GoodHop", "    HopFile: \xE9\x99\xA4\xE5\xA4\x96: \xE5\xB8\xAF\xE3\x81\xAE\xE3\x82\xB3\xE3\x83\x9E\xE3\x81\xAE\xE5\xA4\xA7\xE3\x81\x8D\xE3\x81\x95\xE3\x81\x8C\xE7\x94\xBB\xE5\x83\x8F\xE3\x81\xAE\xE3\x82\xB3\xE3\x83\x9E\xE3\x81\xA8\xE9\x81\x95\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x99 (\xE5\xB8\xAF 4 x 6\xE3\x80\x81\xE3\x82\xB3\xE3\x83\x9E 1\xE3\x80\x81\xE7\x94\xBB\xE5\x83\x8F\xE3\x81\xAE\xE3\x82\xB3\xE3\x83\x9E 8 x 6"},
    {"Missing", "\xE3\x80\x8CMissing\xE3\x80\x8D: \xE7\x94\xBB\xE5\x83\x8F\xE3\x82\x92\xE8\xAA\xAD\xE3\x82\x81\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93: \xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x81\x8C\xE3\x81\xAA\xE3\x81\x84\xE3\x81\x8B\xE9\x96\x8B\xE3\x81\x91\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93"},
    {"Words", "\xE3\x80\x8CWords\xE3\x80\x8D: \xE7\x94\xBB\xE5\x83\x8F\xE3\x82\x92\xE8\xAA\xAD\xE3\x82\x81\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93: PNG \xE3\x81\xA7\xE3\x82\x82\xE3\x83\x93\xE3\x83\x83\xE3\x83\x88\xE3\x83\x9E\xE3\x83\x83\xE3\x83\x97\xE3\x81\xA7\xE3\x82\x82\xE3\x81\x82\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93"},
    {"Rle", "\xE3\x80\x8CRle\xE3\x80\x8D: \xE7\x94\xBB\xE5\x83\x8F\xE3\x82\x92\xE8\xAA\xAD\xE3\x82\x81\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93: \xE5\x9C\xA7\xE7\xB8\xAE\xE3\x81\x95\xE3\x82\x8C\xE3\x81\x9F\xE3\x83\x93\xE3\x83\x83\xE3\x83\x88\xE3\x83\x9E\xE3\x83\x83\xE3\x83\x97\xE3\x81\xA7\xE3\x81\x99"},
    {"Huge", "\xE3\x80\x8CHuge\xE3\x80\x8D: \xE7\x94\xBB\xE5\x83\x8F\xE3\x82\x92\xE8\xAA\xAD\xE3\x82\x81\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93: 4096 \xC3\x97 4096 \xE3\x82\x88\xE3\x82\x8A\xE5\xA4\xA7\xE3\x81\x8D\xE3\x81\x8F\xE3\x80\x81\xE3\x83\xA1\xE3\x83\xA2\xE3\x83\xAA\xE3\x81\xAE\xE4\xB8\x8A\xE9\x99\x90\xE3\x82\x92\xE8\xB6\x85\xE3\x81\x88\xE3\x81\xBE\xE3\x81\x99"},
    {"Cut", "\xE3\x80\x8C""Cut\xE3\x80\x8D: \xE7\x94\xBB\xE5\x83\x8F\xE3\x82\x92\xE8\xAA\xAD\xE3\x82\x81\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93: \xE7\x94\xBB\xE7\xB4\xA0\xE3\x81\x8C\xE9\x80\x94\xE4\xB8\xAD\xE3\x81\xA7\xE5\x88\x87\xE3\x82\x8C\xE3\x81\xA6\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x99"},
    {"SmallMask", "\xE3\x80\x8CSmallMask\xE3\x80\x8D: \xE3\x83\x9E\xE3\x82\xB9\xE3\x82\xAF\xE3\x81\xAE\xE5\xA4\xA7\xE3\x81\x8D\xE3\x81\x95\xE3\x81\x8C\xE7\x94\xBB\xE5\x83\x8F\xE3\x81\xA8\xE9\x81\x95\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x99 (\xE7\x94\xBB\xE5\x83\x8F 8 x 6\xE3\x80\x81\xE3\x83\x9E\xE3\x82\xB9\xE3\x82\xAF 4 x 6"},
    {"NoMask", "\xE3\x80\x8CNoMask\xE3\x80\x8D: \xE3\x83\x9E\xE3\x82\xB9\xE3\x82\xAF\xE3\x82\x92\xE8\xAA\xAD\xE3\x82\x81\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93: \xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x81\x8C\xE3\x81\xAA\xE3\x81\x84\xE3\x81\x8B\xE9\x96\x8B\xE3\x81\x91\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93"},
    {"Frames", "\xE3\x80\x8C""Frames\xE3\x80\x8D: \xE7\x94\xBB\xE5\x83\x8F\xE3\x81\xAE\xE5\xB9\x85\xE3\x82\x92 Frames: \xE3\x81\xAE\xE3\x82\xB3\xE3\x83\x9E\xE6\x95\xB0\xE3\x81\xA7\xE7\xAD\x89\xE5\x88\x86\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93"},
    {"NoImage", "\xE3\x80\x8CNoImage\xE3\x80\x8D: ImageFile: \xE3\x81\x8C\xE3\x81\x82\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93"},
};
// Holds just what follows the name; the test looks for it on the same line as the 300 letters.
const char kLongName[] = "\xE3\x80\x8D: \xE5\x90\x8D\xE5\x89\x8D\xE3\x81\x8C\xE9\x95\xB7\xE3\x81\x99\xE3\x81\x8E\xE3\x81\xBE\xE3\x81\x99";
const char kModule[] = "\xE9\x99\xA4\xE5\xA4\x96  broken.dll: \xE3\x83\xAA\xE3\x82\xBD\xE3\x83\xBC\xE3\x82\xB9""DLL\xE3\x81\xA8\xE3\x81\x97\xE3\x81\xA6\xE9\x96\x8B\xE3\x81\x91\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93";
// The 1 is Good. The 11 are the ten other sections and broken.dll; Good's rejected HopFile strip
// is not counted. A section added to the pack changes these numbers.
const char kCounts[] = "\xE4\xBD\xBF\xE7\x94\xA8: 1\xE3\x80\x81\xE9\x99\xA4\xE5\xA4\x96: 11";
const char kWritten[] = "\xE7\xB5\x90\xE6\x9E\x9C\xE3\x82\x92\xE6\x9B\xB8\xE3\x81\x8D\xE5\x87\xBA\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F: ";
// The 3 depends on how many lines this pack's report has and how many the box takes, so a change
// to the pack can change it.
const char kMore[] = "\xE3\x81\xBB\xE3\x81\x8B 3 \xE4\xBB\xB6 (\xE3\x81\x99\xE3\x81\xB9\xE3\x81\xA6\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x81\xAB\xE3\x81\x82\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x99)";
const char kFolder[] = "\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80: ";  // フォルダ:
const char kHeading[] = "Perchling \xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xA9\xE3\x82\xAF\xE3\x82\xBF\xE3\x83\xBC\xE3\x81\xAE\xE7\x82\xB9\xE6\xA4\x9C";

std::vector<uint8_t> Bitmap(LONG width, LONG height) { return BorderedKeyedBitmap(width, height); }

// Copies by the string's length, so no terminating zero reaches the file.
std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Converts in two calls: the first measures, the second fills. The length is passed explicitly, so
// no terminator is counted; the 14 bytes of kFolder become 6 characters.
std::wstring WideFromUtf8(const std::string& bytes) {
    // MultiByteToWideChar fails on a length of zero, so empty input is answered before the call.
    if (bytes.empty()) return {};
    const int count = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), count);
    return wide;
}

// The whole text: a report is longer than the usual reading buffer.
std::wstring LongWindowText(HWND window) {
    // The reported length leaves out the terminator, hence the extra character of room.
    // GetWindowTextW returns the count it copied, again without the terminator, and the resize
    // trims to that: 5 characters use a buffer of 6 and end as 5. No text, or a failure, gives an
    // empty string.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

using PackCheck = MascotSession;

TEST_F(PackCheck, ABrokenPackIsReportedEntryByEntryInABoxAndAFile) {
    std::vector<uint8_t> rle = Bitmap(8, 6);
    // Offset 30 is the low byte of biCompression: 14 bytes of file header plus 16 into the info
    // header.
    rle[30] = 1;  // BI_RLE8, at 24 bits: a compression the reader does not take
    std::vector<uint8_t> cut = Bitmap(8, 6);
    // The header still promises 8 x 6 pixels. At 24 bits a row takes 24 bytes, so the last stored
    // row is left with 14.
    cut.resize(cut.size() - 10);
    const std::vector<png_bytes::Rgba> pixels(4, png_bytes::Rgba{1, 2, 3, 255});
    const std::vector<png_bytes::Chunk> chunks = png_bytes::RgbaChunks(2, 2, pixels);
    // Also the picture of SmallMask, NoMask, Frames and the long name, so their verdicts come from
    // another key or the name, not from the picture.
    ASSERT_TRUE(WriteBesideProgram(L"good.bmp", Bitmap(8, 6)));
    ASSERT_TRUE(WriteBesideProgram(L"small.bmp", Bitmap(4, 6)));
    ASSERT_TRUE(WriteBesideProgram(L"words.bmp", Bytes("not a picture")));
    ASSERT_TRUE(WriteBesideProgram(L"rle.bmp", rle));
    ASSERT_TRUE(WriteBesideProgram(L"cut.bmp", cut));
    // The header claims 5000 x 5000 while the data chunk comes from the 2 x 2 picture. The
    // expected reason is the size, over 4096, so the size has to be judged before the pixels are
    // found too few.
    ASSERT_TRUE(WriteBesideProgram(L"huge.png", png_bytes::Assemble(
        {png_bytes::Header(5000, 5000, 8, 6), chunks[1], png_bytes::End()})));
    // No section names this file; its line in the report shows that the program looks for modules
    // in the folder itself.
    ASSERT_TRUE(WriteBesideProgram(L"broken.dll", Bytes("MZ but nothing more")));
    // A name starts its line and its keys follow, indented by a tab. missing.bmp and none.bmp are
    // never written, and 3 frames do not divide a width of 8. Good stays in use although its
    // HopFile strip is 4 wide against a frame of 8.
    const std::string definitions =
        "Good\n\tImageFile:good.bmp\n\tTransColor:255,0,255\n\tHopFile:small.bmp\n"
        "Missing\n\tImageFile:missing.bmp\n"
        "Words\n\tImageFile:words.bmp\n"
        "Rle\n\tImageFile:rle.bmp\n"
        "Huge\n\tImageFile:huge.png\n"
        "Cut\n\tImageFile:cut.bmp\n"
        "SmallMask\n\tImageFile:good.bmp\n\tMaskFile:small.bmp\n"
        "NoMask\n\tImageFile:good.bmp\n\tMaskFile:none.bmp\n"
        "Frames\n\tImageFile:good.bmp\n\tFrames:3\n"
        "NoImage\n\tTransColor:255,0,255\n" +
        std::string(300, 'L') + "\n\tImageFile:good.bmp\n";
    ASSERT_TRUE(WriteBesideProgram(L"ledgewatch.cfg", Bytes(definitions)));
    // The report is written where it can be removed with the copy.
    ASSERT_TRUE(WriteBesideProgram(L"perchling-check.txt", Bytes("an older report")));

    ChildProcess& child = StartInProgramDirectory(L"/CHECK");
    bool mascotSeen = false;
    std::wstring caption;
    std::wstring text;
    RECT boxRect{};
    // True means that the box was read or that the child ended without one; the check for empty
    // text below tells the two apart.
    const bool boxShown = WaitFor([&] {
        if (!child.Running()) return true;
        // Looked for on each poll before the box is handled, and never reset, so a window that
        // shows briefly still counts if a poll meets it.
        if (FindProcessWindow(child.Id(), L"PerchlingWindow") != nullptr ||
            FindProcessWindow(child.Id(), L"PerchlingParent") != nullptr) {
            mascotSeen = true;
        }
        HWND box = FindProcessWindow(child.Id(), L"#32770");
        // A box without text yet may still be building, so the poll goes on.
        if (box == nullptr || !IsWindowVisible(box) || WindowText(GetDlgItem(box, kMessageBoxTextId)).empty()) {
            return false;
        }
        caption = WindowText(box);
        text = LongWindowText(GetDlgItem(box, kMessageBoxTextId));
        GetWindowRect(box, &boxRect);
        // Posted after the caption, text and rectangle are copied, since OK destroys the box.
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
    });
    ASSERT_TRUE(boxShown);
    ASSERT_FALSE(text.empty()) << "no message box";
    ASSERT_TRUE(child.WaitForExit()) << "perchling.exe did not end after the box";
    // A missing exit code becomes 1 and fails like a bad one.
    EXPECT_EQ(child.ExitCode().value_or(1), 0u);
    EXPECT_FALSE(mascotSeen) << "the check showed a window of the mascot";
    EXPECT_FALSE(MutexHeld()) << "the check marked a running instance";
    // The heading is the caption; the box starts with the folder.
    EXPECT_EQ(caption, WideFromUtf8(kHeading));
    // With position 0, rfind can match just at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind(WideFromUtf8(kFolder), 0), 0u) << Narrow(text);
    EXPECT_EQ(text.find(L"\n\n"), std::wstring::npos) << "an empty line: " << Narrow(text);
    EXPECT_LE(boxRect.right - boxRect.left, GetSystemMetrics(SM_CXSCREEN) * 3 / 4);
    EXPECT_NE(text.find(WideFromUtf8(kWritten) + ProgramDirectory() + L"perchling-check.txt"), std::wstring::npos)
        << Narrow(text);

    const std::string file = ReadBesideProgram(L"perchling-check.txt");
    // Fatal on failure, because the split below starts at offset 3, past this mark.
    ASSERT_EQ(file.rfind("\xEF\xBB\xBF", 0), 0u) << "no UTF-8 mark: " << file.substr(0, 40);
    EXPECT_EQ(file.find("older"), std::string::npos) << "the old report was not replaced";
    EXPECT_NE(file.find(kCounts), std::string::npos) << file;
    // One line each, CR LF ended.
    std::vector<std::string> lines;
    // After the mark, "ab" CR LF "cd" CR LF gives ends at 5 and 9 and starts at 3 and 7; the loop
    // stops at 11, the size.
    for (size_t at = 3; at < file.size();) {
        const size_t end = file.find("\r\n", at);
        // Has to leave the test: npos + 2 wraps to 1, and the loop would start over without end.
        ASSERT_NE(end, std::string::npos) << "a line without CR LF";
        lines.push_back(file.substr(at, end - at));
        at = end + 2;
    }
    for (const Expected& expected : kExpected) {
        SCOPED_TRACE(expected.name);
        bool found = false;
        for (const std::string& line : lines) found = found || line.find(expected.fragment) != std::string::npos;
        EXPECT_TRUE(found) << file;
    }
    bool longName = false;
    bool module = false;
    for (const std::string& line : lines) {
        // Both parts must be on one line; found on separate lines they would not tie the reason to
        // this name.
        longName = longName || (line.find(std::string(300, 'L')) != std::string::npos &&
                                line.find(kLongName) != std::string::npos);
        module = module || line.find(kModule) != std::string::npos;
    }
    EXPECT_TRUE(longName) << file;
    EXPECT_TRUE(module) << file;
    // The box shows the same lines, as many as it can hold, and says how many more the file has.
    EXPECT_NE(text.find(WideFromUtf8(kExpected[4].fragment)), std::wstring::npos) << Narrow(text);
    EXPECT_NE(text.find(WideFromUtf8(kMore)), std::wstring::npos) << Narrow(text);
}


// A name of 300 bytes made the box 2,486 pixels wide, every line's start off the screen.
TEST_F(PackCheck, ALongNameIsCutInTheBoxAndKeptWholeInTheFile) {
    ASSERT_TRUE(WriteBesideProgram(L"good.bmp", Bitmap(8, 6)));
    const std::string longName(300, 'L');
    // No such picture is written, so Gone is left out and its reason carries the long file name.
    const std::string longFile(200, 'f');
    ASSERT_TRUE(WriteBesideProgram(L"ledgewatch.cfg", Bytes(longName + "\n\tImageFile:good.bmp\n" + "Gone\n\tImageFile:" +
                                                             longFile + ".bmp\n")));
    // Written beforehand, so the report goes with the copy.
    ASSERT_TRUE(WriteBesideProgram(L"perchling-check.txt", Bytes("an older report")));
    ChildProcess& child = StartInProgramDirectory(L"/CHECK");
    std::wstring text;
    RECT boxRect{};
    // Also succeeds when the child ends early; text is then still empty and the next check stops
    // the test.
    ASSERT_TRUE(WaitFor([&] {
        if (!child.Running()) return true;
        HWND box = FindProcessWindow(child.Id(), L"#32770");
        if (box == nullptr || !IsWindowVisible(box) || WindowText(GetDlgItem(box, kMessageBoxTextId)).empty()) {
            return false;
        }
        text = LongWindowText(GetDlgItem(box, kMessageBoxTextId));
        GetWindowRect(box, &boxRect);
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
    }));
    ASSERT_FALSE(text.empty()) << "no message box";
    ASSERT_TRUE(child.WaitForExit());
    EXPECT_EQ(text.find(std::wstring(300, L'L')), std::wstring::npos) << Narrow(text);
    // The name keeps its start and the file name, below, its end. Both checks set a minimum of 30
    // letters beside the ellipsis; a longer remainder passes too.
    EXPECT_NE(text.find(std::wstring(30, L'L') + L"\u2026"), std::wstring::npos) << Narrow(text);
    EXPECT_NE(text.find(L"\u2026" + std::wstring(30, L'f')), std::wstring::npos) << Narrow(text);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    EXPECT_LE(boxRect.right - boxRect.left, screenWidth * 3 / 4)
        << "the box is " << boxRect.right - boxRect.left << " pixels wide on a screen of " << screenWidth;
    // A box centred on a narrower screen starts left of it: 2486 pixels on 1920 would begin at
    // -283.
    EXPECT_GE(boxRect.left, 0);
    const std::string file = ReadBesideProgram(L"perchling-check.txt");
    // The shortening belongs to the box alone; the file must hold both names uncut.
    EXPECT_NE(file.find(longName), std::string::npos) << file;
    EXPECT_NE(file.find(longFile + ".bmp"), std::string::npos) << file;
}

}  // namespace
