#include "app/character_switch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_values.h"
#include "app/mascot_window.h"
#include "common/program_values.h"
#include "common/texts.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_refusals.h"
#include "platform/fake/fake_windows.h"
#include "platform/platform.h"
#include "support/refusal_sweep.h"

namespace {

constexpr uint32_t kBackground = 0x00FF00FF;
constexpr uint32_t kFigure = 0x00203040;
const char kDirectory[] = "C:\\Perchling\\";
// Must be kDirectory followed by "chars.dll": the fake module is registered under the full path,
// while the catalogue is given the two parts.
const char kModulePath[] = "C:\\Perchling\\chars.dll";

// A picture whose opaque pixels fill exactly box.
fake::PixelGrid Picture(int32_t width, int32_t height, const Rect& box) {
    // The box must lie inside the picture; its right and bottom edges are exclusive.
    fake::PixelGrid grid = fake::FilledGrid(width, height, kBackground);
    for (int32_t y = box.top; y < box.bottom; ++y) {
        for (int32_t x = box.left; x < box.right; ++x) {
            grid.pixels[static_cast<size_t>(y) * width + x] = kFigure;
        }
    }
    return grid;
}

// Adds no behaviour of its own, so changes to the window come from the code under test or from
// default handling.
std::intptr_t PlainProcedure(platform::Window window, uint32_t message, uintptr_t wParam,
                             intptr_t lParam) {
    return platform::CallDefaultProcedure(window, message, wParam, lParam);
}

struct RepositionCall {
    platform::Window window;
    int32_t currentIndexThen;
};
std::vector<RepositionCall> repositions;
void RecordReposition(platform::Window window) {
    repositions.push_back({window, FirstMascot().CharacterIndex});
}

class CharacterSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::ResetGraphics();
        fake::ResetProcess();
        fake::ResetWindows();
        repositions.clear();
        ResetProgramValues();
        ProgramValues& program = Program();
        std::snprintf(program.ModuleDirectory, sizeof program.ModuleDirectory, "%s", kDirectory);

        platform::WindowClass windowClass;
        windowClass.name = "SwitchTestWindow";
        windowClass.procedure = &PlainProcedure;
        ASSERT_TRUE(platform::RegisterWindowClass(windowClass));
        // As the mascot window starts: hidden, 0 x 0, at the stored position.
        mascot = platform::CreateWindowOf(platform::exstyle::Topmost, "SwitchTestWindow", "",
                                          platform::style::Popup, 400, 200, 0, 0,
                                          platform::Window{}, platform::Module{});
        ASSERT_FALSE(platform::IsNone(mascot));
        program.Mascots.Add(mascot);
        program.ControllerWindow = fake::AddForeignWindow({});
    }
    void TearDown() override {
        ResetProgramValues();
        fake::ResetWindows();
        fake::ResetGraphics();
    }

    // Characters of one module; each entry is a description whose image is a picture
    // in the module's bitmaps.
    void AddCharacters(const std::vector<std::string>& descriptions, fake::BitmapTable bitmaps) {
        // String 1 lists the ids of the descriptions, which start at 2: three characters give
        // "2,3,4". A description holds name, image, mask and transparent colour, separated by
        // slashes; parts at the end may be left out.
        fake::StringTable strings;
        std::string list;
        for (size_t i = 0; i < descriptions.size(); ++i) {
            strings[static_cast<uint32_t>(i + 2)] = descriptions[i];
            list += (i ? "," : "") + std::to_string(i + 2);
        }
        strings[1] = list;
        fake::AddModule(kModulePath, strings, std::move(bitmaps));
        // AddModuleFile returns the number of characters it added, so a description it did not
        // accept stops the setup here.
        ASSERT_EQ(Program().Catalogue.AddModuleFile(kDirectory, "chars.dll"),
                  static_cast<int32_t>(descriptions.size()));
    }
    // Three characters A, B and C; a name listed in missing has no picture.
    void AddThree(const std::vector<std::string>& missing = {}) {
        // A missing character still has its description and its place in the catalogue; only its
        // bitmap is left out, so it fails when picked and not when the catalogue is built. The
        // pictures share one box, so switching between them does not move the window.
        fake::BitmapTable bitmaps;
        for (const char* name : {"A", "B", "C"}) {
            bool absent = false;
            for (const std::string& m : missing) absent = absent || m == name;
            if (!absent) bitmaps.emplace(name, Picture(20, 10, {2, 2, 18, 8}));
        }
        AddCharacters({"A/A", "B/B", "C/C"}, std::move(bitmaps));
    }
    void Select(int32_t index) {
        // The command id is the base id plus the position in the catalogue, counted from 0.
        SelectCharacterCommand(mascot, kSelectCharacterCommand + static_cast<uint32_t>(index),
                               &RecordReposition);
    }
    Rect WindowRect() const {
        Rect rect;
        EXPECT_TRUE(platform::ReadWindowRect(mascot, rect));
        return rect;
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
    std::vector<Rect> ShapeRects() const {
        std::vector<Rect> rects;
        const platform::Region shape = fake::WindowShape(mascot);
        // Stays empty when the window has no shape set.
        if (!platform::IsNone(shape)) platform::ReadRegionRects(shape, rects);
        return rects;
    }

    platform::Window mascot{};
};

