// Loading a character's picture and cutting its outline, against the in-memory desktop.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_values.h"
#include "character/character_image.h"
#include "common/character_record.h"
#include "common/program_values.h"
#include "common/texts.h"
#include "layer/support/test_files.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_refusals.h"
#include "platform/fake/fake_windows.h"
#include "platform/platform.h"
#include "support/outline_cases.h"
#include "support/outline_pictures.h"
#include "support/refusal_sweep.h"

namespace {

// Picture writes kBack for ".". It equals the colour of the built-in description, so the test of
// the built-in picture uses it as well. The other two colours need only differ from it and from
// each other.
constexpr std::uint32_t kBack = 0x00FF0024;
constexpr std::uint32_t kFigure = 0x00203040;
constexpr std::uint32_t kOther = 0x0000FF00;
// SetUp gives the directory and UseModule just the file name. A load finds the module when it
// joins the two to exactly this path.
constexpr char kModulePath[] = "C:\\mascots\\chars.dll";

// '.' background, '#' figure, 'o' another figure colour.
fake::PixelGrid Picture(const std::vector<std::string>& rows) {
    // The width comes from the first row, so there must be at least one row and the rows must be
    // equally long. A shorter or longer row would put its pixels at the wrong offsets.
    fake::PixelGrid grid = fake::FilledGrid(static_cast<int32_t>(rows[0].size()),
                                            static_cast<int32_t>(rows.size()), kBack);
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            const char c = rows[y][x];
            grid.pixels[y * rows[y].size() + x] = c == '#' ? kFigure : c == 'o' ? kOther : kBack;
        }
    }
    return grid;
}

// A region that cannot be read is reported here, so an empty list from a failed read does not pass
// unnoticed as an empty outline.
std::vector<Rect> OutlineRects(platform::Region region) {
    std::vector<Rect> rects;
    EXPECT_TRUE(platform::ReadRegionRects(region, rects));
    return rects;
}

void ExpectNoImage(const CharacterRecord& record) {
    EXPECT_FALSE(record.ImageSurface);
    EXPECT_FALSE(record.Bitmap);
    EXPECT_FALSE(record.ShapeRegion);
}

// The counts cover the whole fake desktop and not one record, so records and handles that still
// hold something must be released before this is called. The module count catches a load that
// returns without closing what it opened.
void ExpectNothingLive() {
    EXPECT_EQ(fake::LiveRegionCount(), 0);
    EXPECT_EQ(fake::LiveSurfaceCount(), 0);
    EXPECT_EQ(fake::LiveBitmapCount(), 0);
    EXPECT_EQ(fake::OpenModuleCount(), 0);
}

// The fake desktop, the message boxes and the program values are shared by the tests of this
// process, so every test starts by resetting them. The helpers below describe one module,
// chars.dll, from both sides: UseModule makes a record ask for it, and AddModule puts it on the
// fake system. A test that leaves out AddModule gets a missing module.
class CharacterImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::ResetGraphics();
        fake::ResetProcess();
        fake::ClearMessageBoxes();
        ResetProgramValues();
        // Set after the reset, so that the reset cannot undo it.
        std::strcpy(Program().ModuleDirectory, "C:\\mascots\\");
    }
    void TearDown() override { ResetProgramValues(); }

    // A record of the character module chars.dll showing resource IMAGE.
    void UseModule(CharacterRecord& record, const char* mask = "") {
        // ModuleHandle is left alone, so the load has to open the module itself and close it
        // again. TransColor is not set either: unless a test gives one, the load has to find the
        // background from the picture, and "." is then what drops out.
        std::strcpy(record.ModuleFile, "chars.dll");
        std::strcpy(record.ImageName, "IMAGE");
        std::strcpy(record.MaskName, mask);
    }
    void AddModule(fake::BitmapTable bitmaps) {
        // The table is taken by value and then moved on, so a test can pass the table of a const
        // case and keep it.
        fake::AddModule(kModulePath, {{1, "2"}}, std::move(bitmaps));
    }
    std::string TempFile(const char* name) {
        // The folder carries the name of the running test, so tests do not meet in each other's
        // files, and two files of one test share a folder.
        const auto dir = std::filesystem::temp_directory_path() /
                         (std::string("perchling_image_") +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        return (dir / name).string();
    }
};

