// The characters' gallery on the in-memory desktop: its rows are every entry the
// gathering finds, a broken pack's with the pack check's words; each row shown gets its
// character's first frame at the size the mascot shows it (one with its own alpha over
// a checkerboard, a keyed one cut to its outline), at every scale the system or the
// user's size gives; pictures are made for the rows shown only; OK switches the mascot
// that opened it, Esc and Cancel change nothing; Reload gathers again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_values.h"
#include "app/character_switch.h"
#include "app/gallery_dialog.h"
#include "app/gallery_rows.h"
#include "app/pack_check.h"
#include "character/character_preview.h"
#include "character/gather_characters.h"
#include "common/dpi_scale.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_text.h"
#include "platform/fake/fake_windows.h"
#include "platform/platform.h"
#include "support/character_sources.h"
#include "support/mascot_scene.h"
#include "support/outline_pictures.h"
#include "support/png_bytes.h"
#include "support/strip_pictures.h"
#include "tracking/target_selection.h"

namespace {

using png_bytes::Rgba;

constexpr Rect kScreen{0, 0, 1600, 1200};
constexpr Rect kArea{0, 0, 1600, 1170};
// The gallery's own colours, as the user sees them (0x00BBGGRR).
constexpr uint32_t kRowColor = 0x00FFFFFF;
constexpr uint32_t kLightSquare = 0x00E8E8E8;
constexpr uint32_t kDarkSquare = 0x00B8B8B8;
constexpr int32_t kSquare = 8;
constexpr int32_t kSide = 7;   // a frame's width, odd so uneven scales land between pixels
constexpr int32_t kHeight = 5;

// Two frames with alpha: the first has a clear top row and first column, a fringe and
// a hole (strip_pictures::Frame 0), so what shows through it is the checkerboard.
const std::vector<Rgba> kGlass = strip_pictures::Strip(0, 2, kSide, kHeight);

const char kBroken[] = "Broken";

class GalleryDialog : public mascot_scene::MascotScene {
protected:
    void SetUp() override {
        MascotScene::SetUp();
        std::snprintf(Program().ModuleDirectory, sizeof Program().ModuleDirectory, "%s", dir.c_str());
        ASSERT_TRUE(outline_pictures::WriteBytes((dir.Path() / "glass.png").string(),
                                                 png_bytes::RgbaPng(2 * kSide, kHeight, kGlass)));
        ASSERT_TRUE(dir.WriteBitmap("keyed.bmp", kSide, kHeight));
    }
    // The definition file: the glass bird, the keyed one, a broken section, and extra
    // keyed ones.
    void WritePack(int32_t extra = 0) {
        std::string text = "Glass\n\tImageFile:glass.png\n\tFrames:2\n"
                           "Keyed\n\tImageFile:keyed.bmp\n\tTransColor:255,0,255\n";
        text += std::string(kBroken) + "\n\tImageFile:missing.bmp\n";
        for (int32_t i = 0; i < extra; ++i) {
            text += "Extra " + std::to_string(i) + "\n\tImageFile:keyed.bmp\n\tTransColor:255,0,255\n";
        }
        ASSERT_TRUE(dir.WriteText("ledgewatch.cfg", text));
    }
    // The program gathered and showing its first character, as at a start.
    void Start(int32_t extra = 0) {
        WritePack(extra);
        ASSERT_NE(GatherCharacters(App().Instance, dir.c_str()), kNoCharacters);
        SelectCharacterCommand(mascot, kSelectCharacterCommand, nullptr);
        ASSERT_EQ(FirstMascot().CharacterIndex, 0);
    }
    platform::Window Open() {
        OpenGallery(mascot);
        const platform::Window dialog = Program().GalleryDialog;
        EXPECT_FALSE(platform::IsNone(dialog));
        return dialog;
    }
    static platform::Window List(platform::Window dialog) { return platform::DialogItem(dialog, IDC_GALLERY_LIST); }
    // The pictures drawn onto the list, in the order drawn.
    static std::vector<fake::PixelGrid> DrawnPictures(platform::Window dialog) {
        std::vector<fake::PixelGrid> pictures;
        for (const fake::Blit& blit : fake::Blits()) {
            if (blit.destinationWindow == List(dialog)) pictures.push_back(fake::BitmapGrid(blit.sourceBitmap));
        }
        return pictures;
    }
    static bool TextDrawn(const std::string& text) {
        for (const fake::DrawnText& drawn : fake::DrawnTexts()) {
            if (drawn.text == text) return true;
        }
        return false;
    }

