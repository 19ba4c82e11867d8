#include "settings/run_value.h"

#include <cstring>

#include "platform/cp932.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/types.h"
#include "settings/registry_store.h"

namespace {

namespace reg = platform::reg;
namespace err = platform::err;

// The registry's error becomes the last error code, for the message that tells it.
bool Succeeded(uint32_t result) {
    if (result == err::Success) return true;
    platform::SetLastErrorCode(result);
    return false;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool Copy(const char* begin, const char* end, char* out, int32_t size) {
    const auto length = static_cast<size_t>(end - begin);
    if (length == 0 || size <= 0 || length >= static_cast<size_t>(size)) return false;
    std::memcpy(out, begin, length);
    out[length] = '\0';
    return true;
}

// The Run key below Software, opened or, when asked, created.
bool OpenRunKey(RegKeyHolder& holder, bool create) {
    if (!holder.OpenRoot()) return false;
    return holder.OpenSub(kRunKeySubpath) || (create && holder.CreateSub(kRunKeySubpath));
}

// The value's text; false when it is missing, of no string type or too long to be ours.
bool ReadCommand(const RegKeyHolder& holder, char (&command)[kRunCommandSize]) {
    uint32_t type = reg::TypeNone;
    uint32_t size = sizeof command - 1;
    std::memset(command, 0, sizeof command);
    if (platform::QueryRegistryValue(holder.Current(), kRunValueName, type, command, size) !=
        err::Success) {
        return false;
    }
    return type == reg::TypeSz || type == reg::TypeExpandSz;
}

}  // namespace

bool RunCommandProgram(const char* command, char* program, int32_t size) {
    if (command == nullptr || program == nullptr || size <= 0) return false;
    program[0] = '\0';
    const char* start = command;
    while (IsBlank(*start)) ++start;
    if (*start == '"') {
        ++start;
        const char* end = std::strchr(start, '"');
        return end != nullptr && Copy(start, end, program, size);
    }
    const char* end = start + std::strlen(start);
    while (end > start && IsBlank(end[-1])) --end;
    return Copy(start, end, program, size);
}

bool SamePath(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return false;
    for (size_t i = 0;;) {
        const char ca = a[i];
        const char cb = b[i];
        if (ca == '\0' || cb == '\0') return ca == cb;
        // The second byte of a double-byte character may look like a letter: the pair
        // is compared as it is.
        if (platform::IsCp932LeadByte(static_cast<unsigned char>(ca))) {
            if (ca != cb || a[i + 1] != b[i + 1]) return false;
            if (a[i + 1] == '\0') return true;
            i += 2;
            continue;
        }
        if (FoldAscii(ca) != FoldAscii(cb)) return false;
        ++i;
    }
}

bool QuotedCommand(const char* path, char* command, int32_t size) {
    if (path == nullptr || command == nullptr) return false;
    const size_t length = std::strlen(path);
    if (length == 0 || size <= 0 || length + 3 > static_cast<size_t>(size)) return false;
    command[0] = '"';
    std::memcpy(command + 1, path, length);
    command[length + 1] = '"';
    command[length + 2] = '\0';
    return true;
}

RunValueState RunCommandState(const char* command, const char* programPath) {
    char program[kRunCommandSize] = {};
    if (!RunCommandProgram(command, program, sizeof program)) return RunValueState::Other;
    return SamePath(program, programPath) ? RunValueState::OwnPath : RunValueState::Other;
}

RunValueState ReadRunValue(const char* programPath) {
    RegKeyHolder holder;
    if (!OpenRunKey(holder, false)) return RunValueState::Absent;
    char command[kRunCommandSize];
    uint32_t type = reg::TypeNone;
    uint32_t size = 0;
    if (platform::QueryRegistryValue(holder.Current(), kRunValueName, type, nullptr, size) ==
        err::FileNotFound) {
        return RunValueState::Absent;
    }
    if (!ReadCommand(holder, command)) return RunValueState::Other;
    return RunCommandState(command, programPath);
}

bool WriteRunValue(const char* programPath) {
    char command[kRunCommandSize] = {};
    if (!QuotedCommand(programPath, command, sizeof command)) return false;
    RegKeyHolder holder;
    if (!OpenRunKey(holder, true)) return false;
    // With its terminating zero, as the system's own tools write a REG_SZ.
    const uint32_t result =
        platform::SetRegistryValue(holder.Current(), kRunValueName, reg::TypeSz, command,
                                   static_cast<uint32_t>(std::strlen(command) + 1));
    return Succeeded(result);
}

bool RemoveRunValue() {
    RegKeyHolder holder;
    if (!OpenRunKey(holder, false)) return true;
    const uint32_t result = platform::DeleteRegistryValue(holder.Current(), kRunValueName);
    return result == err::FileNotFound || Succeeded(result);
}

bool RemoveOwnRunValue(const char* programPath) {
    if (ReadRunValue(programPath) != RunValueState::OwnPath) return true;
    return RemoveRunValue();
}
