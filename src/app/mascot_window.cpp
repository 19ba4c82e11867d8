#include "app/mascot_window.h"

#include <cstddef>

#include "app/actions.h"
#include "app/animation.h"
#include "app/app_values.h"
#include "app/character_switch.h"
#include "app/mascot_commands.h"
#include "app/mascot_voice.h"
#include "app/pack_install.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "platform/message_words.h"
#include "platform/platform.h"
#include "tracking/free_placement.h"
#include "tracking/monitor_watch.h"
#include "tracking/target_selection.h"
#include "tracking/tracking_values.h"

namespace {

namespace msg = platform::msg;

std::intptr_t OnCreate(platform::Window window, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
    // One heartbeat for the whole flock, on the window of the first mascot made.
    if (!Program().Mascots.AnyWindow()) {
        App().MascotTimer = platform::StartTimer(window, kMascotTimerId, kMascotTimerInterval);
    }
    return platform::CallDefaultProcedure(window, message, wParam, lParam);
}

std::intptr_t OnTimer(platform::Window window, std::uint32_t message, std::uintptr_t wParam,
                      std::intptr_t lParam) {
    AppValues& app = App();
    Mascot* mascot = Program().Mascots.Of(window);
    if (mascot != nullptr && mascot->FrameTimer != 0 && wParam == mascot->FrameTimer) {
        AdvanceFrame(window);
        // A hop moves the mascot between passes.
        KeepBalloonWithMascot(*mascot);
        return 0;
    }
    if (mascot != nullptr && HandleVoiceTimer(*mascot, wParam)) return 0;
    // The flock's heartbeat runs on the first mascot's window only.
    if (app.MascotTimer == 0 || wParam != app.MascotTimer || mascot != &Program().Mascots.First()) {
        return platform::CallDefaultProcedure(window, message, wParam, lParam);
    }
    // Stopped for the length of the pass: a message box shown inside it runs its own
    // message loop, which must not start a second pass.
    platform::StopTimer(window, app.MascotTimer);
    RunFlockPass();
    for (Mascot& each : Program().Mascots) {
        if (platform::IsNone(each.Window)) continue;
        // The pass may have started a hop or seen the target move.
        SyncActions(each.Window);
        // The pass may have stepped aside for fullscreen work or come back from it.
        SyncFrameTimer(each.Window);
        // What the pass brought may be something to say.
        FollowVoice(each);
    }
    app.MascotTimer = platform::StartTimer(window, kMascotTimerId, kMascotTimerInterval);
    return 0;
}

void OnPaint(platform::Window window) {
    platform::PaintScope paint(window);
    const Mascot* mascot = Program().Mascots.Of(window);
    const CharacterRecord* current = mascot != nullptr ? mascot->Character : nullptr;
    if (current == nullptr || !current->ImageSurface || platform::IsNone(paint.surface())) return;
    // A layered window shows the picture it was given; the system composes it.
    if (current->PerPixelAlpha) return;
    // The frame's origin is the window's; the window's shape clips the copy to the
    // outline, so only the bounding box needs copying.
    const Rect& box = current->BoundingBox;
    platform::CopySurface(paint.surface(), box.left, box.top, box.Width(), box.Height(),
                          current->ImageSurface.get(), box.left + FrameOffset(*current), box.top);
}

// Whether the user may drag the mascot whose window it is.
bool DragAllowedOn(platform::Window window) {
    const Mascot* mascot = Program().Mascots.Of(window);
    return mascot != nullptr && DragAllowed(*mascot);
}

void OnSetCursor(platform::Window window) {
    const AppValues& app = App();
    const platform::Cursor cursor = DragAllowedOn(window) ? app.DragCursor : app.ArrowCursor;
    if (!platform::IsNone(cursor)) platform::ShowCursorShape(cursor);
}

std::intptr_t OnHitTest(platform::Window window, std::uint32_t message, std::uintptr_t wParam,
                        std::intptr_t lParam) {
    // The whole character acts as a title bar, so the system drags the window.
    if (DragAllowedOn(window)) return platform::kHitCaption;
    return platform::CallDefaultProcedure(window, message, wParam, lParam);
}

void OnDoubleClick(platform::Window window) {
    // Posted, so it runs after the mouse message has been handled.
    const std::uint32_t command = DoubleClickCommand(Program().LiveSettings.DblClkAction);
    if (command != 0) platform::PostToWindow(window, msg::Command, command, 0);
}

void OnRightButton(platform::Window window) {
    // The controller opens the popup menu of the mascot whose place in the flock the
    // message carries, at the point the message loop fills in.
    ProgramValues& program = Program();
    const platform::Window controller = program.ControllerWindow;
    const Mascot* mascot = program.Mascots.Of(window);
    if (platform::IsNone(controller) || mascot == nullptr) return;
    const auto place = static_cast<std::uintptr_t>(mascot - &program.Mascots.First());
    platform::PostToWindow(controller, msg::RButtonDown, place, 0);
}

std::intptr_t OnDestroy(platform::Window window, std::uint32_t message, std::uintptr_t wParam,
                        std::intptr_t lParam) {
    ProgramValues& program = Program();
    Mascot* mascot = program.Mascots.Of(window);
    // The stored position under Config is the first mascot's; each keeps its own.
    Rect screen;
    if (mascot != nullptr && platform::ReadWindowRect(window, screen)) {
        const CharacterRecord* current = mascot->Character;
        mascot->LastCentre = StoredCentre(screen, current != nullptr ? &current->BoundingBox : nullptr);
        if (mascot == &program.Mascots.First()) {
            program.LiveSettings.XPosition = mascot->LastCentre.x;
            program.LiveSettings.YPosition = mascot->LastCentre.y;
        }
    }
    // Removing the shape discards the region the window held.
    platform::SetWindowShape(window, platform::Region{}, true);
    if (mascot != nullptr) mascot->WindowRegion = platform::Region{};
    if (App().MascotTimer != 0 && mascot == &program.Mascots.First()) {
        platform::StopTimer(window, App().MascotTimer);
        App().MascotTimer = 0;
    }
    StopFrameTimer(window);
    if (mascot != nullptr) DropVoice(*mascot);
    // Losing the first mascot ends the program; after the exit command there is no one
    // left to tell.
    if (mascot == &program.Mascots.First() && !platform::IsNone(program.ControllerWindow)) {
        platform::PostToWindow(program.ControllerWindow, msg::Close, 0, 0);
    }
    // What it showed and its modes stay for the store written at exit.
    if (mascot != nullptr) mascot->Window = platform::Window{};
    return platform::CallDefaultProcedure(window, message, wParam, lParam);
}

}  // namespace

