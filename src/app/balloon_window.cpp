#include "app/balloon_window.h"

#include <vector>

#include "app/app_values.h"
#include "app/mascot_voice.h"
#include "common/character_record.h"
#include "common/program_values.h"
#include "platform/graphics.h"
#include "platform/message_words.h"
#include "platform/platform.h"
#include "tracking/monitor_layout.h"
#include "tracking/monitor_watch.h"

namespace {

namespace msg = platform::msg;

// "ＭＳ Ｐゴシック" in the program's text form, as the Japanese dialogs name it.
constexpr char kJapaneseDialogFace[] = "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";

bool RegisterBalloonClass() {
    VoiceValues& voice = Voice();
    if (voice.BalloonClassRegistered) return true;
    platform::WindowClass windowClass;
    windowClass.name = kBalloonClassName;
    windowClass.procedure = &BalloonProcedure;
    windowClass.instance = App().Instance;
    windowClass.cursor = App().ArrowCursor;
    voice.BalloonClassRegistered = platform::RegisterWindowClass(windowClass);
    return voice.BalloonClassRegistered;
}

// The monitor the figure is on: its work area bounds the balloon, its DPI sizes it.
platform::MonitorFacts MonitorOfFigure(const Rect& figure) {
    const platform::MonitorFacts* nearest = NearestMonitor(KeptMonitors(), figure);
    if (nearest != nullptr) return *nearest;
    platform::MonitorFacts fallback;
    platform::ReadWorkArea(fallback.workArea);
    fallback.rect = fallback.workArea;
    return fallback;
}

// The balloon's shape as a region of its window's coordinates; none on failure.
platform::Region OutlineRegion(const BalloonState& balloon) {
    const std::vector<Rect> rows = BalloonOutline(balloon.Placement, ScaleBalloon(static_cast<int32_t>(balloon.Dpi)).Radius);
    return platform::CreateRegionFromRects(rows.data(), rows.size());
}

// Places the balloon beside figure, its text measured already; reshaped says whether
// its shape was given anew (a window only moved shows what it showed).
bool Lay(BalloonState& balloon, const Rect& figure, int32_t textWidth, int32_t textHeight, bool keepShape,
         bool& reshaped) {
    reshaped = false;
    const platform::MonitorFacts monitor = MonitorOfFigure(figure);
    const BalloonMeasures measures = ScaleBalloon(static_cast<int32_t>(balloon.Dpi));
    balloon.Figure = figure;
    const BalloonPlacement before = balloon.Placement;
    balloon.Placement = PlaceBalloon(figure, textWidth + 2 * measures.Padding, textHeight + 2 * measures.Padding,
                                     monitor.workArea, measures);
    const BalloonPlacement& after = balloon.Placement;
    const bool sameShape = keepShape && before.Side == after.Side && before.Body == after.Body &&
                           before.Tip == after.Tip && before.Window.Width() == after.Window.Width() &&
                           before.Window.Height() == after.Window.Height();
    const Rect& body = balloon.Placement.Body;
    balloon.TextBox = Rect{body.left + measures.Padding, body.top + measures.Padding,
                           body.right - measures.Padding, body.bottom - measures.Padding};
    const Rect& at = balloon.Placement.Window;
    platform::MoveWindowTo(balloon.Window, at.left, at.top, at.Width(), at.Height(), false);
    // Moved only (as along a hop), the balloon keeps its shape and its picture.
    if (sameShape) return true;
    platform::RegionHandle shape(OutlineRegion(balloon));
    if (!shape || !platform::SetWindowShape(balloon.Window, shape.get(), true)) return false;
    // The window owns its shape now.
    (void)shape.release();
    reshaped = true;
    return true;
}

BalloonState* BalloonOfWindow(platform::Window window) {
    for (BalloonState& balloon : Voice().Balloons) {
        if (!platform::IsNone(balloon.Window) && balloon.Window == window) return &balloon;
    }
    return nullptr;
}

void OnPaint(platform::Window window) {
    platform::PaintScope paint(window);
    const BalloonState* balloon = BalloonOfWindow(window);
    if (balloon == nullptr || !balloon->Shown || platform::IsNone(paint.surface())) return;
    const Rect& whole = balloon->Placement.Window;
    platform::FillSurfaceRect(paint.surface(), Rect{0, 0, whole.Width(), whole.Height()}, kBalloonFill);
    platform::RegionHandle edge(OutlineRegion(*balloon));
    if (edge) {
        const int32_t thickness = balloon->Dpi >= 192 ? 2 : 1;
        platform::FrameSurfaceRegion(paint.surface(), edge.get(), kBalloonEdge, thickness);
    }
    if (balloon->TextFont) {
        platform::DrawWrappedText(paint.surface(), balloon->TextFont.get(), balloon->Showing.Text.c_str(),
                                  balloon->TextBox, kBalloonInk);
    }
}

}  // namespace