// The position moves by half the difference between the sums of opposite edges. In the worked
// example (10 + 60) - (0 + 100) = -30 across, so x becomes 500 + 15 = 515; down it is (20 + 90) -
// (0 + 80) = 30, so y becomes 300 - 15 = 285. Halves are cut towards zero: a width of 185 moves x
// by 92 and not 93. In the last case the edge sum is twice INT32_MAX, which does not fit in 32
// bits, although its half does.
TEST(KeepCentre, KeepsTheMiddleWithTruncatingHalves) {
    struct Case {
        const char* name;
        Rect oldBox;
        Rect newBox;
        Point expected;
    } cases[] = {
        {"the worked example", {0, 0, 100, 80}, {10, 20, 60, 90}, {515, 285}},
        {"same box", {3, 4, 50, 60}, {3, 4, 50, 60}, {500, 300}},
        {"difference of -3 moves by +1", {0, 0, 3, 3}, {0, 0, 0, 0}, {501, 301}},
        {"difference of 3 moves by -1", {0, 0, 0, 0}, {0, 0, 3, 3}, {499, 299}},
        {"from nothing", {0, 0, 0, 0}, {0, 0, 185, 130}, {408, 235}},
        {"huge boxes do not overflow",
         {0, 0, 0, 0},
         {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
         {500 - INT32_MAX, 300 - INT32_MAX}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeepCentre({500, 300}, c.oldBox, c.newBox), c.expected);
    }
}

TEST(CopyTipText, CutsTo63BytesOnACharacterBoundary) {
    const std::string pe = "\x83y";  // one double-byte character
    std::string forty, thirtyOne;
    for (int i = 0; i < 40; ++i) forty += pe;
    for (int i = 0; i < 31; ++i) thirtyOne += pe;
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"short", "Pilot", "Pilot"},
        {"63 bytes fit", std::string(63, 'a'), std::string(63, 'a')},
        {"64 bytes are cut", std::string(64, 'a'), std::string(63, 'a')},
        {"a character across the edge goes whole", std::string(62, 'a') + pe, std::string(62, 'a')},
        {"a character ending on the edge stays", std::string(61, 'a') + pe + "b",
         std::string(61, 'a') + pe},
        {"double-byte only", forty, thirtyOne},
        {"a lone lead byte at the end", "ab\x83", "ab\x83"},
        // What CP932 lacks is escaped (DEL and its UTF-8); an escape goes whole too.
        {"an owl across the edge goes whole", std::string(60, 'a') + "\x7F\xF0\x9F\xA6\x89",
         std::string(60, 'a')},
        {"an \u00E9 ending on the edge stays", std::string(60, 'a') + "\x7F\xC3\xA9",
         std::string(60, 'a') + "\x7F\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char tip[64];
        std::memset(tip, 'X', sizeof tip);
        CopyTipText(tip, sizeof tip, c.text.c_str());
        EXPECT_EQ(std::string(tip), c.expected);
    }
}

