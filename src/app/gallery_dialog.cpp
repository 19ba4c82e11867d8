/*
 * Runs the one modeless dialog in which the user picks a character for a mascot from an
 * owner-drawn list with pictures. OpenGallery creates the state before the window, because the
 * dialog procedure does nothing without it; the init message then measures the rows, gathers the
 * characters and shows the dialog. Drawing makes the pictures on demand and drops those of rows
 * scrolled out of view. A choice goes back as a command sent to the mascot's window, with an index
 * looked up afresh in the program's own catalogue. The destroy message frees the state, so a
 * reference to it is dead once the window has been destroyed.
 */
#include "app/gallery_dialog.h"

#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/about_box.h"
#include "app/app_values.h"
#include "app/character_reload.h"
#include "app/character_switch.h"
#include "app/gallery_rows.h"
#include "app/pack_install.h"
#include "character/character_preview.h"
#include "character/gather_characters.h"
#include "common/character_catalogue.h"
#include "common/dpi_scale.h"
#include "common/interface_language.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "common/texts.h"
#include "platform/message_words.h"
#include "platform/platform.h"
#include "platform/text_drawing.h"
#include "tracking/target_selection.h"

namespace {

namespace msg = platform::msg;
using platform::Window;

constexpr std::intptr_t kTrue = 1;
// The picture's room in a row at 96: the sample characters' 80 pixels and a margin.
constexpr int32_t kPictureRoom = 88;
// Kept on both sides of the picture, so a row 88 high leaves a picture side of 88 - 2 * 4 = 80.
constexpr int32_t kMargin = 4;
// GalleryRowHeight cuts taller rows to this; the picture side is taken from the cut height, so the
// picture shrinks with the row.
constexpr int32_t kMostRowHeight = 255;
// 0x00BBGGRR.
constexpr uint32_t kRowColor = 0x00FFFFFF;
constexpr uint32_t kSelectedColor = 0x00F7E3CC;
constexpr uint32_t kTextColor = 0x00000000;
constexpr uint32_t kPlaceColor = 0x00606060;
constexpr uint32_t kWhyColor = 0x000000B0;
constexpr uint32_t kLightSquare = 0x00E8E8E8;
constexpr uint32_t kDarkSquare = 0x00B8B8B8;
constexpr int32_t kSquareSide = 8;
constexpr int32_t kFontPoints = 9;

// What the open gallery holds: the gathering it lists (records and verdicts of its
// own, so nothing of the program's catalogue is touched until OK), its rows, and the
// pictures of the rows shown.
struct GalleryState {
    // None until the init message arrives; GatherGalleryAgain tests it so as not to fill a list
    // that does not exist yet.
    Window Dialog{};
    // Kept as a window and looked up in the flock at each use, since the mascot may go while the
    // gallery stays open. OpenGallery points it at another mascot when that one asks.
    Window Mascot{};
    std::unique_ptr<CharacterCatalogue> Catalogue;
    // Filled through a pointer in the catalogue that is set only while Gather runs.
    CharacterVerdicts Verdicts;
    // A row's place here is its number in the list box; its Record is an index into Catalogue,
    // negative for a row that has no record.
    std::vector<GalleryRow> Rows;
    // Keyed by row number, not by record, so the entries mean nothing once Rows changes. Declared
    // after Catalogue, which is why the pictures are destroyed before the records.
    std::map<int32_t, platform::BitmapHandle> Pictures;
    // Rows whose picture did not load: not tried again while they are shown.
    std::map<int32_t, bool> Unloadable;
    platform::FontHandle Font;
    // The mascot's scale, used for the pictures; the font follows the dialog's own DPI, which can
    // differ on another monitor.
    uint32_t Scale = kBaseDpi;
    int32_t RowHeight = 0;
};

// Holds null while no gallery is open. Code that may have closed the dialog in the meantime must
// ask here again instead of using an older reference.
std::unique_ptr<GalleryState>& State() {
    static std::unique_ptr<GalleryState> state;
    return state;
}

Window List(Window dialog) { return platform::DialogItem(dialog, IDC_GALLERY_LIST); }

// Of the character the mascot shows, the record of the gallery's gathering.
int32_t ShownRecord(const GalleryState& state) {
    const Mascot* mascot = Program().Mascots.Of(state.Mascot);
    if (mascot == nullptr || state.Catalogue == nullptr) return -1;
    return FindSameCharacter(*state.Catalogue, mascot->Character);
}

// Null for a row out of range, such as the negative one that stands for no selection. The record
// belongs to the gallery's catalogue and lasts only until the next Gather.
const CharacterRecord* RecordOfRow(const GalleryState& state, int32_t row) {
    if (row < 0 || row >= static_cast<int32_t>(state.Rows.size()) || state.Catalogue == nullptr) return nullptr;
    return state.Catalogue->RecordAt(state.Rows[static_cast<size_t>(row)].Record);
}

// OK chooses only a character that can be used.
void FollowSelection(GalleryState& state) {
    const int32_t row = platform::SelectedRow(List(state.Dialog));
    platform::EnableWindowInput(platform::DialogItem(state.Dialog, platform::kIdOk),
                                RecordOfRow(state, row) != nullptr);
}

// Rebuilds everything that depends on row numbers, then the list itself. Font and row height stay,
// so SetUpRows must have run before.
void Gather(GalleryState& state) {
    // These go before the old catalogue is replaced: row 3 may be another character afterwards,
    // and a failure noted for the old row must not stick to the new one.
    state.Pictures.clear();
    state.Unloadable.clear();
    state.Verdicts.clear();
    state.Catalogue = std::make_unique<CharacterCatalogue>();
    state.Catalogue->Verdicts = &state.Verdicts;
    const char* directory = Program().ModuleDirectory[0] != '\0' ? Program().ModuleDirectory : nullptr;
    // The user's packs as the program's catalogue found them (a reload asks for the folder again).
    const std::string& userFolder = Program().UserCharacterFolder;
    GatherCharacters(*state.Catalogue, Program().LiveSettings, App().Instance, directory,
                     userFolder.empty() ? nullptr : userFolder.c_str());
    // The verdicts are wanted for this gathering alone; without the pointer, later work on the
    // catalogue cannot add to them.
    state.Catalogue->Verdicts = nullptr;
    state.Rows = GalleryRows(state.Verdicts, *state.Catalogue);

    std::vector<std::string> lines;
    lines.reserve(state.Rows.size());
    for (const GalleryRow& row : state.Rows) lines.push_back(RowText(row));
    // The pointers are taken in a second pass, once lines is complete, because they point into its
    // strings and both must live until the list is filled.
    std::vector<const char*> names;
    names.reserve(lines.size());
    for (const std::string& line : lines) names.push_back(line.c_str());
    const Window list = List(state.Dialog);
    platform::FillRowList(list, names.data(), static_cast<int32_t>(names.size()));
    platform::SelectRow(list, RowOfRecord(state.Rows, ShownRecord(state)));
    // Called directly, so that OK fits the new selection without waiting for a notice from the
    // list.
    FollowSelection(state);
    platform::InvalidateWindow(list);
}

// Pictures are kept for the rows the list shows only.
void LetGoOfHiddenRows(GalleryState& state) {
    int32_t first = 0;
    int32_t count = 0;
    // When the range cannot be read, everything is kept.
    if (!platform::ReadShownRows(List(state.Dialog), first, count)) return;
    for (auto it = state.Pictures.begin(); it != state.Pictures.end();) {
        // With first 5 and count 4, rows 5 to 8 stay. erase returns the next entry, so the loop
        // does not step from an erased one.
        it = it->first < first || it->first >= first + count ? state.Pictures.erase(it) : std::next(it);
    }
    // A forgotten failure is tried again when the row scrolls back into view.
    for (auto it = state.Unloadable.begin(); it != state.Unloadable.end();) {
        it = it->first < first || it->first >= first + count ? state.Unloadable.erase(it) : std::next(it);
    }
}

int32_t PictureSide(const GalleryState& state) { return state.RowHeight - 2 * kMargin; }

// The row's picture: made the first time the row is drawn while shown.
platform::Bitmap PictureOf(GalleryState& state, int32_t row) {
    // The row must be within Rows; OnDrawItem checks that first. The map keeps ownership, so the
    // result must not be freed and is good only until the row's entry is erased.
    if (const auto found = state.Pictures.find(row); found != state.Pictures.end()) return found->second.get();
    if (state.Unloadable.count(row) != 0 || state.Catalogue == nullptr) return {};
    CharacterRecord* record = state.Catalogue->RecordAt(state.Rows[static_cast<size_t>(row)].Record);
    if (record == nullptr) return {};
    PreviewPicture preview;
    const int32_t side = PictureSide(state);
    if (!MakePreview(*record, state.Scale, side, side, preview)) {
        state.Unloadable[row] = true;
        return {};
    }
    // Composed once against the plain row color and then kept, so the same picture serves the row
    // whether it is selected or not.
    const std::vector<uint32_t> shown = ComposePreview(preview, kRowColor, kLightSquare, kDarkSquare, kSquareSide);
    platform::BitmapHandle bitmap(platform::CreatePixelBitmap(preview.width, preview.height, shown.data()));
    if (!bitmap) {
        state.Unloadable[row] = true;
        return {};
    }
    return state.Pictures.emplace(row, std::move(bitmap)).first->second.get();
}

void DrawPicture(const platform::DrawnRow& drawn, platform::Bitmap picture, const Rect& room) {
    int32_t width = 0;
    int32_t height = 0;
    if (!platform::ReadBitmapSize(picture, width, height)) return;
    platform::SurfaceHandle memory(platform::CreateCompatibleSurface(drawn.surface));
    if (!memory) return;
    // Declared after memory, so it ends first and the bitmap is out of the surface before that is
    // freed.
    platform::SelectionScope selection(memory.get(), picture);
    if (!selection.selected()) return;
    // Centred in its room, standing on the room's floor as the figure stands on a window.
    const int32_t x = room.left + (room.Width() - width) / 2;
    const int32_t y = room.bottom - height;
    platform::CopySurface(drawn.surface, x, y, width, height, memory.get(), 0, 0);
}

// Draws one paragraph and moves box.top below it, so successive calls stack up. Text of height 16
// in a box starting at 4 ends at 20, and the next starts at 22.
void DrawText(const GalleryState& state, platform::Surface surface, const std::string& text, Rect& box,
              uint32_t color) {
    if (text.empty() || box.top >= box.bottom) return;
    int32_t width = 0;
    int32_t height = 0;
    if (!platform::MeasureWrappedText(surface, state.Font.get(), text.c_str(), box.Width(), width, height)) return;
    Rect line = box;
    // Text too tall is cut at the box's floor; box.top then lands below box.bottom and the calls
    // that follow draw nothing.
    if (line.top + height < line.bottom) line.bottom = line.top + height;
    platform::DrawWrappedText(surface, state.Font.get(), text.c_str(), line, color);
    box.top = line.bottom + 2;
}

std::intptr_t OnDrawItem(GalleryState& state, std::intptr_t lParam) {
    platform::DrawnRow drawn;
    if (!platform::ReadDrawnRow(lParam, drawn) || drawn.controlId != IDC_GALLERY_LIST) return 0;
    // Filled before the row number is checked, so an empty list still gets its background.
    platform::FillSurfaceRect(drawn.surface, drawn.box, drawn.selected ? kSelectedColor : kRowColor);
    if (drawn.row < 0 || drawn.row >= static_cast<int32_t>(state.Rows.size())) return kTrue;
    // Done before PictureOf, so that pictures of rows scrolled away are freed before another is
    // made.
    LetGoOfHiddenRows(state);
    const GalleryRow& row = state.Rows[static_cast<size_t>(drawn.row)];
    const Rect room{drawn.box.left + kMargin, drawn.box.top + kMargin, drawn.box.left + kMargin + PictureSide(state),
                    drawn.box.bottom - kMargin};
    // Must precede the choice of the reason text below, since a failed load is noted in Unloadable
    // here.
    const platform::Bitmap picture = PictureOf(state, drawn.row);
    if (!platform::IsNone(picture)) DrawPicture(drawn, picture, room);
    Rect text{room.right + 2 * kMargin, drawn.box.top + kMargin, drawn.box.right - kMargin, drawn.box.bottom - kMargin};
    DrawText(state, drawn.surface, row.Name, text, kTextColor);
    DrawText(state, drawn.surface, row.Place, text, kPlaceColor);
    std::string why = row.Why;
    // A verdict's own reason wins; the missing picture is mentioned only for a row that has a
    // record and no other reason.
    if (why.empty() && row.Record >= 0 && state.Unloadable.count(drawn.row) != 0) why = Say(texts::choice::kGalleryNoPicture);
    DrawText(state, drawn.surface, why, text, kWhyColor);
    return kTrue;
}

// The mascot picks the character as its menu's item would.
void ChooseSelected(GalleryState& state) {
    const CharacterRecord* chosen = RecordOfRow(state, platform::SelectedRow(List(state.Dialog)));
    if (chosen == nullptr || Program().Mascots.Of(state.Mascot) == nullptr) return;
    // Indices of the two catalogues need not agree, so the character is matched, not its number.
    int32_t index = FindSameCharacter(Program().Catalogue, chosen);
    if (index < 0) {
        // A pack that came after the program gathered: the program gathers too.
        platform::SendToWindow(state.Mascot, msg::Command, IDM_RELOADCHARACTERS, 0);
        index = FindSameCharacter(Program().Catalogue, chosen);
    }
    // Still unknown after the reload: the mascot keeps its character, and the callers close the
    // dialog all the same.
    if (index < 0) return;
    platform::SendToWindow(state.Mascot, msg::Command, IDM_SELECTCHARACTER + static_cast<uint32_t>(index), 0);
}

// The rows' height and font, for the DPI of the dialog and the size the mascot shows at.
void SetUpRows(GalleryState& state) {
    const uint32_t dialogDpi = platform::ReadWindowDpi(state.Dialog);
    state.Scale = ShownScale(platform::ReadWindowDpi(state.Mascot));
    const bool english = SpokenLanguage() == Language::English;
    state.Font.reset(platform::CreateTextFont(Say(texts::choice::kGalleryFontFace), kFontPoints,
                                              english ? 1 : 0x80, dialogDpi != 0 ? dialogDpi : kBaseDpi));
    const int32_t lineHeight = ScaleCoordinate(16, dialogDpi);
    state.RowHeight = GalleryRowHeight(state.Scale, lineHeight);
    platform::SetRowHeight(List(state.Dialog), state.RowHeight);
}

// Runs inside CreateDialogFrom. Rows are set up before Gather so that the first drawing has font
// and height, and the dialog is shown last, already filled.
std::intptr_t OnInitDialog(Window dialog) {
    GalleryState& state = *State();
    state.Dialog = dialog;
    Program().GalleryDialog = dialog;
    CentreOnMascotMonitor(dialog);
    platform::AcceptDroppedFiles(dialog, true);
    SetUpRows(state);
    Gather(state);
    platform::ShowWindowAs(dialog, platform::show::Show);
    return kTrue;
}

std::intptr_t OnCommand(GalleryState& state, std::uintptr_t wParam) {
    const uint32_t id = platform::LowWord(wParam);
    const uint32_t code = platform::HighWord(wParam);
    switch (id) {
    case platform::kIdOk:
        if (RecordOfRow(state, platform::SelectedRow(List(state.Dialog))) == nullptr) return kTrue;
        ChooseSelected(state);
        // The destroy message frees state during this call, so nothing may touch it afterwards.
        platform::DestroyWindowOf(state.Dialog);
        return kTrue;
    case platform::kIdCancel:
        platform::DestroyWindowOf(state.Dialog);
        return kTrue;
    case IDC_GALLERY_RELOAD: {
        // The program's characters too, so that OK finds what the list shows.
        platform::SendToWindow(state.Mascot, msg::Command, IDM_RELOADCHARACTERS, 0);
        // State is asked for again because the gallery may have closed while the mascot handled
        // the message.
        if (State() != nullptr) Gather(*State());
        return kTrue;
    }
    case IDC_GALLERY_LIST:
        if (code == platform::kRowSelectionChange) FollowSelection(state);
        if (code == platform::kRowDoubleClick && RecordOfRow(state, platform::SelectedRow(List(state.Dialog)))) {
            ChooseSelected(state);
            platform::DestroyWindowOf(state.Dialog);
        }
        return kTrue;
    default:
        return 0;
    }
}

// A pack dropped on the gallery is installed as one dropped on the mascot is, shown on
// the mascot that opened it; the list then holds it too.
void OnDrop(GalleryState& state, std::uintptr_t drop) {
    InstallDrop(state.Mascot, drop, &reposition);
    GatherGalleryAgain();
}

}  // namespace

