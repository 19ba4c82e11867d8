#pragma once
// Test controls of the in-memory process services. Files and file searches go to the
// real file system: a path written with backslashes ("\\tmp\\x\\a.dll") is opened with
// slashes, so a test can give the program a directory of its own with the same
// backslash-separated paths the program builds on Windows.
#include <cstdint>
#include <string>
#include <vector>

namespace fake {

// Back to the start: default command line and program path, no mutex, last error 0,
// the built-in error texts, no open file or search, a Japanese interface language.
void ResetProcess();

void SetCommandLine(const char* text);
// The path ModuleFilePath reports (fake_refusals.h makes it fail).
void SetModuleFilePath(const char* path);
// The text SystemErrorText gives for code ("\r\n" included); null removes it.
void SetSystemErrorText(std::uint32_t code, const char* text);

// Another process holding (or letting go of) the named mutex.
void SetMutexHeldElsewhere(const char* name, bool held);
// Whether the named mutex exists: some handle of this or another process is open.
bool MutexExists(const char* name);
std::int32_t OpenMutexHandleCount();

// The user's interface language the system reports (a language id; 0x0411 at the start).
void SetUserInterfaceLanguage(std::uint16_t language);
void ResetUserInterfaceLanguage();

// The folder RoamingAppDataFolder reports (its final backslash added); empty, as at the
// start, for a system that names none.
void SetRoamingAppDataFolder(const char* folder);
// Every folder OpenFolderInShell opened, in order, since the last ResetProcess.
const std::vector<std::string>& FoldersOpenedInShell();

std::int32_t OpenFileCount();
std::int32_t OpenFileSearchCount();

// Every path a file was asked to open by for reading (a file, a picture, a module), in
// order, whether or not it opened, since the last ResetProcess.
const std::vector<std::string>& OpenedPaths();
void ClearOpenedPaths();
namespace detail {
void NoteOpenedPath(const char* path);
}  // namespace detail

}  // namespace fake
