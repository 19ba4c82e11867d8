#pragma once
// The program keeps its texts as CP932 bytes, with the characters CP932 lacks escaped
// (platform/text_form.h); Win32 gets UTF-16. The conversions use code page 932
// explicitly, so texts read right whatever the system's locale is, and they lose
// nothing: any UTF-16 text comes back as it went.
#include <windows.h>

#include <string>

namespace platform::win32 {

inline constexpr UINT kTextCodePage = 932;

std::wstring WideFromText(const char* text);
std::wstring WideFromText(const char* text, int length);
std::string TextFromWide(const wchar_t* text);
std::string TextFromWide(const wchar_t* text, int length);

// Copies text into buffer in the program's form, cut to size-1 bytes without splitting
// a character and always terminated; returns the bytes copied.
int CopyTextFromWide(const wchar_t* text, int length, char* buffer, int size);
// Length of the longest prefix of text of at most limit bytes that ends on a
// character boundary.
int Cp932PrefixLength(const char* text, int length, int limit);

}  // namespace platform::win32
