// The sample character pack as a user unpacks it beside the program: the definition
// file's characters, then the module's, listed in that order, and each one perching on
// the foreground window where its description puts it. PERCHLING_PACK_DIR names the
// pack's folder (the build's, or the unpacked release's).
#include "support/mascot_session.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr RECT kTargetRect = {100, 100, 600, 400};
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

// What the screen shows of the window now, as its pixels; empty when it cannot be read.
std::vector<std::uint32_t> ScreenPixels(HWND window) {
    const RECT box = WindowRect(window);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    std::vector<std::uint32_t> pixels;
    if (width <= 0 || height <= 0) return pixels;
    HDC screen = GetDC(nullptr);
    HDC copy = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(copy, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section != nullptr && bits != nullptr) {
        HGDIOBJ old = SelectObject(copy, section);
        if (BitBlt(copy, 0, 0, width, height, screen, box.left, box.top, SRCCOPY)) {
            GdiFlush();
            const auto* from = static_cast<const std::uint32_t*>(bits);
            pixels.assign(from, from + static_cast<size_t>(width) * static_cast<size_t>(height));
        }
        SelectObject(copy, old);
    }
    if (section != nullptr) DeleteObject(section);
    DeleteDC(copy);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// How many different pictures the window showed over the time, looked at every 40 ms.
size_t DistinctPictures(HWND window, DWORD milliseconds) {
    std::vector<std::vector<std::uint32_t>> seen;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        std::vector<std::uint32_t> now = ScreenPixels(window);
        bool known = false;
        for (const auto& picture : seen) known = known || picture == now;
        if (!known && !now.empty()) seen.push_back(std::move(now));
        Sleep(40);
    }
    return seen.size();
}

bool IsPackFile(const std::wstring& name) {
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos) return false;
    std::wstring extension = name.substr(dot);
    for (wchar_t& c : extension) c = static_cast<wchar_t>(towlower(c));
    return extension == L".cfg" || extension == L".png" || extension == L".bmp" || extension == L".dll";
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
    if (ScreenPixels(mascot).empty()) GTEST_SKIP() << "platform gap: the screen cannot be read back";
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

}  // namespace
