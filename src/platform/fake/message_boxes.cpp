// Message boxes of the in-memory window system: recorded, answered with OK at once.
#include "platform/fake/fake_windows.h"

namespace {

std::vector<fake::MessageBoxRecord>& Boxes() {
    static std::vector<fake::MessageBoxRecord> boxes;
    return boxes;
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
    return static_cast<std::int32_t>(kIdOk);
}

}  // namespace platform

namespace fake {

const std::vector<MessageBoxRecord>& MessageBoxes() { return Boxes(); }
void ClearMessageBoxes() { Boxes().clear(); }

}  // namespace fake
