#include "app/character_switch.h"

#include <cstring>
#include <limits>

#include "character/character_image.h"
#include "common/program_values.h"
#include "common/report.h"
#include "platform/cp932.h"
#include "platform/handles.h"

namespace {

// マスコットウィンドウ用リージョンの初期化に失敗
constexpr char kRegionCreateFailed[] =
    "\x83}\x83X\x83R\x83""b\x83g\x83""E\x83""B\x83\x93\x83h\x83""E\x97p\x83\x8A\x81[\x83W\x83\x87"
    "\x83\x93\x82\xCC\x8F\x89\x8A\xFA\x89\xBB\x82\xC9\x8E\xB8\x94s";
// マスコットウィンドウ用リージョンへのデータ結合に失敗
constexpr char kRegionCopyFailed[] =
    "\x83}\x83X\x83R\x83""b\x83g\x83""E\x83""B\x83\x93\x83h\x83""E\x97p\x83\x8A\x81[\x83W\x83\x87"
    "\x83\x93\x82\xD6\x82\xCC\x83""f\x81[\x83^\x8C\x8B\x8D\x87\x82\xC9\x8E\xB8\x94s";
// マスコットウィンドウ用リージョンの復元に失敗
constexpr char kRegionRestoreFailed[] =
    "\x83}\x83X\x83R\x83""b\x83g\x83""E\x83""B\x83\x93\x83h\x83""E\x97p\x83\x8A\x81[\x83W\x83\x87"
    "\x83\x93\x82\xCC\x95\x9C\x8C\xB3\x82\xC9\x8E\xB8\x94s";
// マスコットの選択に失敗しました
constexpr char kSelectFailed[] =
    "\x83}\x83X\x83R\x83""b\x83g\x82\xCC\x91I\x91\xF0\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5"
    "\x82\xBD";
// マスコットの選択に失敗しました。\nPerchlingは終了します。
constexpr char kSelectFailedEnding[] =
    "\x83}\x83X\x83R\x83""b\x83g\x82\xCC\x91I\x91\xF0\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5"
    "\x82\xBD\x81""B\nPerchling\x82\xCD\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x81""B";

// Move and size without touching the z-order, the picture or the activation.
constexpr uint32_t kFitFlags = platform::swp::NoZOrder | platform::swp::NoRedraw |
                               platform::swp::NoActivate | platform::swp::NoCopyBits |
                               platform::swp::NoOwnerZOrder;
// Applied at the end of a selection: changes nothing visible, or shows the window.
constexpr uint32_t kKeepFlags = platform::swp::NoSize | platform::swp::NoMove |
                                platform::swp::NoZOrder | platform::swp::NoActivate |
                                platform::swp::NoOwnerZOrder;
constexpr uint32_t kShowFlags = kKeepFlags | platform::swp::ShowWindow;

int32_t Saturate(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

void Report(const char* text) { report(platform::LastErrorCode(), text, nullptr); }

// The window refused the new shape: give it back the current character's, which it
// held before. Without a current character there is nothing to restore, and the
// window stays without a shape.
void RestoreShape(platform::Window window, platform::RegionHandle& region) {
    CharacterRecord* current = Program().Catalogue.Current;
    if (current == nullptr) return;
    if (platform::CombineRegions(region.get(), current->ShapeRegion.get(), platform::Region{},
                                 platform::rgn::Copy) == platform::rgn::KindError) {
        Report(kRegionRestoreFailed);
        return;
    }
    if (platform::SetWindowShape(window, region.get(), true)) {
        Program().WindowRegion = region.release();  // the window system owns it now
    }
    // The outline given back is frame 0's: an animated character goes on from there, so
    // the picture painted matches the shape.
    current->CurrentFrame = 0;
}

// Cuts the window to the record's outline; false when the window has no new shape.
bool GiveShape(platform::Window window, CharacterRecord& record) {
    ProgramValues& program = Program();
    if (!platform::IsNone(program.WindowRegion)) {
        // The old region belongs to the window; removing the shape discards it.
        platform::SetWindowShape(window, platform::Region{}, true);
        program.WindowRegion = platform::Region{};
    }
    platform::RegionHandle region(platform::CreateRectRegion(0, 0, 0, 0));
    if (!region) {
        Report(kRegionCreateFailed);
        return false;
    }
    if (platform::CombineRegions(region.get(), record.ShapeRegion.get(), platform::Region{},
                                 platform::rgn::Copy) == platform::rgn::KindError) {
        Report(kRegionCopyFailed);
        return false;
    }
    if (!platform::SetWindowShape(window, region.get(), true)) {
        RestoreShape(window, region);
        return false;
    }
    program.WindowRegion = region.release();  // the window system owns it now
    return true;
}

void SetTrayTip(const char* text) {
    platform::TrayIconRecord& tray = Program().TrayIcon;
    tray.flags = platform::tray::FlagTip;
    CopyTipText(tray.tip, sizeof tray.tip, text);
    platform::NotifyTray(platform::tray::Modify, tray);
}

// For a program about to end: the report it shows waits in a message loop of its own,
// which would run the passes of the mascot's timer, and with no character each pass
// reports again, one box behind the other.
void StopHeartbeat(platform::Window mascot) {
    ProgramValues& program = Program();
    if (program.MascotTimer == 0) return;
    platform::StopTimer(mascot, program.MascotTimer);
    program.MascotTimer = 0;
}

// The first selection must end with some character shown: try the others in turn.
int32_t SwitchToAnyOther(platform::Window mascot, int32_t failed) {
    const int32_t count = Program().Catalogue.Count;
    for (int32_t k = 1; k < count; ++k) {
        const int32_t index = (failed + k) % count;
        if (SwitchCharacter(mascot, index)) return index;
    }
    return -1;
}

}  // namespace

Point KeepCentre(Point origin, const Rect& oldBox, const Rect& newBox) {
    // Wide arithmetic: boxes come from pictures, but a sum must never overflow.
    const int64_t dx = (int64_t{newBox.left} + newBox.right) - (int64_t{oldBox.left} + oldBox.right);
    const int64_t dy = (int64_t{newBox.top} + newBox.bottom) - (int64_t{oldBox.top} + oldBox.bottom);
    return Point{Saturate(origin.x - dx / 2), Saturate(origin.y - dy / 2)};
}

void CopyTipText(char* tip, size_t size, const char* text) {
    platform::CopyCp932Prefix(tip, size, text, platform::LoneLeadByte::Keep);
}

bool SwitchCharacter(platform::Window window, int32_t index) {
    CharacterCatalogue& catalogue = Program().Catalogue;
    if (index < 0 || index >= catalogue.Count) return false;

    Rect screen;
    platform::ReadWindowRect(window, screen);
    const Rect oldBox = catalogue.Current != nullptr
                            ? catalogue.Current->BoundingBox
                            : Rect{0, 0, screen.Width(), screen.Height()};

    CharacterRecord* record = catalogue.RecordAt(index);
    if (record == nullptr) return false;
    if (record == catalogue.Current) return true;
    if (!LoadCharacterImage(*record)) return false;
    if (!GiveShape(window, *record)) {
        // Only the current character holds a picture.
        record->ReleaseImage();
        return false;
    }

    const Rect& newBox = record->BoundingBox;
    const Point origin = KeepCentre(Point{screen.left, screen.top}, oldBox, newBox);
    platform::PlaceWindow(window, platform::kInsertTopmost, origin.x, origin.y, newBox.right,
                          newBox.bottom, kFitFlags);
    platform::WriteWindowTitle(window, record->GetDisplayName());
    if (catalogue.Current != nullptr) catalogue.Current->ReleaseImage();
    catalogue.Current = record;
    return true;
}

void SelectCharacterCommand(platform::Window mascot, uint32_t commandId, RepositionPass reposition) {
    ProgramValues& program = Program();
    const int32_t index = static_cast<int32_t>(commandId & 0xFFFFu) -
                          static_cast<int32_t>(kSelectCharacterCommand);
    if (index == program.CurrentIndex || index < 0 || index >= program.Catalogue.Count) return;

    const bool firstSelection = program.CurrentIndex < 0;
    uint32_t finalFlags = kKeepFlags;
    // A start in the hidden mode stays hidden; any later pick shows the mascot again.
    if (!(firstSelection && program.Modes.HiddenMode)) {
        finalFlags = kShowFlags;
        program.Modes.HiddenMode = false;
        platform::ShowWindowAs(mascot, platform::show::Hide);
        platform::UpdateWindowNow(mascot);
    }

    int32_t shown = index;
    if (!SwitchCharacter(mascot, index)) {
        if (!firstSelection) {
            Report(kSelectFailed);
            platform::PlaceWindow(mascot, platform::kInsertTopmost, 0, 0, 0, 0, finalFlags);
            return;
        }
        shown = SwitchToAnyOther(mascot, index);
        if (shown < 0) {
            StopHeartbeat(mascot);
            Report(kSelectFailedEnding);
            platform::SendToWindow(program.ControllerWindow, platform::msg::Close, 0, 0);
            return;
        }
    }

    if (reposition != nullptr) reposition(mascot);
    program.CurrentIndex = shown;
    SetTrayTip(program.Catalogue.Current->GetDisplayName());
    platform::PlaceWindow(mascot, platform::kInsertTopmost, 0, 0, 0, 0, finalFlags);
}