TEST_F(CharacterSwitchTest, TheFirstSelectionShowsNamesAndPlacesTheCharacter) {
    AddCharacters({"Pilot/P/"}, {{"P", Picture(70, 100, {10, 20, 60, 90})}});
    Select(0);
    ProgramValues& program = Program();
    EXPECT_EQ(FirstMascot().CharacterIndex, 0);
    EXPECT_EQ(program.Mascots.First().Character, program.Catalogue.First);
    // The middle of the box lands on the stored position; the size is the box's far corner.
    EXPECT_EQ(WindowRect(), (Rect{400 - 35, 200 - 55, 400 - 35 + 60, 200 - 55 + 90}));
    EXPECT_EQ(Title(), "Pilot");
    Rect box;
    ASSERT_NE(platform::ReadRegionBox(fake::WindowShape(mascot), box), platform::rgn::KindError);
    EXPECT_EQ(box, (Rect{10, 20, 60, 90}));
    EXPECT_TRUE(fake::IsWindowVisible(mascot));
    ASSERT_EQ(repositions.size(), 1u);
    EXPECT_EQ(repositions[0].window, mascot);
    EXPECT_EQ(repositions[0].currentIndexThen, -1);  // placed before the index moves on
    ASSERT_FALSE(fake::TrayCalls().empty());
    EXPECT_EQ(fake::TrayCalls().back().operation, platform::tray::Modify);
    EXPECT_EQ(fake::TrayCalls().back().record.flags, platform::tray::FlagTip);
    EXPECT_STREQ(fake::TrayCalls().back().record.tip, "Pilot");
    EXPECT_TRUE(fake::MessageBoxes().empty());
}

TEST_F(CharacterSwitchTest, TheNewPictureKeepsTheOldMiddle) {
    // The old character fills (0, 0, 100, 80): its colour 1,2,3 occurs nowhere.
    AddCharacters({"Old/OLD//3,2,1", "New/NEW"},
                  {{"OLD", fake::FilledGrid(100, 80, kFigure)},
                   {"NEW", Picture(70, 100, {10, 20, 60, 90})}});
    Select(0);
    ASSERT_EQ(FirstMascot().Character->BoundingBox, (Rect{0, 0, 100, 80}));
    ASSERT_TRUE(platform::MoveWindowTo(mascot, 500, 300, 100, 80, false));
    Select(1);
    EXPECT_EQ(FirstMascot().CharacterIndex, 1);
    EXPECT_EQ(WindowRect(), (Rect{515, 285, 515 + 60, 285 + 90}));
    EXPECT_EQ(Title(), "New");
    EXPECT_STREQ(fake::TrayCalls().back().record.tip, "New");
    // Only the current character holds a picture.
    EXPECT_FALSE(Program().Catalogue.First->Bitmap);
    EXPECT_TRUE(Program().Catalogue.Last->Bitmap);
}

TEST_F(CharacterSwitchTest, AStartInTheHiddenModeStaysHidden) {
    AddThree();
    FirstMascot().Modes.HiddenMode = true;
    Select(1);
    EXPECT_EQ(FirstMascot().CharacterIndex, 1);
    EXPECT_TRUE(FirstMascot().Modes.HiddenMode);
    EXPECT_FALSE(fake::IsWindowVisible(mascot));
    EXPECT_EQ(repositions.size(), 1u);
    EXPECT_STREQ(fake::TrayCalls().back().record.tip, "B");
    EXPECT_EQ(Title(), "B");

    // A later pick shows the mascot again and ends the hidden mode.
    Select(2);
    EXPECT_FALSE(FirstMascot().Modes.HiddenMode);
    EXPECT_TRUE(fake::IsWindowVisible(mascot));
}

TEST_F(CharacterSwitchTest, CommandsForNoOtherCharacterDoNothing) {
    AddThree();
    Select(0);
    const Rect before = WindowRect();
    const size_t trayCalls = fake::TrayCalls().size();
    platform::ShowWindowAs(mascot, platform::show::Hide);
    FirstMascot().Modes.HiddenMode = true;
    for (uint32_t id : {kSelectCharacterCommand,  // already current
                        kSelectCharacterCommand - 1, kSelectCharacterCommand + 3, 40001u, 0u,
                        0xFFFFu}) {
        SCOPED_TRACE(id);
        SelectCharacterCommand(mascot, id, &RecordReposition);
    }
    EXPECT_EQ(repositions.size(), 1u);
    EXPECT_EQ(fake::TrayCalls().size(), trayCalls);
    EXPECT_EQ(WindowRect(), before);
    EXPECT_FALSE(fake::IsWindowVisible(mascot));
    EXPECT_TRUE(FirstMascot().Modes.HiddenMode);
    EXPECT_EQ(FirstMascot().CharacterIndex, 0);

    // Only the low 16 bits carry the command.
    SelectCharacterCommand(mascot, 0x10000u + kSelectCharacterCommand + 2, &RecordReposition);
    EXPECT_EQ(FirstMascot().CharacterIndex, 2);
}

