// In-memory process services: see fake_process.h.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "fake/system_texts.h"
#include "platform/cp932.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_refusals.h"
#include "platform/process.h"

namespace {


const char kDefaultCommandLine[] = "\"C:\\Perchling\\perchling.exe\"";
const char kDefaultModulePath[] = "C:\\Perchling\\perchling.exe";

struct ErrorText {
    std::uint32_t code;
    const char* text;
};
// The texts of a Japanese system for the codes the program meets.
const ErrorText kBuiltInErrorTexts[] = {
    {0, system_texts::kSuccessText},
    {2, system_texts::kFileNotFoundText},
    {3, system_texts::kPathNotFoundText},
    {5, system_texts::kAccessDeniedText},
    {6, system_texts::kInvalidHandleText},
    {87, system_texts::kInvalidParameterText},
    {1400, system_texts::kInvalidWindowHandleText},
    {1814, system_texts::kResourceNameNotFoundText},
};

struct NamedMutex {
    std::int32_t handlesHere = 0;
    bool heldElsewhere = false;
};

struct Search {
    std::vector<platform::FoundFile> entries;
    size_t next = 0;
};

struct ProcessState {
    std::string commandLine = kDefaultCommandLine;
    std::string modulePath = kDefaultModulePath;
    std::uint32_t lastError = 0;
    std::map<std::uint32_t, std::string> errorTexts;
    std::map<std::string, NamedMutex> mutexes;
    std::map<std::uintptr_t, std::string> mutexHandles;  // handle -> name
    std::map<std::uintptr_t, Search> searches;
    std::map<std::uintptr_t, std::FILE*> files;
    std::uintptr_t nextHandle = 0x5000;
    std::string roamingFolder;
    std::vector<std::string> openedInShell;

    ProcessState() {
        for (const ErrorText& entry : kBuiltInErrorTexts) errorTexts[entry.code] = entry.text;
    }
};

ProcessState& State() {
    static ProcessState state;
    return state;
}

std::uintptr_t NewHandle() { return State().nextHandle += 4; }

std::string HostPath(const char* path) {
    std::string host = path;
    std::replace(host.begin(), host.end(), '\\', '/');
    return host;
}

// The wildcard match of the file system: '*' any run, '?' one character, letters
// compared without regard to case.
bool MatchesPattern(const char* pattern, const char* name) {
    if (*pattern == '\0') return *name == '\0';
    if (*pattern == '*') {
        for (const char* rest = name;; ++rest) {
            if (MatchesPattern(pattern + 1, rest)) return true;
            if (*rest == '\0') return false;
        }
    }
    if (*name == '\0') return false;
    const bool same = *pattern == '?' ||
                      std::tolower(static_cast<unsigned char>(*pattern)) ==
                          std::tolower(static_cast<unsigned char>(*name));
    return same && MatchesPattern(pattern + 1, name + 1);
}

struct HostEntry {
    std::string name;
    bool directory = false;
    bool link = false;
    std::uint64_t size = 0;
    bool operator<(const HostEntry& other) const { return name < other.name; }
};

platform::FoundFile MakeEntry(const HostEntry& host) {
    platform::FoundFile entry;
    const std::int32_t copied =
        platform::CopyCp932Prefix(entry.name, sizeof entry.name, host.name, platform::LoneLeadByte::Drop);
    entry.nameCut = static_cast<size_t>(copied) != host.name.size();
    entry.directory = host.directory;
    entry.link = host.link;
    entry.size = host.size;
    return entry;
}

}  // namespace

