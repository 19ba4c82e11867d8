// Process services on Win32, wide functions with CP932 texts at the boundary.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cwchar>
#include <string>

#include "platform/process.h"
#include "platform/win32/text_codec.h"

namespace platform {
namespace {

using win32::CopyTextFromWide;
using win32::TextFromWide;
using win32::WideFromText;

HANDLE ToHandle(std::uintptr_t value) { return reinterpret_cast<HANDLE>(value); }
std::uintptr_t FromHandle(HANDLE handle) { return reinterpret_cast<std::uintptr_t>(handle); }

void Fill(FoundFile& found, const WIN32_FIND_DATAW& data) {
    const int length = static_cast<int>(wcsnlen(data.cFileName, MAX_PATH));
    const int copied = CopyTextFromWide(data.cFileName, length, found.name, static_cast<int>(sizeof found.name));
    found.nameCut = static_cast<size_t>(copied) != TextFromWide(data.cFileName, length).size();
    found.directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    found.link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    found.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

const char* CommandLineText() {
    static const std::string text = TextFromWide(GetCommandLineW());
    return text.c_str();
}

// A path that does not fit is a failure, never a shortened path.
std::int32_t ModuleFilePath(Module module, char* buffer, std::int32_t size) {
    if (buffer == nullptr || size <= 0) return 0;
    std::wstring wide(32768, L'\0');
    const DWORD length = GetModuleFileNameW(reinterpret_cast<HMODULE>(HandleValue(module)), wide.data(),
                                            static_cast<DWORD>(wide.size()));
    if (length == 0 || length >= wide.size()) return 0;
    const std::string path = TextFromWide(wide.c_str(), static_cast<int>(length));
    if (path.empty() || path.size() >= static_cast<size_t>(size)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        buffer[0] = '\0';
        return 0;
    }
    path.copy(buffer, path.size());
    buffer[path.size()] = '\0';
    return static_cast<std::int32_t>(path.size());
}

std::uint32_t LastErrorCode() { return GetLastError(); }
void SetLastErrorCode(std::uint32_t code) { SetLastError(code); }

std::int32_t SystemErrorText(std::uint32_t code, char* buffer, std::int32_t size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
        nullptr, code, LANG_USER_DEFAULT, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr) return 0;
    const int copied = CopyTextFromWide(text, static_cast<int>(length), buffer, size);
    LocalFree(text);
    return copied;
}

Mutex OpenNamedMutex(const char* name) {
    return Mutex{FromHandle(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, WideFromText(name).c_str()))};
}

Mutex CreateNamedMutex(const char* name) {
    return Mutex{FromHandle(CreateMutexW(nullptr, FALSE, WideFromText(name).c_str()))};
}

bool ReleaseNamedMutex(Mutex mutex) { return ReleaseMutex(ToHandle(HandleValue(mutex))) != FALSE; }
bool CloseMutex(Mutex mutex) { return CloseHandle(ToHandle(HandleValue(mutex))) != FALSE; }

FileSearch StartFileSearch(const char* pattern, FoundFile& found) {
    WIN32_FIND_DATAW data{};
    const HANDLE search = FindFirstFileW(win32::WidePathFromText(pattern).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return FileSearch{};
    Fill(found, data);
    return FileSearch{FromHandle(search)};
}

bool NextFoundFile(FileSearch search, FoundFile& found) {
    WIN32_FIND_DATAW data{};
    if (!FindNextFileW(ToHandle(HandleValue(search)), &data)) return false;
    Fill(found, data);
    return true;
}

bool EndFileSearch(FileSearch search) { return FindClose(ToHandle(HandleValue(search))) != FALSE; }

File OpenFileForReading(const char* path) {
    const HANDLE file = CreateFileW(win32::WidePathFromText(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? File{} : File{FromHandle(file)};
}

std::int32_t ReadFileBytes(File file, void* buffer, std::int32_t size) {
    if (buffer == nullptr || size < 0) return -1;
    DWORD read = 0;
    if (!ReadFile(ToHandle(HandleValue(file)), buffer, static_cast<DWORD>(size), &read, nullptr)) return -1;
    return static_cast<std::int32_t>(read);
}

bool FileByteSize(File file, std::uint64_t& size) {
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(ToHandle(HandleValue(file)), &length) || length.QuadPart < 0) return false;
    size = static_cast<std::uint64_t>(length.QuadPart);
    return true;
}

bool SeekFile(File file, std::uint64_t offset) {
    if (offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(ToHandle(HandleValue(file)), to, nullptr, FILE_BEGIN) != FALSE;
}

File CreateFileForWriting(const char* path) {
    const HANDLE file = CreateFileW(win32::WidePathFromText(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? File{} : File{FromHandle(file)};
}

bool WriteFileBytes(File file, const void* buffer, std::int32_t size) {
    if (size < 0 || (buffer == nullptr && size > 0)) return false;
    DWORD written = 0;
    return WriteFile(ToHandle(HandleValue(file)), buffer, static_cast<DWORD>(size), &written, nullptr) &&
           written == static_cast<DWORD>(size);
}

bool CloseFile(File file) { return CloseHandle(ToHandle(HandleValue(file))) != FALSE; }

// The attributes tell a reparse point without opening, so nothing it leads to is reached.
PathKind ReadPathKind(const char* path) {
    const DWORD attributes = GetFileAttributesW(win32::WidePathFromText(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return PathKind::Link;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
}

bool MakeFolder(const char* path) {
    return CreateDirectoryW(win32::WidePathFromText(path).c_str(), nullptr) != FALSE;
}

bool RemoveFile(const char* path) { return DeleteFileW(win32::WidePathFromText(path).c_str()) != FALSE; }

bool RemoveFolder(const char* path) {
    return RemoveDirectoryW(win32::WidePathFromText(path).c_str()) != FALSE;
}

bool RoamingAppDataFolder(std::string& folder) {
    folder.clear();
    wchar_t* wide = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, &wide);
    if (SUCCEEDED(result) && wide != nullptr) {
        const size_t length = wcsnlen(wide, 32767);
        folder = TextFromWide(wide, static_cast<int>(length));
    }
    CoTaskMemFree(wide);
    if (folder.empty()) return false;
    if (folder.back() != '\\') folder.push_back('\\');
    return true;
}

bool OpenFolderInShell(const char* folder) {
    const HINSTANCE result = ShellExecuteW(nullptr, L"open", win32::WideFromText(folder).c_str(), nullptr,
                                           nullptr, SW_SHOWNORMAL);
    // Above 32 is success, as the shell has always answered.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace platform