// The taller of picture and text, then capped. At scale 96 with lines of 16, the text needs 3 * 16
// + 8 + 4 = 60 and the picture's 88 wins; with lines of 32 the text's 108 does.
int32_t GalleryRowHeight(uint32_t scale, int32_t lineHeight) {
    int32_t height = ScaleCoordinate(kPictureRoom, scale);
    const int32_t text = 3 * lineHeight + 2 * kMargin + 4;
    if (height < text) height = text;
    return height > kMostRowHeight ? kMostRowHeight : height;
}

void OpenGallery(Window mascot) {
    std::unique_ptr<GalleryState>& state = State();
    if (state != nullptr && !platform::IsNone(Program().GalleryDialog)) {
        // Only the target changes; the list keeps its rows and its selection.
        state->Mascot = mascot;
        platform::BringToForeground(Program().GalleryDialog);
        return;
    }
    state = std::make_unique<GalleryState>();
    state->Mascot = mascot;
    if (platform::IsNone(platform::CreateDialogFrom(App().Instance, GalleryDialogId(), Window{},
                                                    &GalleryDialogProcedure, 0))) {
        // Reset here too, for a failure in which no destroy message came to do it.
        state.reset();
        Program().GalleryDialog = Window{};
    }
}

// Frees the state only and leaves the window alone; the procedure then answers 0 to whatever still
// arrives.
void ForgetGallery() { State().reset(); }

void GatherGalleryAgain() {
    if (State() != nullptr && !platform::IsNone(State()->Dialog)) Gather(*State());
}

std::intptr_t GalleryDialogProcedure(Window dialog, std::uint32_t message, std::uintptr_t wParam,
                                     std::intptr_t lParam) {
    GalleryState* state = State().get();
    // Covers messages that arrive after the destroy message has freed the state.
    if (state == nullptr) return 0;
    switch (message) {
    case msg::InitDialog:
        return OnInitDialog(dialog);
    case msg::DrawItem:
        return OnDrawItem(*state, lParam);
    case msg::Command:
        return OnCommand(*state, wParam);
    case msg::Close:
        platform::DestroyWindowOf(dialog);
        return kTrue;
    case msg::DropFiles:
        OnDrop(*state, wParam);
        return kTrue;
    case msg::Destroy:
        Program().GalleryDialog = Window{};
        // The records of its gathering go with it, their pictures first.
        State().reset();
        NoteStackingChange();
        return 0;
    default:
        return 0;
    }
}