TEST_F(CharacterSwitchTest, TheFirstSelectionFallsBackToTheNextCharacters) {
    AddThree({"A", "B"});
    Select(1);
    EXPECT_EQ(FirstMascot().CharacterIndex, 2);
    EXPECT_EQ(Title(), "C");
    EXPECT_STREQ(fake::TrayCalls().back().record.tip, "C");
    EXPECT_TRUE(fake::MessageBoxes().empty());
    // The failed one carries the mark in its name.
    EXPECT_STREQ(Program().Catalogue.RecordAt(1)->GetDisplayName(), "B ?");
}

// The characters after the wanted one come first, then those before it.
TEST_F(CharacterSwitchTest, TheFallbackTriesTheNextCharactersInTurn) {
    const struct {
        std::vector<std::string> missing;
        int32_t wanted;
        int32_t shown;
    } cases[] = {
        {{"B"}, 1, 2},
        {{"B", "C"}, 1, 0},
        {{"C"}, 2, 0},
        {{"A"}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "wanted " << c.wanted);
        TearDown();
        SetUp();
        AddThree(c.missing);
        Select(c.wanted);
        EXPECT_EQ(FirstMascot().CharacterIndex, c.shown);
    }
}

TEST_F(CharacterSwitchTest, WhenNoCharacterCanBeShownTheProgramCloses) {
    AddThree({"A", "B", "C"});
    Select(1);
    EXPECT_EQ(FirstMascot().CharacterIndex, -1);
    EXPECT_EQ(FirstMascot().Character, nullptr);
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    EXPECT_EQ(fake::MessageBoxes()[0].text.rfind(texts::kMascotSelectFailedEnding, 0), 0u);
    // Closed: the default handling of the close request destroyed it.
    EXPECT_FALSE(platform::IsLiveWindow(Program().ControllerWindow));
    EXPECT_TRUE(repositions.empty());
    EXPECT_EQ(fake::LiveBitmapCount(), 0);
}

// The report waits for the user in a message loop of its own, which would run the
// mascot's timer; with no character each pass reports again, one box behind the other
// for as long as the first stays open.
TEST_F(CharacterSwitchTest, TheClosingReportWaitsWithoutTheHeartbeat) {
    AddThree({"A", "B", "C"});
    App().MascotTimer = platform::StartTimer(mascot, kMascotTimerId, kMascotTimerInterval);
    ASSERT_NE(App().MascotTimer, 0u);
    std::vector<size_t> timersWhileShown;
    fake::SetMessageBoxHandler([&](const fake::MessageBoxRecord&) {
        timersWhileShown.push_back(fake::ActiveTimers().size());
    });
    Select(0);
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(timersWhileShown, std::vector<size_t>{0});
    EXPECT_EQ(App().MascotTimer, 0u);
}

TEST_F(CharacterSwitchTest, AFailedLaterPickKeepsTheOldCharacter) {
    AddThree({"B"});
    Select(0);
    const Rect before = WindowRect();
    const std::vector<Rect> shape = ShapeRects();
    ASSERT_FALSE(shape.empty());
    platform::ShowWindowAs(mascot, platform::show::Hide);
    FirstMascot().Modes.HiddenMode = true;

    Select(1);
    EXPECT_EQ(FirstMascot().CharacterIndex, 0);
    EXPECT_STREQ(FirstMascot().Character->Name, "A");
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0].rfind(texts::kMascotSelectFailed, 0), 0u);
    EXPECT_EQ(BoxTexts()[0].find(texts::kMascotSelectFailedEnding), std::string::npos);
    EXPECT_EQ(WindowRect(), before);
    EXPECT_EQ(ShapeRects(), shape);
    EXPECT_EQ(Title(), "A");
    EXPECT_STREQ(fake::TrayCalls().back().record.tip, "A");
    EXPECT_EQ(repositions.size(), 1u);
    // Picking while hidden shows the mascot again, even when the pick fails.
    EXPECT_FALSE(FirstMascot().Modes.HiddenMode);
    EXPECT_TRUE(fake::IsWindowVisible(mascot));
    EXPECT_STREQ(Program().Catalogue.RecordAt(1)->GetDisplayName(), "B ?");

    // Once it loads, the mark goes.
    fake::AddModule(kModulePath, {{1, "2,3,4"}, {2, "A/A"}, {3, "B/B"}, {4, "C/C"}},
                    {{"B", Picture(20, 10, {2, 2, 18, 8})}});
    Select(1);
    EXPECT_EQ(FirstMascot().CharacterIndex, 1);
    EXPECT_EQ(Title(), "B");
}

