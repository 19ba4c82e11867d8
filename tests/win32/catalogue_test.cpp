// The catalogue from real character modules and files, and switching on a real window.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "app/app_values.h"
#include "app/character_switch.h"
#include "character/character_image.h"
#include "character/definition_file.h"
#include "character/gather_characters.h"
#include "common/character_catalogue.h"
#include "common/program_values.h"
#include "e2e/support/hostile_bytes.h"
#include "platform/platform.h"
#include "support/outline_pictures.h"

namespace {

namespace fs = std::filesystem;

// サンプル一, サンプル二, 迷子
const std::string kSampleFirst = "\x83T\x83\x93\x83v\x83\x8B\x88\xEA";
const std::string kSampleSecond = "\x83T\x83\x93\x83v\x83\x8B\x93\xF1";
const std::string kLost = "\x96\xC0\x8Eq";

constexpr uint32_t kBack = 0x00FF00FF;
constexpr uint32_t kFigure = 0x00203040;

fs::path FixtureModules() {
    const char* build = std::getenv("PERCHLING_BUILD_DIR");
    return build != nullptr ? fs::path(build) / "tests" / "fixtures" / "modules" : fs::path();
}

std::vector<uint32_t> PictureWithBox(int32_t width, int32_t height, const Rect& box) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, kBack);
    for (int32_t y = box.top; y < box.bottom; ++y) {
        for (int32_t x = box.left; x < box.right; ++x) pixels[static_cast<size_t>(y) * width + x] = kFigure;
    }
    return pixels;
}

class CatalogueWin32Test : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               (std::string("perchling_catalogue_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        directory_ = dir_.string() + "\\";
        ResetProgramValues();
        std::snprintf(Program().ModuleDirectory, sizeof Program().ModuleDirectory, "%s",
                      directory_.c_str());
    }
    void TearDown() override {
        ResetProgramValues();
        if (!platform::IsNone(mascot_)) DestroyWindow(reinterpret_cast<HWND>(mascot_));
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Copies a fixture module beside the program; false when this build has none.
    bool CopyModule(const char* name) {
        std::error_code error;
        return fs::copy_file(FixtureModules() / name, dir_ / name, error);
    }
    void WriteFile(const std::string& name, const std::string& bytes) {
        std::ofstream out(dir_ / name, std::ios::binary);
        out << bytes;
    }
    // The modules in the order the system's search returns them.
    std::vector<std::string> SearchOrder() {
        std::vector<std::string> names;
        platform::FoundFile found;
        platform::FileSearchHandle search(
            platform::StartFileSearch((directory_ + "*.dll").c_str(), found));
        if (!search) return names;
        do {
            names.push_back(found.name);
        } while (platform::NextFoundFile(search.get(), found));
        return names;
    }
    static platform::Module ProgramModule() {
        return platform::Module{reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr))};
    }
    static std::vector<std::string> Entries(const CharacterCatalogue& catalogue) {
        std::vector<std::string> entries;
        int32_t index = 0;
        for (CharacterRecord* r = catalogue.First; r != nullptr; r = r->Next) {
            EXPECT_EQ(r->Index, index++);
            entries.push_back(std::string(r->Name) + "@" + r->ModuleFile);
        }
        return entries;
    }

    fs::path dir_;
    std::string directory_;
    platform::Window mascot_{};
};

