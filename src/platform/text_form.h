#pragma once
// The program's text form. Texts are CP932 bytes, as they always were, so that every
// text CP932 holds keeps its bytes (in buffers, in comparisons, in the registry). A
// character that CP932 lacks (é, Ł, an emoji) is written as the byte 0x7F (DEL)
// followed by its UTF-8 form, and DEL itself as two DEL bytes. 0x7F is never the second
// byte of a CP932 character and no byte of a UTF-8 form is a separator the program
// splits at ("/", ",", "+", TAB, CR, LF, zero), so such texts join, split and cut like
// any other. Only the conversions at the system's boundary and our own readers of
// outside text make the escapes; every producer writes a character the same way (its
// CP932 bytes when CP932 holds it exactly, else the escape), so equal texts have equal
// bytes. Plain byte arithmetic, usable by the pure computations too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr unsigned char kEscapeByte = 0x7F;
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The length of the well-formed UTF-8 sequence that starts text, with its code point in
// codePoint; 0 for a malformed one (a stray continuation byte, a sequence cut short, an
// overlong form, a surrogate, a code point beyond U+10FFFF). Reads at most 4 bytes.
constexpr std::size_t Utf8SequenceLength(std::string_view text, char32_t& codePoint) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;   // the second byte's range, which rules out overlong
    unsigned char high = 0xBF;  // forms, surrogates and code points beyond U+10FFFF
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const unsigned char from = i == 1 ? low : 0x80;
        const unsigned char to = i == 1 ? high : 0xBF;
        if (byte < from || byte > to) return 0;
        value = (value << 6) | (byte & 0x3F);
    }
    codePoint = value;
    return length;
}

// Whether bytes are UTF-8 throughout.
constexpr bool IsWellFormedUtf8(std::string_view bytes) {
    std::size_t used = 0;
    while (used < bytes.size()) {
        char32_t ignored = 0;
        const std::size_t length = Utf8SequenceLength(bytes.substr(used), ignored);
        if (length == 0) return false;
        used += length;
    }
    return true;
}

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

constexpr bool StartsWithUtf8Mark(std::string_view bytes) {
    return bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark;
}

// The length of the escape that starts text, 0 when it starts with none: DEL DEL, or DEL
// and a well-formed UTF-8 sequence of two to four bytes. Any other DEL is itself.
constexpr std::size_t EscapeLength(std::string_view text, char32_t& codePoint) {
    if (text.size() < 2 || static_cast<unsigned char>(text[0]) != kEscapeByte) return 0;
    if (static_cast<unsigned char>(text[1]) == kEscapeByte) {
        codePoint = kEscapeByte;
        return 2;
    }
    const std::size_t length = Utf8SequenceLength(text.substr(1), codePoint);
    return length >= 2 ? 1 + length : 0;
}

// One character of the program's form at the start of text.
struct TextUnit {
    std::size_t length = 0;  // bytes; 0 only for an empty text
    bool escaped = false;    // an escape, whose character is codePoint
    char32_t codePoint = 0;
};

// A CP932 lead byte takes the byte after it, whatever that is, as the system reads it;
// DEL starts an escape only where a whole one follows. A lone lead byte at the end is
// one byte.
constexpr bool IsCp932LeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

constexpr TextUnit NextTextUnit(std::string_view text) {
    TextUnit unit;
    if (text.empty()) return unit;
    const auto byte = static_cast<unsigned char>(text[0]);
    if (IsCp932LeadByte(byte)) {
        unit.length = text.size() >= 2 ? 2 : 1;
        return unit;
    }
    char32_t codePoint = 0;
    if (const std::size_t length = EscapeLength(text, codePoint)) {
        unit.length = length;
        unit.escaped = true;
        unit.codePoint = codePoint;
        return unit;
    }
    unit.length = 1;
    return unit;
}

inline void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// Appends one character in the program's form. cp932 gives its CP932 bytes (one or two,
// the count returned) or 0 when CP932 does not hold it exactly. Surrogates and code
// points beyond U+10FFFF become U+FFFD.
template <typename Cp932Bytes>
void AppendCharacter(std::string& out, char32_t codePoint, Cp932Bytes cp932) {
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
        codePoint = kReplacementCharacter;
    }
    if (codePoint == kEscapeByte) {
        out.append(2, static_cast<char>(kEscapeByte));
        return;
    }
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
        return;
    }
    char bytes[2] = {};
    const int count = cp932(codePoint, bytes);
    if (count == 1 || count == 2) {
        out.append(bytes, static_cast<std::size_t>(count));
        return;
    }
    out.push_back(static_cast<char>(kEscapeByte));
    AppendUtf8(out, codePoint);
}

// CP932 bytes from outside in the program's form: the same bytes, but a DEL that is a
// character of its own is doubled, so that it reads as the DEL it was and never as the
// start of an escape. Bytes without DEL come back as they are.
inline std::string TextFromCp932Bytes(std::string_view bytes) {
    std::string out(bytes);
    if (bytes.find(static_cast<char>(kEscapeByte)) == std::string_view::npos) return out;
    out.clear();
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        const std::size_t length = IsCp932LeadByte(byte) && at + 1 < bytes.size() ? 2 : 1;
        if (length == 1 && byte == kEscapeByte) out.push_back(static_cast<char>(kEscapeByte));
        out.append(bytes.substr(at, length));
        at += length;
    }
    return out;
}

// UTF-8 bytes in the program's form; a malformed byte becomes U+FFFD, so a broken text
// still shows where it broke.
template <typename Cp932Bytes>
std::string TextFromUtf8Bytes(std::string_view bytes, Cp932Bytes cp932) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t used = 0;
    while (used < bytes.size()) {
        char32_t codePoint = 0;
        std::size_t length = Utf8SequenceLength(bytes.substr(used), codePoint);
        if (length == 0) {
            codePoint = kReplacementCharacter;
            length = 1;
        }
        AppendCharacter(out, codePoint, cp932);
        used += length;
    }
    return out;
}

}  // namespace platform
