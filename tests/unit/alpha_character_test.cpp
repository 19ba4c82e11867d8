// Characters whose PNG brings its own alpha: their outline is where the alpha is not
// zero, and the mascot window shows them layered, without a region; switching to and
// from a colour-keyed character turns the layered style and the region over.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/actions.h"
#include "app/animation.h"
#include "app/app_values.h"
#include "app/character_switch.h"
#include "character/character_image.h"
#include "character/definition_file.h"
#include "character/shown_picture.h"
#include "common/program_values.h"
#include "common/texts.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_refusals.h"
#include "platform/fake/fake_windows.h"
#include "platform/platform.h"
#include "support/character_sources.h"
#include "support/outline_pictures.h"
#include "support/png_bytes.h"
#include "support/refusal_sweep.h"

namespace {

using png_bytes::Rgba;

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kSolid{200, 100, 50, 255};
constexpr Rgba kHalf{255, 0, 255, 128};
constexpr std::uint32_t kWidth = 6;
constexpr std::uint32_t kHeight = 5;

// Clear border columns and top row, a half-transparent fringe, and one clear pixel
// inside the figure: the outline has holes and runs of more than one rectangle per row.
std::vector<Rgba> Figure() {
    const Rgba c = kClear, s = kSolid, h = kHalf;
    return {
        c, c, c, c, c, c,
        c, h, s, s, h, c,
        c, s, c, s, s, c,
        c, s, s, s, s, c,
        c, c, h, h, c, c,
    };
}

// The outline the alpha gives, worked out row by row here.
std::vector<Rect> AlphaRuns(std::uint32_t width, const std::vector<Rgba>& pixels) {
    std::vector<Rect> runs;
    const std::uint32_t height = static_cast<std::uint32_t>(pixels.size()) / width;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width;) {
            if (pixels[y * width + x].a == 0) {
                ++x;
                continue;
            }
            const std::uint32_t start = x;
            while (x < width && pixels[y * width + x].a != 0) ++x;
            runs.push_back(Rect{static_cast<int32_t>(start), static_cast<int32_t>(y),
                                static_cast<int32_t>(x), static_cast<int32_t>(y + 1)});
        }
    }
    return runs;
}

std::vector<Rect> RectsOf(platform::Region region) {
    std::vector<Rect> rects;
    if (!platform::IsNone(region)) platform::ReadRegionRects(region, rects);
    return rects;
}

// The union of rectangles as the set of pixels it covers, so that two lists in
// different band order compare.
std::vector<bool> Covered(const std::vector<Rect>& rects) {
    std::vector<bool> covered(kWidth * kHeight, false);
    for (const Rect& r : rects) {
        for (int32_t y = r.top; y < r.bottom; ++y) {
            for (int32_t x = r.left; x < r.right; ++x) covered[static_cast<size_t>(y) * kWidth + x] = true;
        }
    }
    return covered;
}

std::intptr_t PlainProcedure(platform::Window window, uint32_t message, uintptr_t wParam,
                             intptr_t lParam) {
    return platform::CallDefaultProcedure(window, message, wParam, lParam);
}

class AlphaCharacterTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::ResetGraphics();
        fake::ResetProcess();
        fake::ResetWindows();
        ResetProgramValues();
        ProgramValues& program = Program();
        std::snprintf(program.ModuleDirectory, sizeof program.ModuleDirectory, "%s", dir.c_str());

        platform::WindowClass windowClass;
        windowClass.name = "AlphaTestWindow";
        windowClass.procedure = &PlainProcedure;
        ASSERT_TRUE(platform::RegisterWindowClass(windowClass));
        mascot = platform::CreateWindowOf(platform::exstyle::Topmost, "AlphaTestWindow", "",
                                          platform::style::Popup, 400, 200, 0, 0,
                                          platform::Window{}, platform::Module{});
        ASSERT_FALSE(platform::IsNone(mascot));
        program.Mascots.Add(mascot);
        program.ControllerWindow = fake::AddForeignWindow({});
        ASSERT_TRUE(WritePng("figure.png", png_bytes::RgbaPng(kWidth, kHeight, Figure())));
    }
    void TearDown() override {
        ResetProgramValues();
        fake::ResetWindows();
        fake::ResetGraphics();
    }

    bool WritePng(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        return outline_pictures::WriteBytes((dir.Path() / name).string(), bytes);
    }
    CharacterRecord* Add(const std::string& description) {
        return Program().Catalogue.AddCharacter(description.c_str(), platform::Module{}, "");
    }
    void Select(int32_t index) {
        SelectCharacterCommand(mascot, kSelectCharacterCommand + static_cast<uint32_t>(index), nullptr);
    }
    bool Layered() const {
        return (platform::ReadWindowExStyle(mascot) & platform::exstyle::Layered) != 0;
    }
    Rect WindowRect() const {
        Rect rect;
        EXPECT_TRUE(platform::ReadWindowRect(mascot, rect));
        return rect;
    }

    character_sources::TempDirectory dir;
    platform::Window mascot{};
};

TEST_F(AlphaCharacterTest, TheOutlineIsWhereTheAlphaIsNotZero) {
    // A colour key and a mask that does not exist: neither applies to a picture with alpha.
    CharacterRecord* record = Add("Glass/" + (dir / "figure.png") + "/" + (dir / "absent.bmp") +
                                  "/200,100,50");
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(LoadCharacterImage(*record));
    EXPECT_EQ(record->PerPixelAlpha, 1);
    const std::vector<Rect> outline = RectsOf(record->ShapeRegion.get());
    EXPECT_EQ(Covered(outline), Covered(AlphaRuns(kWidth, Figure())));
    EXPECT_EQ(record->BoundingBox, (Rect{1, 1, 5, 5}));
    EXPECT_EQ(record->ViewRect, record->BoundingBox);
    // The surface holds the decoded, premultiplied picture for the layered window.
    const fake::PixelGrid shown = fake::BitmapGrid(fake::SelectedBitmap(record->ImageSurface.get()));
    ASSERT_EQ(shown.alpha.size(), kWidth * kHeight);
    EXPECT_EQ(shown.alpha[1 * kWidth + 1], 128);
    EXPECT_EQ(shown.pixels[1 * kWidth + 1], 0x00800080u);  // 255, 0, 255 at half
    EXPECT_EQ(shown.pixels[1 * kWidth + 2], 0x003264C8u);
}

TEST_F(AlphaCharacterTest, APngWithoutAlphaIsKeyedLikeABitmap) {
    std::vector<Rgba> pixels(kWidth * kHeight, Rgba{255, 0, 255, 255});
    pixels[2 * kWidth + 3] = kSolid;
    ASSERT_TRUE(WritePng("keyed.png", png_bytes::RgbPng(kWidth, kHeight, pixels)));
    CharacterRecord* record = Add("Keyed/" + (dir / "keyed.png"));
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(LoadCharacterImage(*record));
    EXPECT_EQ(record->PerPixelAlpha, 0);
    EXPECT_EQ(RectsOf(record->ShapeRegion.get()), (std::vector<Rect>{{3, 2, 4, 3}}));
}

TEST_F(AlphaCharacterTest, APngTheCheckerRefusesDoesNotLoad) {
    std::vector<std::uint8_t> bytes = png_bytes::RgbaPng(kWidth, kHeight, Figure());
    bytes[bytes.size() - 20] ^= 0x01;  // inside the image data: its checksum no longer holds
    ASSERT_TRUE(WritePng("broken.png", bytes));
    CharacterRecord* record = Add("Broken/" + (dir / "broken.png"));
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(LoadCharacterImage(*record));
    EXPECT_EQ(record->LoadFailed, 1);
    EXPECT_EQ(fake::LiveBitmapCount(), 0);
}