TEST_F(CatalogueWin32Test, FileFirstThenEveryModuleInSearchOrder) {
    if (!CopyModule("sample64.dll") || !CopyModule("sample32.dll") || !CopyModule("lost.dll") ||
        !CopyModule("nolist.dll")) {
        GTEST_SKIP() << "fixture modules missing in " << FixtureModules().string();
    }
    // What is no character module is skipped quietly.
    WriteFile("notamodule.dll", "This is no module at all.\r\n");
    {
        std::ifstream in(dir_ / "sample64.dll", std::ios::binary);
        std::string head(700, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        WriteFile("truncated.dll", head);
    }
    fs::create_directory(dir_ / "folder.dll");
    ASSERT_TRUE(outline_pictures::WriteBitmapFile24((dir_ / "pilot.bmp").string(), 8, 6,
                                                    PictureWithBox(8, 6, {1, 1, 7, 5})));
    WriteFile(kDefinitionFileName,
              "#mascots\r\nPilot\r\n\tImageFile:pilot.bmp\r\n\tDefCorner:2\r\n"
              "Ghost\r\n\tImageFile:ghost.bmp\r\n");

    // From another current directory: the file works all the same.
    const fs::path previous = fs::current_path();
    fs::current_path(fs::temp_directory_path());
    CharacterCatalogue catalogue;
    Settings settings;
    const int32_t start = GatherCharacters(catalogue, settings, ProgramModule(), directory_.c_str());
    fs::current_path(previous);
    EXPECT_EQ(start, 0);

    std::vector<std::string> expected = {"Pilot@"};
    for (const std::string& name : SearchOrder()) {
        if (name == "sample64.dll" || name == "sample32.dll") {
            expected.push_back(kSampleFirst + "@" + name);
            expected.push_back(kSampleSecond + "@" + name);
        } else if (name == "lost.dll") {
            expected.push_back(kLost + "@" + name);
            expected.push_back("Found@" + name);
        }
    }
    EXPECT_EQ(Entries(catalogue), expected);
    EXPECT_EQ(catalogue.Count, 7);
    EXPECT_EQ(std::string(catalogue.First->ImageName), directory_ + "pilot.bmp");
    // No module stays open after gathering.
    EXPECT_EQ(GetModuleHandleA((directory_ + "sample64.dll").c_str()), nullptr);

    std::snprintf(settings.TargetDll, sizeof settings.TargetDll, "sample32.dll");
    std::snprintf(settings.TargetCharacter, sizeof settings.TargetCharacter, "%s",
                  kSampleSecond.c_str());
    const int32_t chosen = catalogue.ChooseStartCharacter(settings);
    ASSERT_GT(chosen, 0);
    EXPECT_STREQ(catalogue.RecordAt(chosen)->ModuleFile, "sample32.dll");
    EXPECT_EQ(std::string(catalogue.RecordAt(chosen)->Name), kSampleSecond);

    // The 32-bit module's pictures load into this program; a missing bitmap marks its
    // character.
    CharacterRecord* fromThirtyTwo = catalogue.RecordAt(chosen);
    EXPECT_TRUE(LoadCharacterImage(*fromThirtyTwo));
    EXPECT_EQ(fromThirtyTwo->GetDisplayName(), kSampleSecond);
    fromThirtyTwo->ReleaseImage();
    for (CharacterRecord* r = catalogue.First; r != nullptr; r = r->Next) {
        if (kLost == r->Name) {
            EXPECT_FALSE(LoadCharacterImage(*r));
            EXPECT_EQ(std::string(r->GetDisplayName()), kLost + " ?");
        }
    }
    catalogue.ClearCatalogue();
}

TEST_F(CatalogueWin32Test, MissingSourcesGiveNothingQuietly) {
    // A test program has no character table of its own.
    CharacterCatalogue catalogue;
    EXPECT_EQ(ReadDefinitionFile(catalogue, directory_.c_str()), 0);
    EXPECT_EQ(catalogue.AddBuiltInCharacters(ProgramModule()), 0);
    EXPECT_EQ(catalogue.AddModuleFile(directory_.c_str(), "absent.dll"), 0);
    EXPECT_EQ(catalogue.Count, 0);
}

// A module's resource directory can claim more bytes for its string block than the
// module holds, and the system passes the claim on unchecked: such a block is missing,
// and no read goes past the module. With its true size the same module gives its two.
TEST_F(CatalogueWin32Test, AModuleWhoseStringsClaimMoreThanItHoldsAddsNothing) {
    std::ifstream in(FixtureModules() / "sample64.dll", std::ios::binary);
    const hostile::Bytes module((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (module.empty()) GTEST_SKIP() << "no sample64.dll in " << FixtureModules().string();
    const auto strings = hostile::FindResourceSpot(module, 6, {1, L""});  // RT_STRING, block 1
    ASSERT_TRUE(strings.has_value());

    struct Case {
        uint32_t size;
        int32_t added;
    };
    // 64 KiB reaches past the module's last page; the others past any module at all.
    for (const Case c : {Case{strings->size, 2}, Case{0x10000, 0}, Case{0x7FFFFFF0, 0},
                         Case{0xFFFFFFFF, 0}}) {
        SCOPED_TRACE("claimed size " + std::to_string(c.size));
        const hostile::Bytes patched = hostile::With(module, strings->SizeField(), c.size);
        WriteFile("claims.dll", std::string(patched.begin(), patched.end()));
        CharacterCatalogue catalogue;
        EXPECT_EQ(catalogue.AddModuleFile(directory_.c_str(), "claims.dll"), c.added);
        EXPECT_EQ(catalogue.Count, c.added);
    }
}

std::intptr_t PlainProcedure(platform::Window window, uint32_t message, uintptr_t wParam,
                             intptr_t lParam) {
    return platform::CallDefaultProcedure(window, message, wParam, lParam);
}

std::vector<platform::Window> repositioned;
void RecordReposition(platform::Window window) { repositioned.push_back(window); }

class SwitchWin32Test : public CatalogueWin32Test {
protected:
    void SetUp() override {
        CatalogueWin32Test::SetUp();
        repositioned.clear();
        platform::WindowClass windowClass;
        windowClass.name = "PerchlingSwitchTest";
        windowClass.procedure = &PlainProcedure;
        windowClass.instance = ProgramModule();
        platform::RegisterWindowClass(windowClass);  // already there after the first test
        mascot_ = platform::CreateWindowOf(platform::exstyle::Topmost | platform::exstyle::ToolWindow,
                                           "PerchlingSwitchTest", "", platform::style::Popup, 400,
                                           200, 0, 0, platform::Window{}, ProgramModule());
        ASSERT_FALSE(platform::IsNone(mascot_));
        Program().Mascots.Add(mascot_);
    }
    void Select(int32_t index) {
        SelectCharacterCommand(mascot_, kSelectCharacterCommand + static_cast<uint32_t>(index),
                               &RecordReposition);
    }
    Rect WindowBox() const {
        RECT rect{};
        EXPECT_TRUE(GetWindowRect(reinterpret_cast<HWND>(mascot_), &rect));
        return Rect{rect.left, rect.top, rect.right, rect.bottom};
    }
    Rect ShapeBox() const {
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        RECT box{};
        if (GetWindowRgn(reinterpret_cast<HWND>(mascot_), region) != ERROR) GetRgnBox(region, &box);
        DeleteObject(region);
        return Rect{box.left, box.top, box.right, box.bottom};
    }
    std::string Title() const {
        char title[300] = {};
        platform::ReadWindowTitle(mascot_, title, sizeof title);
        return title;
    }
};

TEST_F(SwitchWin32Test, TheNewPictureKeepsTheOldMiddle) {
    ASSERT_TRUE(outline_pictures::WriteBitmapFile24((dir_ / "old.bmp").string(), 100, 80,
                                                    PictureWithBox(100, 80, {0, 0, 100, 80})));
    ASSERT_TRUE(outline_pictures::WriteBitmapFile24((dir_ / "new.bmp").string(), 70, 100,
                                                    PictureWithBox(70, 100, {10, 20, 60, 90})));
    WriteFile(kDefinitionFileName,
              "Old\n\tImageFile:old.bmp\n\tTransColor:1,2,3\nNew\n\tImageFile:new.bmp\n");
    ASSERT_EQ(GatherCharacters(ProgramModule(), directory_.c_str()), 0);
    ASSERT_EQ(Program().Catalogue.Count, 2);

    Select(0);
    EXPECT_EQ(FirstMascot().CharacterIndex, 0);
    // The first picture's middle lands on the window's stored position.
    EXPECT_EQ(WindowBox(), (Rect{350, 160, 450, 240}));
    EXPECT_EQ(ShapeBox(), (Rect{0, 0, 100, 80}));
    EXPECT_EQ(Title(), "Old");
    EXPECT_TRUE(IsWindowVisible(reinterpret_cast<HWND>(mascot_)));

    ASSERT_TRUE(platform::MoveWindowTo(mascot_, 500, 300, 100, 80, false));
    Select(1);
    EXPECT_EQ(FirstMascot().CharacterIndex, 1);
    EXPECT_EQ(WindowBox(), (Rect{515, 285, 575, 375}));
    EXPECT_EQ(ShapeBox(), (Rect{10, 20, 60, 90}));
    EXPECT_EQ(Title(), "New");
    EXPECT_STREQ(App().TrayIcon.tip, "New");
    EXPECT_EQ(App().TrayIcon.flags, platform::tray::FlagTip);
    EXPECT_EQ(repositioned, (std::vector<platform::Window>{mascot_, mascot_}));
    // Only the current character holds a picture.
    EXPECT_FALSE(Program().Catalogue.First->Bitmap);
    EXPECT_TRUE(Program().Catalogue.Last->Bitmap);
    EXPECT_TRUE(IsWindowVisible(reinterpret_cast<HWND>(mascot_)));
}

TEST_F(SwitchWin32Test, AFirstSelectionThatFailsFallsBackAndAHiddenStartStaysHidden) {
    if (!CopyModule("lost.dll")) GTEST_SKIP() << "no lost.dll in this build";
    ASSERT_EQ(GatherCharacters(ProgramModule(), directory_.c_str()), 0);
    ASSERT_EQ(Program().Catalogue.Count, 2);
    FirstMascot().Modes.HiddenMode = true;
    Select(0);
    EXPECT_EQ(FirstMascot().CharacterIndex, 1);
    EXPECT_EQ(Title(), "Found");
    EXPECT_STREQ(App().TrayIcon.tip, "Found");
    EXPECT_EQ(std::string(Program().Catalogue.First->GetDisplayName()), kLost + " ?");
    EXPECT_TRUE(FirstMascot().Modes.HiddenMode);
    EXPECT_FALSE(IsWindowVisible(reinterpret_cast<HWND>(mascot_)));
    // Magenta is transparent in the sample picture: the figure's box.
    EXPECT_EQ(ShapeBox(), (Rect{1, 1, 6, 4}));
}

}  // namespace
