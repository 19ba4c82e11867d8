// perchling.exe beside a pack that names files outside its folder, and in a folder
// whose path is longer than MAX_PATH. A mask on a network share or elsewhere on the
// disk (a real picture there) leaves its character out: the start shows the next one,
// and /CHECK says which key leaves the folder and how. From the long folder the program
// still reads its modules and writes its check file there, and /CHECK says why the
// definition file's picture, joined to that folder, is left out.
#include "support/keyed_pictures.h"
#include "support/mascot_session.h"

#include <string>
#include <vector>

#include "layer/support/test_files.h"

namespace {

using namespace e2e;

constexpr RECT kTargetRect = {100, 100, 600, 400};
constexpr int kMessageBoxTextId = 0xFFFF;

// 「Unc」: MaskFile: がプログラムのフォルダの外を指しています
const char kUncLine[] =
    "\xE3\x80\x8CUnc\xE3\x80\x8D: MaskFile: \xE3\x81\x8C\xE3\x83\x97\xE3\x83\xAD\xE3\x82\xB0\xE3\x83\xA9\xE3\x83"
    "\xA0\xE3\x81\xAE\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80\xE3\x81\xAE\xE5\xA4\x96\xE3\x82\x92\xE6\x8C"
    "\x87\xE3\x81\x97\xE3\x81\xA6\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x99";
// ネットワーク (UNC) のパスです (ファイル \\127.0.0.1\share\m.bmp)
const char kUncHow[] =
    "\xE3\x83\x8D\xE3\x83\x83\xE3\x83\x88\xE3\x83\xAF\xE3\x83\xBC\xE3\x82\xAF (UNC) \xE3\x81\xAE\xE3\x83\x91\xE3"
    "\x82\xB9\xE3\x81\xA7\xE3\x81\x99 (\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB \\\\127.0.0.1\\share\\m.bmp)";
// 「Elsewhere」: MaskFile: がプログラムのフォルダの外を指しています
const char kElsewhereLine[] =
    "\xE3\x80\x8C" "Elsewhere\xE3\x80\x8D: MaskFile: \xE3\x81\x8C\xE3\x83\x97\xE3\x83\xAD\xE3\x82\xB0\xE3\x83\xA9"
    "\xE3\x83\xA0\xE3\x81\xAE\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80\xE3\x81\xAE\xE5\xA4\x96\xE3\x82\x92"
    "\xE6\x8C\x87\xE3\x81\x97\xE3\x81\xA6\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x99";
// 別の場所の絶対パスです
const char kElsewhereHow[] =
    "\xE5\x88\xA5\xE3\x81\xAE\xE5\xA0\xB4\xE6\x89\x80\xE3\x81\xAE\xE7\xB5\xB6\xE5\xAF\xBE\xE3\x83\x91\xE3\x82\xB9"
    "\xE3\x81\xA7\xE3\x81\x99";
// 「Pilot」: フォルダと合わせた画像のパスが長すぎます (260 バイトまで)
const char kPilotTooLong[] =
    "\xE3\x80\x8CPilot\xE3\x80\x8D: \xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80\xE3\x81\xA8\xE5\x90\x88\xE3"
    "\x82\x8F\xE3\x81\x9B\xE3\x81\x9F\xE7\x94\xBB\xE5\x83\x8F\xE3\x81\xAE\xE3\x83\x91\xE3\x82\xB9\xE3\x81\x8C\xE9"
    "\x95\xB7\xE3\x81\x99\xE3\x81\x8E\xE3\x81\xBE\xE3\x81\x99 (260 \xE3\x83\x90\xE3\x82\xA4\xE3\x83\x88\xE3\x81"
    "\xBE\xE3\x81\xA7)";
// 使用  birds.dll
const char kModuleUsed[] = "\xE4\xBD\xBF\xE7\x94\xA8  birds.dll";
// サンプル一, the first character of the fixture module.
const char kSampleFirstName[] = "\x83T\x83\x93\x83v\x83\x8B\x88\xEA";

std::vector<uint8_t> Bitmap(LONG width, LONG height) { return BorderedKeyedBitmap(width, height); }

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int count = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string bytes(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), count, nullptr,
                        nullptr);
    return bytes;
}

