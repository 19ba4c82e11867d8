// Memory the system refuses while a character is loaded or scaled. The sizes come from a
// character pack, so a refusal takes the failure path of the character switch (the
// previous character stays and the user is told) and never ends the program with an
// exception out of the mascot's window procedure.
//
// This program replaces the global allocation functions, so that a test can refuse every
// single allocation of at least a given size, as a system short of memory would refuse
// the large ones first.
// The replacements pair the standard library's own malloc and free, which the compiler
// would otherwise take for a mismatch wherever it inlines them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/app_values.h"
#include "common/dpi_scale.h"
#include "common/texts.h"
#include "support/mascot_scene.h"

namespace {

std::atomic<std::size_t> refusedFrom{SIZE_MAX};

void* Allocate(std::size_t size) noexcept {
    if (size >= refusedFrom.load(std::memory_order_relaxed)) return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* block = Allocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace {

using mascot_scene::kWorkArea;
using mascot_scene::MascotScene;

// While it lives, every allocation of at least bytes is refused.
class RefusedAllocations {
public:
    explicit RefusedAllocations(std::size_t bytes) { refusedFrom = bytes; }
    ~RefusedAllocations() { refusedFrom = SIZE_MAX; }
    RefusedAllocations(const RefusedAllocations&) = delete;
    RefusedAllocations& operator=(const RefusedAllocations&) = delete;
};

constexpr std::size_t kMiB = std::size_t{1} << 20;
const char kDirectory[] = "C:\\Perchling\\";
const char kModulePath[] = "C:\\Perchling\\sizes.dll";
constexpr Rect kLeftScreen{0, 0, 1024, 768};
constexpr Rect kRightScreen{1024, 0, 2048, 768};
constexpr Rect kRightWorkArea{1024, 0, 2048, 738};

// A figure on magenta, one pixel in from every edge.
fake::PixelGrid Picture(int32_t side) {
    fake::PixelGrid grid = fake::FilledGrid(side, side, 0x00FF00FF);
    for (int32_t y = 1; y < side - 1; ++y) {
        for (int32_t x = 1; x < side - 1; ++x) grid.pixels[static_cast<size_t>(y) * side + x] = 0x00203040;
    }
    return grid;
}

class MemoryRefusal : public MascotScene {
protected:
    // Small (20 x 20, a few KiB at any scale), Medium (200 x 200: 160 KiB, at 300 % 1.4 MiB)
    // and Large (600 x 600: 1.4 MiB at its own size).
    void SetUp() override {
        MascotScene::SetUp();
        std::snprintf(Program().ModuleDirectory, sizeof Program().ModuleDirectory, "%s", kDirectory);
        fake::AddModule(kModulePath,
                        {{1, "2,3,4"}, {2, "Small/SMALL"}, {3, "Medium/MEDIUM"}, {4, "Large/LARGE"}},
                        {{"SMALL", Picture(20)}, {"MEDIUM", Picture(200)}, {"LARGE", Picture(600)}});
        ASSERT_EQ(Program().Catalogue.AddModuleFile(kDirectory, "sizes.dll"), 3);
    }

    // Through the mascot's window procedure, as the menu sends it.
    void Select(int32_t index) {
        platform::SendToWindow(mascot, platform::msg::Command,
                               kSelectCharacterCommand + static_cast<uint32_t>(index), 0);
    }
    std::vector<Rect> ShapeRects() const {
        std::vector<Rect> rects;
        const platform::Region shape = fake::WindowShape(mascot);
        if (!platform::IsNone(shape)) platform::ReadRegionRects(shape, rects);
        return rects;
    }
    std::string Title() const {
        char title[300] = {};
        platform::ReadWindowTitle(mascot, title, sizeof title);
        return title;
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : fake::MessageBoxes()) texts.push_back(box.text);
        return texts;
    }

    // A pick refused for memory leaves Small shown as it was, says so once, and marks the
    // refused character in the menu; once memory is there again the pick goes through.
    void ExpectRefusedPickKeepsSmall(int32_t refused, std::size_t refusedFrom) {
        Select(0);
        ASSERT_EQ(FirstMascot().CharacterIndex, 0);
        const Rect before = RectOf(mascot);
        const std::vector<Rect> shape = ShapeRects();
        ASSERT_FALSE(shape.empty());
        fake::ClearMessageBoxes();
        {
            RefusedAllocations refusal(refusedFrom);
            Select(refused);
        }
        EXPECT_EQ(FirstMascot().CharacterIndex, 0);
        EXPECT_STREQ(FirstMascot().Character->Name, "Small");
        ASSERT_EQ(BoxTexts().size(), 1u);
        EXPECT_EQ(BoxTexts()[0].rfind(texts::kMascotSelectFailed, 0), 0u);
        EXPECT_EQ(RectOf(mascot), before);
        EXPECT_EQ(ShapeRects(), shape);
        EXPECT_EQ(Title(), "Small");
        EXPECT_TRUE(fake::IsWindowVisible(mascot));
        CharacterRecord* record = Program().Catalogue.RecordAt(refused);
        EXPECT_EQ(std::string(record->GetDisplayName()), std::string(record->Name) + " ?");
        // Only the current character holds a picture: its own, and its scaled one away
        // from 96 DPI.
        EXPECT_FALSE(record->Bitmap);
        EXPECT_FALSE(record->ShapeRegion);
        EXPECT_EQ(fake::LiveBitmapCount(), FirstMascot().Character->ShownBitmap ? 2 : 1);

        Select(refused);
        EXPECT_EQ(FirstMascot().CharacterIndex, refused);
    }
};

TEST_F(MemoryRefusal, APictureTheSystemHasNoMemoryForFailsThePick) {
    ExpectRefusedPickKeepsSmall(2, kMiB);
}

// Medium loads at its own size, but at 300 % its scaled pixels are refused.
TEST_F(MemoryRefusal, AScaledPictureTheSystemHasNoMemoryForFailsThePick) {
    fake::SetMonitors({{kLeftScreen, kWorkArea, 288}});
    ExpectRefusedPickKeepsSmall(1, kMiB);
    EXPECT_EQ(FirstMascot().Character->Dpi, 288u);
}

// The first selection tries every character; when memory is refused for all, the
// program says so and ends, as when none can be loaded.
TEST_F(MemoryRefusal, AStartWithMemoryForNoCharacterEndsWithTheMessage) {
    {
        RefusedAllocations refusal(1024);
        Select(2);
    }
    EXPECT_EQ(FirstMascot().CharacterIndex, -1);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0].rfind(texts::kMascotSelectFailedEnding, 0), 0u);
}

