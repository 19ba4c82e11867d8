#pragma once
// The in-memory system's code page 932, for the UTF-16 texts of compiled resources:
// the table is written at build time by tools/cp932_table.py.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fake {

struct Cp932Pair {
    std::uint16_t unit;   // UTF-16
    std::uint16_t bytes;  // one byte below 0x100, else lead << 8 | trail
};
extern const Cp932Pair kCp932Pairs[];  // sorted by unit
extern const std::size_t kCp932PairCount;

// The CP932 bytes of a UTF-16 text; what the code page lacks becomes '?', as the
// system's default character.
std::string Cp932FromUtf16(std::u16string_view text);
// The CP932 bytes of one character, 0 when the code page lacks it (as the system's
// conversion without best fit tells).
int Cp932BytesOf(char32_t codePoint, char* bytes);
// A UTF-16 text in the program's form (platform/text_form.h), as the Win32 side gives
// the texts it reads: what CP932 lacks is escaped, never lost.
std::string TextFromUtf16(std::u16string_view text);

}  // namespace fake
