#include "app/character_switch.h"

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "app/animation.h"
#include "app/app_values.h"
#include "character/character_image.h"
#include "character/mirrored_picture.h"
#include "character/shown_picture.h"
#include "common/dpi_scale.h"
#include "common/interface_language.h"
#include "common/program_values.h"
#include "common/report.h"
#include "common/texts.h"
#include "platform/cp932.h"
#include "platform/handles.h"
#include "platform/message_words.h"
#include "tracking/monitor_watch.h"
#include "tracking/target_selection.h"
#include "tracking/tracking_values.h"

namespace {

// Move and size without touching the z-order, the picture or the activation.
constexpr uint32_t kFitFlags = platform::swp::NoZOrder | platform::swp::NoRedraw |
                               platform::swp::NoActivate | platform::swp::NoCopyBits |
                               platform::swp::NoOwnerZOrder;
// A re-fit changes the size of a window that may be shown: it is drawn again.
constexpr uint32_t kRefitFlags =
    platform::swp::NoZOrder | platform::swp::NoActivate | platform::swp::NoOwnerZOrder;
// Applied at the end of a selection: puts the mascot back on top of the topmost windows,
// since hiding, reshaping and showing it (and a box about a failure) may have left it
// stacked below others on the screen, and shows it where the selection does.
constexpr uint32_t kKeepFlags = platform::swp::NoSize | platform::swp::NoMove |
                                platform::swp::NoActivate | platform::swp::NoOwnerZOrder;
constexpr uint32_t kShowFlags = kKeepFlags | platform::swp::ShowWindow;

int32_t Saturate(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

void Report(const char* text) { report(platform::LastErrorCode(), text, nullptr); }

// The tray icon's tip is the first mascot's.
bool IsFirstMascot(const Mascot& mascot) { return &mascot == &Program().Mascots.First(); }

// Whether a mascot other than this one shows record, whose picture then stays.
bool ShownByAnother(const Mascot& mascot, const CharacterRecord& record) {
    for (const Mascot& other : Program().Mascots) {
        if (&other != &mascot && other.Character == &record) return true;
    }
    return false;
}

// The window refused the new shape: give it back the current character's, which it
// held before. Without a current character there is nothing to restore, and the
// window stays without a shape.
void RestoreShape(Mascot& mascot, platform::RegionHandle& region) {
    CharacterRecord* current = mascot.Character;
    if (current == nullptr) return;
    if (platform::CombineRegions(region.get(), current->ShapeRegion.get(), platform::Region{},
                                 platform::rgn::Copy) == platform::rgn::KindError) {
        Report(Say(texts::choice::kRegionRestoreFailed));
        return;
    }
    if (platform::SetWindowShape(mascot.Window, region.get(), true)) {
        mascot.WindowRegion = region.release();  // the window system owns it now
    }
    // The outline given back is frame 0's: an animated character goes on from there, so
    // the picture painted matches the shape.
    current->CurrentFrame = 0;
}

// Cuts the window to the record's outline; false when the window has no new shape.
bool GiveShape(Mascot& mascot, CharacterRecord& record) {
    const platform::Window window = mascot.Window;
    if (!platform::IsNone(mascot.WindowRegion)) {
        // The old region belongs to the window; removing the shape discards it.
        platform::SetWindowShape(window, platform::Region{}, true);
        mascot.WindowRegion = platform::Region{};
    }
    platform::RegionHandle region(platform::CreateRectRegion(0, 0, 0, 0));
    if (!region) {
        Report(Say(texts::choice::kRegionCreateFailed));
        return false;
    }
    if (platform::CombineRegions(region.get(), record.ShapeRegion.get(), platform::Region{},
                                 platform::rgn::Copy) == platform::rgn::KindError) {
        Report(Say(texts::choice::kRegionCopyFailed));
        return false;
    }
    if (!platform::SetWindowShape(window, region.get(), true)) {
        RestoreShape(mascot, region);
        return false;
    }
    mascot.WindowRegion = region.release();  // the window system owns it now
    return true;
}

bool IsLayered(platform::Window window) {
    return (platform::ReadWindowExStyle(window) & platform::exstyle::Layered) != 0;
}

// The mouse passes through a layered window only: a colour-keyed window is layered
// while click-through is on and is an ordinary window again once it is off.
void ApplyClickThrough(const Mascot& mascot, bool alphaPicture) {
    const platform::Window window = mascot.Window;
    const bool through = ClicksThrough(mascot);
    const bool passing =
        (platform::ReadWindowExStyle(window) & platform::exstyle::Transparent) != 0;
    // With the option off all along the window is left exactly as it was.
    if (through || passing) platform::SetWindowClickThrough(window, through);
    if (passing && !through && !alphaPicture && IsLayered(window)) {
        platform::SetWindowLayered(window, false);
    }
}

// A picture with its own alpha goes on a layered window, which shows it whole at
// origin; the mouse hits it where the alpha is not zero, so the window holds no region.
// When the window refuses the picture it keeps its old style and shape.
bool ShowAlphaPicture(Mascot& mascot, const CharacterRecord& record, Point origin) {
    const platform::Window window = mascot.Window;
    // A colour-keyed shape layered only to let the clicks through takes a picture only
    // once it has left that layer.
    if (IsLayered(window) && !platform::IsNone(mascot.WindowRegion)) {
        platform::SetWindowLayered(window, false);
    }
    const bool wasLayered = IsLayered(window);
    if (!platform::SetWindowLayered(window, true)) return false;
    const Rect& box = record.BoundingBox;
    if (!platform::ShowLayeredPicture(window, origin.x, origin.y, box.right, box.bottom,
                                      record.ImageSurface.get(), FrameOffset(record))) {
        if (!wasLayered) {
            platform::SetWindowLayered(window, false);
            ApplyClickThrough(mascot, false);
        }
        return false;
    }
    ApplyClickThrough(mascot, true);
    if (!platform::IsNone(mascot.WindowRegion)) {
        // The old region belongs to the window; removing the shape discards it.
        platform::SetWindowShape(window, platform::Region{}, true);
        mascot.WindowRegion = platform::Region{};
    }
    return true;
}

// The window's shape for the new record: cut to a colour-keyed outline on an ordinary
// window, or the layered picture of one with its own alpha.
bool FitShape(Mascot& mascot, CharacterRecord& record, Point origin) {
    if (record.PerPixelAlpha) return ShowAlphaPicture(mascot, record, origin);
    if (!GiveShape(mascot, record)) return false;
    if (IsLayered(mascot.Window)) platform::SetWindowLayered(mascot.Window, false);
    ApplyClickThrough(mascot, false);
    return true;
}

// For a program about to end: the report it shows waits in a message loop of its own,
// which would run the passes of the mascot's timer, and with no character each pass
// reports again, one box behind the other.
void StopHeartbeat() {
    AppValues& app = App();
    if (app.MascotTimer == 0) return;
    platform::StopTimer(Program().Mascots.First().Window, app.MascotTimer);
    app.MascotTimer = 0;
}

}  // namespace

void ReportShowFailure() {
    const ShowFailure& failure = App().LastShowFailure;
    // A pick that failed before any picture was tried has nothing more to say.
    if (failure.Name.empty()) {
        Report(Say(texts::choice::kMascotSelectFailed));
        return;
    }
    report(failure.Code, PickFailedText(failure).c_str(), nullptr);
}

namespace {

// The selection's last call raises the mascot itself: the next pass has nothing left to
// raise for what came before it.
void RaiseAtTheEnd(Mascot& mascot, uint32_t flags) {
    LeaveTopmostBand(mascot.Window);
    platform::PlaceWindow(mascot.Window, platform::kInsertTopmost, 0, 0, 0, 0, flags);
    mascot.StackingChanged = false;
}

// The first selection must end with some character shown: try the others in turn,
// keeping why each could not be shown.
int32_t SwitchToAnyOther(platform::Window mascot, int32_t failed, std::vector<ShowFailure>& failures) {
    const int32_t count = Program().Catalogue.Count;
    for (int32_t k = 1; k < count; ++k) {
        const int32_t index = (failed + k) % count;
        App().LastShowFailure = ShowFailure{};
        if (SwitchCharacter(mascot, index)) return index;
        failures.push_back(App().LastShowFailure);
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

void SetTrayTip(const char* text) {
    platform::TrayIconRecord& tray = App().TrayIcon;
    tray.flags = platform::tray::FlagTip;
    CopyTipText(tray.tip, sizeof tray.tip, text);
    platform::NotifyTray(platform::tray::Modify, tray);
}

void ShowCurrentName(platform::Window mascot) {
    Mascot* record = Program().Mascots.Of(mascot);
    CharacterRecord* current = record != nullptr ? record->Character : nullptr;
    if (current == nullptr) return;
    platform::WriteWindowTitle(mascot, current->GetDisplayName());
    if (IsFirstMascot(*record)) SetTrayTip(current->GetDisplayName());
}

namespace {

// Kept for the message that names the character; the system's code is read before the
// files are read again for the reason.
void NoteShowFailure(const CharacterRecord& record, ShowStep step, uint32_t dpi) {
    const uint32_t code = platform::LastErrorCode();
    App().LastShowFailure = DescribeShowFailure(record, step, dpi, code);
}

// The window at screen shows record in place of the current character, if any, whose
// picture goes once the new one is up.
bool ShowInPlace(Mascot& mascot, CharacterRecord& record, const Rect& screen) {
    const platform::Window window = mascot.Window;
    CharacterRecord* current = mascot.Character;
    const Rect oldBox = current != nullptr ? current->BoundingBox
                                           : Rect{0, 0, screen.Width(), screen.Height()};
    if (!LoadCharacterImage(record)) {
        NoteShowFailure(record, ShowStep::Load, kBaseDpi);
        return false;
    }
    // At the DPI of the monitor the window is on, or as near it as the memory bound lets
    // the picture come; a picture that cannot be shown there (no memory for it, a
    // refused region) fails as one that cannot be loaded.
    const uint32_t dpi = ShownScale(platform::ReadWindowDpi(window));
    if (!ShowPictureAt(record, dpi)) {
        NoteShowFailure(record, ShowStep::Scale, dpi);
        record.ReleaseImage();
        record.LoadFailed = 1;
        return false;
    }
    const Rect& newBox = record.BoundingBox;
    const Point origin = KeepCentre(Point{screen.left, screen.top}, oldBox, newBox);
    if (!FitShape(mascot, record, origin)) {
        NoteShowFailure(record, ShowStep::Shape, dpi);
        // Only the current character holds a picture.
        record.ReleaseImage();
        return false;
    }

    platform::PlaceWindow(window, platform::kInsertTopmost, origin.x, origin.y, newBox.right,
                          newBox.bottom, kFitFlags);
    platform::WriteWindowTitle(window, record.GetDisplayName());
    if (current != nullptr && !ShownByAnother(mascot, *current)) current->ReleaseImage();
    return true;
}

}  // namespace

namespace {

// A further mascot shows its own copy of record: false when its picture cannot be
// shown, when the catalogue's record carries the failed load's mark for the menu.
bool ShowOwnCopy(Mascot& mascot, CharacterRecord& record, const Rect& screen) {
    auto copy = std::make_unique<CharacterRecord>(record.Index);
    copy->CopyDescriptionOf(record);
    if (!ShowInPlace(mascot, *copy, screen)) {
        if (copy->LoadFailed != 0) record.LoadFailed = 1;
        return false;
    }
    record.LoadFailed = 0;
    // The copy shown before goes with its picture, which the switch has released.
    mascot.OwnCharacter = std::move(copy);
    return true;
}

bool ShowRecordOn(Mascot& mascot, CharacterRecord& record, const Rect& screen) {
    return IsFirstMascot(mascot) ? ShowInPlace(mascot, record, screen) : ShowOwnCopy(mascot, record, screen);
}

}  // namespace

CharacterRecord* ShownRecord(Mascot& mascot, CharacterRecord& record) {
    return IsFirstMascot(mascot) ? &record : mascot.OwnCharacter.get();
}

bool SwitchCharacter(platform::Window window, int32_t index) {
    CharacterCatalogue& catalogue = Program().Catalogue;
    Mascot* mascot = Program().Mascots.Of(window);
    if (mascot == nullptr || index < 0 || index >= catalogue.Count) return false;

    Rect screen;
    platform::ReadWindowRect(window, screen);
    CharacterRecord* record = catalogue.RecordAt(index);
    if (record == nullptr) return false;
    if (mascot->Character != nullptr && mascot->CharacterIndex == index) return true;
    if (!ShowRecordOn(*mascot, *record, screen)) return false;
    mascot->Character = ShownRecord(*mascot, *record);
    // The new character starts at rest, wherever the one before was in its actions.
    mascot->Actions = ActionState{};
    mascot->Motion = MotionState{};
    return true;
}

bool ShowInPlaceOfCurrent(platform::Window window, CharacterRecord& record) {
    Mascot* mascot = Program().Mascots.Of(window);
    if (mascot == nullptr) return false;
    Rect screen;
    platform::ReadWindowRect(window, screen);
    return ShowRecordOn(*mascot, record, screen);
}

void SelectCharacterCommand(platform::Window mascot, uint32_t commandId, RepositionPass reposition) {
    ProgramValues& program = Program();
    Mascot* record = program.Mascots.Of(mascot);
    if (record == nullptr) return;
    const int32_t index = static_cast<int32_t>(platform::LowWord(commandId)) -
                          static_cast<int32_t>(kSelectCharacterCommand);
    if (index == record->CharacterIndex || index < 0 || index >= program.Catalogue.Count) return;

    const bool firstSelection = record->CharacterIndex < 0;
    uint32_t finalFlags = kKeepFlags;
    // A start in the hidden mode stays hidden; any later pick shows the mascot again.
    if (!(firstSelection && record->Modes.HiddenMode)) {
        finalFlags = kShowFlags;
        record->Modes.HiddenMode = false;
        platform::ShowWindowAs(mascot, platform::show::Hide);
        platform::UpdateWindowNow(mascot);
    }

    int32_t shown = index;
    App().LastShowFailure = ShowFailure{};
    if (!SwitchCharacter(mascot, index)) {
        if (!firstSelection) {
            ReportShowFailure();
            RaiseAtTheEnd(*record, finalFlags);
            return;
        }
        std::vector<ShowFailure> failures = {App().LastShowFailure};
        shown = SwitchToAnyOther(mascot, index, failures);
        if (shown < 0 && !IsFirstMascot(*record)) {
            // A further mascot with nothing to show is not made; the others go on.
            report(failures.front().Code, NothingShownText(failures).c_str(), nullptr);
            platform::DestroyWindowOf(mascot);
            return;
        }
        if (shown < 0) {
            StopHeartbeat();
            report(failures.front().Code, NothingShownText(failures).c_str(), nullptr);
            platform::SendToWindow(program.ControllerWindow, platform::msg::Close, 0, 0);
            return;
        }
    }

    // A freely placed mascot stays where the stored position puts it, which may lie
    // off the monitors there are now.
    if (firstSelection) KeepFreePlaceOnMonitors(mascot);
    if (reposition != nullptr) reposition(mascot);
    record->CharacterIndex = shown;
    if (IsFirstMascot(*record)) SetTrayTip(record->Character->GetDisplayName());
    RaiseAtTheEnd(*record, finalFlags);
}

uint32_t ShownScale(uint32_t monitorDpi) {
    const int32_t percent = Program().LiveSettings.SizePercent;
    return ScaleByPercent(monitorDpi != 0 ? monitorDpi : kBaseDpi,
                          percent > 0 ? static_cast<uint32_t>(percent) : 100);
}

void FollowClickThrough(platform::Window window) {
    const Mascot* mascot = Program().Mascots.Of(window);
    if (mascot == nullptr) return;
    const CharacterRecord* current = mascot->Character;
    ApplyClickThrough(*mascot, current != nullptr && current->PerPixelAlpha);
}

void RefitToSize(platform::Window window) { RefitToDpi(window, platform::ReadWindowDpi(window)); }

void RefitToDpi(platform::Window window, uint32_t monitorDpi) {
    Mascot* mascot = Program().Mascots.Of(window);
    CharacterRecord* current = mascot != nullptr ? mascot->Character : nullptr;
    if (current == nullptr || monitorDpi == 0) return;
    const uint32_t dpi = ShownScale(monitorDpi);
    if (dpi == current->Dpi) return;
    Rect screen;
    if (!platform::ReadWindowRect(window, screen)) return;
    const uint32_t oldDpi = current->Dpi;
    const Rect oldBox = current->BoundingBox;
    if (!ShowPictureAt(*current, dpi)) return;
    // Held to the same scale by the memory bound: the window already fits it.
    if (current->Dpi == oldDpi) return;
    const Point origin = KeepCentre(Point{screen.left, screen.top}, oldBox, current->BoundingBox);
    if (!FitShape(*mascot, *current, origin)) {
        // The window keeps no shape the picture does not match.
        if (ShowPictureAt(*current, oldDpi)) FitShape(*mascot, *current, Point{screen.left, screen.top});
        return;
    }
    const Rect& newBox = current->BoundingBox;
    platform::PlaceWindow(window, platform::kInsertTopmost, origin.x, origin.y, newBox.right,
                          newBox.bottom, kRefitFlags);
    // The pass puts it at its spot again.
    mascot->Motion.Placed = false;
    NoteStackingChange();
}

bool TurnFigure(Mascot& mascot) {
    CharacterRecord* current = mascot.Character;
    if (current == nullptr || platform::IsNone(mascot.Window)) return false;
    Rect screen;
    if (!platform::ReadWindowRect(mascot.Window, screen)) return false;
    const Rect oldBox = current->BoundingBox;
    if (!MirrorPicture(*current)) return false;
    const Point origin = KeepCentre(Point{screen.left, screen.top}, oldBox, current->BoundingBox);
    if (!FitShape(mascot, *current, origin)) {
        // The window keeps no shape the picture does not match.
        if (MirrorPicture(*current)) FitShape(mascot, *current, Point{screen.left, screen.top});
        return false;
    }
    const Rect& newBox = current->BoundingBox;
    platform::PlaceWindow(mascot.Window, platform::kInsertTopmost, origin.x, origin.y, newBox.right,
                          newBox.bottom, kRefitFlags);
    // A colour-keyed window shows the turned picture once it is painted again.
    platform::InvalidateWindow(mascot.Window);
    NoteStackingChange();
    return true;
}
