#include "platform/fake/code_page.h"

#include "platform/outside_text.h"
#include "platform/text_form.h"

#include <algorithm>
#include <string>
#include <string_view>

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

std::string TextFromUtf16(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i];
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        platform::AppendCharacter(out, codePoint, &Cp932BytesOf);
    }
    return out;
}

std::string Cp932FromUtf16(std::u16string_view text) {
    const Cp932Pair* begin = kCp932Pairs;
    const Cp932Pair* end = kCp932Pairs + kCp932PairCount;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // A surrogate pair is one character beyond the code page.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            ++i;
        }
        const Cp932Pair* found = std::lower_bound(
            begin, end, unit, [](const Cp932Pair& pair, char16_t wanted) { return pair.unit < wanted; });
        if (found == end || found->unit != unit) {
            out.push_back('?');
        } else if (found->bytes > 0xFF) {
            out.push_back(static_cast<char>(found->bytes >> 8));
            out.push_back(static_cast<char>(found->bytes & 0xFF));
        } else {
            out.push_back(static_cast<char>(found->bytes));
        }
    }
    return out;
}

}  // namespace fake

namespace platform {

std::string TextFromUtf8(std::string_view bytes) { return TextFromUtf8Bytes(bytes, &fake::Cp932BytesOf); }

}  // namespace platform
