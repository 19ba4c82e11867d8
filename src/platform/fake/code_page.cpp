#include "platform/fake/code_page.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/outside_text.h"
#include "platform/text_form.h"

namespace fake {

namespace {

const Cp932Pair* FindPair(char32_t unit) {
    const Cp932Pair* begin = kCp932Pairs;
    const Cp932Pair* end = kCp932Pairs + kCp932PairCount;
    if (unit > 0xFFFF) return nullptr;
    const Cp932Pair* found = std::lower_bound(
        begin, end, unit, [](const Cp932Pair& pair, char32_t wanted) { return pair.unit < wanted; });
    return found != end && found->unit == unit ? found : nullptr;
}

}  // namespace

int Cp932BytesOf(char32_t codePoint, char* bytes) {
    const Cp932Pair* pair = FindPair(codePoint);
    if (pair == nullptr) return 0;
    if (pair->bytes > 0xFF) {
        bytes[0] = static_cast<char>(pair->bytes >> 8);
        bytes[1] = static_cast<char>(pair->bytes & 0xFF);
        return 2;
    }
    bytes[0] = static_cast<char>(pair->bytes);
    return 1;
}

namespace {

// The character at text[i], a surrogate pair taken whole; i moves past it.
char32_t NextCodePoint(std::u16string_view text, std::size_t& i) {
    const char32_t unit = text[i++];
    if (unit >= 0xD800 && unit <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
        return 0x10000 + ((unit - 0xD800) << 10) + (text[i++] - 0xDC00);
    }
    return unit;
}

}  // namespace

std::string TextFromUtf16(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) platform::AppendCharacter(out, NextCodePoint(text, i), &Cp932BytesOf);
    return out;
}

std::string Cp932FromUtf16(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        char bytes[2] = {};
        const int count = Cp932BytesOf(NextCodePoint(text, i), bytes);
        if (count == 0) {
            out.push_back('?');
        } else {
            out.append(bytes, static_cast<std::size_t>(count));
        }
    }
    return out;
}

}  // namespace fake

namespace platform {

std::string TextFromUtf8(std::string_view bytes) { return TextFromUtf8Bytes(bytes, &fake::Cp932BytesOf); }

std::string Utf8FromText(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const TextUnit unit = NextTextUnit(text.substr(at));
        if (unit.escaped) {
            AppendUtf8(out, unit.codePoint);
        } else if (unit.length == 1 && static_cast<unsigned char>(text[at]) < 0x80) {
            out.push_back(text[at]);
        } else {
            const auto lead = static_cast<unsigned char>(text[at]);
            const std::uint16_t bytes =
                unit.length == 2 ? static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>(text[at + 1]))
                                 : lead;
            char32_t codePoint = 0xFFFD;
            for (std::size_t i = 0; i < fake::kCp932PairCount; ++i) {
                if (fake::kCp932Pairs[i].bytes == bytes) {
                    codePoint = fake::kCp932Pairs[i].unit;
                    break;
                }
            }
            AppendUtf8(out, codePoint);
        }
        at += unit.length;
    }
    return out;
}

}  // namespace platform