// Every region operation of a switch failing in turn, from one of its calls on: the
// switch either succeeds or leaves the old character in place, and nothing is left
// over either way.
TEST_F(CharacterSwitchTest, RegionFailuresLeaveNothingBehind) {
    AddThree();
    const fake::Call regionCalls[] = {fake::Call::CreateRectRegion, fake::Call::CombineRegions,
                                      fake::Call::CreateRegionFromRects};
    // How often a switch from A to B calls each, counted on one that works.
    Select(0);
    fake::ClearRefusals();
    Select(1);
    std::vector<int32_t> counts;
    for (const fake::Call call : regionCalls) counts.push_back(fake::CallCount(call));
    int32_t failedRounds = 0;
    int32_t rounds = 0;
    for (size_t c = 0; c < counts.size(); ++c) {
        for (int32_t nth = 1; nth <= counts[c] + 1; ++nth) {
            SCOPED_TRACE(std::string(fake::CallName(regionCalls[c])) + " from call " + std::to_string(nth));
            ++rounds;
            Select(0);
            ASSERT_EQ(FirstMascot().CharacterIndex, 0);
            fake::ClearMessageBoxes();
            fake::ClearRefusals();
            fake::RefuseCallsFrom(regionCalls[c], nth);
            Select(1);
            const bool refused = fake::RefusedCount(regionCalls[c]) > 0;
            fake::ClearRefusals();
            const int32_t now = FirstMascot().CharacterIndex;
            ASSERT_TRUE(now == 0 || now == 1);
            EXPECT_EQ(now == 1, !refused) << "a refused region operation fails the switch";
            CharacterRecord* current = FirstMascot().Character;
            EXPECT_EQ(current, Program().Catalogue.RecordAt(now));
            if (now == 0) {
                ++failedRounds;
                EXPECT_FALSE(BoxTexts().empty());
                EXPECT_EQ(BoxTexts().back().rfind(texts::kMascotSelectFailed, 0), 0u);
            } else {
                EXPECT_TRUE(BoxTexts().empty());
            }
            // Only the current character holds a picture, a surface and an outline.
            EXPECT_EQ(fake::LiveBitmapCount(), 1);
            for (CharacterRecord* r = Program().Catalogue.First; r != nullptr; r = r->Next) {
                EXPECT_EQ(static_cast<bool>(r->ShapeRegion), r == current);
            }
            const int32_t windowShapes = platform::IsNone(fake::WindowShape(mascot)) ? 0 : 1;
            EXPECT_EQ(fake::LiveRegionCount(), 1 + windowShapes);
            // Back to A for the next round.
            if (now == 1) Select(0);
        }
    }
    // The sweep reached past the last region operation, and failed before it.
    EXPECT_GT(failedRounds, 0);
    EXPECT_LT(failedRounds, rounds);
}

// Each call of a later pick refused in turn: the pick either shows the new character
// whole, or keeps the old one with its title, place and outline (the window may have
// lost the outline when no region could be made for the new one) and says the pick
// failed; nothing is left over either way but what a refused release keeps.
TEST_F(CharacterSwitchTest, EachRefusedCallOfAPickKeepsTheOldCharacterOrShowsTheNew) {
    const auto addTwo = [this] {
        AddCharacters({"A/A", "B/B"}, {{"A", Picture(20, 10, {2, 2, 18, 8})},
                                       {"B", Picture(10, 30, {1, 1, 9, 29})}});
    };
    addTwo();
    Select(0);
    const std::vector<Rect> shapeA = ShapeRects();
    const Rect rectA = WindowRect();
    Select(1);
    const std::vector<Rect> shapeB = ShapeRects();
    int32_t regions = 0;
    int32_t bitmaps = 0;
    // A fresh scene for each run, A shown.
    const auto arrange = [&] {
        TearDown();
        SetUp();
        addTwo();
        Select(0);
        ASSERT_EQ(FirstMascot().CharacterIndex, 0);
        fake::ClearMessageBoxes();
        regions = fake::LiveRegionCount();
        bitmaps = fake::LiveBitmapCount();
    };
    const int32_t refusedRuns = refusal_sweep::Sweep(arrange, [&] { Select(1); }, [&](const refusal_sweep::Refused& r) {
        const std::vector<std::string> boxes = BoxTexts();
        if (!refusal_sweep::IsRelease(r.call)) {
            // The window's old region goes with its shape.
            EXPECT_EQ(fake::LiveRegionCount(), regions - (ShapeRects().empty() ? 1 : 0));
            EXPECT_EQ(fake::LiveBitmapCount(), bitmaps);
        }
        if (FirstMascot().CharacterIndex == 1) {
            EXPECT_EQ(FirstMascot().Character, Program().Catalogue.RecordAt(1));
            if (r.call != fake::Call::SetWindowShape) {
                EXPECT_EQ(ShapeRects(), shapeB);
            }
            // A refused release is reported, and so is the bitmap that its surface then
            // still holds; nothing else is.
            EXPECT_LE(boxes.size(), refusal_sweep::IsRelease(r.call) ? 2u : 0u);
            return;
        }
        ASSERT_EQ(FirstMascot().CharacterIndex, 0) << "the pick neither kept A nor showed B";
        EXPECT_EQ(FirstMascot().Character, Program().Catalogue.RecordAt(0));
        EXPECT_EQ(Title(), "A");
        EXPECT_EQ(WindowRect(), rectA);
        EXPECT_TRUE(ShapeRects() == shapeA || ShapeRects().empty());
        if (r.call != fake::Call::ShowMessageBox) {
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(boxes.back().rfind(texts::kMascotSelectFailed, 0), 0u);
        }
    });
    EXPECT_GT(refusedRuns, 20);
}

