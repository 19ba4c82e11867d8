#include "platform/fake/code_page.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace fake {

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
