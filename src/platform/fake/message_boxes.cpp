// Message boxes of the in-memory window system: recorded, each running its own
// message loop once before the user answers OK.
#include "platform/fake/fake_refusals.h"
#include "platform/fake/fake_windows.h"

#include <functional>
#include <utility>

namespace {

// A box opened inside a deeper loop than this waits for no one, so that a program
// whose boxes keep opening boxes still ends.
constexpr std::int32_t kDeepestLoop = 8;

std::vector<fake::MessageBoxRecord>& Boxes() {
    static std::vector<fake::MessageBoxRecord> boxes;
    return boxes;
}

std::function<void(const fake::MessageBoxRecord&)>& Handler() {
    static std::function<void(const fake::MessageBoxRecord&)> handler;
    return handler;
}

std::int32_t& OpenBoxes() {
    static std::int32_t open = 0;
    return open;
}

}  // namespace

namespace platform {

std::int32_t ShowMessageBox(Window owner, const char* text, const char* caption, std::uint32_t style) {
    const fake::detail::Operation call(fake::Call::ShowMessageBox);
    if (call.Refused()) return 0;
    fake::MessageBoxRecord record;
    record.owner = owner;
    record.text = text != nullptr ? text : "";
    if (caption != nullptr) record.caption = std::string(caption);
    record.style = style;
    record.openBoxes = OpenBoxes();
    Boxes().push_back(std::move(record));
    if (Handler()) {
        const fake::MessageBoxRecord shown = Boxes().back();  // the handler may open more
        const fake::detail::ProgramCode program;
        Handler()(shown);
    }
    if (OpenBoxes() < kDeepestLoop) {
        ++OpenBoxes();
        fake::detail::RunMessageBoxLoop();
        --OpenBoxes();
    }
    return static_cast<std::int32_t>(kIdOk);
}

}  // namespace platform

namespace fake {

const std::vector<MessageBoxRecord>& MessageBoxes() { return Boxes(); }
void ClearMessageBoxes() { Boxes().clear(); }
void SetMessageBoxHandler(std::function<void(const MessageBoxRecord&)> handler) {
    Handler() = std::move(handler);
}

}  // namespace fake