TEST_F(AlphaCharacterTest, TheDefinitionFileListsPngCharacters) {
    ASSERT_TRUE(dir.WriteText("broken.png", "\x89PNG\r\n\x1A\n not really"));
    ASSERT_EQ(ReadDefinitionText(Program().Catalogue, dir.c_str(),
                                 "Glass\n\tImageFile:figure.png\nBroken\n\tImageFile:broken.png\n",
                                 std::strlen("Glass\n\tImageFile:figure.png\nBroken\n\tImageFile:broken.png\n")),
              1);
}

// A mask applies to every picture but one with its own alpha: only there does a mask
// that is missing or no picture leave the character in.
TEST_F(AlphaCharacterTest, AMaskKeepsOutOnlyThePicturesItApplies) {
    std::vector<Rgba> keyed(kWidth * kHeight, Rgba{255, 0, 255, 255});
    keyed[2 * kWidth + 3] = kSolid;
    ASSERT_TRUE(WritePng("keyed.png", png_bytes::RgbPng(kWidth, kHeight, keyed)));
    ASSERT_TRUE(dir.WriteBitmap("plain.bmp", kWidth, kHeight));
    ASSERT_TRUE(dir.WriteBitmap("mask.bmp", kWidth, kHeight));
    ASSERT_TRUE(dir.WriteText("broken.bmp", "not a picture"));
    const std::string absent = dir / "absent.bmp";
    const std::string broken = dir / "broken.bmp";
    const std::string mask = dir / "mask.bmp";
    const std::string text = "GlassAbsent\n\tImageFile:figure.png\n\tMaskFile:" + absent + "\n"
                             "GlassBroken\n\tImageFile:figure.png\n\tMaskFile:" + broken + "\n"
                             "KeyedAbsent\n\tImageFile:keyed.png\n\tMaskFile:" + absent + "\n"
                             "KeyedBroken\n\tImageFile:keyed.png\n\tMaskFile:" + broken + "\n"
                             "PlainAbsent\n\tImageFile:plain.bmp\n\tMaskFile:" + absent + "\n"
                             "PlainBroken\n\tImageFile:plain.bmp\n\tMaskFile:" + broken + "\n"
                             "KeyedMasked\n\tImageFile:keyed.png\n\tMaskFile:" + mask + "\n";
    CharacterCatalogue& catalogue = Program().Catalogue;
    ASSERT_EQ(ReadDefinitionText(catalogue, dir.c_str(), text.data(), text.size()), 3);
    const char* const names[] = {"GlassAbsent", "GlassBroken", "KeyedMasked"};
    for (int32_t i = 0; i < 3; ++i) {
        CharacterRecord* record = catalogue.RecordAt(i);
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(record->Name, names[i]);
        EXPECT_TRUE(LoadCharacterImage(*record)) << names[i];
        EXPECT_EQ(record->PerPixelAlpha, i < 2 ? 1 : 0) << names[i];
        record->ReleaseImage();
    }
}