class PackFolder : public MascotSession {
protected:
    // Runs /CHECK to its end, closing its one box; the check file's text.
    std::string RunCheck() {
        // Written first so the copy's folder is removed with it.
        EXPECT_TRUE(WriteBesideProgram(L"perchling-check.txt", {}));
        ChildProcess& child = StartInProgramDirectory(L"/CHECK");
        const bool closed = WaitFor([&] {
            if (!child.Running()) return true;
            HWND box = FindProcessWindow(child.Id(), L"#32770");
            if (box == nullptr || !IsWindowVisible(box) || WindowText(GetDlgItem(box, kMessageBoxTextId)).empty()) {
                return false;
            }
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        });
        EXPECT_TRUE(closed) << "no box from /CHECK";
        EXPECT_TRUE(child.WaitForExit()) << "perchling.exe did not end after the box";
        return ReadBesideProgram(L"perchling-check.txt");
    }
};

TEST_F(PackFolder, AMaskOnTheNetworkOrElsewhereLeavesItsCharacterOutWithItsReason) {
    // A real picture outside the program's folder: the mask found there was used before.
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring elsewhere =
        std::wstring(temp) + L"perchling-e2e-elsewhere-" + std::to_wstring(GetCurrentProcessId()) + L".bmp";
    ASSERT_TRUE(WriteFileBytes(elsewhere, Bitmap(8, 6)));
    ASSERT_TRUE(WriteBesideProgram(L"good.bmp", Bitmap(8, 6)));
    ASSERT_TRUE(WriteBesideProgram(
        L"ledgewatch.cfg",
        Bytes("\xEF\xBB\xBF"
              "Unc\n\tImageFile:good.bmp\n\tTransColor:255,0,255\n\tMaskFile:\\\\127.0.0.1\\share\\m.bmp\n"
              "Elsewhere\n\tImageFile:good.bmp\n\tTransColor:255,0,255\n\tMaskFile:" + Utf8(elsewhere) + "\n"
              "Good\n\tImageFile:good.bmp\n\tTransColor:255,0,255\n")));

    HWND target = OpenTarget(L"E2E target", kTargetRect);
    ASSERT_NE(target, nullptr);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr) << "no visible PerchlingWindow";
    ExpectTitle(mascot, L"Good");
    ExitThroughCommand(child, mascot);

    const std::string file = RunCheck();
    DeleteFileW(elsewhere.c_str());
    EXPECT_NE(file.find(std::string(kUncLine)), std::string::npos) << file;
    EXPECT_NE(file.find(kUncHow), std::string::npos) << file;
    EXPECT_NE(file.find(kElsewhereLine), std::string::npos) << file;
    EXPECT_NE(file.find(kElsewhereHow), std::string::npos) << file;
}

// A folder named with 114 Greek letters: two bytes each in the program's text form, so
// the folder's path is past 260 bytes, while the system counts fewer than MAX_PATH
// characters. (A path of MAX_PATH characters or more Wine does not start a program
// from at all: CreateProcessW and LoadLibraryExW refuse it, error 123, long form or not.)
class LongFolder : public PackFolder {
protected:
    LongFolder() { folderName_ = L"-" + std::wstring(114, L'\u03B1'); }
};

TEST_F(LongFolder, ItsModulesAreUsedAndTheCheckSaysWhyItsDefinitionFileIsNot) {
    const std::wstring& folder = ProgramDirectory();
    const int bytes = WideCharToMultiByte(932, 0, folder.data(), static_cast<int>(folder.size()), nullptr, 0,
                                          nullptr, nullptr);
    ASSERT_GE(bytes, 260) << "the folder's path is not long enough in the program's text form";
    ASSERT_LT(folder.size(), static_cast<size_t>(MAX_PATH));
    const std::wstring sample = BuildFile("tests/fixtures/modules/sample64.dll");
    if (sample.empty()) GTEST_SKIP() << "PERCHLING_BUILD_DIR is not set: run through CTest";
    ASSERT_TRUE(AddBesideProgram(sample, L"birds.dll"));
    ASSERT_TRUE(WriteBesideProgram(L"pilot.bmp", Bitmap(8, 6)));
    ASSERT_TRUE(WriteBesideProgram(L"ledgewatch.cfg", Bytes("Pilot\n\tImageFile:pilot.bmp\n")));

    HWND target = OpenTarget(L"E2E target", kTargetRect);
    ASSERT_NE(target, nullptr);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr) << "no visible PerchlingWindow";
    ExpectTitle(mascot, Wide(kSampleFirstName));
    ExitThroughCommand(child, mascot);

    const std::string file = RunCheck();
    ASSERT_FALSE(file.empty()) << "no check file in the long folder";
    EXPECT_NE(file.find(kPilotTooLong), std::string::npos) << file;
    EXPECT_NE(file.find(kModuleUsed), std::string::npos) << file;
}

}  // namespace
