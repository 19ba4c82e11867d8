#include "platform/win32/text_codec.h"

#include <cstring>
#include <string_view>

#include "platform/cp932.h"

namespace platform::win32 {

std::wstring WideFromText(const char* text) {
    if (text == nullptr) return {};
    return WideFromText(text, static_cast<int>(std::strlen(text)));
}

std::wstring WideFromText(const char* text, int length) {
    if (text == nullptr || length <= 0) return {};
    const int needed = MultiByteToWideChar(kTextCodePage, 0, text, length, nullptr, 0);
    if (needed <= 0) return {};
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    MultiByteToWideChar(kTextCodePage, 0, text, length, wide.data(), needed);
    return wide;
}

std::string TextFromWide(const wchar_t* text) {
    if (text == nullptr) return {};
    return TextFromWide(text, static_cast<int>(std::wcslen(text)));
}

std::string TextFromWide(const wchar_t* text, int length) {
    if (text == nullptr || length <= 0) return {};
    const int needed =
        WideCharToMultiByte(kTextCodePage, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string narrow(static_cast<size_t>(needed), '\0');
    WideCharToMultiByte(kTextCodePage, 0, text, length, narrow.data(), needed, nullptr, nullptr);
    return narrow;
}

// A lone lead byte at the end is dropped: the system's conversions never make one.
int Cp932PrefixLength(const char* text, int length, int limit) {
    if (text == nullptr || length <= 0 || limit <= 0) return 0;
    return static_cast<int>(platform::Cp932PrefixLength(
        std::string_view(text, static_cast<size_t>(length)), static_cast<size_t>(limit),
        platform::LoneLeadByte::Drop));
}

int CopyTextFromWide(const wchar_t* text, int length, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    // A zero output size would make the conversion report the size it needs instead.
    if (text == nullptr || length <= 0 || size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    // Straight into the caller's buffer: titles are read on every reposition pass,
    // which must not allocate.
    int used = WideCharToMultiByte(kTextCodePage, 0, text, length, buffer, size - 1, nullptr, nullptr);
    if (used <= 0) {
        // Too long: take whole characters while they fit.
        used = 0;
        for (int i = 0; i < length;) {
            const int units =
                (IS_HIGH_SURROGATE(text[i]) && i + 1 < length && IS_LOW_SURROGATE(text[i + 1])) ? 2 : 1;
            char piece[8];
            const int bytes =
                WideCharToMultiByte(kTextCodePage, 0, text + i, units, piece, sizeof piece, nullptr, nullptr);
            if (bytes <= 0 || used + bytes > size - 1) break;
            std::memcpy(buffer + used, piece, static_cast<size_t>(bytes));
            used += bytes;
            i += units;
        }
    }
    buffer[used] = '\0';
    return used;
}

}  // namespace platform::win32
