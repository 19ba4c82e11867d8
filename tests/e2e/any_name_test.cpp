// The program in a folder whose name CP932 cannot hold, and characters named in any
// script: it finds its definition file, its PNG and BMP pictures and its modules there,
// shows the names as they are written, and a restart brings the chosen one back.
#include "support/mascot_session.h"

#include <string>
#include <vector>

#include "support/keyed_pictures.h"
#include "support/png_bytes.h"

namespace {

using namespace e2e;

constexpr RECT kTargetRect = {100, 100, 600, 400};
constexpr WORD kSelectFirst = 4901;

// サンプル一, the first character of the fixture module.
const char kSampleFirstName[] = "\x83T\x83\x93\x83v\x83\x8B\x88\xEA";

// A PNG of 12 x 10 with alpha: opaque but for its two left columns.
std::vector<uint8_t> GlassPng() {
    std::vector<png_bytes::Rgba> pixels;
    for (LONG y = 0; y < 10; ++y) {
        for (LONG x = 0; x < 12; ++x) pixels.push_back({40, 120, 220, static_cast<uint8_t>(x < 2 ? 0 : 255)});
    }
    return png_bytes::RgbaPng(12, 10, pixels);
}

std::vector<uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// José, Łukasz, 日本語 and an owl: none of them all CP932.
class AnyFolder : public MascotSession {
protected:
    AnyFolder() { folderName_ = L" Jos\u00E9 \u0141ukasz \u65E5\u672C\u8A9E \U0001F989"; }
};

TEST_F(AnyFolder, FindsItsDefinitionFilePicturesAndModulesThere) {
    const std::wstring sample = BuildFile("tests/fixtures/modules/sample64.dll");
    if (sample.empty()) GTEST_SKIP() << "PERCHLING_BUILD_DIR is not set: run through CTest";
    const std::optional<RECT> moduleBox = OpaqueBox(sample, L"IDB_SAMPLE", RGB(255, 0, 255));
    ASSERT_TRUE(moduleBox.has_value());
    // The module's own name is beyond CP932 too.
    ASSERT_TRUE(AddBesideProgram(sample, L"\u0141ukasz.dll"));
    ASSERT_TRUE(WriteBesideProgram(L"glass.png", GlassPng()));
    ASSERT_TRUE(WriteBesideProgram(L"keyed.bmp", KeyedBitmap()));
    ASSERT_TRUE(WriteBesideProgram(
        L"ledgewatch.cfg", BytesOf("Glass\n\tImageFile:glass.png\nKeyed\n\tImageFile:keyed.bmp\n"
                                   "\tTransColor:255,0,255\n")));
    PutDword(kConfig, L"SaveStatus", 1);

    HWND target = OpenTarget(L"E2E target", kTargetRect);
    ASSERT_NE(target, nullptr);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr) << "no visible PerchlingWindow";
    ExpectTitle(mascot, L"Glass");
    EXPECT_TRUE(Layered(mascot)) << "the PNG beside the program is not shown";

    PostCommand(mascot, kSelectFirst + 1);
    EXPECT_TRUE(WaitForCharacter(mascot, L"Keyed")) << "no switch to the bitmap file's character";
    ExpectRegionBox(mascot, kKeyedBox);

    PostCommand(mascot, kSelectFirst + 2);
    EXPECT_TRUE(WaitForCharacter(mascot, Wide(kSampleFirstName))) << "no switch to the module's character";
    ExpectRegionBox(mascot, *moduleBox);
    ExitThroughCommand(child, mascot);
    EXPECT_EQ(ReadString(kApplication, L"TargetDll").value_or(L"(none)"), L"\u0141ukasz.dll");

    // The module named beyond CP932 is found again by its stored name.
    ChildProcess& again = Start();
    mascot = WaitForMascot(again);
    ASSERT_NE(mascot, nullptr);
    ExpectTitle(mascot, Wide(kSampleFirstName));
    ExpectRegionBox(mascot, *moduleBox);
    ExitThroughCommand(again, mascot);
}

// A module name stored by an earlier version, CP932 text in the registry, still finds
// its module in such a folder.
TEST_F(AnyFolder, AModuleStoredByAnEarlierVersionIsFound) {
    const std::wstring sample = BuildFile("tests/fixtures/modules/sample64.dll");
    if (sample.empty()) GTEST_SKIP() << "PERCHLING_BUILD_DIR is not set: run through CTest";
    ASSERT_TRUE(AddBesideProgram(sample, L"\u30B5\u30F3\u30D7\u30EB.dll"));  // サンプル.dll
    ASSERT_TRUE(AddBesideProgram(sample, L"plain.dll"));
    PutDword(kConfig, L"SaveStatus", 1);
    PutString(kApplication, L"TargetDll", L"\u30B5\u30F3\u30D7\u30EB.dll");
    // サンプル二, the module's second character.
    PutString(kApplication, L"TargetCharacter", Wide("\x83T\x83\x93\x83v\x83\x8B\x93\xF1"));

    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    ExpectTitle(mascot, Wide("\x83T\x83\x93\x83v\x83\x8B\x93\xF1"));
    ExitThroughCommand(child, mascot);
}

// Names of a UTF-8 definition file: shown as written, chosen, back after a restart;
// a name an earlier version stored still chooses its character.
class AnyName : public MascotSession {
protected:
    void SetUp() override {
        MascotSession::SetUp();
        ASSERT_TRUE(WriteBesideProgram(L"keyed.bmp", KeyedBitmap()));
        const std::string image = "\n\tImageFile:keyed.bmp\n\tTransColor:255,0,255\n";
        ASSERT_TRUE(WriteBesideProgram(
            L"ledgewatch.cfg",
            BytesOf("\xEF\xBB\xBF" "Caf\xC3\xA9 owl" + image + "\xC5\x81ukasz" + image +
                    "Owl \xF0\x9F\xA6\x89" + image + "\xE3\x83\x9A\xE3\x83\xAB" + image)));
        PutDword(kConfig, L"SaveStatus", 1);
    }
    const std::wstring kCafe = L"Caf\u00E9 owl";
    const std::wstring kOwl = L"Owl \U0001F989";
    const std::wstring kPeru = L"\u30DA\u30EB";
};

TEST_F(AnyName, NamesShowAsWrittenAndTheChoiceComesBack) {
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    ExpectTitle(mascot, kCafe);
    ExpectRegionBox(mascot, kKeyedBox);

    PostCommand(mascot, kSelectFirst + 1);
    EXPECT_TRUE(WaitForCharacter(mascot, L"\u0141ukasz")) << Narrow(WindowText(mascot));
    PostCommand(mascot, kSelectFirst + 2);
    EXPECT_TRUE(WaitForCharacter(mascot, kOwl)) << Narrow(WindowText(mascot));
    ExitThroughCommand(child, mascot);
    EXPECT_EQ(ReadString(kApplication, L"TargetCharacter").value_or(L"(none)"), kOwl)
        << "the stored name is the name as written, in UTF-16";
    EXPECT_EQ(ReadString(kApplication, L"TargetDll").value_or(L"(none)"), L"");

    ChildProcess& again = Start();
    mascot = WaitForMascot(again);
    ASSERT_NE(mascot, nullptr);
    ExpectTitle(mascot, kOwl);
    ExitThroughCommand(again, mascot);
}

TEST_F(AnyName, ANameStoredByAnEarlierVersionChoosesItsCharacter) {
    PutString(kApplication, L"TargetDll", L"");
    PutString(kApplication, L"TargetCharacter", kPeru);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    ExpectTitle(mascot, kPeru);
    ExitThroughCommand(child, mascot);
}

}  // namespace
