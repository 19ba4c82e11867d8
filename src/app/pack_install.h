#pragma once
// The user's characters folder as the user meets it: opened from the menu, and filled
// by dropping a pack (a folder holding ledgewatch.cfg or character modules, or one
// module) on a mascot or on the characters dialog.
#include <cstdint>
#include <string>
#include <vector>

#include "app/character_switch.h"
#include "character/pack_copy_plan.h"
#include "platform/types.h"

// At most this many paths of one drop are installed.
inline constexpr uint32_t kMaxDroppedPaths = 8;

// The user's characters folder made where it is missing (and the folder above it);
// its path in folder. False when the system names no place for it or it cannot be made.
bool MakeUserCharacterFolder(std::string& folder);

// Opens the user's characters folder in the shell, made first when missing; the user is
// told when it cannot be.
void OpenCharacterFolder();

// The entries of the folder at path (ending in a backslash), walked no deeper than the
// limits take and stopped at kMaxListedEntries; links are listed, never entered.
PackListing ListPackFolder(const std::string& path, const CopyLimits& limits = {});

// What became of one dropped path.
struct InstallOutcome {
    bool Installed = false;
    std::string Pack;     // the new pack's folder name
    std::string Dropped;  // the name dropped, as the user knows it
    // Why it was not installed, in words, and the system's error where it was the
    // system's refusal (else 0).
    std::string Reason;
    uint32_t Code = 0;
};

// Checks the dropped path with the pack check's verdicts and, when a character of it
// can be used, copies it into a new folder of the user's characters folder (a name of
// its own, never over another pack). Nothing of the pack runs: modules are opened as
// data only, for the check.
InstallOutcome InstallDroppedPath(const std::string& path, const CopyLimits& limits = {});

// Installs each dropped path (at most kMaxDroppedPaths), tells the user why one could
// not be, gathers the characters again and shows the first new character on the
// mascot whose window is mascot. For the mascot windows and the characters dialog.
void InstallDroppedPaths(platform::Window mascot, const std::vector<std::string>& paths,
                         RepositionPass reposition);

// msg::DropFiles at a mascot's window: the drop's paths taken (the drop ended) and
// installed.
void InstallDrop(platform::Window mascot, std::uintptr_t drop, RepositionPass reposition);