TEST_F(AlphaCharacterTest, TheWindowTurnsLayeredAndBackWithTheCharacter) {
    ASSERT_TRUE(dir.WriteBitmap("keyed.bmp", 8, 6));
    ASSERT_NE(Add("Glass/" + (dir / "figure.png")), nullptr);
    ASSERT_NE(Add("Keyed/" + (dir / "keyed.bmp")), nullptr);

    Select(0);
    ASSERT_EQ(FirstMascot().CharacterIndex, 0);
    EXPECT_TRUE(Layered());
    EXPECT_TRUE(platform::IsNone(fake::WindowShape(mascot))) << "a layered window holds no region";
    ASSERT_TRUE(fake::HasLayeredUpdate());
    const fake::LayeredUpdate& update = fake::LastLayeredUpdate();
    EXPECT_EQ(update.window, mascot);
    // The middle of the box on the start position; the size the box's far corner.
    EXPECT_EQ(WindowRect(), (Rect{400 - 3, 200 - 3, 400 - 3 + 5, 200 - 3 + 5}));
    EXPECT_EQ((Rect{update.x, update.y, update.x + update.width, update.y + update.height}), WindowRect());
    EXPECT_EQ(update.constantAlpha, 255);
    EXPECT_EQ(update.picture.width, static_cast<int32_t>(kWidth));
    ASSERT_EQ(update.picture.alpha.size(), kWidth * kHeight);
    for (size_t i = 0; i < update.picture.alpha.size(); ++i) {
        EXPECT_EQ(update.picture.alpha[i], Figure()[i].a) << i;
    }
    EXPECT_TRUE(fake::IsWindowVisible(mascot));

    Select(1);
    ASSERT_EQ(FirstMascot().CharacterIndex, 1);
    EXPECT_FALSE(Layered());
    EXPECT_EQ(RectsOf(fake::WindowShape(mascot)), (std::vector<Rect>{{1, 1, 7, 5}}));

    Select(0);
    ASSERT_EQ(FirstMascot().CharacterIndex, 0);
    EXPECT_TRUE(Layered());
    EXPECT_TRUE(platform::IsNone(fake::WindowShape(mascot)));
    EXPECT_TRUE(platform::IsNone(FirstMascot().WindowRegion));
    // Only the current character holds a picture.
    EXPECT_EQ(fake::LiveBitmapCount(), 1);
}

// With the mouse passing through, the keyed character's window is layered opaque and the
// one with alpha keeps its own layered picture; each switch between them keeps the
// clicks passing, and switching it off leaves each kind of window as it is without.
TEST_F(AlphaCharacterTest, ClickThroughHoldsAcrossBothKindsOfPicture) {
    constexpr std::uint32_t kBoth = platform::exstyle::Layered | platform::exstyle::Transparent;
    ASSERT_TRUE(dir.WriteBitmap("keyed.bmp", 8, 6));
    ASSERT_NE(Add("Keyed/" + (dir / "keyed.bmp")), nullptr);
    ASSERT_NE(Add("Glass/" + (dir / "figure.png")), nullptr);
    Program().LiveSettings.ClickThrough = 1;

    Select(0);
    ASSERT_EQ(FirstMascot().CharacterIndex, 0);
    EXPECT_EQ(platform::ReadWindowExStyle(mascot) & kBoth, kBoth);
    EXPECT_EQ(RectsOf(fake::WindowShape(mascot)), (std::vector<Rect>{{1, 1, 7, 5}}));
    EXPECT_FALSE(fake::HasLayeredUpdate());

    Select(1);
    ASSERT_EQ(FirstMascot().CharacterIndex, 1) << "the opaque layer kept the picture out";
    EXPECT_EQ(platform::ReadWindowExStyle(mascot) & kBoth, kBoth);
    EXPECT_TRUE(fake::HasLayeredUpdate());
    EXPECT_TRUE(platform::IsNone(fake::WindowShape(mascot)));

    Select(0);
    ASSERT_EQ(FirstMascot().CharacterIndex, 0);
    EXPECT_EQ(platform::ReadWindowExStyle(mascot) & kBoth, kBoth);
    EXPECT_FALSE(platform::IsNone(fake::WindowShape(mascot)));

    Program().LiveSettings.ClickThrough = 0;
    FollowClickThrough(mascot);
    EXPECT_EQ(platform::ReadWindowExStyle(mascot) & kBoth, 0u);
    Program().LiveSettings.ClickThrough = 1;
    FollowClickThrough(mascot);
    Select(1);
    Program().LiveSettings.ClickThrough = 0;
    FollowClickThrough(mascot);
    EXPECT_EQ(platform::ReadWindowExStyle(mascot) & kBoth, platform::exstyle::Layered);
}