// A move onto a 300 % monitor whose scaled picture is refused keeps the window, its
// shape and its picture as they were.
TEST_F(MemoryRefusal, AReFitTheSystemHasNoMemoryForKeepsTheWindow) {
    fake::SetMonitors({{kLeftScreen, kWorkArea, 96}, {kRightScreen, kRightWorkArea, 288}});
    Select(1);
    const CharacterRecord& medium = *FirstMascot().Character;
    ASSERT_STREQ(medium.Name, "Medium");
    platform::PlaceWindow(mascot, platform::kInsertTopmost, 1400, 300, 0, 0,
                          platform::swp::NoSize | platform::swp::NoZOrder);
    const Rect before = RectOf(mascot);
    const std::vector<Rect> shape = ShapeRects();
    {
        RefusedAllocations refusal(kMiB);
        ASSERT_TRUE(fake::SendDpiChanged(mascot));
    }
    EXPECT_EQ(medium.Dpi, 96u);
    EXPECT_EQ(RectOf(mascot), before);
    EXPECT_EQ(ShapeRects(), shape);
    EXPECT_EQ(fake::SelectedBitmap(medium.ImageSurface.get()), medium.Bitmap.get());
    EXPECT_FALSE(medium.ShownBitmap);

    // With the memory there, the next change of DPI fits it.
    platform::PlaceWindow(mascot, platform::kInsertTopmost, 1401, 300, 0, 0,
                          platform::swp::NoSize | platform::swp::NoZOrder);
    ASSERT_TRUE(fake::SendDpiChanged(mascot));
    EXPECT_EQ(medium.Dpi, 288u);
    EXPECT_EQ(RectOf(mascot).Width(), ScaleCoordinate(199, 288));
}

}  // namespace
