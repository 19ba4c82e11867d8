#pragma once
// The command line split into tokens, and the maintenance switches found in it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Token {
    int32_t Position = 0;
    std::string Text;  // never empty; the quotes of a quoted token stay in it
};

struct TokenList {
    int32_t Count = 0;
    std::vector<Token> Tokens;
    size_t ScanPosition = 0;  // index into Tokens
};

struct SwitchResults {
    bool UninstallRequested = false;
    bool WholeVendorKey = false;
    bool UseRegistry = true;
    // Report what the gathering makes of the characters beside the program, and end.
    bool CheckRequested = false;
};

// Only spaces separate tokens; a null text leaves the list as it is.
void Tokenize(TokenList& list, const char* text);
// Token 0, the program's own path, is never examined.
SwitchResults ScanSwitches(const TokenList& list);
void FreeTokens(TokenList& list);
