#pragma once
// The user's characters folder: %APPDATA%\Perchling\Characters, each subfolder of it one
// pack (its own definition file, pictures and modules) read as the program's folder is
// read. What is decided here is decided by text alone: which names make a pack, their
// order, and the name a new pack gets.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Under the user's roaming application-data folder.
inline constexpr char kUserCharactersTail[] = "Perchling\\Characters\\";
// Between a pack's name and a file of it, where a source is stored (StoredSourceOf).
inline constexpr char kPackSeparator = '\\';

// A pack's name fits a stored source with any module name the gathering takes (see
// kMaxPackModuleNameBytes) in the 260 bytes a stored text holds.
inline constexpr size_t kMaxPackNameBytes = 120;
inline constexpr size_t kMaxPackModuleNameBytes = 260 - kMaxPackNameBytes - 1;
// The packs and the entries of the folder the gathering looks at: the rest is left out,
// so a folder of thousands costs no more than this.
inline constexpr size_t kMaxUserPacks = 64;
inline constexpr size_t kMaxUserFolderEntries = 1024;
// The module files of one pack looked at (the program's own folder has no such bound).
inline constexpr size_t kMaxPackModules = 64;

// Whether name, as found in the user's folder, names a pack: one plain folder name
// that the pack-folder rule keeps as it is (no device, no "..", nothing the system would
// read otherwise) and no longer than kMaxPackNameBytes.
bool IsPackName(std::string_view name);

// The order packs are read in: ASCII letters without regard to case, then byte for
// byte, so the order is the same on every system and every run.
bool ComesBefore(std::string_view a, std::string_view b);
void SortPackNames(std::vector<std::string>& names);

// Whether two names are one to the file system as far as the program can tell: ASCII
// letters compared without regard to case, every other character exactly.
bool SameFolderName(std::string_view a, std::string_view b);

// The name a pack installed from dropped (a folder's name, or a module's without its
// ".dll") gets: the characters no file name holds made "_", cut to leave room for a
// number, no dot or space at its end; "Character" when nothing usable is left.
std::string DerivePackName(std::string_view dropped);
// name, or name " (2)", " (3)", ... whichever no entry of taken is (SameFolderName);
// empty when even the last number is taken.
std::string UniquePackName(const std::string& name, const std::vector<std::string>& taken);
inline constexpr int32_t kMaxSameNamedPacks = 99;