TEST_F(CharacterImageTest, OutlineBoxAndDefaultGeometryFollowThePicture) {
    const std::string gap(2, '.');
    std::vector<OutlineCase> cases = SharedOutlineCases();
    // The first case names kBack because its pixel (0, 0) belongs to the figure. The two wide ones
    // pin down the rounding of the default base, which sits at the middle of the box: 2 to 78 has
    // its middle at 40 and gives 40 to 40, while 2 to 79 has it at 40.5 and gives 41 to 42.
    cases.insert(cases.end(), {
        {"rows with equal runs form one band", {"o...", ".##.", ".##.", "...."}, kBack,
         {{0, 0, 1, 1}, {1, 1, 3, 3}}, {0, 0, 3, 3}, {2, 2, 3, 3}},
        {"even width 76", {gap + std::string(76, '#') + gap}, kNoTransColor, {{2, 0, 78, 1}},
         {2, 0, 78, 1}, {40, 1, 40, 2}},
        {"odd width 77", {gap + std::string(77, '#') + '.'}, kNoTransColor, {{2, 0, 79, 1}},
         {2, 0, 79, 1}, {41, 1, 42, 2}},
    });
    for (const OutlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake::ResetGraphics();
        const fake::PixelGrid picture = Picture(c.rows);
        AddModule({{"IMAGE", picture}});
        CharacterRecord record(0);
        UseModule(record);
        record.TransColor = c.transColor;
        // Set beforehand, so that the 0 expected below proves that a good load clears the mark.
        record.LoadFailed = 1;

        ASSERT_TRUE(LoadCharacterImage(record));
        EXPECT_EQ(OutlineRects(record.ShapeRegion.get()), c.rects);
        EXPECT_EQ(record.BoundingBox, c.box);
        EXPECT_EQ(record.BaseRect, c.base);
        EXPECT_EQ(record.ViewRect, c.box);
        EXPECT_EQ(record.LoadFailed, 0);
        // The module is needed just for the load: the picture has been read from it, and the
        // record keeps no handle to it.
        EXPECT_EQ(fake::OpenModuleCount(), 0);
        EXPECT_TRUE(platform::IsNone(record.ModuleHandle));
        // The surface holds the picture, with pixel (0, 0) as it was.
        EXPECT_EQ(fake::SelectedBitmap(record.ImageSurface.get()), record.Bitmap.get());
        EXPECT_EQ(fake::BitmapGrid(record.Bitmap.get()).pixels, picture.pixels);

        record.ReleaseImage();
        ExpectNoImage(record);
        ExpectNothingLive();
    }
    EXPECT_TRUE(fake::MessageBoxes().empty());
}

TEST_F(CharacterImageTest, GivenGeometryIsKept) {
    AddModule({{"IMAGE", Picture({"....", ".##.", "...."})}});
    CharacterRecord record(0);
    UseModule(record);
    record.BaseAuto = 0;
    record.ViewAuto = 0;
    // Both rectangles reach far outside the 4 x 3 picture, so this also shows that given geometry
    // is not cut to the box of the outline.
    record.BaseRect = {9, 69, 69, 76};
    record.ViewRect = {5, 3, 75, 74};
    ASSERT_TRUE(LoadCharacterImage(record));
    EXPECT_EQ(record.BaseRect, (Rect{9, 69, 69, 76}));
    EXPECT_EQ(record.ViewRect, (Rect{5, 3, 75, 74}));
}

TEST_F(CharacterImageTest, MaskGivesTheOutlineAndTheImageStaysOnTheSurface) {
    // The image is one even colour and the mask has its figure in columns 2 and 3 of row 1, so the
    // rectangle {2, 1, 4, 2} can come from the mask alone.
    AddModule({{"IMAGE", Picture({"oooooo", "oooooo"})}, {"MASK", Picture({"......", "..##.."})}});
    CharacterRecord record(0);
    UseModule(record, "MASK");
    ASSERT_TRUE(LoadCharacterImage(record));
    EXPECT_EQ(OutlineRects(record.ShapeRegion.get()), (std::vector<Rect>{{2, 1, 4, 2}}));
    EXPECT_EQ(record.BoundingBox, (Rect{2, 1, 4, 2}));
    EXPECT_EQ(fake::SelectedBitmap(record.ImageSurface.get()), record.Bitmap.get());
    EXPECT_EQ(fake::LiveBitmapCount(), 1) << "the mask lives only during the load";
    record.ReleaseImage();
    ExpectNothingLive();
}

