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
// A file's path for the system's file calls: as WideFromText gives it, and, when it is
// as long as MAX_PATH or longer, an absolute drive or network path in the long form
// (\\?\C:\..., \\?\UNC\host\...), which the system takes up to its own limit rather
// than MAX_PATH. The long form is taken as it stands, never resolved, so it is given
// only to paths the program has built from resolved parts: its own folder as the
// system reported it, and names the pack-folder rule placed in it.
std::wstring WidePathFromText(const char* path);
std::string TextFromWide(const wchar_t* text);
std::string TextFromWide(const wchar_t* text, int length);

// Copies text into buffer in the program's form, cut to size-1 bytes without splitting
// a character and always terminated; returns the bytes copied.
int CopyTextFromWide(const wchar_t* text, int length, char* buffer, int size);
// Length of the longest prefix of text of at most limit bytes that ends on a
// character boundary.
int Cp932PrefixLength(const char* text, int length, int limit);

}  // namespace platform::win32
