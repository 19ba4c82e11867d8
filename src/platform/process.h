#pragma once
// Process services: command line, program path, the instance marker, files, errors.
#include <cstdint>
#include <string>

#include "platform/types.h"

namespace platform {

// The command line in the program's text form; valid for the whole run.
const char* CommandLineText();
// The longest path of the program's own file (and so of its folder) that the program
// reads, in bytes of its text form: room for the system's own limit (32,767 UTF-16
// units) in plain and CP932 characters.
inline constexpr std::int32_t kMaxProgramPathBytes = 32768;

// Full path of the module's file in the program's text form, whatever characters the
// folder's name holds (platform/text_form.h); returns its length, 0 on failure or when
// it does not fit whole. Found file names and opened paths are in that form too.
std::int32_t ModuleFilePath(Module module, char* buffer, std::int32_t size);

std::uint32_t LastErrorCode();
void SetLastErrorCode(std::uint32_t code);
// The system's text for an error code, trailing line break included; returns its
// length, 0 when the system has none. Cut to size-1 bytes without splitting a character.
std::int32_t SystemErrorText(std::uint32_t code, char* buffer, std::int32_t size);

// Named mutex seen by every process of the user.
Mutex OpenNamedMutex(const char* name);    // none when it does not exist
Mutex CreateNamedMutex(const char* name);  // not initially owned
bool ReleaseNamedMutex(Mutex mutex);
bool CloseMutex(Mutex mutex);

struct FoundFile {
    char name[261] = {};  // bare file name
    bool directory = false;
    // A reparse point of any kind (a symbolic link, a junction, a mount point, a file
    // kept elsewhere): what it leads to is not where it lies.
    bool link = false;
    // The name did not fit: name holds only its start.
    bool nameCut = false;
    std::uint64_t size = 0;  // bytes, for a file
};
FileSearch StartFileSearch(const char* pattern, FoundFile& found);  // none when nothing matches
bool NextFoundFile(FileSearch search, FoundFile& found);
bool EndFileSearch(FileSearch search);

// Files, read as bytes.
File OpenFileForReading(const char* path);  // none on failure
// Returns the bytes read, 0 at the end, -1 on failure.
std::int32_t ReadFileBytes(File file, void* buffer, std::int32_t size);
// The file's length in bytes; false when the system cannot tell it.
bool FileByteSize(File file, std::uint64_t& size);
// Where the next read starts, counted from the file's start.
bool SeekFile(File file, std::uint64_t offset);
// A file made new, or emptied, for writing; none on failure.
File CreateFileForWriting(const char* path);
// False unless all size bytes were written.
bool WriteFileBytes(File file, const void* buffer, std::int32_t size);
bool CloseFile(File file);

// What lies at a path, as the system tells it without following a link.
enum class PathKind : std::int32_t { Missing, File, Folder, Link };
PathKind ReadPathKind(const char* path);
// Makes one folder (its parent must exist); false when it cannot be made, also when
// something of that name is there already.
bool MakeFolder(const char* path);
bool RemoveFile(const char* path);
// An empty folder only.
bool RemoveFolder(const char* path);

// The user's roaming application-data folder (the system's known folder), ending in a
// backslash, in the program's text form; false when the system names none.
bool RoamingAppDataFolder(std::string& folder);
// Opens the folder in the shell's own window; false when the shell cannot.
bool OpenFolderInShell(const char* folder);

}  // namespace platform