namespace platform {

const char* CommandLineText() { return State().commandLine.c_str(); }

std::int32_t ModuleFilePath(Module, char* buffer, std::int32_t size) {
    const fake::detail::Operation call(fake::Call::ModuleFilePath);
    if (call.Refused()) return 0;
    ProcessState& state = State();
    if (buffer == nullptr || size <= static_cast<std::int32_t>(state.modulePath.size())) {
        state.lastError = err::InsufficientBuffer;
        return 0;
    }
    std::memcpy(buffer, state.modulePath.c_str(), state.modulePath.size() + 1);
    return static_cast<std::int32_t>(state.modulePath.size());
}

std::uint32_t LastErrorCode() { return State().lastError; }
void SetLastErrorCode(std::uint32_t code) { State().lastError = code; }

std::int32_t SystemErrorText(std::uint32_t code, char* buffer, std::int32_t size) {
    const fake::detail::Operation call(fake::Call::SystemErrorText);
    if (call.Refused()) return 0;
    const auto& texts = State().errorTexts;
    const auto found = texts.find(code);
    if (found == texts.end()) {
        if (buffer != nullptr && size > 0) buffer[0] = '\0';
        return 0;
    }
    return platform::CopyCp932Prefix(buffer, size, found->second, platform::LoneLeadByte::Drop);
}

Mutex OpenNamedMutex(const char* name) {
    const fake::detail::Operation call(fake::Call::OpenNamedMutex);
    if (call.Refused()) return Mutex{};
    ProcessState& state = State();
    const auto found = name != nullptr ? state.mutexes.find(name) : state.mutexes.end();
    if (found == state.mutexes.end() ||
        (found->second.handlesHere == 0 && !found->second.heldElsewhere)) {
        state.lastError = err::FileNotFound;
        return Mutex{};
    }
    ++found->second.handlesHere;
    const std::uintptr_t handle = NewHandle();
    state.mutexHandles[handle] = name;
    return Mutex{handle};
}

Mutex CreateNamedMutex(const char* name) {
    const fake::detail::Operation call(fake::Call::CreateNamedMutex);
    if (call.Refused()) return Mutex{};
    ProcessState& state = State();
    if (name == nullptr) {
        state.lastError = err::InvalidParameter;
        return Mutex{};
    }
    ++state.mutexes[name].handlesHere;
    const std::uintptr_t handle = NewHandle();
    state.mutexHandles[handle] = name;
    return Mutex{handle};
}

// The program never waits on its marker, so it never owns it: releasing fails, as
// the system's ReleaseMutex does for a mutex the thread does not own.
bool ReleaseNamedMutex(Mutex mutex) {
    const fake::detail::Operation call(fake::Call::ReleaseNamedMutex);
    if (call.Refused()) return false;
    ProcessState& state = State();
    state.lastError = state.mutexHandles.count(HandleValue(mutex)) ? err::NotOwner : err::InvalidHandle;
    return false;
}

bool CloseMutex(Mutex mutex) {
    const fake::detail::Operation call(fake::Call::CloseMutex);
    if (call.Refused()) return false;
    ProcessState& state = State();
    const auto found = state.mutexHandles.find(HandleValue(mutex));
    if (found == state.mutexHandles.end()) {
        state.lastError = err::InvalidHandle;
        return false;
    }
    NamedMutex& named = state.mutexes[found->second];
    --named.handlesHere;
    if (named.handlesHere == 0 && !named.heldElsewhere) state.mutexes.erase(found->second);
    state.mutexHandles.erase(found);
    return true;
}

FileSearch StartFileSearch(const char* pattern, FoundFile& found) {
    const fake::detail::Operation call(fake::Call::StartFileSearch);
    if (call.Refused()) return FileSearch{};
    ProcessState& state = State();
    if (pattern == nullptr) {
        state.lastError = err::InvalidParameter;
        return FileSearch{};
    }
    const std::string text = pattern;
    const size_t cut = text.find_last_of("\\/");
    const std::string directory = cut == std::string::npos ? "." : HostPath(text.substr(0, cut + 1).c_str());
    const std::string namePattern = cut == std::string::npos ? text : text.substr(cut + 1);

    std::error_code error;
    std::filesystem::directory_iterator it(directory, error);
    if (error) {
        state.lastError = err::PathNotFound;
        return FileSearch{};
    }
    std::vector<HostEntry> names = {{".", true}, {"..", true}};
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        HostEntry entry;
        entry.name = it->path().filename().string();
        entry.directory = it->is_directory(error);
        // A symbolic link stands for every kind of reparse point the system has.
        entry.link = it->is_symlink(error);
        if (!entry.directory && !entry.link) entry.size = it->file_size(error);
        names.push_back(std::move(entry));
    }
    std::sort(names.begin(), names.end());
    Search search;
    for (const HostEntry& entry : names) {
        if (MatchesPattern(namePattern.c_str(), entry.name.c_str())) search.entries.push_back(MakeEntry(entry));
    }
    if (search.entries.empty()) {
        state.lastError = err::FileNotFound;
        return FileSearch{};
    }
    found = search.entries[0];
    search.next = 1;
    const std::uintptr_t handle = NewHandle();
    state.searches[handle] = std::move(search);
    return FileSearch{handle};
}

bool NextFoundFile(FileSearch search, FoundFile& found) {
    const fake::detail::Operation call(fake::Call::NextFoundFile);
    if (call.Refused()) return false;
    ProcessState& state = State();
    const auto it = state.searches.find(HandleValue(search));
    if (it == state.searches.end()) {
        state.lastError = err::InvalidHandle;
        return false;
    }
    if (it->second.next >= it->second.entries.size()) {
        state.lastError = err::NoMoreFiles;
        return false;
    }
    found = it->second.entries[it->second.next++];
    return true;
}

