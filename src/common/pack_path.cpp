// Judging a pack's file paths by their text; see pack_path.h.
#include "common/pack_path.h"

#include <initializer_list>
#include <vector>

#include "platform/text_form.h"

namespace {

// Both are separators to the system; "/" never reaches here from a definition file, but
// the rule does not lean on that.
bool IsSeparator(char byte) { return byte == '\\' || byte == '/'; }

bool IsAsciiLetter(char byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }

char FoldAscii(char byte) { return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte; }

bool SameFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

// The length of the character at text's start, read as the system will read it.
size_t UnitLength(std::string_view text) { return platform::NextTextUnit(text).length; }

// The segments between separators, a separator being a character of its own (never the
// second byte of a double-byte character, never inside an escape).
std::vector<std::string_view> SplitSegments(std::string_view text) {
    std::vector<std::string_view> segments;
    size_t start = 0;
    size_t at = 0;
    while (at < text.size()) {
        const size_t length = UnitLength(text.substr(at));
        if (length == 1 && IsSeparator(text[at])) {
            segments.push_back(text.substr(start, at - start));
            start = at + 1;
        }
        at += length;
    }
    segments.push_back(text.substr(start));
    return segments;
}

// The names the system opens as devices in any folder and with any extension ("NUL.bmp",
// "con .txt"): the part before the first dot, trailing spaces dropped.
bool NamesDevice(std::string_view segment) {
    std::string_view base = segment.substr(0, segment.find('.'));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    for (const char* name : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"}) {
        if (SameFolded(base, name)) return true;
    }
    if (base.size() < 4 || !(SameFolded(base.substr(0, 3), "COM") || SameFolded(base.substr(0, 3), "LPT"))) {
        return false;
    }
    const std::string_view number = base.substr(3);
    if (number.size() == 1) return number[0] >= '0' && number[0] <= '9';
    // COM¹, COM², COM³ (and LPT's) are devices too; CP932 lacks them, so they come escaped.
    return number == "\x7F\xC2\xB9" || number == "\x7F\xC2\xB2" || number == "\x7F\xC2\xB3";
}

PackPathFault SegmentFault(std::string_view segment) {
    for (size_t at = 0; at < segment.size();) {
        const size_t length = UnitLength(segment.substr(at));
        if (length == 1) {
            const auto byte = static_cast<unsigned char>(segment[at]);
            if (byte < 0x20) return PackPathFault::NotAFileName;
            for (const char refused : {':', '*', '?', '"', '<', '>', '|'}) {
                if (segment[at] == refused) return PackPathFault::NotAFileName;
            }
        }
        at += length;
    }
    // The system drops a trailing dot or space, so the name opened would not be the one
    // judged. Neither byte is ever the second of a double-byte character or in an escape.
    if (segment.back() == '.' || segment.back() == ' ') return PackPathFault::NotAFileName;
    if (NamesDevice(segment)) return PackPathFault::Device;
    return PackPathFault::None;
}

// A path taken from the folder: its segments resolved, never above the folder.
PackPath PlaceRelative(std::string_view folder, std::string_view relative) {
    PackPath placed;
    std::vector<std::string_view> kept;
    for (const std::string_view segment : SplitSegments(relative)) {
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            if (kept.empty()) {
                placed.Fault = PackPathFault::ClimbsOut;
                return placed;
            }
            kept.pop_back();
            continue;
        }
        placed.Fault = SegmentFault(segment);
        if (placed.Fault != PackPathFault::None) return placed;
        kept.push_back(segment);
    }
    if (kept.empty()) {
        placed.Fault = PackPathFault::NotAFileName;
        return placed;
    }
    placed.Path.assign(folder);
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) placed.Path.push_back('\\');
        placed.Path.append(kept[i]);
    }
    return placed;
}

// The length of the folder's text at path's start (the folder's own trailing separators
// standing for path's one), or 0 when path does not start in the folder.
size_t FolderPrefixLength(std::string_view folder, std::string_view path) {
    while (!folder.empty() && IsSeparator(folder.back())) folder.remove_suffix(1);
    if (folder.empty()) return 0;
    size_t at = 0;
    while (at < folder.size()) {
        if (at >= path.size()) return 0;
        const size_t length = UnitLength(folder.substr(at));
        if (length != UnitLength(path.substr(at))) return 0;
        if (length == 1) {
            const bool both = IsSeparator(folder[at]) && IsSeparator(path[at]);
            if (!both && FoldAscii(folder[at]) != FoldAscii(path[at])) return 0;
        } else if (folder.substr(at, length) != path.substr(at, length)) {
            return 0;
        }
        at += length;
    }
    return at < path.size() && IsSeparator(path[at]) ? at + 1 : 0;
}

// A double-byte character whose second byte is no CP932 second byte (a "/" or "." after
// a first byte), or a first byte alone at the end: how the system would read it is not
// ours to know, so the path is no name the rule can judge.
bool HoldsBrokenCharacter(std::string_view path) {
    for (size_t at = 0; at < path.size();) {
        const auto byte = static_cast<unsigned char>(path[at]);
        if (platform::IsCp932LeadByte(byte)) {
            if (at + 1 >= path.size()) return true;
            const auto trail = static_cast<unsigned char>(path[at + 1]);
            if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return true;
            at += 2;
            continue;
        }
        at += UnitLength(path.substr(at));
    }
    return false;
}

PackPath Refused(PackPathFault fault) {
    PackPath placed;
    placed.Fault = fault;
    return placed;
}

}  // namespace

PackPath PlaceInPackFolder(std::string_view folder, std::string_view path) {
    if (path.empty() || path.size() > kMaxPackPathBytes || HoldsBrokenCharacter(path)) {
        return Refused(PackPathFault::NotAFileName);
    }
    const bool rooted = IsSeparator(path[0]);
    const bool drive = path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
    if (!rooted && !drive) return PlaceRelative(folder, path);
    // An absolute path that starts in the folder is judged by what follows the folder.
    if (const size_t inside = FolderPrefixLength(folder, path); inside > 0) {
        return PlaceRelative(folder, path.substr(inside));
    }
    if (drive) {
        return Refused(path.size() >= 3 && IsSeparator(path[2]) ? PackPathFault::Outside
                                                                : PackPathFault::DriveRelative);
    }
    if (path.size() < 2 || !IsSeparator(path[1])) return Refused(PackPathFault::DriveRelative);
    // \\?\ and \\.\ reach the system's own namespaces; any other \\ a host.
    if (path.size() >= 3 && (path[2] == '?' || path[2] == '.') && (path.size() == 3 || IsSeparator(path[3]))) {
        return Refused(PackPathFault::Device);
    }
    return Refused(PackPathFault::Network);
}
