// The sample character pack as a user unpacks it beside the program: the definition
// file's characters, then the module's, listed in that order, and each one perching on
// the foreground window where its description puts it; at 150 % and 200 % too, the
// smooth bird shown on the screen as its own frames scaled. PERCHLING_PACK_DIR names
// the pack's folder (the build's, or the unpacked release's).
#include "support/balloon_watch.h"
#include "support/keyed_pictures.h"
#include "support/mascot_session.h"
#include "support/system_dpi.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/screen_pixels.h"
// The pack's PNGs are decoded here by a decoder of the test's own, not by the system's
// imaging component that the program uses.
#include "platform/fake/stb_png.h"

namespace {

using namespace e2e;

constexpr RECT kTargetRect = {100, 100, 600, 400};
// Low enough that the largest bird perched on it stays on the screen, whose pixels are
// read.
constexpr RECT kLowTargetRect = {200, 300, 700, 600};
constexpr WORD kSelectCharacter = 4901;
const COLORREF kMagenta = RGB(255, 0, 255);

struct SampleCharacter {
    const char* name;             // CP932
    const wchar_t* bitmapFile;    // the colour-keyed picture beside the program, or null
    const wchar_t* module;        // the module holding it, or null
    const wchar_t* bitmapName;    // its bitmap resource in the module
};

// In catalogue order. Every sample keeps the built-in character's geometry, so each
// perches where the built-in bird does.
std::vector<SampleCharacter> SampleCharacters() {
    std::vector<SampleCharacter> characters;
    // ペル (まばたき): a PNG with alpha, shown on a layered window.
    characters.push_back({"\x83y\x83\x8B (\x82\xDC\x82\xCE\x82\xBD\x82\xAB)", nullptr, nullptr, nullptr});
    // ソラ
    characters.push_back({"\x83\x5C\x83\x89", L"sora.bmp", nullptr, nullptr});
    // モモ
    characters.push_back({"\x83\x82\x83\x82", nullptr, L"sample-momo.dll", L"IDB_CHARACTER1"});
    return characters;
}

// How many different pictures the window showed over the time, looked at every 40 ms.
size_t DistinctPictures(HWND window, DWORD milliseconds) {
    std::vector<PixelGrid> seen;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        std::optional<PixelGrid> now = ReadScreen(window);
        bool known = false;
        for (const auto& picture : seen) known = known || (now && picture == *now);
        if (!known && now) seen.push_back(std::move(*now));
        Sleep(40);
    }
    return seen.size();
}

bool IsPackFile(const std::wstring& name) {
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos) return false;
    std::wstring extension = name.substr(dot);
    for (wchar_t& c : extension) c = static_cast<wchar_t>(towlower(c));
    return extension == L".cfg" || extension == L".png" || extension == L".bmp" || extension == L".dll" ||
           extension == L".lines";
}

// A picture of the pack: 8-bit red, green, blue and alpha, top row first.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* At(int x, int y) const {
        return rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
};

std::optional<RgbaPicture> ReadPng(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::vector<std::uint8_t> bytes(GetFileSize(file, nullptr));
    DWORD read = 0;
    const bool whole = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
                       read == bytes.size();
    CloseHandle(file);
    if (!whole) return std::nullopt;
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* rgba = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                                &channels, 4);
    if (rgba == nullptr) return std::nullopt;
    RgbaPicture picture{width, height, std::vector<std::uint8_t>(rgba, rgba + static_cast<size_t>(width) * height * 4)};
    stbi_image_free(rgba);
    return picture;
}

// Pel's pictures in the order the program joins them: his blinking and each action's strip.
constexpr const wchar_t* kPelFiles[] = {L"pel_blink.png", L"pel_hop.png", L"pel_move.png",
                                        L"pel_drag.png", L"pel_click.png", L"pel_sleep.png"};
constexpr int kPelFrameSide = 80;
constexpr int kPelBlinkFrames = 16;

