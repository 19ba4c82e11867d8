// Pack names in the user's characters folder; see user_packs.h.
#include "common/user_packs.h"

#include <algorithm>

#include "common/pack_path.h"
#include "platform/text_form.h"

namespace {

char FoldAscii(char byte) { return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte; }

// Leaves room for " (99)" after a derived name.
constexpr size_t kMaxDerivedNameBytes = kMaxPackNameBytes - 5;

bool RefusedInName(char byte) {
    if (static_cast<unsigned char>(byte) < 0x20) return true;
    for (const char refused : {'\\', '/', ':', '*', '?', '"', '<', '>', '|'}) {
        if (byte == refused) return true;
    }
    return false;
}

}  // namespace

bool IsPackName(std::string_view name) {
    if (name.empty() || name.size() > kMaxPackNameBytes) return false;
    for (size_t at = 0; at < name.size();) {
        const size_t length = platform::NextTextUnit(name.substr(at)).length;
        if (length == 1 && (name[at] == '\\' || name[at] == '/')) return false;
        at += length;
    }
    // Judged as a file of a folder: kept whole, as one segment, it is a plain name.
    const std::string folder = "C:\\Characters\\";
    const PackPath placed = PlaceInPackFolder(folder, name);
    return placed.Fault == PackPathFault::None && placed.Path.size() == folder.size() + name.size() &&
           std::string_view(placed.Path).substr(folder.size()) == name;
}

bool ComesBefore(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const char x = FoldAscii(a[i]);
        const char y = FoldAscii(b[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

void SortPackNames(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return ComesBefore(a, b); });
}

bool SameFolderName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

std::string DerivePackName(std::string_view dropped) {
    std::string name;
    for (size_t at = 0; at < dropped.size();) {
        const size_t length = platform::NextTextUnit(dropped.substr(at)).length;
        if (name.size() + length > kMaxDerivedNameBytes) break;
        if (length == 1 && RefusedInName(dropped[at])) {
            name.push_back('_');
        } else {
            name.append(dropped.substr(at, length));
        }
        at += length;
    }
    // The system drops a trailing dot or space; a leading space only hides the name.
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    const size_t start = name.find_first_not_of(' ');
    name.erase(0, start == std::string::npos ? name.size() : start);
    if (!IsPackName(name)) name = "_" + name;
    return IsPackName(name) && name != "_" ? name : std::string("Character");
}

std::string UniquePackName(const std::string& name, const std::vector<std::string>& taken) {
    const auto isTaken = [&](const std::string& candidate) {
        return std::any_of(taken.begin(), taken.end(),
                           [&](const std::string& entry) { return SameFolderName(entry, candidate); });
    };
    if (!isTaken(name)) return name;
    for (int32_t number = 2; number <= kMaxSameNamedPacks; ++number) {
        const std::string candidate = name + " (" + std::to_string(number) + ")";
        if (!isTaken(candidate)) return candidate;
    }
    return {};
}
