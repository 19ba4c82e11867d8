#pragma once
// The program's texts are CP932 bytes (platform/text_form.h). Whoever cuts one to fit a
// buffer must never leave the first half of a double-byte character or of an escaped
// one behind, or the text shown after it turns to garbage. Plain byte arithmetic,
// usable by the pure computations too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/text_form.h"

namespace platform {

// What a cut does with a lead byte that is the text's last byte, with no second byte
// after it: the program's own texts keep it as a single byte; the stand-ins for the
// system's text readers drop it, as the system does not hand back half a character.
enum class LoneLeadByte { Keep, Drop };

// Length of the longest prefix of text of at most limit bytes that ends on a
// character boundary.
constexpr std::size_t Cp932PrefixLength(std::string_view text, std::size_t limit,
                                        LoneLeadByte lone) {
    std::size_t used = 0;
    while (used < text.size()) {
        const bool lead = IsCp932LeadByte(static_cast<unsigned char>(text[used]));
        if (lead && used + 1 == text.size() && lone == LoneLeadByte::Drop) break;
        const std::size_t step = NextTextUnit(text.substr(used)).length;
        if (used + step > limit) break;
        used += step;
    }
    return used;
}

// Copies the longest whole-character prefix of text that fits size - 1 bytes into
// buffer and terminates it; returns the bytes copied. No buffer or no room: nothing.
inline std::size_t CopyCp932Prefix(char* buffer, std::size_t size, std::string_view text,
                                   LoneLeadByte lone) {
    if (buffer == nullptr || size == 0) return 0;
    const std::size_t kept = Cp932PrefixLength(text, size - 1, lone);
    if (kept > 0) std::memcpy(buffer, text.data(), kept);
    buffer[kept] = '\0';
    return kept;
}

// The same with the platform's signed buffer sizes; a size below 1 copies nothing.
inline std::int32_t CopyCp932Prefix(char* buffer, std::int32_t size, std::string_view text,
                                    LoneLeadByte lone) {
    if (size <= 0) return 0;
    return static_cast<std::int32_t>(
        CopyCp932Prefix(buffer, static_cast<std::size_t>(size), text, lone));
}

}  // namespace platform