std::uint32_t DoubleClickCommand(std::int32_t action) {
    if (action < 0 || action >= static_cast<std::int32_t>(DoubleClickCommands.size())) return 0;
    return DoubleClickCommands[static_cast<std::size_t>(action)];
}

Point StoredCentre(const Rect& window, const Rect* boundingBox) {
    // Wide arithmetic: a box moved by the window's corner must not overflow.
    std::int64_t left = window.left;
    std::int64_t top = window.top;
    std::int64_t right = window.right;
    std::int64_t bottom = window.bottom;
    if (boundingBox != nullptr) {
        left = window.left + std::int64_t{boundingBox->left};
        top = window.top + std::int64_t{boundingBox->top};
        right = window.left + std::int64_t{boundingBox->right};
        bottom = window.top + std::int64_t{boundingBox->bottom};
    }
    return Point{static_cast<std::int32_t>(left + (right - left) / 2),
                 static_cast<std::int32_t>(top + (bottom - top) / 2)};
}

platform::Window CreateMascotWindow(platform::Module instance, platform::Window controller,
                                    const Point* place) {
    ProgramValues& program = Program();
    program.ControllerWindow = controller;
    App().DragCursor = platform::LoadProgramCursor(instance, IDCUR_DRAGHAND);
    App().ArrowCursor = platform::LoadArrowCursor();

    platform::WindowClass windowClass;
    windowClass.name = kMascotClassName;
    windowClass.style = platform::classstyle::DblClks;
    windowClass.procedure = &MascotProcedure;
    windowClass.instance = instance;
    windowClass.background = platform::StockBrush::LightGray;
    // Every mascot's window is of the one class the first one registers.
    if (!program.Mascots.AnyWindow() && !platform::RegisterWindowClass(windowClass)) {
        return platform::Window{};
    }

    // Hidden and 0 x 0 until the first character switch shapes and shows it, at the
    // stored place as far as it lies on a monitor there is now: the monitor it was on
    // may be gone.
    KeepMonitors();
    const Settings& settings = program.LiveSettings;
    const Point at = RestorablePosition(place != nullptr ? *place : Point{settings.XPosition, settings.YPosition});
    const platform::Window window = platform::CreateWindowOf(
        platform::exstyle::Topmost, kMascotClassName, kMascotClassName, platform::style::Popup,
        at.x, at.y, 0, 0, controller, instance);
    if (platform::IsNone(window)) return window;
    if (program.Mascots.Add(window) == nullptr) {
        platform::DestroyWindowOf(window);
        return platform::Window{};
    }
    // A pack dragged from the shell onto the mascot is installed (app/pack_install.h).
    platform::AcceptDroppedFiles(window, true);
    // The passes turn a figure to face its seat through the application's turn.
    Tracking().TurnFigure = &TurnFigure;
    return window;
}