// The box of every pixel with alpha over all frames of all of Pel's pictures: the
// window holds it whatever frame plays.
std::optional<RECT> PelBox(const std::wstring& folder) {
    RECT box = {kPelFrameSide, kPelFrameSide, 0, 0};
    for (const wchar_t* name : kPelFiles) {
        const std::optional<RgbaPicture> picture = ReadPng(folder + L"\\" + name);
        if (!picture || picture->height != kPelFrameSide || picture->width % kPelFrameSide != 0) return std::nullopt;
        for (int y = 0; y < picture->height; ++y) {
            for (int x = 0; x < picture->width; ++x) {
                if (picture->At(x, y)[3] == 0) continue;
                const LONG column = x % kPelFrameSide;
                box.left = std::min(box.left, column);
                box.top = std::min(box.top, static_cast<LONG>(y));
                box.right = std::max(box.right, column + 1);
                box.bottom = std::max(box.bottom, static_cast<LONG>(y) + 1);
            }
        }
    }
    if (box.left >= box.right) return std::nullopt;
    return box;
}

// Whether the screen's pixels of a window (0x00RRGGBB, width wide) show frame of the
// strip scaled by scale / 96, nearest-neighbour: every pixel of full alpha in its own
// colour, exactly. Pixels of less alpha are blended with what lies below. opaque counts
// the pixels compared. mirrored: the frame turned about its middle, as a figure that
// faces away from its window is shown.
bool ShowsFrame(const std::vector<std::uint32_t>& screen, int width, const RgbaPicture& strip, int frame,
                DWORD scale, size_t& opaque, bool mirrored = false) {
    opaque = 0;
    const int height = width > 0 ? static_cast<int>(screen.size()) / width : 0;
    for (int y = 0; y < height; ++y) {
        const int fromY = static_cast<int>(static_cast<long long>(y) * 96 / scale);
        if (fromY >= kPelFrameSide) return false;
        for (int x = 0; x < width; ++x) {
            const int fromX = static_cast<int>(static_cast<long long>(x) * 96 / scale);
            if (fromX >= kPelFrameSide) return false;
            const int column = mirrored ? kPelFrameSide - 1 - fromX : fromX;
            const std::uint8_t* p = strip.At(frame * kPelFrameSide + column, fromY);
            if (p[3] != 255) continue;
            ++opaque;
            const std::uint32_t colour = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
            if ((screen[static_cast<size_t>(y) * width + x] & 0xFFFFFFu) != colour) return false;
        }
    }
    return opaque > 0;
}

// Where a sample character perches on a target at a scale: on the top edge at the left
// side, its base and view boxes (the built-in character's) scaled, looping to the bottom
// edge and kept in the work area.
POINT PerchAt(const RECT& target, DWORD scale) {
    const RECT base = {Scaled(kBuiltInBase.left, scale), Scaled(kBuiltInBase.top, scale),
                       Scaled(kBuiltInBase.right, scale), Scaled(kBuiltInBase.bottom, scale)};
    const RECT view = {Scaled(kBuiltInView.left, scale), Scaled(kBuiltInView.top, scale),
                       Scaled(kBuiltInView.right, scale), Scaled(kBuiltInView.bottom, scale)};
    return PerchWith(target, base, view);
}

class SamplePack : public MascotSession {
protected:
    // Puts the pack's files beside the program copy; the names of those copied.
    std::vector<std::wstring> AddPack(const std::wstring& folder) {
        std::vector<std::wstring> copied;
        WIN32_FIND_DATAW found = {};
        HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return copied;
        do {
            const std::wstring name = found.cFileName;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsPackFile(name)) continue;
            if (AddBesideProgram(folder + L"\\" + name, name.c_str())) copied.push_back(name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return copied;
    }

    std::optional<RECT> BoxOf(const SampleCharacter& character, const std::wstring& folder) {
        if (character.bitmapFile != nullptr) {
            return OpaqueBoxOfFile(folder + L"\\" + character.bitmapFile, kMagenta);
        }
        return OpaqueBox(folder + L"\\" + character.module, character.bitmapName, kMagenta);
    }
};

TEST_F(SamplePack, ItsCharactersAreListedInOrderAndEachPerchesOnTheForegroundWindow) {
    const char* folderVariable = std::getenv("PERCHLING_PACK_DIR");
    if (folderVariable == nullptr) GTEST_SKIP() << "PERCHLING_PACK_DIR is not set: run through CTest";
    const std::wstring folder = WindowsPath(folderVariable);
    const std::vector<std::wstring> copied = AddPack(folder);
    ASSERT_FALSE(copied.empty()) << "no pack files in " << Narrow(folder);

    HWND target = OpenTarget(L"E2E target", kTargetRect);
    ASSERT_NE(target, nullptr);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr) << "no visible PerchlingWindow";