// A palettised mask cannot hold the given colour exactly: the nearest colour it holds
// is the transparent one, and the comparison uses what the mask really stores.
TEST_F(CharacterImageTest, PalettisedMaskFileUsesTheColourItCanHold) {
    const std::string image = TempFile("image.bmp");
    const std::string mask = TempFile("mask.bmp");
    ASSERT_TRUE(outline_pictures::WriteBitmapFile24(image, 4, 3, std::vector<uint32_t>(12, kOther)));
    // Index 0 is the entry nearest to 0x000010F0, so the zeros drop out and the ones remain:
    // columns 1 to 3 in row 1 and column 0 in row 2. Comparing with 0x000010F0 itself would match
    // no pixel and keep the whole rectangle.
    ASSERT_TRUE(outline_pictures::WriteBitmapFile8(mask, 4, 3, {0x000000FF, 0x00FF0000},
                                                   {0, 0, 0, 0, /**/ 0, 1, 1, 1, /**/ 1, 0, 0, 0}));
    CharacterRecord record(0);
    std::strcpy(record.ImageName, image.c_str());
    std::strcpy(record.MaskName, mask.c_str());
    record.TransColor = 0x000010F0;  // nearest palette entry: 0x000000FF
    ASSERT_TRUE(LoadCharacterImage(record));
    EXPECT_EQ(OutlineRects(record.ShapeRegion.get()),
              (std::vector<Rect>{{1, 1, 4, 2}, {0, 2, 1, 3}}));
    EXPECT_EQ(record.BoundingBox, (Rect{0, 1, 4, 3}));
    EXPECT_EQ(fake::SelectedBitmap(record.ImageSurface.get()), record.Bitmap.get());
    record.ReleaseImage();
    ExpectNothingLive();
    // Image and mask lie in the same folder, so removing the parent of one removes both.
    std::filesystem::remove_all(std::filesystem::path(image).parent_path());
}

// When the system will not say which colour the mask can hold, the given colour is
// compared as it is: no pixel of this mask holds it, so the whole mask is the outline.
TEST_F(CharacterImageTest, APalettisedMaskThatCannotBeAskedComparesTheGivenColour) {
    const std::string image = TempFile("image.bmp");
    const std::string mask = TempFile("mask.bmp");
    ASSERT_TRUE(outline_pictures::WriteBitmapFile24(image, 4, 3, std::vector<uint32_t>(12, kOther)));
    ASSERT_TRUE(outline_pictures::WriteBitmapFile8(mask, 4, 3, {0x000000FF, 0x00FF0000},
                                                   {0, 0, 0, 0, /**/ 0, 1, 1, 1, /**/ 1, 0, 0, 0}));
    CharacterRecord record(0);
    std::strcpy(record.ImageName, image.c_str());
    std::strcpy(record.MaskName, mask.c_str());
    record.TransColor = 0x000010F0;
    // The load learns the colour the mask can hold by writing a pixel, and that one call is
    // refused. The count of 1 below proves that the load did try, so the result comes from the
    // fallback.
    fake::RefuseCall(fake::Call::WritePixel);
    ASSERT_TRUE(LoadCharacterImage(record));
    EXPECT_EQ(fake::RefusedCount(fake::Call::WritePixel), 1);
    EXPECT_EQ(OutlineRects(record.ShapeRegion.get()), (std::vector<Rect>{{0, 0, 4, 3}}));
    record.ReleaseImage();
    ExpectNothingLive();
    std::filesystem::remove_all(std::filesystem::path(image).parent_path());
}

TEST_F(CharacterImageTest, ReloadRebuildsAndDefaultsFollowTheNewBox) {
    AddModule({{"IMAGE", Picture({"....", ".##.", "...."})}});
    CharacterRecord record(0);
    UseModule(record);
    ASSERT_TRUE(LoadCharacterImage(record));
    const platform::Region first = record.ShapeRegion.get();

    // The same path now gives a larger picture with another figure, so whatever was kept from the
    // first load would show.
    fake::RemoveModule(kModulePath);
    AddModule({{"IMAGE", Picture({"......", "#####.", "......", "......"})}});
    // Nothing was released in between: the load itself has to let go of the old picture, which is
    // why the counts below are 1 and not 2.
    ASSERT_TRUE(LoadCharacterImage(record));
    EXPECT_NE(record.ShapeRegion.get(), first);
    EXPECT_EQ(OutlineRects(record.ShapeRegion.get()), (std::vector<Rect>{{0, 1, 5, 2}}));
    EXPECT_EQ(record.BoundingBox, (Rect{0, 1, 5, 2}));
    // The first load wrote a base and a view into the record, but the auto flags stay 1, so they
    // do not count as given and are worked out anew. The box now runs from 0 to 5 with its middle
    // at 2.5, which gives 3 to 4.
    EXPECT_EQ(record.BaseRect, (Rect{3, 2, 4, 3}));
    EXPECT_EQ(record.ViewRect, (Rect{0, 1, 5, 2}));
    EXPECT_EQ(fake::LiveRegionCount(), 1);
    EXPECT_EQ(fake::LiveSurfaceCount(), 1);
    EXPECT_EQ(fake::LiveBitmapCount(), 1);
    record.ReleaseRecord();
    ExpectNothingLive();
}

