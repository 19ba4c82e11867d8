// The characters' gallery opened from the mascot, beside a pack with a broken section:
// it lists every entry, the broken one with the pack check's words for why, each row's
// text name first; the rows the list shows are drawn by the program, the usable
// character's picture on the screen; Esc closes it and Enter switches to the character
// chosen with the keyboard.
#include "support/keyed_pictures.h"
#include "support/mascot_session.h"
#include "support/screen_pixels.h"

#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr WORD kGalleryCommand = 40033;
constexpr int kGalleryList = 1030;
// The keyed figure's colour on the screen (0x00RRGGBB).
constexpr std::uint32_t kFigure = 0x00403020;

// 画像を読めません: ファイルがないか開けません, in CP932.
const char kBrokenWhy[] =
    "\x89\xE6\x91\x9C\x82\xF0\x93\xC7\x82\xDF\x82\xDC\x82\xB9\x82\xF1: "
    "\x83t\x83@\x83""C\x83\x8B\x82\xAA\x82\xC8\x82\xA2\x82\xA9\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1";

std::wstring RowText(HWND list, int row) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (length == LB_ERR) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

class Gallery : public MascotSession {};

TEST_F(Gallery, ItListsABrokenPackWithItsReasonAndSwitchesToTheCharacterChosen) {
    const std::string cfg = "Good\r\n\tImageFile:good.bmp\r\n\tTransColor:255,0,255\r\n"
                            "Other\r\n\tImageFile:good.bmp\r\n\tTransColor:255,0,255\r\n"
                            "Broken\r\n\tImageFile:missing.bmp\r\n";
    ASSERT_TRUE(WriteBesideProgram(L"good.bmp", BorderedKeyedBitmap(24, 20)));
    ASSERT_TRUE(WriteBesideProgram(L"ledgewatch.cfg", std::vector<uint8_t>(cfg.begin(), cfg.end())));
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    ASSERT_TRUE(WaitForCharacter(mascot, L"Good"));

    PostCommand(mascot, kGalleryCommand);
    HWND dialog = WaitForDialog(child.Id());
    ASSERT_NE(dialog, nullptr) << "the gallery did not open";
    HWND list = GetDlgItem(dialog, kGalleryList);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(RowText(list, 0).rfind(L"Good - ", 0), 0u) << Narrow(RowText(list, 0));
    EXPECT_EQ(RowText(list, 1).rfind(L"Other - ", 0), 0u) << Narrow(RowText(list, 1));
    const std::wstring broken = RowText(list, 2);
    EXPECT_EQ(broken.rfind(L"Broken - ", 0), 0u) << Narrow(broken);
    EXPECT_NE(broken.find(Wide(kBrokenWhy)), std::wstring::npos) << Narrow(broken);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0) << "the character shown is selected";

    // The program draws the rows: the keyed figure's colour shows inside the list.
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    DrainMessages();
    const std::optional<PixelGrid> shown = ReadScreen(list);
    if (!shown) {
        ADD_FAILURE() << "the screen cannot be read back";
    } else {
        size_t figure = 0;
        for (const std::uint32_t pixel : shown->pixels) figure += (pixel & 0xFFFFFFu) == kFigure ? 1 : 0;
        EXPECT_GE(figure, 2u * 22u * 18u) << "two rows show the figure, whole";
    }

    // Esc closes it; nothing changes.
    SetForegroundWindow(dialog);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == dialog; }));
    PressKeys({VK_ESCAPE});
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); })) << "Esc left the gallery open";
    ExpectTitle(mascot, L"Good");

    // Down to the next row and Enter: the mascot shows it.
    PostCommand(mascot, kGalleryCommand);
    dialog = WaitForDialog(child.Id());
    ASSERT_NE(dialog, nullptr);
    SetForegroundWindow(dialog);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == dialog; }));
    PressKeys({VK_DOWN});
    EXPECT_TRUE(WaitFor([&] { return SendMessageW(GetDlgItem(dialog, kGalleryList), LB_GETCURSEL, 0, 0) == 1; }));
    PressKeys({VK_RETURN});
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); })) << "Enter left the gallery open";
    EXPECT_TRUE(WaitForCharacter(mascot, L"Other"));
    ExitThroughCommand(child, mascot);
}

}  // namespace