    character_sources::TempDirectory dir;
};

// The glass bird's first frame at scale over the checkerboard: each shown pixel the
// frame's pixel under it; a clear one shows the square below, an opaque one its colour.
void ExpectGlassPreview(const fake::PixelGrid& shown, uint32_t scale) {
    ASSERT_EQ(shown.width, ScaleCoordinate(kSide, scale));
    ASSERT_EQ(shown.height, ScaleCoordinate(kHeight, scale));
    int32_t clear = 0;
    int32_t opaque = 0;
    for (int32_t y = 0; y < shown.height; ++y) {
        for (int32_t x = 0; x < shown.width; ++x) {
            const Rgba& p = kGlass[static_cast<size_t>(y * 96 / static_cast<int32_t>(scale)) * 2 * kSide +
                                   static_cast<size_t>(x * 96 / static_cast<int32_t>(scale))];
            const uint32_t seen = shown.pixels[static_cast<size_t>(y) * static_cast<size_t>(shown.width) + static_cast<size_t>(x)] & 0xFFFFFFu;
            if (p.a == 0) {
                ++clear;
                EXPECT_EQ(seen, ((x / kSquare + y / kSquare) % 2 == 0 ? kLightSquare : kDarkSquare)) << x << "," << y;
            } else if (p.a == 255) {
                ++opaque;
                EXPECT_EQ(seen, (uint32_t{p.b} << 16) | (uint32_t{p.g} << 8) | p.r) << x << "," << y;
            }
        }
    }
    EXPECT_GT(clear, 0);
    EXPECT_GT(opaque, 0);
}

// The keyed bird (a border of magenta about a block) cut to its outline: the border
// shows the row's colour.
void ExpectKeyedPreview(const fake::PixelGrid& shown, uint32_t scale) {
    ASSERT_EQ(shown.width, ScaleCoordinate(kSide, scale));
    ASSERT_EQ(shown.height, ScaleCoordinate(kHeight, scale));
    for (int32_t y = 0; y < shown.height; ++y) {
        for (int32_t x = 0; x < shown.width; ++x) {
            const int32_t fromX = x * 96 / static_cast<int32_t>(scale);
            const int32_t fromY = y * 96 / static_cast<int32_t>(scale);
            const bool border = fromX == 0 || fromY == 0 || fromX == kSide - 1 || fromY == kHeight - 1;
            const uint32_t seen = shown.pixels[static_cast<size_t>(y) * static_cast<size_t>(shown.width) + static_cast<size_t>(x)] & 0xFFFFFFu;
            EXPECT_EQ(seen, border ? kRowColor : 0x00203040u) << x << "," << y;
        }
    }
}

TEST_F(GalleryDialog, ItListsEveryEntryWithItsSourceAndABrokenOneWithThePackChecksReason) {
    Start();
    const platform::Window dialog = Open();
    // The same words as /CHECK gives the same gathering.
    CharacterVerdicts verdicts;
    CharacterCatalogue catalogue;
    catalogue.Verdicts = &verdicts;
    GatherCharacters(catalogue, Program().LiveSettings, App().Instance, dir.c_str());
    ASSERT_EQ(verdicts.size(), 3u);
    ASSERT_EQ(verdicts[2].Reason, VerdictReason::ImageUnreadable);
    const std::string why = WhyLeftOut(verdicts[2]);
    EXPECT_NE(why.find(VerdictReasonWords(VerdictReason::ImageUnreadable)), std::string::npos) << why;
    EXPECT_NE(why.find(PictureFaultWords(platform::PictureFault::CannotOpen)), std::string::npos) << why;

    // Each row's text, name first, as the keyboard and a screen reader find it.
    const fake::ItemState list = fake::Item(dialog, IDC_GALLERY_LIST);
    EXPECT_EQ(list.rowTexts, (std::vector<std::string>{"Glass - " + EntryPlace(verdicts[0]),
                                                       "Keyed - " + EntryPlace(verdicts[1]),
                                                       std::string(kBroken) + " - " + EntryPlace(verdicts[2]) + ": " + why}));
    EXPECT_EQ(list.selection, 0) << "the character shown is selected";

    fake::DrawShownRows(dialog, IDC_GALLERY_LIST);
    EXPECT_TRUE(TextDrawn(why));
    for (const std::string& text : {std::string("Glass"), std::string("Keyed"), std::string(kBroken)}) {
        EXPECT_TRUE(TextDrawn(text)) << text;
    }
    EXPECT_TRUE(TextDrawn(EntryPlace(verdicts[0])));
    EXPECT_TRUE(TextDrawn(EntryPlace(verdicts[2])));
    // A picture for each usable row, none for the broken one.
    EXPECT_EQ(DrawnPictures(dialog).size(), 2u);

    // OK chooses only a character that can be used.
    ASSERT_TRUE(fake::ClickRow(dialog, IDC_GALLERY_LIST, 2));
    EXPECT_FALSE(platform::IsWindowInputEnabled(platform::DialogItem(dialog, platform::kIdOk)));
    ASSERT_TRUE(fake::ClickRow(dialog, IDC_GALLERY_LIST, 1));
    EXPECT_TRUE(platform::IsWindowInputEnabled(platform::DialogItem(dialog, platform::kIdOk)));
}

TEST_F(GalleryDialog, EachPreviewIsTheFirstFrameAtTheShownSizeAtEveryScale) {
    struct Scale {
        uint32_t dpi;
        int32_t percent;
    };
    const Scale scales[] = {{96, 100}, {120, 100}, {144, 100}, {168, 100}, {192, 100}, {288, 100},
                            {96, 50},  {96, 150},  {96, 400},  {144, 175}, {288, 400}};
    for (const Scale& scale : scales) {
        const uint32_t shown = ScaleByPercent(scale.dpi, static_cast<uint32_t>(scale.percent));
        SCOPED_TRACE(std::to_string(scale.dpi) + " dpi at " + std::to_string(scale.percent) + " %");
        TearDown();
        SetUp();
        fake::SetMonitors({{kScreen, kArea, scale.dpi}});
        Program().LiveSettings.SizePercent = scale.percent;
        Start();
        const platform::Window dialog = Open();
        fake::DrawShownRows(dialog, IDC_GALLERY_LIST);
        const std::vector<fake::PixelGrid> pictures = DrawnPictures(dialog);
        ASSERT_EQ(pictures.size(), 2u);
        ExpectGlassPreview(pictures[0], shown);
        ExpectKeyedPreview(pictures[1], shown);
        platform::DestroyWindowOf(dialog);
    }
}

// Twelve characters more than the list shows: only the rows shown have pictures, and
// those of rows scrolled away are let go of.
TEST_F(GalleryDialog, PicturesAreMadeForTheRowsShownOnly) {
    Start(12);
    const platform::Window dialog = Open();
    int32_t first = 0;
    int32_t count = 0;
    ASSERT_TRUE(platform::ReadShownRows(List(dialog), first, count));
    ASSERT_LT(count, 10) << "the list shows every row; the test needs more";
    const int32_t before = fake::LiveBitmapCount();
    EXPECT_EQ(fake::DrawShownRows(dialog, IDC_GALLERY_LIST).size(), static_cast<size_t>(count));
    // The broken row (the third) has none.
    const int32_t held = count - (count > 2 ? 1 : 0);
    EXPECT_EQ(fake::LiveBitmapCount() - before, held);
    ASSERT_TRUE(fake::ScrollRows(dialog, IDC_GALLERY_LIST, 6));
    const std::vector<int32_t> drawn = fake::DrawShownRows(dialog, IDC_GALLERY_LIST);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), 6);
    EXPECT_EQ(fake::LiveBitmapCount() - before, static_cast<int32_t>(drawn.size()));
    platform::DestroyWindowOf(dialog);
    EXPECT_EQ(fake::LiveBitmapCount(), before) << "the gallery's pictures go with it";
}