// At 200 % the layered picture is the picture's pixels in 2 x 2 blocks, alpha and all, and
// the window twice the size; back at 96 it is the picture as loaded.
TEST_F(AlphaCharacterTest, At200PercentTheLayeredPictureKeepsItsAlphaInBlocks) {
    fake::SetMonitors({{Rect{0, 0, 1024, 768}, Rect{0, 0, 1024, 738}, 192}});
    ASSERT_NE(Add("Glass/" + (dir / "figure.png")), nullptr);
    Select(0);
    ASSERT_EQ(FirstMascot().CharacterIndex, 0);
    ASSERT_TRUE(Layered());
    ASSERT_TRUE(fake::HasLayeredUpdate());
    const fake::LayeredUpdate& update = fake::LastLayeredUpdate();
    const Rect window = WindowRect();
    EXPECT_EQ(window.Width(), 2 * 5);
    EXPECT_EQ(window.Height(), 2 * 5);
    EXPECT_EQ(update.width, window.Width());
    ASSERT_EQ(update.picture.width, static_cast<int32_t>(2 * kWidth));
    ASSERT_EQ(update.picture.alpha.size(), 4 * kWidth * kHeight);
    const std::vector<Rgba> figure = Figure();
    for (std::uint32_t y = 0; y < 2 * kHeight; ++y) {
        for (std::uint32_t x = 0; x < 2 * kWidth; ++x) {
            EXPECT_EQ(update.picture.alpha[y * 2 * kWidth + x], figure[(y / 2) * kWidth + x / 2].a)
                << x << "," << y;
        }
    }

    // This fixture's window is a plain one: the re-fit the mascot window makes of the
    // system's notice, called directly.
    RefitToDpi(mascot, 96);
    EXPECT_EQ(WindowRect().Width(), 5);
    EXPECT_EQ(fake::LastLayeredUpdate().picture.width, static_cast<int32_t>(kWidth));
}

// An animated picture with alpha: the layered window is given one frame's part of the
// picture at a time, from the frame's column, and never a region; the box is the union
// of the frames' outlines.
TEST_F(AlphaCharacterTest, AnAnimatedPictureWithAlphaShowsOneFrameAtATime) {
    std::vector<Rgba> strip;
    const std::vector<Rgba> figure = Figure();
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        for (std::uint32_t x = 0; x < kWidth; ++x) strip.push_back(figure[y * kWidth + x]);
        // Frame 1: the figure's own row, shifted one column left.
        for (std::uint32_t x = 0; x < kWidth; ++x) strip.push_back(figure[y * kWidth + (x + 1) % kWidth]);
    }
    ASSERT_TRUE(WritePng("frames.png", png_bytes::RgbaPng(2 * kWidth, kHeight, strip)));
    const std::string description = "Blink/" + (dir / "frames.png") + "///////Frames:2";
    ASSERT_NE(Add(description), nullptr);
    Select(0);
    ASSERT_EQ(FirstMascot().CharacterIndex, 0);
    CharacterRecord& record = *FirstMascot().Character;
    ASSERT_EQ(record.FrameWidth, static_cast<int32_t>(kWidth));
    // Frame 0 spans columns 1 to 5, frame 1 columns 0 to 4: together 0 to 5.
    EXPECT_EQ(record.BoundingBox, (Rect{0, 1, 5, 5}));
    ASSERT_TRUE(fake::HasLayeredUpdate());
    EXPECT_EQ(fake::LastLayeredUpdate().sourceX, 0);

    ASSERT_TRUE(ShowFrame(mascot, record, 1));
    EXPECT_EQ(fake::LastLayeredUpdate().sourceX, static_cast<int32_t>(kWidth));
    EXPECT_EQ(fake::LastLayeredUpdate().width, 5);
    EXPECT_TRUE(platform::IsNone(fake::WindowShape(mascot)));
    ASSERT_TRUE(ShowFrame(mascot, record, 0));
    EXPECT_EQ(fake::LastLayeredUpdate().sourceX, 0);
}

// The figure twice side by side: two frames of one picture.
std::vector<Rgba> TwoFrames() {
    std::vector<Rgba> strip;
    const std::vector<Rgba> figure = Figure();
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        for (int frame = 0; frame < 2; ++frame) {
            for (std::uint32_t x = 0; x < kWidth; ++x) strip.push_back(figure[y * kWidth + x]);
        }
    }
    return strip;
}

