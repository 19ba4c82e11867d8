#include "app/about_box.h"

#include "common/program_values.h"
#include "platform/message_words.h"
#include "platform/platform.h"

namespace {

namespace msg = platform::msg;

std::intptr_t OnInitDialog(platform::Window dialog) {
    Program().AboutDialog = dialog;
    CentreOnMascotMonitor(dialog);
    // The template is not visible by itself.
    platform::ShowWindowAs(dialog, platform::show::Show);
    return 1;
}

// OK, or Esc (which the dialog navigation turns into Cancel): the box has nothing to undo.
std::intptr_t OnCommand(platform::Window dialog, std::uintptr_t wParam) {
    const std::uint32_t id = platform::LowWord(wParam);
    if (id != platform::kIdOk && id != platform::kIdCancel) return 0;
    platform::DestroyWindowOf(dialog);
    return 1;
}

}  // namespace

void CentreOnMascotMonitor(platform::Window dialog) {
    Rect box;
    Rect area;
    if (!platform::ReadWindowRect(dialog, box)) return;
    if (!platform::ReadMonitorRect(FirstMascot().Window, area) &&
        !platform::ReadWindowRect(platform::DesktopWindow(), area)) {
        return;
    }
    const Point origin = CentredOrigin(box, area);
    platform::MoveWindowTo(dialog, origin.x, origin.y, box.Width(), box.Height(), true);
}

std::intptr_t AboutDialogProcedure(platform::Window dialog, std::uint32_t message,
                                   std::uintptr_t wParam, std::intptr_t) {
    switch (message) {
    case msg::InitDialog:
        return OnInitDialog(dialog);
    case msg::Command:
        return OnCommand(dialog, wParam);
    case msg::Close:
        platform::DestroyWindowOf(dialog);
        return 1;
    case msg::Destroy:
        Program().AboutDialog = platform::Window{};
        NoteStackingChange();
        return 0;
    default:
        return 0;
    }
}
