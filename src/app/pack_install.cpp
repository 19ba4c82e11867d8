// The user's characters folder: opened, and filled by dropping; see pack_install.h.
#include "app/pack_install.h"

#include <cstring>
#include <deque>
#include <utility>

#include "app/box_text.h"
#include "app/character_reload.h"
#include "app/pack_check.h"
#include "character/definition_file.h"
#include "character/gather_characters.h"
#include "common/character_catalogue.h"
#include "common/interface_language.h"
#include "common/program_values.h"
#include "common/report.h"
#include "common/resource_ids.h"
#include "common/texts.h"
#include "common/user_packs.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "platform/text_form.h"
#include "platform/window_system.h"

namespace {

namespace choice = texts::choice;

// How many of the check's lines a box shows under the reason.
constexpr size_t kShownVerdictLines = 3;
constexpr size_t kVerdictLineColumns = 80;
constexpr int32_t kCopyChunk = 64 * 1024;

std::string WithoutFinalBackslash(std::string path) {
    while (path.size() > 1 && path.back() == '\\') path.pop_back();
    return path;
}

// The cut at the last backslash that is a character of its own: the folder (with its
// backslash) and the name.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    size_t cut = std::string::npos;
    for (size_t at = 0; at < path.size();) {
        const size_t length = platform::NextTextUnit(std::string_view(path).substr(at)).length;
        if (length == 1 && path[at] == '\\') cut = at;
        at += length;
    }
    if (cut == std::string::npos) return {"", path};
    return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

const char* FaultWords(CopyFault fault) {
    switch (fault) {
    case CopyFault::None: return "";
    case CopyFault::NotAPack: return Say(choice::kInstallNotAPack);
    case CopyFault::Link: return Say(choice::kInstallLink);
    case CopyFault::TooManyFiles: return Say(choice::kInstallTooManyFiles);
    case CopyFault::FileTooLarge: return Say(choice::kInstallFileTooLarge);
    case CopyFault::TotalTooLarge: return Say(choice::kInstallTotalTooLarge);
    case CopyFault::TooDeep: return Say(choice::kInstallTooDeep);
    case CopyFault::BadName: return Say(choice::kInstallBadName);
    }
    return "";
}

bool MakeFolderWhereMissing(const std::string& folder) {
    const std::string path = WithoutFinalBackslash(folder);
    switch (platform::ReadPathKind(path.c_str())) {
    case platform::PathKind::Folder: return true;
    case platform::PathKind::Missing: return platform::MakeFolder(path.c_str());
    case platform::PathKind::File:
    case platform::PathKind::Link: return false;
    }
    return false;
}

// The characters the check could use: a character whose module lacks a picture it
// names would fail when picked, so it is none.
size_t UsableCharacters(const CharacterVerdicts& verdicts) {
    size_t usable = 0;
    for (const CharacterVerdict& verdict : verdicts) {
        if (verdict.Reason == VerdictReason::Used && verdict.UnreadableResource.empty()) ++usable;
    }
    return usable;
}

// The check's own lines for the first entries that are characters, as the pack's
// maker reads them in /CHECK's report.
std::string VerdictLines(const CharacterVerdicts& verdicts) {
    CharacterVerdicts shown;
    for (const CharacterVerdict& verdict : verdicts) {
        if (verdict.Reason != VerdictReason::NoDefinitionFile && shown.size() < kShownVerdictLines) {
            shown.push_back(verdict);
        }
    }
    const std::vector<std::string> lines = CheckReportLines(shown, nullptr);
    std::string text;
    // After the heading, the folder, the counts and the empty line.
    for (size_t i = 4; i < lines.size(); ++i) text += "\n" + CutWithEllipsis(lines[i], kVerdictLineColumns);
    return text;
}

// The check's verdicts on what was dropped: a folder read as a pack, or the one module.
CharacterVerdicts CheckDropped(const std::string& path, bool folder) {
    CharacterVerdicts verdicts;
    CharacterCatalogue check;
    check.Verdicts = &verdicts;
    if (folder) {
        GatherPackFolder(check, (path + "\\").c_str());
    } else {
        const auto [parent, name] = SplitPath(path);
        check.AddModuleFile(parent.c_str(), name.c_str());
    }
    return verdicts;
}

// The file's bytes into a new file, no more than limit of them: a file that grew past
// what was planned fails the copy.
bool CopyFileBounded(const std::string& from, const std::string& to, uint64_t limit) {
    platform::FileHandle source(platform::OpenFileForReading(from.c_str()));
    if (!source) return false;
    platform::FileHandle target(platform::CreateFileForWriting(to.c_str()));
    if (!target) return false;
    std::vector<char> buffer(kCopyChunk);
    uint64_t copied = 0;
    for (;;) {
        const int32_t read = platform::ReadFileBytes(source.get(), buffer.data(), kCopyChunk);
        if (read < 0 || read > kCopyChunk) return false;
        if (read == 0) break;
        copied += static_cast<uint64_t>(read);
        if (copied > limit || !platform::WriteFileBytes(target.get(), buffer.data(), read)) return false;
    }
    return target.reset();
}

// What a copy made, taken away again when it fails part way.
struct MadeSoFar {
    std::vector<std::string> Files;
    std::vector<std::string> Folders;  // the pack's own folder first