std::intptr_t MascotProcedure(platform::Window window, std::uint32_t message,
                              std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
    case msg::Create:
        return OnCreate(window, message, wParam, lParam);
    case msg::Timer:
        return OnTimer(window, message, wParam, lParam);
    case msg::Paint:
        OnPaint(window);
        return 0;
    case msg::SetCursor:
        OnSetCursor(window);
        return 0;
    case msg::NcHitTest:
        return OnHitTest(window, message, wParam, lParam);
    case msg::LButtonDblClk:
    case msg::NcLButtonDblClk:
        NoteDoubleClick(window);
        OnDoubleClick(window);
        return 0;
    case msg::LButtonUp:
        NoteVoiceClick(window);
        NoteButtonUp(window);
        return 0;
    case msg::NcLButtonUp:
        NoteVoiceClick(window);
        NoteButtonUp(window);
        return platform::CallDefaultProcedure(window, message, wParam, lParam);
    case msg::EnterSizeMove:
    case msg::ExitSizeMove:
        NoteDrag(window, message == msg::EnterSizeMove);
        return platform::CallDefaultProcedure(window, message, wParam, lParam);
    case msg::RButtonDown:
    case msg::NcRButtonDown:
        OnRightButton(window);
        return 0;
    case msg::Command:
        HandleMascotCommand(window, wParam);
        // Hiding, showing and switching the character all come as commands.
        SyncActions(window);
        SyncFrameTimer(window);
        return 0;
    case msg::DropFiles:
        InstallDrop(window, wParam, &reposition);
        return 0;
    case msg::Destroy:
        return OnDestroy(window, message, wParam, lParam);
    case msg::DpiChanged:
        // The suggested rectangle is the system's guess for a plain window; the mascot
        // keeps its middle and its shape instead. It may come inside a move of a pass,
        // so only the kept monitors are read again here.
        RefitToDpi(window, platform::LowWord(wParam));
        KeepMonitors();
        return 0;
    default:
        if (IsMonitorNotice(message, wParam)) FollowMonitorChange(window);
        return platform::CallDefaultProcedure(window, message, wParam, lParam);
    }
}