bool EndFileSearch(FileSearch search) {
    const fake::detail::Operation call(fake::Call::EndFileSearch);
    if (call.Refused()) return false;
    ProcessState& state = State();
    if (state.searches.erase(HandleValue(search)) == 0) {
        state.lastError = err::InvalidHandle;
        return false;
    }
    return true;
}

File OpenFileForReading(const char* path) {
    const fake::detail::Operation call(fake::Call::OpenFileForReading);
    if (call.Refused()) return File{};
    fake::detail::NoteOpenedPath(path);
    ProcessState& state = State();
    std::FILE* file = path != nullptr ? std::fopen(HostPath(path).c_str(), "rb") : nullptr;
    std::error_code error;
    if (file != nullptr && std::filesystem::is_directory(HostPath(path), error)) {
        std::fclose(file);
        file = nullptr;
        state.lastError = err::AccessDenied;
        return File{};
    }
    if (file == nullptr) {
        state.lastError = err::FileNotFound;
        return File{};
    }
    const std::uintptr_t handle = NewHandle();
    state.files[handle] = file;
    return File{handle};
}

namespace {

// The stream behind an open file handle; null, with the last error set, when the handle
// is none of this process's files or the call's own arguments are unsound.
std::FILE* OpenStream(File file, bool argumentsSound = true) {
    ProcessState& state = State();
    const auto it = state.files.find(HandleValue(file));
    if (it == state.files.end() || !argumentsSound) {
        state.lastError = err::InvalidHandle;
        return nullptr;
    }
    return it->second;
}

}  // namespace

std::int32_t ReadFileBytes(File file, void* buffer, std::int32_t size) {
    const fake::detail::Operation call(fake::Call::ReadFileBytes);
    if (call.Refused()) return -1;
    std::FILE* stream = OpenStream(file, buffer != nullptr && size >= 0);
    if (stream == nullptr) return -1;
    const size_t read = std::fread(buffer, 1, static_cast<size_t>(size), stream);
    if (read == 0 && std::ferror(stream)) {
        State().lastError = err::AccessDenied;
        return -1;
    }
    return static_cast<std::int32_t>(read);
}

bool FileByteSize(File file, std::uint64_t& size) {
    const fake::detail::Operation call(fake::Call::FileByteSize);
    if (call.Refused()) return false;
    std::FILE* stream = OpenStream(file);
    if (stream == nullptr) return false;
    const long at = std::ftell(stream);
    if (at < 0 || std::fseek(stream, 0, SEEK_END) != 0) return false;
    const long end = std::ftell(stream);
    std::fseek(stream, at, SEEK_SET);
    if (end < 0) return false;
    size = static_cast<std::uint64_t>(end);
    return true;
}

bool SeekFile(File file, std::uint64_t offset) {
    const fake::detail::Operation call(fake::Call::SeekFile);
    if (call.Refused()) return false;
    std::FILE* stream = OpenStream(file, offset <= static_cast<std::uint64_t>(LONG_MAX));
    if (stream == nullptr) return false;
    return std::fseek(stream, static_cast<long>(offset), SEEK_SET) == 0;
}

File CreateFileForWriting(const char* path) {
    const fake::detail::Operation call(fake::Call::CreateFileForWriting);
    if (call.Refused()) return File{};
    ProcessState& state = State();
    std::error_code error;
    std::FILE* file = path != nullptr && !std::filesystem::is_directory(HostPath(path), error)
                          ? std::fopen(HostPath(path).c_str(), "wb")
                          : nullptr;
    if (file == nullptr) {
        state.lastError = err::AccessDenied;
        return File{};
    }
    const std::uintptr_t handle = NewHandle();
    state.files[handle] = file;
    return File{handle};
}

bool WriteFileBytes(File file, const void* buffer, std::int32_t size) {
    const fake::detail::Operation call(fake::Call::WriteFileBytes);
    if (call.Refused()) return false;
    std::FILE* stream = OpenStream(file, size >= 0 && (buffer != nullptr || size == 0));
    if (stream == nullptr) return false;
    if (size == 0) return true;
    if (std::fwrite(buffer, 1, static_cast<size_t>(size), stream) != static_cast<size_t>(size)) {
        State().lastError = err::AccessDenied;
        return false;
    }
    return true;
}

bool CloseFile(File file) {
    const fake::detail::Operation call(fake::Call::CloseFile);
    if (call.Refused()) return false;
    ProcessState& state = State();
    const auto it = state.files.find(HandleValue(file));
    if (it == state.files.end()) {
        state.lastError = err::InvalidHandle;
        return false;
    }
    std::fclose(it->second);
    state.files.erase(it);
    return true;
}

