// The copy of a dropped pack, planned; see pack_copy_plan.h.
#include "character/pack_copy_plan.h"

#include "character/definition_file.h"
#include "common/pack_path.h"
#include "common/user_packs.h"

namespace {

// Any absolute folder will do: the rule judges what follows it.
constexpr char kJudgedIn[] = "C:\\Pack\\";

// Kept exactly as listed: every segment a plain name, nothing resolved away.
bool KeptAsItIs(const std::string& path) {
    const PackPath placed = PlaceInPackFolder(kJudgedIn, path);
    return placed.Fault == PackPathFault::None && placed.Path == std::string(kJudgedIn) + path;
}

bool IsTopFile(const PackEntry& entry) {
    return !entry.Folder && entry.Depth == 0 && entry.Path.find('\\') == std::string::npos;
}

CopyPlan Refused(CopyFault fault, const std::string& entry) {
    CopyPlan plan;
    plan.Fault = fault;
    plan.Entry = entry;
    return plan;
}

}  // namespace

bool IsPlainDroppedPath(std::string_view path) {
    if (path.empty() || path.size() > kMaxPackPathBytes) return false;
    std::string_view rest;
    const bool drive = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && path[2] == '\\';
    if (drive) {
        rest = path.substr(3);
    } else if (path.size() > 2 && path[0] == '\\' && path[1] == '\\' && path[2] != '?' && path[2] != '.') {
        rest = path.substr(2);
    } else if (path.size() > 1 && path[0] == '\\' && path[1] != '\\') {
        // From the root of the current drive: the shell gives none, and it reaches no
        // other place than a drive path would.
        rest = path.substr(1);
    } else {
        return false;
    }
    if (!rest.empty() && rest.back() == '\\') rest.remove_suffix(1);
    if (rest.empty()) return drive;
    // Each segment judged by the pack-folder rule, which keeps a plain one as it is.
    return KeptAsItIs(std::string(rest));
}

bool NamesModule(const std::string& name) {
    if (name.size() < 4) return false;
    return SameFolderName(std::string_view(name).substr(name.size() - 4), ".dll");
}

CopyPlan PlanPackCopy(const PackListing& listing, const CopyLimits& limits) {
    if (listing.Overflow) return Refused(CopyFault::TooManyFiles, "");
    CopyPlan plan;
    bool holdsPack = false;
    for (const PackEntry& entry : listing.Entries) {
        // A link first: whatever else is wrong, it is why nothing is copied.
        if (entry.Link) return Refused(CopyFault::Link, entry.Path);
        if (entry.NameCut || !KeptAsItIs(entry.Path)) return Refused(CopyFault::BadName, entry.Path);
        const int32_t depth = entry.Depth + (entry.Folder ? 1 : 0);
        if (depth > limits.MaxDepth) return Refused(CopyFault::TooDeep, entry.Path);
        if (entry.Folder) {
            if (plan.Folders.size() >= limits.MaxFolders) return Refused(CopyFault::TooManyFiles, entry.Path);
            plan.Folders.push_back(entry.Path);
            continue;
        }
        if (plan.Files.size() >= limits.MaxFiles) return Refused(CopyFault::TooManyFiles, entry.Path);
        if (entry.Size > limits.MaxFileBytes) return Refused(CopyFault::FileTooLarge, entry.Path);
        if (entry.Size > limits.MaxTotalBytes - plan.TotalBytes) return Refused(CopyFault::TotalTooLarge, entry.Path);
        plan.TotalBytes += entry.Size;
        plan.Files.push_back(entry.Path);
        if (IsTopFile(entry) && (SameFolderName(entry.Path, kDefinitionFileName) || NamesModule(entry.Path))) {
            holdsPack = true;
        }
    }
    if (!holdsPack) return Refused(CopyFault::NotAPack, "");
    return plan;
}