TEST_F(CharacterImageTest, BuiltInCharacterLoadsFromTheProgramWhichStaysOpen) {
    CharacterRecord record(0);
    // The handle is given in advance and no module file is named, so the load uses this module
    // instead of opening one.
    record.ModuleHandle = fake::ProgramModule();
    std::strcpy(record.ImageName, "IDB_CHRBITS");
    record.TransColor = kBack;
    ASSERT_TRUE(LoadCharacterImage(record));
    // A load closes a module it opened itself, but this one belongs to the program and has to stay
    // open with its handle kept. ReleaseRecord then clears the handle without a message.
    EXPECT_EQ(record.ModuleHandle, fake::ProgramModule());
    const fake::PixelGrid art = fake::ProgramBitmapGrid("IDB_CHRBITS");
    EXPECT_EQ(fake::BitmapGrid(record.Bitmap.get()).pixels, art.pixels);
    EXPECT_FALSE(OutlineRects(record.ShapeRegion.get()).empty());
    record.ReleaseRecord();
    EXPECT_TRUE(platform::IsNone(record.ModuleHandle));
    EXPECT_TRUE(fake::MessageBoxes().empty());
}

// Three frames of 4 x 3 side by side, each with an outline of its own.
const std::vector<std::string> kStrip = {
    ".#....#.....",
    ".##..##..##.",
    "...........#",
};

TEST_F(CharacterImageTest, EveryFrameHasItsOwnOutlineAndTheBoxUnitesThem) {
    AddModule({{"IMAGE", Picture(kStrip)}});
    CharacterRecord record(0);
    UseModule(record);
    // The strip is 12 columns wide, so each frame gets 4 of them.
    record.FrameCount = 3;
    ASSERT_TRUE(LoadCharacterImage(record));
    EXPECT_EQ(record.FrameWidth, 4);
    EXPECT_EQ(record.CurrentFrame, 0);
    ASSERT_EQ(record.FrameRegions.size(), 3u);
    // The rectangles count from the left edge of their own frame: the "#" in column 6 of the strip
    // is column 2 of the second frame, because 6 - 4 = 2. The box below unites the three outlines
    // in these coordinates and so never grows wider than one frame.
    const std::vector<std::vector<Rect>> frames = {
        {{1, 0, 2, 1}, {1, 1, 3, 2}},
        {{2, 0, 3, 1}, {1, 1, 3, 2}},
        {{1, 1, 3, 2}, {3, 2, 4, 3}},
    };
    for (size_t frame = 0; frame < frames.size(); ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(OutlineRects(record.FrameRegions[frame].get()), frames[frame]);
    }
    // What a character switch gives the window: frame 0's outline, as a region of its own.
    EXPECT_NE(record.ShapeRegion.get(), record.FrameRegions[0].get());
    EXPECT_EQ(OutlineRects(record.ShapeRegion.get()), frames[0]);
    EXPECT_EQ(record.BoundingBox, (Rect{1, 0, 4, 3}));
    EXPECT_EQ(record.ViewRect, (Rect{1, 0, 4, 3}));
    EXPECT_EQ(record.BaseRect, (Rect{3, 2, 4, 3}));
    EXPECT_EQ(fake::SelectedBitmap(record.ImageSurface.get()), record.Bitmap.get());
    // Three outlines for the frames, and one more for the separate copy in ShapeRegion.
    EXPECT_EQ(fake::LiveRegionCount(), 4);
    record.ReleaseImage();
    EXPECT_TRUE(record.FrameRegions.empty());
    ExpectNothingLive();
}

TEST_F(CharacterImageTest, AMaskGivesEveryFramesOutline) {
    // The image has no outline of its own to offer. The mask is split like the image into frames
    // of 3 columns, so its columns 4 and 5 in the lower row become 1 and 2 of the second frame.
    AddModule({{"IMAGE", Picture({"oooooo", "oooooo"})}, {"MASK", Picture({".#....", "....##"})}});
    CharacterRecord record(0);
    UseModule(record, "MASK");
    record.FrameCount = 2;
    ASSERT_TRUE(LoadCharacterImage(record));
    ASSERT_EQ(record.FrameRegions.size(), 2u);
    EXPECT_EQ(OutlineRects(record.FrameRegions[0].get()), (std::vector<Rect>{{1, 0, 2, 1}}));
    EXPECT_EQ(OutlineRects(record.FrameRegions[1].get()), (std::vector<Rect>{{1, 1, 3, 2}}));
    EXPECT_EQ(record.BoundingBox, (Rect{1, 0, 3, 2}));
    record.ReleaseImage();
    ExpectNothingLive();
}

