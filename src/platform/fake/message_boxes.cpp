// Message boxes of the in-memory window system: recorded, answered with OK at once.
#include "platform/fake/fake_windows.h"

#include <functional>
#include <utility>

namespace {

std::vector<fake::MessageBoxRecord>& Boxes() {
    static std::vector<fake::MessageBoxRecord> boxes;
    return boxes;
}

std::function<void(const fake::MessageBoxRecord&)>& Handler() {
    static std::function<void(const fake::MessageBoxRecord&)> handler;
    return handler;
}

}  // namespace

namespace platform {

std::int32_t ShowMessageBox(Window owner, const char* text, const char* caption, std::uint32_t style) {
    fake::MessageBoxRecord record;
    record.owner = owner;
    record.text = text != nullptr ? text : "";
    if (caption != nullptr) record.caption = std::string(caption);
    record.style = style;
    Boxes().push_back(std::move(record));
    if (Handler()) Handler()(Boxes().back());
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