    void Undo() const {
        for (auto it = Files.rbegin(); it != Files.rend(); ++it) platform::RemoveFile(it->c_str());
        for (auto it = Folders.rbegin(); it != Folders.rend(); ++it) platform::RemoveFolder(it->c_str());
    }
};

bool CopyPlanned(const CopyPlan& plan, const std::string& from, const std::string& to,
                 const CopyLimits& limits, MadeSoFar& made) {
    for (const std::string& folder : plan.Folders) {
        const std::string path = to + folder;
        if (!platform::MakeFolder(path.c_str())) return false;
        made.Folders.push_back(path);
    }
    for (const std::string& file : plan.Files) {
        const std::string path = to + file;
        made.Files.push_back(path);
        if (!CopyFileBounded(from + file, path, limits.MaxFileBytes)) return false;
    }
    return true;
}

// Every name the user's folder holds now, as far as the gathering would look.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    platform::FoundFile found;
    platform::FileSearchHandle search(platform::StartFileSearch((folder + "*").c_str(), found));
    if (!search) return names;
    do {
        names.emplace_back(found.name);
    } while (names.size() < kMaxUserFolderEntries && platform::NextFoundFile(search.get(), found));
    return names;
}

// A new folder of the user's folder for the pack, its name its own; empty when none
// could be made.
std::string MakePackFolder(const std::string& userFolder, const std::string& dropped) {
    std::vector<std::string> taken = NamesIn(userFolder);
    const std::string base = DerivePackName(dropped);
    for (int32_t attempt = 0; attempt < kMaxSameNamedPacks; ++attempt) {
        const std::string name = UniquePackName(base, taken);
        if (name.empty()) break;
        // Made, not found: a folder of that name that came meanwhile is never written into.
        if (platform::MakeFolder((userFolder + name).c_str())) return name;
        if (platform::LastErrorCode() != platform::err::AlreadyExists) break;
        taken.push_back(name);
    }
    return {};
}

InstallOutcome Refuse(InstallOutcome outcome, std::string reason, uint32_t code = 0) {
    outcome.Reason = std::move(reason);
    outcome.Code = code;
    return outcome;
}

void ReportOutcome(const InstallOutcome& outcome) {
    const std::string text = std::string(Say(choice::kInstallFailed)) +
                             CutPathWithEllipsis(outcome.Dropped, kBoxPathColumns) + "\n" + outcome.Reason;
    report(outcome.Code, text.c_str(), nullptr);
}

// The first character of the pack in the program's catalogue, or -1.
int32_t FirstOfPack(const std::string& pack) {
    for (const CharacterRecord* record = Program().Catalogue.First; record != nullptr; record = record->Next) {
        if (pack == record->Pack) return record->Index;
    }
    return -1;
}

}  // namespace

bool MakeUserCharacterFolder(std::string& folder) {
    folder = FindUserCharacterFolder();
    if (folder.empty()) return false;
    // The roaming folder is the system's; the two below it are ours.
    const std::string program = folder.substr(0, folder.size() - std::strlen("Characters\\"));
    return MakeFolderWhereMissing(program) && MakeFolderWhereMissing(folder);
}

void OpenCharacterFolder() {
    std::string folder;
    if (!MakeUserCharacterFolder(folder)) {
        const uint32_t code = folder.empty() ? 0 : platform::LastErrorCode();
        const std::string text = std::string(Say(choice::kOpenFolderFailed)) +
                                 (folder.empty() ? Say(choice::kNoUserFolder) : CutPathWithEllipsis(folder, kBoxPathColumns));
        report(code, text.c_str(), nullptr);
        return;
    }
    // The folder is ours and only ever a folder: the shell opens it in its own window.
    if (!platform::OpenFolderInShell(folder.c_str())) {
        const uint32_t code = platform::LastErrorCode();
        const std::string text = std::string(Say(choice::kOpenFolderFailed)) + CutPathWithEllipsis(folder, kBoxPathColumns);
        report(code, text.c_str(), nullptr);
    }
}