// Each call of a pick of an animated picture with alpha refused in turn, at 100 % and
// at 200 %: the window either turns layered with the new picture, or keeps the keyed
// character with its style and outline.
TEST_F(AlphaCharacterTest, EachRefusedCallOfAnAlphaPickKeepsTheOldWindowOrShowsTheNew) {
    for (const std::uint32_t dpi : {96u, 192u}) {
        SCOPED_TRACE(dpi);
        std::vector<Rect> keyedShape;
        Rect keyedRect;
        const auto arrange = [&] {
            TearDown();
            SetUp();
            fake::SetMonitors({{Rect{0, 0, 1024, 768}, Rect{0, 0, 1024, 738}, dpi}});
            ASSERT_TRUE(dir.WriteBitmap("keyed.bmp", 8, 6));
            ASSERT_TRUE(WritePng("frames.png", png_bytes::RgbaPng(2 * kWidth, kHeight, TwoFrames())));
            ASSERT_NE(Add("Keyed/" + (dir / "keyed.bmp")), nullptr);
            ASSERT_NE(Add("Glass/" + (dir / "frames.png") + "///////Frames:2"), nullptr);
            Select(0);
            ASSERT_EQ(FirstMascot().CharacterIndex, 0);
            keyedShape = RectsOf(fake::WindowShape(mascot));
            keyedRect = WindowRect();
            fake::ClearMessageBoxes();
        };
        const int32_t refused = refusal_sweep::Sweep(arrange, [&] { Select(1); }, [&](const refusal_sweep::Refused& r) {
            if (FirstMascot().CharacterIndex == 1) {
                if (r.call != fake::Call::ReadWindowExStyle) {
                    EXPECT_TRUE(Layered());
                }
                // The old shape's removal is not checked: refused, the window keeps it.
                if (r.call != fake::Call::SetWindowShape) {
                    EXPECT_TRUE(platform::IsNone(fake::WindowShape(mascot)));
                }
                return;
            }
            ASSERT_EQ(FirstMascot().CharacterIndex, 0);
            EXPECT_FALSE(Layered());
            EXPECT_EQ(RectsOf(fake::WindowShape(mascot)), keyedShape);
            EXPECT_EQ(WindowRect(), keyedRect);
            if (r.call != fake::Call::ShowMessageBox) {
                ASSERT_FALSE(fake::MessageBoxes().empty());
                EXPECT_EQ(fake::MessageBoxes().back().text.rfind(texts::kMascotSelectFailed, 0), 0u);
            }
        });
        EXPECT_GT(refused, 10);
    }
}

// A frame of a picture with alpha that the layered window refuses: the frame shown
// stays the current one.
TEST_F(AlphaCharacterTest, ALayeredFrameRefusedLeavesTheShownFrameCurrent) {
    ASSERT_TRUE(WritePng("frames.png", png_bytes::RgbaPng(2 * kWidth, kHeight, TwoFrames())));
    ASSERT_NE(Add("Blink/" + (dir / "frames.png") + "///////Frames:2"), nullptr);
    Select(0);
    CharacterRecord& record = *FirstMascot().Character;
    for (const fake::Call call : {fake::Call::ReadWindowRect, fake::Call::ShowLayeredPicture}) {
        SCOPED_TRACE(fake::CallName(call));
        fake::RefuseCall(call);
        EXPECT_FALSE(ShowFrame(mascot, record, 1));
        EXPECT_EQ(fake::RefusedCount(call), 1);
        fake::ClearRefusals();
        EXPECT_EQ(record.CurrentFrame, 0);
        EXPECT_EQ(fake::LastLayeredUpdate().sourceX, 0);
    }
    EXPECT_TRUE(ShowFrame(mascot, record, 1));
    EXPECT_EQ(fake::LastLayeredUpdate().sourceX, static_cast<int32_t>(kWidth));
}