// The region steps of a pick, each refused: what the user is told, and the outline the
// window is left with. The calls are counted from the end of a pick that works: the
// copy into the window's region is the pick's last combination, the hand-over its last
// shape.
TEST_F(CharacterSwitchTest, RefusedRegionStepsOfAPickAreReportedAndTheOldOutlineKept) {
    AddCharacters({"A/A", "B/B"}, {{"A", Picture(20, 10, {2, 2, 18, 8})},
                                   {"B", Picture(10, 30, {1, 1, 9, 29})}});
    Select(0);
    const std::vector<Rect> shapeA = ShapeRects();
    fake::ClearRefusals();
    Select(1);
    const int32_t combinations = fake::CallCount(fake::Call::CombineRegions);
    const int32_t creations = fake::CallCount(fake::Call::CreateRectRegion);
    const int32_t shapes = fake::CallCount(fake::Call::SetWindowShape);
    using refusal_sweep::Refusal;
    struct Case {
        const char* name;
        std::vector<Refusal> refusals;
        std::vector<std::string> boxes;  // how each box begins
        bool outlineKept;                // else the window has none
    };
    const std::string selectFailed = texts::kMascotSelectFailed;
    const std::vector<Case> cases = {
        {"no region for the window", {{fake::Call::CreateRectRegion, creations}},
         {texts::kRegionCreateFailed, selectFailed}, false},
        {"the outline not copied", {{fake::Call::CombineRegions, combinations}},
         {texts::kRegionCopyFailed, selectFailed}, false},
        {"the window refuses the shape: the old one is given back",
         {{fake::Call::SetWindowShape, shapes}}, {selectFailed}, true},
        {"nor can the old one be copied",
         {{fake::Call::SetWindowShape, shapes}, {fake::Call::CombineRegions, combinations + 1}},
         {texts::kRegionRestoreFailed, selectFailed}, false},
        {"nor does the window take the old one back",
         {{fake::Call::SetWindowShape, shapes}, {fake::Call::SetWindowShape, shapes + 1}},
         {selectFailed}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        AddCharacters({"A/A", "B/B"}, {{"A", Picture(20, 10, {2, 2, 18, 8})},
                                       {"B", Picture(10, 30, {1, 1, 9, 29})}});
        Select(0);
        const Rect rectA = WindowRect();
        fake::ClearMessageBoxes();
        fake::ClearRefusals();
        refusal_sweep::RefuseAll(c.refusals);
        Select(1);
        refusal_sweep::ExpectAllRefused(c.refusals);
        fake::ClearRefusals();
        EXPECT_EQ(FirstMascot().CharacterIndex, 0);
        EXPECT_EQ(Title(), "A");
        EXPECT_EQ(WindowRect(), rectA);
        EXPECT_EQ(ShapeRects(), c.outlineKept ? shapeA : std::vector<Rect>{});
        const std::vector<std::string> boxes = BoxTexts();
        ASSERT_EQ(boxes.size(), c.boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].rfind(c.boxes[i], 0), 0u) << i;
            // With the system's own words for what failed.
            EXPECT_NE(boxes[i].find("\n----------------------------------\n"), std::string::npos) << i;
        }
        // Only the current character holds a picture.
        EXPECT_EQ(fake::LiveBitmapCount(), 1);
        // The next pick works.
        Select(1);
        EXPECT_EQ(FirstMascot().CharacterIndex, 1);
    }
}

}  // namespace