DialogFace DialogFaceOf(Language language) {
    if (language == Language::English) return DialogFace{"MS Shell Dlg", 8, 1};
    return DialogFace{kJapaneseDialogFace, 9, 0x80};
}

bool FigureOnScreen(const Mascot& mascot, Rect& figure) {
    const CharacterRecord* character = mascot.Character;
    Rect window;
    if (character == nullptr || platform::IsNone(mascot.Window) || !platform::ReadWindowRect(mascot.Window, window)) {
        return false;
    }
    const Rect& box = character->BoundingBox;
    figure = Rect{window.left + box.left, window.top + box.top, window.left + box.right, window.top + box.bottom};
    if (figure.Width() <= 0 || figure.Height() <= 0) figure = window;
    return true;
}

bool MakeBalloonWindow(const Mascot& mascot, BalloonState& balloon) {
    if (!platform::IsNone(balloon.Window) && platform::IsLiveWindow(balloon.Window)) return true;
    balloon.Window = platform::Window{};
    if (!RegisterBalloonClass()) return false;
    // A tool window is never a target and never on the task bar; never activated, it
    // leaves the user's window in front whatever happens to it.
    balloon.Window = platform::CreateWindowOf(
        platform::exstyle::Topmost | platform::exstyle::ToolWindow | platform::exstyle::NoActivate,
        kBalloonClassName, "", platform::style::Popup, 0, 0, 0, 0, platform::Window{}, App().Instance);
    if (platform::IsNone(balloon.Window)) return false;
    FollowBalloonClickThrough(mascot, balloon);
    return true;
}

bool ShowBalloonWindow(const Mascot& mascot, BalloonState& balloon) {
    Rect figure;
    if (!FigureOnScreen(mascot, figure) || !MakeBalloonWindow(mascot, balloon)) return false;
    const platform::MonitorFacts monitor = MonitorOfFigure(figure);
    balloon.Dpi = monitor.dpi != 0 ? monitor.dpi : 96;
    const DialogFace face = DialogFaceOf(SpokenLanguage());
    balloon.TextFont.reset(platform::CreateTextFont(face.face, face.points, face.charset, balloon.Dpi));
    if (!balloon.TextFont) return false;

    int32_t textWidth = 0;
    int32_t textHeight = 0;
    const platform::Surface surface = platform::AcquireWindowSurface(balloon.Window);
    if (platform::IsNone(surface)) return false;
    const bool measured = platform::MeasureWrappedText(surface, balloon.TextFont.get(), balloon.Showing.Text.c_str(),
                                                       ScaleBalloon(static_cast<int32_t>(balloon.Dpi)).TextWidth,
                                                       textWidth, textHeight);
    platform::ReleaseWindowSurface(balloon.Window, surface);
    bool reshaped = false;
    if (!measured || !Lay(balloon, figure, textWidth, textHeight, false, reshaped)) return false;
    // Its title holds what it says, for whoever reads windows rather than pixels (a
    // screen reader, a test); written before it shows, so it never shows without.
    platform::WriteWindowTitle(balloon.Window, balloon.Showing.Text.c_str());
    platform::ShowWindowAs(balloon.Window, platform::show::ShowNoActivate);
    // Right below the mascot, still in the topmost band: the mascot stays the top window,
    // so a pass finds the z-order as it was before the balloon came and asks the system
    // nothing more (the two never overlap).
    platform::PlaceWindow(balloon.Window, mascot.Window, 0, 0, 0, 0,
                          platform::swp::NoMove | platform::swp::NoSize | platform::swp::NoActivate);
    platform::InvalidateWindow(balloon.Window);
    return true;
}

void KeepBalloonBeside(const Mascot& mascot, BalloonState& balloon) {
    if (!balloon.Shown || platform::IsNone(balloon.Window)) return;
    Rect figure;
    if (!FigureOnScreen(mascot, figure) || figure == balloon.Figure) return;
    const Rect& text = balloon.TextBox;
    bool reshaped = false;
    // Following a moving window costs the move alone: no new shape, no painting.
    if (Lay(balloon, figure, text.Width(), text.Height(), true, reshaped) && reshaped) {
        platform::InvalidateWindow(balloon.Window);
    }
}

void HideBalloonWindow(BalloonState& balloon) {
    if (!platform::IsNone(balloon.Window)) platform::ShowWindowAs(balloon.Window, platform::show::Hide);
}

void FollowBalloonClickThrough(const Mascot& mascot, BalloonState& balloon) {
    if (platform::IsNone(balloon.Window)) return;
    balloon.SeenThrough = ClicksThrough(mascot);
    platform::SetWindowClickThrough(balloon.Window, balloon.SeenThrough);
}

std::intptr_t BalloonProcedure(platform::Window window, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam) {
    switch (message) {
    case msg::Paint:
        OnPaint(window);
        return 0;
    case msg::MouseActivate:
        return platform::kMouseNoActivate;
    case msg::LButtonDown:
        BalloonClicked(window);
        return 0;
    default:
        return platform::CallDefaultProcedure(window, message, wParam, lParam);
    }
}
