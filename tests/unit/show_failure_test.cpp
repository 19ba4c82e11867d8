// What a pick that fails tells the user: the character by its name, its file, and why
// in words (the pack check's words where it finds the same), in an error box, with the
// system's words only where the system refused; and at the start, when no character can
// be shown, each one tried. The whole program on the in-memory desktop.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/show_failure.h"
#include "character/definition_file.h"
#include "common/interface_language.h"
#include "common/texts.h"
#include "platform/fake/fake_refusals.h"
#include "platform/fake/fake_registry.h"
#include "support/png_bytes.h"
#include "support/program_run.h"

namespace {

const std::string kSeparator = "\n----------------------------------\n";

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Its chunks hold together, so it is gathered; its data does not inflate.
std::string UndecodablePng() {
    std::vector<png_bytes::Chunk> chunks =
        png_bytes::RgbaChunks(4, 2, std::vector<png_bytes::Rgba>(8, png_bytes::Rgba{1, 2, 3, 255}));
    chunks[1].data = {0x78, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
    return Text(png_bytes::Assemble(chunks));
}

class ShowFailureRun : public ProgramRun {
protected:
    void SetUp() override {
        ProgramRun::SetUp();
        ASSERT_TRUE(directory_.WriteBitmap("good.bmp", 20, 10));
        ASSERT_TRUE(directory_.WriteBitmap("mask.bmp", 20, 10));
        ASSERT_TRUE(directory_.WriteBitmap("gone.bmp", 20, 10));
        ASSERT_TRUE(directory_.WriteText("broken.png", UndecodablePng()));
        ASSERT_TRUE(directory_.WriteText("clear.png", Text(png_bytes::RgbaPng(
            4, 2, std::vector<png_bytes::Rgba>(8, png_bytes::Rgba{1, 2, 3, 0})))));
        ASSERT_TRUE(directory_.WriteText("chars.dll", "MZ"));
        fake::AddModule((directory_ / "chars.dll").c_str(), {{1, "2"}, {2, "Moduled/NONE"}});
        ASSERT_TRUE(directory_.WriteText(
            kDefinitionFileName,
            "Good\n\tImageFile:good.bmp\n"
            "Broken\n\tImageFile:broken.png\n"
            "Clear\n\tImageFile:clear.png\n"
            "Gone\n\tImageFile:gone.bmp\n"
            "Masked\n\tImageFile:good.bmp\n\tMaskFile:" + directory_.Text() + "mask.bmp\n"
            "Refused\n\tImageFile:good.bmp\n"));
    }

    // Picks character index (a later pick: the first one, Good, is shown) and gives the
    // one box it shows.
    fake::MessageBoxRecord Pick(int32_t index) {
        fake::ClearMessageBoxes();
        platform::SendToWindow(FirstMascot().Window, platform::msg::Command,
                               IDM_SELECTCHARACTER + static_cast<uint32_t>(index), 0);
        EXPECT_EQ(fake::MessageBoxes().size(), 1u);
        EXPECT_EQ(FirstMascot().CharacterIndex, 0) << "the old character stays";
        return fake::MessageBoxes().empty() ? fake::MessageBoxRecord{} : fake::MessageBoxes().back();
    }
    int32_t IndexOf(const char* name) const {
        for (int32_t i = 0; i < Program().Catalogue.Count; ++i) {
            if (std::string(Program().Catalogue.RecordAt(i)->Name) == name) return i;
        }
        ADD_FAILURE() << "no character " << name;
        return -1;
    }
};

TEST_F(ShowFailureRun, ALaterPickThatFailsNamesTheCharacterItsFileAndWhy) {
    struct Case {
        const char* name;
        std::function<void()> arrange;  // after the start, before the pick
        std::string file;               // what the box names as the file
        std::string reason;
        bool systemWords;  // the system's words under a separator
    };
    const std::string dir = directory_.Text();
    const std::vector<Case> cases = {
        {"Broken", [] {}, dir + "broken.png", texts::kShowDataBroken, false},
        {"Clear", [] {}, dir + "clear.png", texts::kShowNothingShows, false},
        {"Gone", [&] { std::filesystem::remove(directory_.Path() / "gone.bmp"); }, dir + "gone.bmp",
         std::string(texts::kVerdictImageUnreadable) + ": " + texts::kFaultCannotOpen, false},
        {"Masked", [&] { ASSERT_TRUE(directory_.WriteText("mask.bmp", "no longer a picture")); }, dir + "mask.bmp",
         std::string(texts::kVerdictMaskUnreadable) + ": " + texts::kFaultUnknownFormat, false},
        {"Moduled", [] {}, dir + "chars.dll", std::string(texts::kShowResourceMissing) + "NONE", false},
        {"Refused", [] { fake::RefuseCallsFrom(fake::Call::SetWindowShape, 1); }, dir + "good.bmp",
         texts::kShowShapeRefused, true},
    };
    steps_.push_back([&] {
        ASSERT_EQ(FirstMascot().CharacterIndex, 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            c.arrange();
            const fake::MessageBoxRecord box = Pick(IndexOf(c.name));
            fake::ClearRefusals();
            EXPECT_EQ(box.style, platform::mb::IconError | platform::mb::Ok);
            const std::string expected = std::string(texts::kMascotSelectFailed) + ": " + texts::kCheckOpenQuote +
                                         c.name + texts::kCheckCloseQuote + "\n" + texts::kShowFileLabel + c.file +
                                         "\n" + texts::kShowReasonLabel + c.reason;
            if (c.systemWords) {
                EXPECT_EQ(box.text.rfind(expected + kSeparator, 0), 0u) << box.text;
            } else {
                EXPECT_EQ(box.text, expected);
            }
        }
    });
    EXPECT_EQ(Run(), 0);
}

// The system stops the picture coming at the scale it is shown at: the box says at what
// scale, with the system's words.
TEST_F(ShowFailureRun, APictureRefusedAtItsScaleSaysTheScale) {
    fake::SetMonitors({{{0, 0, 1024, 768}, {0, 0, 1024, 738}, 144}});
    steps_.push_back([&] {
        ASSERT_EQ(FirstMascot().CharacterIndex, 0);
        fake::RefuseCallsFrom(fake::Call::CreatePixelBitmap, 1);
        const fake::MessageBoxRecord box = Pick(IndexOf("Refused"));
        fake::ClearRefusals();
        const std::string reason =
            std::string(texts::kShowReasonLabel) + texts::kShowScaleBefore + "150" + texts::kShowScaleAfter;
        EXPECT_NE(box.text.find(reason + kSeparator), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(std::string(texts::kShowFileLabel) + directory_.Text() + "good.bmp"),
                  std::string::npos)
            << box.text;
    });
    EXPECT_EQ(Run(), 0);
}

// In English the same lines, in English.
TEST_F(ShowFailureRun, TheBoxSpeaksTheLanguageSpoken) {
    fake::PutRegistryDword("Software\\Veltrano\\ledgewatch\\Config", "Language", kLanguageChoiceEnglish);
    steps_.push_back([&] {
        const fake::MessageBoxRecord box = Pick(IndexOf("Broken"));
        EXPECT_EQ(box.text, std::string(texts::english::kMascotSelectFailed) + ": \"Broken\"\n" +
                                texts::english::kShowFileLabel + directory_.Text() + "broken.png\n" +
                                texts::english::kShowReasonLabel + texts::english::kShowDataBroken);
    });
    EXPECT_EQ(Run(), 0);
}

// Nothing can be shown at the start: the closing box names every character tried, the
// wanted one first.
TEST_F(ShowFailureRun, AStartWithNothingToShowNamesEachCharacterTried) {
    ASSERT_TRUE(directory_.WriteText(kDefinitionFileName,
                                     "Broken\n\tImageFile:broken.png\nClear\n\tImageFile:clear.png\n"));
    fake::RemoveModule((directory_ / "chars.dll").c_str());
    std::filesystem::remove(directory_.Path() / "chars.dll");
    Run();
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    const std::string& text = fake::MessageBoxes()[0].text;
    const std::string dir = directory_.Text();
    EXPECT_EQ(text, std::string(texts::kMascotSelectFailedEnding) + "\n" + texts::kCheckOpenQuote + "Broken" +
                        texts::kCheckCloseQuote + " (" + dir + "broken.png): " + texts::kShowDataBroken + "\n" +
                        texts::kCheckOpenQuote + "Clear" + texts::kCheckCloseQuote + " (" + dir +
                        "clear.png): " + texts::kShowNothingShows);
    EXPECT_EQ(fake::MessageBoxes()[0].style, platform::mb::IconError | platform::mb::Ok);
}

TEST(ShowFailureText, ListsAFewFailuresAndCountsTheRest) {
    SpeakLanguage(Language::English);
    std::vector<ShowFailure> failures(6);
    for (size_t i = 0; i < failures.size(); ++i) {
        failures[i].Name = std::string(1, static_cast<char>('A' + i));
        failures[i].Load.Fault = LoadFault::DataBroken;
        failures[i].Load.File = "C:\\p\\" + failures[i].Name + ".png";
    }
    // A long name and a long path are cut as in every box.
    failures[0].Name = std::string(300, 'N');
    failures[0].Load.File = "C:\\" + std::string(300, 'd') + "\\a.png";
    const std::string text = NothingShownText(failures);
    EXPECT_EQ(text.find(std::string(41, 'N')), std::string::npos) << text;
    EXPECT_NE(text.find("d...d"), std::string::npos) << text;
    EXPECT_NE(text.find("d\\a.png)"), std::string::npos) << text;
    EXPECT_NE(text.find("\"D\""), std::string::npos) << text;
    EXPECT_EQ(text.find("\"E\""), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(texts::english::kCheckMoreBefore) + "2" + texts::english::kShowMoreAfter),
              std::string::npos)
        << text;
    SpeakLanguage(Language::Japanese);
}

}  // namespace