    const std::vector<SampleCharacter> characters = SampleCharacters();
    for (size_t index = 0; index < characters.size(); ++index) {
        const SampleCharacter& character = characters[index];
        const std::wstring name = Wide(character.name);
        SCOPED_TRACE("character " + std::to_string(index) + ", " + Narrow(name));
        PostCommand(mascot, static_cast<WORD>(kSelectCharacter + index));
        EXPECT_TRUE(WaitForCharacter(mascot, name))
            << "the mascot shows " << Narrow(WindowText(mascot));
        ExpectWindowReaches(mascot, BuiltInPerch(WindowRect(target)));
        ExpectTopmost(mascot);
        if (character.bitmapFile != nullptr || character.module != nullptr) {
            const std::optional<RECT> box = BoxOf(character, folder);
            ASSERT_TRUE(box.has_value()) << "the sample's picture has no figure";
            ExpectRegionBox(mascot, *box);
        } else {
            // Its smooth edges need the layered window; no region cuts them.
            EXPECT_NE(GetWindowLongW(mascot, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
            HRGN region = CreateRectRgn(0, 0, 0, 0);
            EXPECT_EQ(GetWindowRgn(mascot, region), ERROR);
            DeleteObject(region);
        }
    }
    ExitThroughCommand(child, mascot);
}

// Pel blinks: 16 frames at 125 ms, the eyes shut for three of them, so a little over two
// seconds shows him at least once with his eyes open and once with them shut.
TEST_F(SamplePack, ItsSmoothBirdBlinks) {
    const char* folderVariable = std::getenv("PERCHLING_PACK_DIR");
    if (folderVariable == nullptr) GTEST_SKIP() << "PERCHLING_PACK_DIR is not set: run through CTest";
    ASSERT_FALSE(AddPack(WindowsPath(folderVariable)).empty());
    HWND target = OpenTarget(L"E2E target", kTargetRect);
    ASSERT_NE(target, nullptr);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr) << "no visible PerchlingWindow";
    PostCommand(mascot, kSelectCharacter);
    ASSERT_TRUE(WaitForCharacter(mascot, Wide(SampleCharacters()[0].name)));
    ExpectWindowReaches(mascot, BuiltInPerch(WindowRect(target)));
    if (!ReadScreen(mascot)) GTEST_SKIP() << "platform gap: the screen cannot be read back";
    PressShift();
    EXPECT_GE(DistinctPictures(mascot, 2600), 2u) << "the bird never changed its picture";
    ExitThroughCommand(child, mascot);
}

// Pel hops: switching to another window sends him along a short arc, through places
// between the two perches, and he lands exactly where he perches on the new one.
TEST_F(SamplePack, ItsBirdHopsFromOneWindowToTheNext) {
    const char* folderVariable = std::getenv("PERCHLING_PACK_DIR");
    if (folderVariable == nullptr) GTEST_SKIP() << "PERCHLING_PACK_DIR is not set: run through CTest";
    ASSERT_FALSE(AddPack(WindowsPath(folderVariable)).empty());
    HWND second = OpenTarget(L"E2E second target", RECT{560, 420, 960, 700});
    HWND first = OpenTarget(L"E2E target", kTargetRect);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr) << "no visible PerchlingWindow";
    PostCommand(mascot, kSelectCharacter);
    ASSERT_TRUE(WaitForCharacter(mascot, Wide(SampleCharacters()[0].name)));
    const POINT from = BuiltInPerch(WindowRect(first));
    ExpectWindowReaches(mascot, from);

    const POINT to = BuiltInPerch(WindowRect(second));
    SetForegroundWindow(second);
    std::vector<POINT> seen;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 3000) {
        const RECT rect = WindowRect(mascot);
        if (seen.empty() || seen.back().x != rect.left || seen.back().y != rect.top) {
            seen.push_back(POINT{rect.left, rect.top});
        }
        if (rect.left == to.x && rect.top == to.y && GetTickCount() - start > 1000) break;
        DrainMessages();
        Sleep(1);
    }
    ASSERT_FALSE(seen.empty());
    size_t between = 0;
    for (const POINT& p : seen) {
        const bool atAnEnd = (p.x == from.x && p.y == from.y) || (p.x == to.x && p.y == to.y);
        if (!atAnEnd && p.x > from.x && p.x < to.x) ++between;
    }
    EXPECT_GE(between, 2u) << "the mascot jumped: " << seen.size() << " places seen";
    EXPECT_EQ(seen.back().x, to.x);
    EXPECT_EQ(seen.back().y, to.y);
    ExpectWindowReaches(mascot, to);
    ExitThroughCommand(child, mascot);
}