// A picture with alpha refused by a window layered for another: the window stays
// layered, showing the picture it had.
TEST_F(AlphaCharacterTest, AnAlphaPictureRefusedAfterAnotherKeepsTheWindowLayered) {
    ASSERT_TRUE(WritePng("frames.png", png_bytes::RgbaPng(2 * kWidth, kHeight, TwoFrames())));
    ASSERT_NE(Add("Glass/" + (dir / "figure.png")), nullptr);
    ASSERT_NE(Add("Wide/" + (dir / "frames.png")), nullptr);
    Select(0);
    ASSERT_TRUE(Layered());
    const int32_t shownWidth = fake::LastLayeredUpdate().picture.width;
    fake::RefuseCall(fake::Call::ShowLayeredPicture);
    Select(1);
    EXPECT_EQ(fake::RefusedCount(fake::Call::ShowLayeredPicture), 1);
    EXPECT_EQ(FirstMascot().CharacterIndex, 0);
    EXPECT_TRUE(Layered());
    EXPECT_EQ(fake::LastLayeredUpdate().picture.width, shownWidth);
    ASSERT_FALSE(fake::MessageBoxes().empty());
    EXPECT_EQ(fake::MessageBoxes().back().text.rfind(texts::kMascotSelectFailed, 0), 0u);
}

}  // namespace

namespace {

// An action's strip with alpha joins the picture's frames: the layered window is given
// the strip's frame, at the character's scale too; a keyed strip or one of another frame
// size is left out, and the character still loads.
TEST_F(AlphaCharacterTest, AnActionStripWithAlphaShowsLayeredAndOneOfAnotherKindIsLeftOut) {
    ASSERT_TRUE(WritePng("click.png", png_bytes::RgbaPng(2 * kWidth, kHeight, TwoFrames())));
    ASSERT_TRUE(WritePng("narrow.png", png_bytes::RgbaPng(kWidth, kHeight, Figure())));
    ASSERT_TRUE(WritePng("keyed.png", png_bytes::RgbPng(kWidth, kHeight, Figure())));
    const std::string description = "Actor/" + (dir / "figure.png") + "///////ClickFile:" +
                                    (dir / "click.png") + "/ClickFrames:2/HopFile:" + (dir / "narrow.png") +
                                    "/HopFrames:2/SleepFile:" + (dir / "keyed.png");
    ASSERT_NE(Add(description), nullptr);
    for (const uint32_t dpi : {96u, 192u}) {
        SCOPED_TRACE(dpi);
        Select(0);
        CharacterRecord& record = *FirstMascot().Character;
        if (dpi != 96) {
            ASSERT_TRUE(ShowPictureAt(record, dpi));
        }
        EXPECT_EQ(record.PictureFrames, 3);
        EXPECT_EQ(record.Action(ActionKind::Click).FirstFrame, 1);
        EXPECT_EQ(record.Action(ActionKind::Hop).Fault, ActionFault::FrameSize);
        EXPECT_EQ(record.Action(ActionKind::Sleep).Fault, ActionFault::Kind);
        NoteButtonUp(mascot);
        EXPECT_EQ(FirstMascot().Actions.Playing, static_cast<int32_t>(ActionKind::Click));
        const int32_t frameWidth = static_cast<int32_t>(kWidth * dpi / 96);
        EXPECT_EQ(fake::LastLayeredUpdate().sourceX, frameWidth);
        AdvanceFrame(mascot);
        EXPECT_EQ(fake::LastLayeredUpdate().sourceX, 2 * frameWidth);
        EXPECT_TRUE(platform::IsNone(fake::WindowShape(mascot)));
        AdvanceFrame(mascot);
        EXPECT_EQ(FirstMascot().Actions.Playing, -1);
        EXPECT_EQ(fake::LastLayeredUpdate().sourceX, 0);
        FirstMascot().Character->ReleaseImage();
        FirstMascot().Character = nullptr;
        FirstMascot().CharacterIndex = -1;
    }
}

}  // namespace
