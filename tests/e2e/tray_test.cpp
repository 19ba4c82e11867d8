// The tray icon outlives the task bar: when the shell's task bar is made anew it has
// none of the old icons and says so to every program; the mascot puts its icon back.
// The driver stands in for the restart: it removes the icon as the lost task bar would
// and sends the announcement. Whether the icon is there is asked of the shell itself:
// changing an icon that does not exist fails.
#include "support/mascot_session.h"

#include <shellapi.h>

namespace {

using namespace e2e;

constexpr UINT kTrayIconId = 1;

NOTIFYICONDATAW IconOf(HWND controller) {
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof data;
    data.hWnd = controller;
    data.uID = kTrayIconId;
    return data;
}

bool IconShown(HWND controller) {
    NOTIFYICONDATAW data = IconOf(controller);
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

class Tray : public MascotSession {};

TEST_F(Tray, ANewTaskBarGetsTheIconBack) {
    ChildProcess& child = Start();
    HWND mascot = WaitForMascot(child);
    ASSERT_NE(mascot, nullptr);
    HWND controller = FindProcessWindow(child.Id(), L"PerchlingParent");
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(WaitFor([&] { return IconShown(controller); })) << "the program shows no tray icon";

    NOTIFYICONDATAW data = IconOf(controller);
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
    ASSERT_FALSE(IconShown(controller));

    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    ASSERT_NE(taskbarCreated, 0u);
    PostMessageW(controller, taskbarCreated, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return IconShown(controller); })) << "the icon did not come back";

    ExitThroughCommand(child, mascot);
}

}  // namespace