// Pel greets the user at the start in a balloon beside him, in Japanese here: one of his
// lines file's start lines or greetings; the balloon never takes the foreground, and a
// click on it takes it down at once.
TEST_F(SamplePack, ItsBirdGreetsInABalloonBesideIt) {
    const char* folderVariable = std::getenv("PERCHLING_PACK_DIR");
    if (folderVariable == nullptr) GTEST_SKIP() << "PERCHLING_PACK_DIR is not set: run through CTest";
    const std::wstring folder = WindowsPath(folderVariable);
    ASSERT_FALSE(AddPack(folder).empty());
    const std::set<std::wstring> greetings = PackLines(folder + L"\\pel.lines", kGreetingSections, "ja");
    ASSERT_FALSE(greetings.empty()) << "no Japanese greetings in pel.lines";
    // Low enough for the balloon to fit above the perched bird.
    HWND target = OpenTarget(L"E2E target", kLowTargetRect);
    ASSERT_NE(target, nullptr);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr) << "no visible PerchlingWindow";
    ASSERT_TRUE(WaitForCharacter(mascot, Wide(SampleCharacters()[0].name)));
    ExpectWindowReaches(mascot, BuiltInPerch(WindowRect(target)));
    HWND balloon = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        balloon = VisibleBalloon(child.Id());
        return balloon != nullptr && !WindowText(balloon).empty();
    })) << "no balloon";
    const std::wstring said = WindowText(balloon);
    EXPECT_EQ(greetings.count(said), 1u) << "the balloon says " << Narrow(said);
    const LONG exStyle = GetWindowLongW(balloon, GWL_EXSTYLE);
    EXPECT_NE(exStyle & WS_EX_NOACTIVATE, 0);
    EXPECT_NE(exStyle & WS_EX_TOOLWINDOW, 0);
    EXPECT_NE(exStyle & WS_EX_TOPMOST, 0);
    EXPECT_EQ(GetForegroundWindow(), target);
    // Above the bird perched on the target's top edge, its tail toward him.
    // His figure: the box of every frame's alpha, where the layered window shows it.
    const std::optional<RECT> box = PelBox(folder);
    ASSERT_TRUE(box.has_value());
    const RECT window = WindowRect(mascot);
    const RECT figure = {window.left + box->left, window.top + box->top, window.left + box->right,
                         window.top + box->bottom};
    EXPECT_TRUE(WaitFor([&] { return WindowRect(balloon).bottom <= figure.top; }))
        << "the balloon at " << Show(WindowRect(balloon)) << " is not above the bird at " << Show(figure);
    const RECT at = WindowRect(balloon);
    EXPECT_LT(at.left, figure.right);
    EXPECT_GT(at.right, figure.left);
    EXPECT_TRUE(RegionBox(balloon).has_value()) << "the balloon is shaped";

    ClickScreen(BalloonMiddle(balloon, figure));
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(balloon); })) << "the click left the balloon up";
    EXPECT_EQ(GetForegroundWindow(), target);
    ExitThroughCommand(child, mascot);
}

// A one-off reminder, set from the menu to a few seconds (a setting for tests only),
// comes in a balloon with its words and stays past the longest time a line stays,
// until it is clicked. Quiet, stored, silences the start's greeting; reminders still
// speak.
TEST_F(SamplePack, AReminderStaysUntilClickedAndQuietSilencesTheLines) {
    const char* folderVariable = std::getenv("PERCHLING_PACK_DIR");
    if (folderVariable == nullptr) GTEST_SKIP() << "PERCHLING_PACK_DIR is not set: run through CTest";
    ASSERT_FALSE(AddPack(WindowsPath(folderVariable)).empty());
    PutDword(kConfig, L"ReminderTestSeconds", 2);
    PutDword(kConfig, L"Quiet", 1);
    HWND target = OpenTarget(L"E2E target", kTargetRect);
    ASSERT_NE(target, nullptr);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr) << "no visible PerchlingWindow";
    ASSERT_TRUE(WaitForCharacter(mascot, Wide(SampleCharacters()[0].name)));
    ExpectWindowReaches(mascot, BuiltInPerch(WindowRect(target)));
    // The pass that perched him has run: a greeting would be up by now.
    DrainMessages();
    Sleep(1500);
    EXPECT_EQ(VisibleBalloon(child.Id()), nullptr) << "quiet, yet it spoke";

    PostCommand(mascot, kRemindIn5Command);
    HWND balloon = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (balloon = VisibleBalloon(child.Id())) != nullptr; })) << "no reminder";
    // 時間だよ!頼まれていたお知らせです。
    EXPECT_EQ(WindowText(balloon),
              L"時間だよ!頼まれていたお知らせです。");
    EXPECT_EQ(GetForegroundWindow(), target);
    // Longer than any line stays (ten seconds): a reminder waits for the user.
    for (int i = 0; i < 22; ++i) {
        DrainMessages();
        Sleep(500);
    }
    EXPECT_TRUE(IsWindowVisible(balloon)) << "the reminder went by itself";
    ClickScreen(BalloonMiddle(balloon, WindowRect(mascot)));
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(balloon); })) << "the click left the reminder up";
    ExitThroughCommand(child, mascot);
}