PackListing ListPackFolder(const std::string& path, const CopyLimits& limits) {
    PackListing listing;
    // Breadth first, so the folders of the top come before what lies in them.
    std::deque<std::pair<std::string, int32_t>> folders{{"", 0}};
    while (!folders.empty()) {
        const auto [relative, depth] = folders.front();
        folders.pop_front();
        platform::FoundFile found;
        platform::FileSearchHandle search(platform::StartFileSearch((path + relative + "*").c_str(), found));
        if (!search) continue;
        do {
            const std::string_view name = found.name;
            if (name == "." || name == "..") continue;
            if (listing.Entries.size() >= kMaxListedEntries) {
                listing.Overflow = true;
                return listing;
            }
            PackEntry entry;
            entry.Path = relative + found.name;
            entry.Folder = found.directory;
            entry.Link = found.link;
            entry.NameCut = found.nameCut;
            entry.Size = found.size;
            entry.Depth = depth;
            // A link is never entered, and nothing below the deepest folder the copy
            // takes is read.
            if (entry.Folder && !entry.Link && !entry.NameCut && depth + 1 <= limits.MaxDepth) {
                folders.emplace_back(entry.Path + "\\", depth + 1);
            }
            listing.Entries.push_back(std::move(entry));
        } while (platform::NextFoundFile(search.get(), found));
    }
    return listing;
}

InstallOutcome InstallDroppedPath(const std::string& dropped, const CopyLimits& limits) {
    const std::string path = WithoutFinalBackslash(dropped);
    InstallOutcome outcome;
    outcome.Dropped = path;
    const std::string name = SplitPath(path).second;

    if (!IsPlainDroppedPath(path)) return Refuse(outcome, Say(choice::kInstallNotPlainPath));
    PackListing listing;
    const platform::PathKind kind = platform::ReadPathKind(path.c_str());
    if (kind == platform::PathKind::Link) return Refuse(outcome, Say(choice::kInstallLink));
    if (kind == platform::PathKind::Folder) {
        listing = ListPackFolder(path + "\\", limits);
    } else if (kind == platform::PathKind::File && NamesModule(name)) {
        PackEntry entry;
        entry.Path = name;
        platform::FileHandle file(platform::OpenFileForReading(path.c_str()));
        if (!file || !platform::FileByteSize(file.get(), entry.Size)) {
            return Refuse(outcome, Say(choice::kInstallCopyFailed), platform::LastErrorCode());
        }
        listing.Entries.push_back(std::move(entry));
    } else {
        return Refuse(outcome, Say(choice::kInstallNotAPack));
    }
    const CopyPlan plan = PlanPackCopy(listing, limits);
    if (plan.Fault != CopyFault::None) {
        std::string reason = FaultWords(plan.Fault);
        if (!plan.Entry.empty()) reason += ": " + CutPathWithEllipsis(plan.Entry, kBoxPathColumns);
        return Refuse(outcome, reason);
    }

    const CharacterVerdicts verdicts = CheckDropped(path, kind == platform::PathKind::Folder);
    if (UsableCharacters(verdicts) == 0) {
        return Refuse(outcome, Say(choice::kInstallNoCharacter) + VerdictLines(verdicts));
    }

    std::string userFolder;
    if (!MakeUserCharacterFolder(userFolder)) {
        return Refuse(outcome, userFolder.empty() ? Say(choice::kNoUserFolder) : Say(choice::kInstallCopyFailed),
                      userFolder.empty() ? 0 : platform::LastErrorCode());
    }
    const std::string pack = MakePackFolder(userFolder, kind == platform::PathKind::File
                                                            ? name.substr(0, name.size() - 4)
                                                            : name);
    if (pack.empty()) return Refuse(outcome, Say(choice::kInstallNoName), platform::LastErrorCode());

    MadeSoFar made;
    made.Folders.push_back(userFolder + pack);
    const std::string from = kind == platform::PathKind::Folder ? path + "\\" : SplitPath(path).first;
    if (!CopyPlanned(plan, from, userFolder + pack + "\\", limits, made)) {
        const uint32_t code = platform::LastErrorCode();
        made.Undo();
        return Refuse(outcome, Say(choice::kInstallCopyFailed), code);
    }
    outcome.Installed = true;
    outcome.Pack = pack;
    return outcome;
}

void InstallDroppedPaths(platform::Window mascot, const std::vector<std::string>& paths,
                         RepositionPass reposition) {
    std::string firstPack;
    for (size_t i = 0; i < paths.size() && i < kMaxDroppedPaths; ++i) {
        const InstallOutcome outcome = InstallDroppedPath(paths[i]);
        if (!outcome.Installed) {
            ReportOutcome(outcome);
        } else if (firstPack.empty()) {
            firstPack = outcome.Pack;
        }
    }
    if (firstPack.empty()) return;
    ReloadCharacters(mascot, reposition);
    const int32_t first = FirstOfPack(firstPack);
    if (first >= 0) SelectCharacterCommand(mascot, IDM_SELECTCHARACTER + static_cast<uint32_t>(first), reposition);
}

void InstallDrop(platform::Window mascot, std::uintptr_t drop, RepositionPass reposition) {
    std::vector<std::string> paths;
    platform::TakeDroppedPaths(drop, kMaxDroppedPaths, paths);
    InstallDroppedPaths(mascot, paths, reposition);
}
