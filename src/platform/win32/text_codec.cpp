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
    const std::string narrow = TextFromWide(text, length);
    return platform::CopyCp932Prefix(buffer, static_cast<std::int32_t>(size), narrow,
                                     platform::LoneLeadByte::Drop);
}

}  // namespace platform::win32