// What one start showed of the smooth bird, at the first selection.
struct SmoothBirdSeen {
    LONG width = 0;
    LONG height = 0;
    bool layered = false;
    bool region = false;
    std::set<int> frames;      // the blink frames the screen showed
    size_t looks = 0;          // at the screen, one every 40 ms
    size_t unmatched = 0;      // looks that showed none of the frames
    size_t fewestOpaque = 0;   // the fewest pixels compared in one look
};


class SmoothBirdAtScale : public SamplePack {
protected:
    // One start at the system DPI and the user's size, the pack beside the program.
    SmoothBirdSeen RunAt(DWORD dpi, DWORD percent) {
        SmoothBirdSeen seen;
        dpi_.Set(dpi);
        PutDword(kConfig, L"SizePercent", percent);
        const DWORD scale = dpi * percent / 100;
        HWND target = OpenTarget(L"E2E target", kLowTargetRect);
        EXPECT_NE(target, nullptr);
        ChildProcess& child = Start();
        HWND mascot = WaitForMascot(child);
        EXPECT_NE(mascot, nullptr) << "no visible PerchlingWindow at " << dpi << " dpi and " << percent << " %";
        if (mascot == nullptr) return seen;
        // The first character, never another in its place.
        ExpectTitle(mascot, Wide(SampleCharacters()[0].name));
        ExpectWindowReaches(mascot, PerchAt(WindowRect(target), scale));
        const RECT rect = WindowRect(mascot);
        seen.width = rect.right - rect.left;
        seen.height = rect.bottom - rect.top;
        seen.layered = Layered(mascot);
        seen.region = RegionBox(mascot).has_value();
        PressShift();
        seen.fewestOpaque = SIZE_MAX;
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < 2600) {
            const std::optional<PixelGrid> read = ReadScreen(mascot);
            const std::vector<std::uint32_t> screen = read ? read->pixels : std::vector<std::uint32_t>{};
            ++seen.looks;
            int shown = -1;
            size_t opaque = 0;
            for (int frame = 0; frame < kPelBlinkFrames && shown < 0; ++frame) {
                if (ShowsFrame(screen, seen.width, blink_, frame, scale, opaque)) shown = frame;
            }
            if (shown < 0) {
                ++seen.unmatched;
            } else {
                seen.frames.insert(shown);
                seen.fewestOpaque = std::min(seen.fewestOpaque, opaque);
            }
            DrainMessages();
            Sleep(40);
        }
        ExitThroughCommand(child, mascot);
        DestroyWindow(target);
        DrainMessages();
        return seen;
    }

    // The pack beside the program and Pel's blinking strip read; false to skip.
    bool Prepare() {
        const char* folderVariable = std::getenv("PERCHLING_PACK_DIR");
        if (folderVariable == nullptr) return false;
        folder_ = WindowsPath(folderVariable);
        EXPECT_FALSE(AddPack(folder_).empty());
        const std::optional<RgbaPicture> blink = ReadPng(folder_ + L"\\pel_blink.png");
        EXPECT_TRUE(blink.has_value()) << "pel_blink.png does not decode";
        if (!blink) return false;
        blink_ = *blink;
        EXPECT_EQ(blink_.width, kPelBlinkFrames * kPelFrameSide);
        return true;
    }

    std::wstring folder_;
    RgbaPicture blink_;
    SystemDpi dpi_;
};