PathKind ReadPathKind(const char* path) {
    const fake::detail::Operation call(fake::Call::ReadPathKind);
    if (call.Refused() || path == nullptr) return PathKind::Missing;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(HostPath(path), error);
    if (error || !std::filesystem::exists(status)) {
        State().lastError = err::FileNotFound;
        return PathKind::Missing;
    }
    if (std::filesystem::is_symlink(status)) return PathKind::Link;
    return std::filesystem::is_directory(status) ? PathKind::Folder : PathKind::File;
}

bool MakeFolder(const char* path) {
    const fake::detail::Operation call(fake::Call::MakeFolder);
    if (call.Refused()) return false;
    std::error_code error;
    if (path == nullptr || !std::filesystem::create_directory(HostPath(path), error)) {
        State().lastError = error ? err::PathNotFound : err::AlreadyExists;
        return false;
    }
    return true;
}

bool RemoveFile(const char* path) {
    const fake::detail::Operation call(fake::Call::RemoveFile);
    if (call.Refused()) return false;
    std::error_code error;
    const std::string host = path != nullptr ? HostPath(path) : std::string();
    if (path == nullptr || std::filesystem::is_directory(std::filesystem::symlink_status(host, error)) ||
        !std::filesystem::remove(host, error)) {
        State().lastError = err::FileNotFound;
        return false;
    }
    return true;
}

bool RemoveFolder(const char* path) {
    const fake::detail::Operation call(fake::Call::RemoveFolder);
    if (call.Refused()) return false;
    std::error_code error;
    const std::string host = path != nullptr ? HostPath(path) : std::string();
    // An empty folder only, as the system removes.
    if (path == nullptr || !std::filesystem::is_directory(std::filesystem::symlink_status(host, error)) ||
        !std::filesystem::is_empty(host, error) || !std::filesystem::remove(host, error)) {
        State().lastError = err::AccessDenied;
        return false;
    }
    return true;
}

bool RoamingAppDataFolder(std::string& folder) {
    folder.clear();
    const fake::detail::Operation call(fake::Call::RoamingAppDataFolder);
    if (call.Refused() || State().roamingFolder.empty()) return false;
    folder = State().roamingFolder;
    if (folder.back() != '\\') folder.push_back('\\');
    return true;
}

bool OpenFolderInShell(const char* folder) {
    const fake::detail::Operation call(fake::Call::OpenFolderInShell);
    if (call.Refused() || folder == nullptr) return false;
    std::error_code error;
    if (!std::filesystem::is_directory(HostPath(folder), error)) {
        State().lastError = err::FileNotFound;
        return false;
    }
    State().openedInShell.emplace_back(folder);
    return true;
}

}  // namespace platform

namespace fake {

void SetRoamingAppDataFolder(const char* folder) { State().roamingFolder = folder != nullptr ? folder : ""; }

const std::vector<std::string>& FoldersOpenedInShell() { return State().openedInShell; }

namespace {
std::vector<std::string>& Opened() {
    static std::vector<std::string> paths;
    return paths;
}
}  // namespace

const std::vector<std::string>& OpenedPaths() { return Opened(); }
void ClearOpenedPaths() { Opened().clear(); }

void detail::NoteOpenedPath(const char* path) { Opened().emplace_back(path != nullptr ? path : ""); }

void ResetProcess() {
    ClearRefusals();
    Opened().clear();
    ProcessState& state = State();
    for (auto& [handle, file] : state.files) std::fclose(file);
    state = ProcessState{};
    ResetUserInterfaceLanguage();
}

void SetCommandLine(const char* text) { State().commandLine = text != nullptr ? text : ""; }

void SetModuleFilePath(const char* path) {
    State().modulePath = path != nullptr ? path : "";
}

void SetSystemErrorText(std::uint32_t code, const char* text) {
    if (text == nullptr) {
        State().errorTexts.erase(code);
    } else {
        State().errorTexts[code] = text;
    }
}

void SetMutexHeldElsewhere(const char* name, bool held) {
    ProcessState& state = State();
    NamedMutex& named = state.mutexes[name];
    named.heldElsewhere = held;
    if (named.handlesHere == 0 && !held) state.mutexes.erase(name);
}

bool MutexExists(const char* name) { return State().mutexes.count(name) != 0; }

std::int32_t OpenMutexHandleCount() { return static_cast<std::int32_t>(State().mutexHandles.size()); }
std::int32_t OpenFileCount() { return static_cast<std::int32_t>(State().files.size()); }
std::int32_t OpenFileSearchCount() { return static_cast<std::int32_t>(State().searches.size()); }

}  // namespace fake