TEST_F(GalleryDialog, OkSwitchesTheMascotThatOpenedItAndEscChangesNothing) {
    Start();
    platform::Window dialog = Open();
    ASSERT_TRUE(fake::ClickRow(dialog, IDC_GALLERY_LIST, 1));
    ASSERT_TRUE(fake::PressDialogKey(dialog, platform::key::Escape));
    EXPECT_TRUE(platform::IsNone(Program().GalleryDialog));
    EXPECT_FALSE(platform::IsLiveWindow(dialog));
    EXPECT_EQ(FirstMascot().CharacterIndex, 0);

    dialog = Open();
    ASSERT_TRUE(fake::ClickRow(dialog, IDC_GALLERY_LIST, 1));
    ASSERT_TRUE(fake::PressDialogKey(dialog, platform::key::Return));
    EXPECT_TRUE(platform::IsNone(Program().GalleryDialog));
    EXPECT_EQ(FirstMascot().CharacterIndex, 1);
    EXPECT_STREQ(FirstMascot().Character->Name, "Keyed");

    // A double click chooses as OK does.
    dialog = Open();
    EXPECT_EQ(fake::Item(dialog, IDC_GALLERY_LIST).selection, 1);
    ASSERT_TRUE(fake::DoubleClickRow(dialog, IDC_GALLERY_LIST, 0));
    EXPECT_EQ(FirstMascot().CharacterIndex, 0);
    EXPECT_FALSE(platform::IsLiveWindow(dialog));
}