// The release as it starts at 150 % (LogPixels 144) and at 200 % by the user's size on
// a monitor at 96: the first sample character, the bird with alpha, shown layered,
// blinking, and on the screen exactly its frames scaled 1.5 and 2 times.
TEST_F(SmoothBirdAtScale, IsShownLayeredAndAnimatedAt150And200Percent) {
    if (!Prepare()) GTEST_SKIP() << "PERCHLING_PACK_DIR is not set: run through CTest";
    const std::optional<RECT> box = PelBox(folder_);
    ASSERT_TRUE(box.has_value()) << "Pel's pictures do not decode as 80 x 80 frames";
    struct Run {
        DWORD dpi;
        DWORD percent;
    };
    for (const Run run : {Run{96, 100}, Run{144, 100}, Run{96, 200}}) {
        const DWORD scale = run.dpi * run.percent / 100;
        SCOPED_TRACE(std::to_string(run.dpi) + " dpi at " + std::to_string(run.percent) + " %");
        const SmoothBirdSeen seen = RunAt(run.dpi, run.percent);
        EXPECT_EQ(seen.width, Scaled(box->right, scale));
        EXPECT_EQ(seen.height, Scaled(box->bottom, scale));
        EXPECT_TRUE(seen.layered) << "a picture with alpha is shown on a layered window";
        EXPECT_FALSE(seen.region) << "a layered window holds no region";
        if (seen.frames.empty() && seen.unmatched > 0 && run.dpi == 96 && run.percent == 100) {
            GTEST_SKIP() << "platform gap: the screen does not show a layered window's pixels";
        }
        // A look taken while the system puts up the next frame may show parts of two;
        // a picture shown at another scale, or another picture, matches in none.
        EXPECT_LE(seen.unmatched * 10, seen.looks)
            << seen.unmatched << " of " << seen.looks << " looks at the screen showed no frame of the bird, scaled";
        EXPECT_GE(seen.frames.size(), 2u) << "the bird never blinked";
        EXPECT_GE(seen.fewestOpaque, static_cast<size_t>(1000)) << "too few pixels compared";
    }
}

// At 150 % every sample character can be chosen, each perching where its scaled boxes
// put it: the bird with alpha layered, the two keyed ones by their scaled outlines.
TEST_F(SmoothBirdAtScale, EveryCharacterCanBeChosenAt150Percent) {
    if (!Prepare()) GTEST_SKIP() << "PERCHLING_PACK_DIR is not set: run through CTest";
    constexpr DWORD kDpi = 144;
    const std::optional<RECT> pelBox = PelBox(folder_);
    ASSERT_TRUE(pelBox.has_value());
    dpi_.Set(kDpi);
    HWND target = OpenTarget(L"E2E target", kLowTargetRect);
    ASSERT_NE(target, nullptr);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr) << "no visible PerchlingWindow";
    ExpectTitle(mascot, Wide(SampleCharacters()[0].name));
    const std::vector<SampleCharacter> characters = SampleCharacters();
    // From the last to the first, so that each is a new choice, the first one too.
    for (size_t step = 0; step < characters.size(); ++step) {
        const size_t index = characters.size() - 1 - step;
        const SampleCharacter& character = characters[index];
        const std::wstring name = Wide(character.name);
        SCOPED_TRACE("character " + std::to_string(index) + ", " + Narrow(name));
        PostCommand(mascot, static_cast<WORD>(kSelectCharacter + index));
        EXPECT_TRUE(WaitFor([&] { return WindowText(mascot) == name; }))
            << "the mascot shows " << Narrow(WindowText(mascot));
        ExpectWindowReaches(mascot, PerchAt(WindowRect(target), kDpi));
        ExpectTopmost(mascot);
        EXPECT_TRUE(IsWindowVisible(mascot));
        if (character.bitmapFile != nullptr || character.module != nullptr) {
            const std::optional<RECT> box = BoxOf(character, folder_);
            ASSERT_TRUE(box.has_value()) << "the sample's picture has no figure";
            EXPECT_TRUE(WaitFor([&] { return !Layered(mascot); })) << "the layered style stays";
            ExpectRegionBox(mascot, RECT{Scaled(box->left, kDpi), Scaled(box->top, kDpi),
                                         Scaled(box->right, kDpi), Scaled(box->bottom, kDpi)});
        } else {
            EXPECT_TRUE(WaitFor([&] { return Layered(mascot); }));
            EXPECT_FALSE(RegionBox(mascot).has_value());
            const RECT rect = WindowRect(mascot);
            EXPECT_EQ(rect.right - rect.left, Scaled(pelBox->right, kDpi));
            EXPECT_EQ(rect.bottom - rect.top, Scaled(pelBox->bottom, kDpi));
        }
    }
    ExitThroughCommand(child, mascot);
}

