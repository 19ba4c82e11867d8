#include "platform/win32/text_codec.h"

#include <cstring>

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

static bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

int Cp932PrefixLength(const char* text, int length, int limit) {
    int position = 0;
    while (position < length) {
        const int step = IsLeadByte(static_cast<unsigned char>(text[position])) ? 2 : 1;
        if (position + step > limit || position + step > length) break;
        position += step;
    }
    return position;
}

int CopyTextFromWide(const wchar_t* text, int length, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    const std::string narrow = TextFromWide(text, length);
    const int kept =
        Cp932PrefixLength(narrow.data(), static_cast<int>(narrow.size()), size - 1);
    std::memcpy(buffer, narrow.data(), static_cast<size_t>(kept));
    buffer[kept] = '\0';
    return kept;
}

}  // namespace platform::win32