// A still character keeps its one outline and no list of frames.
TEST_F(CharacterImageTest, AStillCharacterHasNoFrameOutlines) {
    AddModule({{"IMAGE", Picture(kStrip)}});
    CharacterRecord record(0);
    UseModule(record);
    ASSERT_TRUE(LoadCharacterImage(record));
    EXPECT_TRUE(record.FrameRegions.empty());
    // With one frame the whole strip counts as a single picture, 12 wide, and the box spans the
    // figures of what would otherwise be three frames.
    EXPECT_EQ(record.FrameWidth, 12);
    EXPECT_EQ(record.BoundingBox, (Rect{1, 0, 12, 3}));
    EXPECT_EQ(fake::LiveRegionCount(), 1);
    record.ReleaseImage();
}

TEST_F(CharacterImageTest, FramesThatDoNotSplitThePictureFailTheLoad) {
    struct Case {
        const char* name;
        int32_t frames;
        fake::BitmapTable bitmaps;
        const char* mask;
    };
    // 130 columns split evenly into 65 frames of 2, so this case can be refused for the count
    // alone. In the mask case the image does split by 3 and the mask, 10 wide, does not.
    const fake::PixelGrid wide = fake::FilledGrid(130, 2, kFigure);
    const Case cases[] = {
        {"5 frames of a 12 wide picture", 5, {{"IMAGE", Picture(kStrip)}}, ""},
        {"more frames than columns", 13, {{"IMAGE", Picture(kStrip)}}, ""},
        {"65 frames", 65, {{"IMAGE", wide}}, ""},
        {"a mask that does not split", 3,
         {{"IMAGE", Picture(kStrip)}, {"MASK", Picture({"##########"})}}, "MASK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::ResetGraphics();
        AddModule(c.bitmaps);
        CharacterRecord record(0);
        UseModule(record, c.mask);
        record.FrameCount = c.frames;
        EXPECT_FALSE(LoadCharacterImage(record));
        EXPECT_EQ(record.LoadFailed, 1);
        ExpectNoImage(record);
        EXPECT_TRUE(record.FrameRegions.empty());
        ExpectNothingLive();
    }
    // The largest count the program takes loads.
    fake::ResetGraphics();
    AddModule({{"IMAGE", fake::FilledGrid(128, 2, kFigure)}});
    CharacterRecord record(0);
    UseModule(record);
    // 64 frames of 2 columns each from a picture 128 wide: the limit itself is still accepted.
    record.FrameCount = kMaxFrames;
    EXPECT_TRUE(LoadCharacterImage(record));
    EXPECT_EQ(record.FrameRegions.size(), 64u);
    record.ReleaseImage();
    EXPECT_TRUE(fake::MessageBoxes().empty());
}

// One way for a load to fail. With addModule false the record asks for a module that is not there;
// image and mask name the resources to ask for, and an empty mask means none is used.
struct FailureCase {
    const char* name;
    bool addModule;
    const char* image;
    const char* mask;
    std::vector<fake::Call> refused;  // every call of these from the start
};

TEST_F(CharacterImageTest, FailedLoadsAreQuietAndLeaveNothing) {
    // The last case refuses three calls together, because an outline can be made from single
    // rectangles and unions or from a whole list. With each of these ways closed, the case does
    // not depend on which one the load takes.
    const std::vector<FailureCase> cases = {
        {"module missing", false, "IMAGE", "", {}},
        {"image resource missing", true, "NOSUCH", "", {}},
        {"mask resource missing", true, "IMAGE", "NOSUCH", {}},
        {"pixel unreadable", true, "IMAGE", "", {fake::Call::ReadPixel}},
        {"region creation fails", true, "IMAGE", "",
         {fake::Call::CreateRectRegion, fake::Call::CombineRegions, fake::Call::CreateRegionFromRects}},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake::ResetGraphics();
        if (c.addModule) AddModule({{"IMAGE", Picture({"....", ".##.", "...."})}});
        for (const fake::Call call : c.refused) fake::RefuseCallsFrom(call);
        CharacterRecord record(0);
        UseModule(record, c.mask);
        // Has to follow UseModule, which writes "IMAGE" into the same buffer.
        std::strcpy(record.ImageName, c.image);

        EXPECT_FALSE(LoadCharacterImage(record));
        EXPECT_EQ(record.LoadFailed, 1);
        // A load that fails after opening the module still has to close it and forget the handle.
        EXPECT_TRUE(platform::IsNone(record.ModuleHandle));
        ExpectNoImage(record);
        ExpectNothingLive();
    }
    fake::ClearRefusals();
    EXPECT_TRUE(fake::MessageBoxes().empty());
}

// Pictures from a pack may be cut anywhere; each such load fails quietly like a missing one.
TEST_F(CharacterImageTest, CutPicturesFailQuietlyAndLeaveNothing) {
    std::vector<std::uint8_t> file =
        layer::BmpBytes({40, 40, 24, {}, std::vector<std::uint32_t>(1600, kFigure), false});
    // A bitmap resource is the file without its 14-byte file header, so the same bytes serve both
    // for the modules and for the file at the end.
    const std::vector<std::uint8_t> resource(file.begin() + 14, file.end());
    // Gives the first size bytes of the resource; size must not exceed its length. 40 bytes are
    // just the info header, and 20 end in the middle of it.
    const auto cut = [&](std::size_t size) {
        return fake::BitmapSource::Bytes({resource.begin(), resource.begin() + static_cast<std::ptrdiff_t>(size)});
    };
    struct Case {
        const char* name;
        fake::BitmapTable bitmaps;
        const char* mask;
    };
    const Case cases[] = {
        {"image resource without its pixels", {{"IMAGE", cut(40)}}, ""},
        {"image resource one byte short", {{"IMAGE", cut(resource.size() - 1)}}, ""},
        {"mask resource cut in its header", {{"IMAGE", fake::BitmapSource::Bytes(resource)}, {"MASK", cut(20)}}, "MASK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::ResetGraphics();
        AddModule(c.bitmaps);
        CharacterRecord record(0);
        UseModule(record, c.mask);
        EXPECT_FALSE(LoadCharacterImage(record));
        EXPECT_EQ(record.LoadFailed, 1);
        ExpectNoImage(record);
        ExpectNothingLive();
    }

    // The file that once took the program down: 40 x 40 promised, 70 bytes there.
    file.resize(70);
    // The 70 bytes hold both headers, 14 + 40, and then 16 bytes of pixels, while a single row of
    // 40 pixels at 3 bytes takes 120.
    const std::string path = TempFile("cut.bmp");
    layer::WriteFile(path, file);
    CharacterRecord record(0);
    // No module file is set, so the image name is taken as the path of a file.
    std::strcpy(record.ImageName, path.c_str());
    EXPECT_FALSE(LoadCharacterImage(record));
    EXPECT_EQ(record.LoadFailed, 1);
    ExpectNoImage(record);
    ExpectNothingLive();
    EXPECT_TRUE(fake::MessageBoxes().empty());
}

TEST_F(CharacterImageTest, MissingBitmapFileFailsQuietly) {
    CharacterRecord record(0);
    // TempFile creates the folder but not the file, so it is the file alone that is missing.
    std::strcpy(record.ImageName, TempFile("absent.bmp").c_str());
    EXPECT_FALSE(LoadCharacterImage(record));
    EXPECT_EQ(record.LoadFailed, 1);
    ExpectNoImage(record);
    ExpectNothingLive();
    EXPECT_TRUE(fake::MessageBoxes().empty());
}

TEST_F(CharacterImageTest, ModuleThatCannotBeClosedIsReportedAndFailsTheLoad) {
    AddModule({{"IMAGE", Picture({"....", ".##.", "...."})}});
    CharacterRecord record(0);
    UseModule(record);
    // Set beforehand because this failure comes after the picture has been loaded: the load
    // returns false there without having cleared the mark.
    record.LoadFailed = 1;
    fake::RefuseCallsFrom(fake::Call::CloseResourceModule);

    EXPECT_FALSE(LoadCharacterImage(record));
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    // rfind with position 0 looks at the start of the text alone, so this asks whether the message
    // begins with the given words and leaves what follows open.
    EXPECT_EQ(fake::MessageBoxes()[0].text.rfind(texts::kModuleReleaseFailed, 0), 0u);
    EXPECT_EQ(record.LoadFailed, 1) << "kept from before";
    EXPECT_TRUE(record.ShapeRegion) << "what was loaded stays until the next release";
    EXPECT_FALSE(platform::IsNone(record.ModuleHandle));

    // With closing allowed again, ReleaseRecord can close the module whose handle the record has
    // kept. The count of boxes stays at 1, so this release had nothing to report.
    fake::ClearRefusals();
    record.ReleaseRecord();
    ExpectNothingLive();
    EXPECT_EQ(fake::MessageBoxes().size(), 1u);
}

// An outline of more rectangles than one region is made from at once is made in slices
// and united: a slice the system refuses, or a union, fails the load quietly like any
// other, and leaves nothing.
TEST_F(CharacterImageTest, ALargeOutlineWhoseSliceIsRefusedFailsQuietly) {
    std::vector<std::string> rows;
    // Neighbouring rows have their figure in different columns, so no two of them join into one
    // band. 600 rows therefore give 600 rectangles, enough to need more than one slice.
    for (int y = 0; y < 600; ++y) rows.push_back(y % 2 == 0 ? ".#.." : "..#.");  // a rectangle a row
    for (const fake::Call call : {fake::Call::CreateRegionFromRects, fake::Call::CombineRegions}) {
        SCOPED_TRACE(fake::CallName(call));
        fake::ResetGraphics();
        AddModule({{"IMAGE", Picture(rows)}});
        CharacterRecord record(0);
        UseModule(record);
        // The first slice goes, the next one (or the first union) is refused.
        fake::RefuseCall(call, call == fake::Call::CreateRegionFromRects ? 2 : 1);
        EXPECT_FALSE(LoadCharacterImage(record));
        // Proves that the outline really was made in slices: had one call been enough, the refusal
        // would still be waiting and the load would have succeeded.
        EXPECT_EQ(fake::RefusedCount(call), 1);
        EXPECT_EQ(record.LoadFailed, 1);
        ExpectNoImage(record);
        ExpectNothingLive();
    }
    // Unrefused, it loads: one rectangle a row.
    fake::ResetGraphics();
    AddModule({{"IMAGE", Picture(rows)}});
    CharacterRecord record(0);
    UseModule(record);
    ASSERT_TRUE(LoadCharacterImage(record));
    EXPECT_EQ(OutlineRects(record.ShapeRegion.get()).size(), 600u);
    record.ReleaseRecord();
    EXPECT_TRUE(fake::MessageBoxes().empty());
}

// The record lets go of a module the system would not close: reported once, the handle
// forgotten, so no later release tries again.
TEST_F(CharacterImageTest, AModuleThatCannotBeClosedAtTheReleaseIsReportedAndLetGo) {
    AddModule({{"IMAGE", Picture({"....", ".##.", "...."})}});
    CharacterRecord record(0);
    UseModule(record);
    // The first refusal merely sets the scene: it makes the load fail with the module still open
    // and its handle in the record. The second one below meets the release itself.
    fake::RefuseCall(fake::Call::CloseResourceModule);
    ASSERT_FALSE(LoadCharacterImage(record));
    ASSERT_FALSE(platform::IsNone(record.ModuleHandle));
    fake::ClearMessageBoxes();
    fake::ClearRefusals();

    fake::RefuseCall(fake::Call::CloseResourceModule);
    record.ReleaseRecord();
    EXPECT_EQ(fake::RefusedCount(fake::Call::CloseResourceModule), 1);
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    EXPECT_EQ(fake::MessageBoxes()[0].text.rfind(texts::kModuleReleaseFailed, 0), 0u);
    EXPECT_TRUE(platform::IsNone(record.ModuleHandle));
    ExpectNoImage(record);
    // The handle is gone, so this release has no module to close and adds no second message.
    record.ReleaseRecord();
    EXPECT_EQ(fake::MessageBoxes().size(), 1u);
    EXPECT_EQ(fake::OpenModuleCount(), 1) << "the system still holds it";
    // The fake still counts the module as open, as a system that refused to close it would, so it
    // has to be cleared away by hand before other tests count modules.
    fake::detail::ResetModules();
}

TEST_F(CharacterImageTest, FailedReleasesAreReportedInOrderAndTheHandlesCleared) {
    CharacterRecord record(0);
    // The fake never gave out these three handles, so it refuses to release each of them.
    // ReleaseImage goes on after every failure, clears the handle all the same and still returns
    // true.
    record.ImageSurface.reset(platform::Surface{0x7001});
    record.Bitmap.reset(platform::Bitmap{0x7002});
    record.ShapeRegion.reset(platform::Region{0x7003});
    EXPECT_TRUE(record.ReleaseImage());
    ExpectNoImage(record);
    const auto& boxes = fake::MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    // The surface comes first because a bitmap cannot be deleted while it is selected into one.
    const char* expected[] = {
        texts::kSurfaceReleaseFailed,
        texts::kBitmapReleaseFailed,
        texts::kRegionReleaseFailed,
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(boxes[i].text.rfind(expected[i], 0), 0u) << i;
    }
    // Nothing was set: nothing to release, nothing to say.
    fake::ClearMessageBoxes();
    EXPECT_TRUE(record.ReleaseImage());
    EXPECT_TRUE(fake::MessageBoxes().empty());
}

// The one-pass build must give exactly the outline of the pixel-by-pixel one.
TEST_F(CharacterImageTest, OnePassOutlineEqualsTheReference) {
    // The sizes of one row and one column try the edges, where a run begins and ends at the border
    // of the picture or has no neighbouring row to join with.
    const struct { int32_t width, height; } sizes[] = {{185, 130}, {64, 1}, {1, 64}, {300, 211}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        fake::PixelGrid grid = fake::FilledGrid(size.width, size.height, 0);
        grid.pixels = outline_pictures::Figure(size.width, size.height);
        // The order of these three matters at the end of the loop: locals are destroyed in
        // reverse, so the selection ends before the surface and the bitmap it ties together are
        // released.
        platform::BitmapHandle bitmap(fake::CreateBitmapFromGrid(grid));
        platform::SurfaceHandle surface(platform::CreateCompatibleSurface(platform::Surface{}));
        platform::SelectionScope selection(surface.get(), bitmap.get());
        ASSERT_TRUE(selection.selected());

        CharacterRecord reference(0);
        CharacterRecord onePass(1);
        ASSERT_TRUE(BuildShapeRegionReference(reference, surface.get(), size.width, size.height,
                                                        outline_pictures::kBackground));
        ASSERT_TRUE(BuildShapeRegion(onePass, surface.get(), size.width, size.height,
                                             outline_pictures::kBackground, bitmap.get()));
        const std::vector<Rect> expected = OutlineRects(reference.ShapeRegion.get());
        EXPECT_EQ(OutlineRects(onePass.ShapeRegion.get()), expected);
        // Two empty outlines would be equal too, so this makes sure the picture gives a real one:
        // more than 65 rectangles for 130 rows. The picture one column wide is left out, as it may
        // give fewer.
        if (size.width > 1) {
            EXPECT_GT(expected.size(), static_cast<size_t>(size.height) / 2);
        }
        Rect referenceBox, onePassBox;
        platform::ReadRegionBox(reference.ShapeRegion.get(), referenceBox);
        platform::ReadRegionBox(onePass.ShapeRegion.get(), onePassBox);
        EXPECT_EQ(onePassBox, referenceBox);
    }
}

TEST_F(CharacterImageTest, BuildRefusesEmptyInputAndKeepsAnExistingOutline) {
    platform::BitmapHandle bitmap(fake::CreateBitmapFromGrid(Picture({"#."})));
    platform::SurfaceHandle surface(platform::CreateCompatibleSurface(platform::Surface{}));
    platform::SelectionScope selection(surface.get(), bitmap.get());
    CharacterRecord record(0);
    // No surface, no width and no height are refused one after the other, before anything is
    // written to the record.
    EXPECT_FALSE(BuildShapeRegion(record, platform::Surface{}, 2, 1, kBack, bitmap.get()));
    EXPECT_FALSE(BuildShapeRegion(record, surface.get(), 0, 1, kBack, bitmap.get()));
    EXPECT_FALSE(BuildShapeRegionReference(record, surface.get(), 2, 0, kBack));
    EXPECT_FALSE(record.ShapeRegion);

    ASSERT_TRUE(BuildShapeRegion(record, surface.get(), 2, 1, kBack, bitmap.get()));
    const platform::Region built = record.ShapeRegion.get();
    // With kFigure as the background the outline would be the other pixel, yet the call reports
    // success and keeps the region it finds. To rebuild an outline, release the old one first.
    EXPECT_TRUE(BuildShapeRegion(record, surface.get(), 2, 1, kFigure, bitmap.get()));
    EXPECT_TRUE(BuildShapeRegionReference(record, surface.get(), 2, 1, kFigure));
    EXPECT_EQ(record.ShapeRegion.get(), built);
}

// The pixel-by-pixel outline the one-pass build is checked against fails, as the other
// does, on a pixel or a union the system refuses; it never gives a part of the outline.
TEST_F(CharacterImageTest, TheReferenceOutlineFailsOnARefusedPixelOrUnion) {
    platform::BitmapHandle bitmap(fake::CreateBitmapFromGrid(Picture({"#.#", ".#."})));
    platform::SurfaceHandle surface(platform::CreateCompatibleSurface(platform::Surface{}));
    platform::SelectionScope selection(surface.get(), bitmap.get());
    // Each refusal strikes when part of the work is done, for example at the fourth of the six
    // pixels. That is where a careless build would hand back the rectangles it has so far.
    for (const refusal_sweep::Refusal refusal :
         {refusal_sweep::Refusal{fake::Call::ReadPixel, 4}, refusal_sweep::Refusal{fake::Call::CreateRectRegion, 3},
          refusal_sweep::Refusal{fake::Call::CombineRegions, 2}}) {
        SCOPED_TRACE(fake::CallName(refusal.call));
        CharacterRecord record(0);
        // Clears what the previous round armed, so that a failure belongs to the call named in the
        // trace.
        fake::ClearRefusals();
        refusal_sweep::RefuseAll({refusal});
        EXPECT_FALSE(BuildShapeRegionReference(record, surface.get(), 3, 2, kBack));
        refusal_sweep::ExpectAllRefused({refusal});
        record.ReleaseImage();
    }
    fake::ClearRefusals();
    CharacterRecord record(0);
    // The same surface gives the full outline once nothing is refused, so the failures above came
    // from the refusals and not from the picture.
    ASSERT_TRUE(BuildShapeRegionReference(record, surface.get(), 3, 2, kBack));
    EXPECT_EQ(OutlineRects(record.ShapeRegion.get()),
              (std::vector<Rect>{{0, 0, 1, 1}, {2, 0, 3, 1}, {1, 1, 2, 2}}));
}

}  // namespace