TEST_F(GalleryDialog, ReloadGathersTheProgramsCharactersAndTheRowsAgain) {
    Start();
    const platform::Window dialog = Open();
    WritePack(1);
    ASSERT_TRUE(fake::PressButton(dialog, IDC_GALLERY_RELOAD));
    EXPECT_EQ(fake::Item(dialog, IDC_GALLERY_LIST).rowTexts.size(), 4u);
    EXPECT_EQ(Program().Catalogue.Count, 3);
    ASSERT_TRUE(fake::ClickRow(dialog, IDC_GALLERY_LIST, 3));
    ASSERT_TRUE(fake::PressButton(dialog, platform::kIdOk));
    EXPECT_EQ(FirstMascot().CharacterIndex, 2);
    EXPECT_STREQ(FirstMascot().Character->Name, "Extra 0");
}

// The gallery is the program's own: in front, it is no target, and the mascot keeps the
// window it sat on.
TEST_F(GalleryDialog, NoMascotPerchesOnIt) {
    Start();
    const platform::Window target = AddWindow("Document");
    fake::SetForeground(target);
    reposition(mascot);
    ASSERT_EQ(FirstMascot().TargetWindow, target);
    const platform::Window dialog = Open();
    fake::SetForeground(dialog);
    reposition(mascot);
    EXPECT_EQ(FirstMascot().TargetWindow, target);
}

// A picture larger than a row is shown at the largest scale that fits it; the rows are
// as high as the sample characters need at the scale shown, at most 255 pixels.
TEST(GalleryPictures, APictureLargerThanItsRowIsShownSmallerToFit) {
    struct Case {
        int32_t width, height;
        uint32_t wanted;
        int32_t room;
        uint32_t scale;
    };
    const Case cases[] = {
        {80, 80, 96, 80, 96},     {80, 80, 144, 124, 144},  {80, 80, 384, 247, 296},
        {7, 5, 1152, 247, 1152},  {300, 20, 96, 80, 25},    {20, 300, 192, 80, 25},
        {5000, 5000, 96, 80, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at " + std::to_string(c.wanted));
        const uint32_t scale = PreviewScale(c.width, c.height, c.wanted, c.room, c.room);
        EXPECT_EQ(scale, c.scale);
        if (scale > 1) {
            EXPECT_LE(ScaleCoordinate(c.width, scale), c.room);
            EXPECT_LE(ScaleCoordinate(c.height, scale), c.room);
        }
    }
    EXPECT_EQ(GalleryRowHeight(96, 16), 88);
    EXPECT_EQ(GalleryRowHeight(144, 24), 132);
    EXPECT_EQ(GalleryRowHeight(384, 16), 255);
    EXPECT_EQ(GalleryRowHeight(48, 16), 60) << "three lines of text at the least";
}

}  // namespace
