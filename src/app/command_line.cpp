#include "app/command_line.h"

#include <cstring>

#include "platform/types.h"

namespace {

// A switch is compared in a working copy the size of a file path; a word that does
// not fit cannot be one of the switches anyway.
constexpr size_t kWorkingCopySize = platform::kMaxPath;

bool IsPrefixChar(char c) { return c == '/' || c == '-'; }

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Returns where the token ends (one past its last character).
const char* TokenEnd(const char* start) {
    if (*start == '"') {
        const char* closing = std::strchr(start + 1, '"');
        return closing != nullptr ? closing + 1 : start + std::strlen(start);
    }
    const char* space = std::strchr(start, ' ');
    return space != nullptr ? space : start + std::strlen(start);
}

void ApplySwitch(const char* word, SwitchResults& results) {
    if (std::strcmp(word, "UNINST") == 0) results.UninstallRequested = true;
    else if (std::strcmp(word, "VENDOR") == 0) results.WholeVendorKey = true;
    else if (std::strcmp(word, "DEFAULT") == 0) results.UseRegistry = false;
    else if (std::strcmp(word, "CHECK") == 0) results.CheckRequested = true;
}

}  // namespace

void Tokenize(TokenList& list, const char* text) {
    if (text == nullptr) return;
    FreeTokens(list);
    const char* cursor = text;
    while (*cursor != '\0') {
        while (*cursor == ' ') ++cursor;
        const char* end = TokenEnd(cursor);
        if (end != cursor) {
            list.Tokens.push_back({list.Count, std::string(cursor, end)});
            ++list.Count;
        }
        if (*end == '\0') break;
        // The one character after the token is its separator: the space that ended an
        // unquoted token, or whatever follows a closing quote.
        cursor = end + 1;
    }
    list.ScanPosition = 0;
}

SwitchResults ScanSwitches(const TokenList& list) {
    SwitchResults results;
    for (size_t i = 1; i < list.Tokens.size(); ++i) {
        const char* rest = list.Tokens[i].Text.c_str();
        while (IsPrefixChar(*rest)) ++rest;
        if (*rest == '\0') break;

        const size_t length = std::strlen(rest);
        if (length >= kWorkingCopySize) continue;
        char word[kWorkingCopySize];
        for (size_t k = 0; k <= length; ++k) word[k] = UpperAscii(rest[k]);
        ApplySwitch(word, results);
    }
    return results;
}

void FreeTokens(TokenList& list) {
    list.Tokens.clear();
    list.Count = 0;
    list.ScanPosition = 0;
}
