#pragma once
// What of a dropped pack is copied into the user's characters folder: a plain
// computation over a listing of the dropped folder (or of the one module dropped), so
// every refusal is decided before any file is made.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One entry found in the dropped folder.
struct PackEntry {
    // Relative to the dropped folder, its segments joined by backslashes, in the
    // program's text form.
    std::string Path;
    bool Folder = false;
    bool Link = false;     // a reparse point: what it leads to is not where it lies
    bool NameCut = false;  // the name did not fit what the listing holds
    uint64_t Size = 0;     // bytes, for a file
    int32_t Depth = 0;     // 0 for an entry of the dropped folder itself
};

struct PackListing {
    std::vector<PackEntry> Entries;
    // The listing stopped at its bound (kMaxListedEntries): there is more.
    bool Overflow = false;
};

// How much of a pack is copied at most. A pack of the program's own kind is a
// definition file, pictures and modules, all of them small: these leave room for a
// hundred characters with their strips, and refuse a folder dropped by mistake.
struct CopyLimits {
    size_t MaxFiles = 256;
    size_t MaxFolders = 32;
    uint64_t MaxFileBytes = 16u * 1024u * 1024u;
    uint64_t MaxTotalBytes = 64u * 1024u * 1024u;
    // Folders inside the pack's own, one in another.
    int32_t MaxDepth = 3;
};
// The listing walks no further than this: anything more is refused unread.
inline constexpr size_t kMaxListedEntries = 256 + 32 + 1;

enum class CopyFault : int32_t {
    None,
    NotAPack,       // no definition file and no module at its top
    Link,           // an entry is a reparse point
    TooManyFiles,   // more files or folders than the limits take
    FileTooLarge,   // one file is
    TotalTooLarge,  // all files together are
    TooDeep,        // a folder lies deeper than MaxDepth
    BadName,        // a name the pack-folder rule would not keep as it is, or one cut short
};

struct CopyPlan {
    CopyFault Fault = CopyFault::None;
    std::string Entry;  // the entry the fault concerns, where there is one
    // With no fault: the folders to make (each after the one it lies in) and the files
    // to copy, relative to the pack's folder, in the listing's order.
    std::vector<std::string> Folders;
    std::vector<std::string> Files;
    uint64_t TotalBytes = 0;
};

// The plan for a listing: the first fault found, else every folder and file.
CopyPlan PlanPackCopy(const PackListing& listing, const CopyLimits& limits = {});

// Whether a dropped path is one the install reads: an absolute drive path (C:\...), a
// network one (\\host\share\...) or one from the drive's root (\...), each segment a plain name ("." and ".." resolved
// already, as the shell gives them), never the system's own namespaces (\\?\, \\.\).
// The path reaches file calls as it stands, so nothing in it may be read otherwise.
bool IsPlainDroppedPath(std::string_view path);

// Whether a file name ends in ".dll" (letters in either case): a character module.
bool NamesModule(const std::string& name);