// Pel faces right as drawn: on the target's left-hand corner he is shown as drawn, on
// the right-hand corner after a swap of sides mirrored (his base turned with him, so he
// stands on the corner as far in as on the left), and as drawn again once the swap is
// undone. The screen's pixels show which way each blink frame is turned.
TEST_F(SamplePack, ItsBirdFacesTheWindowFromEitherSide) {
    const char* folderVariable = std::getenv("PERCHLING_PACK_DIR");
    if (folderVariable == nullptr) GTEST_SKIP() << "PERCHLING_PACK_DIR is not set: run through CTest";
    const std::wstring folder = WindowsPath(folderVariable);
    ASSERT_FALSE(AddPack(folder).empty());
    const std::optional<RgbaPicture> blink = ReadPng(folder + L"\\pel_blink.png");
    ASSERT_TRUE(blink.has_value()) << "pel_blink.png does not decode";
    const std::optional<RECT> box = PelBox(folder);
    ASSERT_TRUE(box.has_value());
    HWND target = OpenTarget(L"E2E target", kLowTargetRect);
    ASSERT_NE(target, nullptr);
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr) << "no visible PerchlingWindow";
    PostCommand(mascot, kSelectCharacter);
    ASSERT_TRUE(WaitForCharacter(mascot, Wide(SampleCharacters()[0].name)));
    const RECT onTarget = WindowRect(target);
    ExpectWindowReaches(mascot, BuiltInPerch(onTarget));
    if (!ReadScreen(mascot)) GTEST_SKIP() << "platform gap: the screen cannot be read back";
    PressShift();

    // Looks at the screen for a while: how many showed a blink frame as drawn, and how
    // many one turned.
    struct Looks {
        size_t asDrawn = 0;
        size_t turned = 0;
        size_t all = 0;
    };
    auto look = [&](DWORD milliseconds) {
        Looks looks;
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < milliseconds) {
            const std::optional<PixelGrid> read = ReadScreen(mascot);
            const RECT rect = WindowRect(mascot);
            const int width = rect.right - rect.left;
            ++looks.all;
            size_t opaque = 0;
            for (int frame = 0; read && frame < kPelBlinkFrames; ++frame) {
                if (ShowsFrame(read->pixels, width, *blink, frame, 96, opaque, false)) {
                    ++looks.asDrawn;
                    break;
                }
                if (ShowsFrame(read->pixels, width, *blink, frame, 96, opaque, true)) {
                    ++looks.turned;
                    break;
                }
            }
            DrainMessages();
            Sleep(40);
        }
        return looks;
    };

    const Looks left = look(600);
    if (left.asDrawn == 0 && left.turned == 0) {
        GTEST_SKIP() << "platform gap: the screen does not show a layered window's pixels";
    }
    EXPECT_GT(left.asDrawn, 0u);
    EXPECT_EQ(left.turned, 0u) << "turned on the left-hand corner, where he faces the window as drawn";

    PostCommand(mascot, kSwapSidesCommand);
    // His base turned: 80 - 69 to 80 - 9 of the frame.
    const RECT turnedBase = {kPelFrameSide - kBuiltInBase.right, kBuiltInBase.top,
                             kPelFrameSide - kBuiltInBase.left, kBuiltInBase.bottom};
    const POINT rightPerch = {onTarget.right - turnedBase.right, onTarget.top - turnedBase.top};
    ExpectWindowReaches(mascot, rightPerch);
    const RECT turnedWindow = WindowRect(mascot);
    EXPECT_EQ(turnedWindow.right - turnedWindow.left, kPelFrameSide - box->left) << "the turned box holds the window";
    const Looks right = look(600);
    EXPECT_GT(right.turned, 0u);
    EXPECT_EQ(right.asDrawn, 0u) << "as drawn on the right-hand corner, facing away from the window";

    PostCommand(mascot, kSwapSidesCommand);
    ExpectWindowReaches(mascot, BuiltInPerch(onTarget));
    const Looks back = look(600);
    EXPECT_GT(back.asDrawn, 0u);
    EXPECT_EQ(back.turned, 0u) << "still turned once back on the left-hand corner";
    ExitThroughCommand(child, mascot);
}

}  // namespace
