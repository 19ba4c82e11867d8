#include "platform/win32/text_codec.h"

#include <climits>
#include <cstring>
#include <string_view>

#include "platform/cp932.h"
#include "platform/outside_text.h"
#include "platform/text_form.h"

namespace platform::win32 {
namespace {

// A run of plain CP932 bytes, appended as the system reads it.
void AppendCp932Run(std::wstring& wide, const char* text, int length) {
    if (length <= 0) return;
    const int needed = MultiByteToWideChar(kTextCodePage, 0, text, length, nullptr, 0);
    if (needed <= 0) return;
    const size_t at = wide.size();
    wide.resize(at + static_cast<size_t>(needed));
    MultiByteToWideChar(kTextCodePage, 0, text, length, wide.data() + at, needed);
}

void AppendCodePoint(std::wstring& wide, char32_t codePoint) {
    if (codePoint < 0x10000) {
        wide.push_back(static_cast<wchar_t>(codePoint));
        return;
    }
    codePoint -= 0x10000;
    wide.push_back(static_cast<wchar_t>(0xD800 + (codePoint >> 10)));
    wide.push_back(static_cast<wchar_t>(0xDC00 + (codePoint & 0x3FF)));
}

// The CP932 bytes of one character (one or two UTF-16 units) when the code page holds
// it exactly, else 0: no best fit ("é" is not "e"; the system then gives the default
// character, which it tells), so the bytes always read back as the same character.
int Cp932BytesOfUnits(const wchar_t* units, int count, char* bytes, int size) {
    if (count == 1 && units[0] == static_cast<wchar_t>(kEscapeByte)) return 0;
    BOOL usedDefault = FALSE;
    const int written = WideCharToMultiByte(kTextCodePage, WC_NO_BEST_FIT_CHARS, units, count, bytes,
                                            size, nullptr, &usedDefault);
    if (written <= 0 || usedDefault) return 0;
    return written;
}

int Cp932BytesOfCodePoint(char32_t codePoint, char* bytes) {
    std::wstring units;
    AppendCodePoint(units, codePoint);
    char piece[8] = {};
    const int count = Cp932BytesOfUnits(units.data(), static_cast<int>(units.size()), piece,
                                        static_cast<int>(sizeof piece));
    if (count < 1 || count > 2) return 0;
    std::memcpy(bytes, piece, static_cast<size_t>(count));
    return count;
}

int UnitsOfCharacter(const wchar_t* text, int at, int length) {
    return (IS_HIGH_SURROGATE(text[at]) && at + 1 < length && IS_LOW_SURROGATE(text[at + 1])) ? 2 : 1;
}

// The program's form of one character into piece (room for 8 bytes); returns its bytes.
int FormOfCharacter(const wchar_t* units, int count, char* piece) {
    const int bytes = Cp932BytesOfUnits(units, count, piece, 8);
    if (bytes > 0) return bytes;
    char32_t codePoint = kReplacementCharacter;
    if (count == 2) {
        codePoint = 0x10000 + ((static_cast<char32_t>(units[0]) - 0xD800) << 10) +
                    (static_cast<char32_t>(units[1]) - 0xDC00);
    } else if (!IS_HIGH_SURROGATE(units[0]) && !IS_LOW_SURROGATE(units[0])) {
        codePoint = units[0];
    }
    std::string escaped;
    AppendCharacter(escaped, codePoint, [](char32_t, char*) { return 0; });
    std::memcpy(piece, escaped.data(), escaped.size());
    return static_cast<int>(escaped.size());
}

// Whether the system's conversion of the whole text is already the program's form: no
// character was beyond the code page or taken by a best fit, and no DEL needs doubling.
bool PlainCp932(const wchar_t* text, int length, int written, bool usedDefault) {
    if (written <= 0 || usedDefault) return false;
    for (int i = 0; i < length; ++i) {
        if (text[i] == static_cast<wchar_t>(kEscapeByte)) return false;
    }
    return true;
}

}  // namespace

std::wstring WideFromText(const char* text) {
    if (text == nullptr) return {};
    return WideFromText(text, static_cast<int>(std::strlen(text)));
}

std::wstring WidePathFromText(const char* path) {
    std::wstring wide = WideFromText(path);
    if (wide.size() < MAX_PATH) return wide;
    const bool drive = wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\';
    const bool network = wide.compare(0, 2, L"\\\\") == 0 && wide.compare(0, 3, L"\\\\?") != 0 &&
                         wide.compare(0, 3, L"\\\\.") != 0;
    if (drive) return L"\\\\?\\" + wide;
    if (network) return L"\\\\?\\UNC\\" + wide.substr(2);
    return wide;
}

// Plain CP932 goes to the system in runs; escapes are read by our own code.
std::wstring WideFromText(const char* text, int length) {
    if (text == nullptr || length <= 0) return {};
    const std::string_view all(text, static_cast<size_t>(length));
    std::wstring wide;
    size_t runStart = 0;
    size_t at = 0;
    while (at < all.size()) {
        const TextUnit unit = NextTextUnit(all.substr(at));
        if (unit.escaped) {
            AppendCp932Run(wide, text + runStart, static_cast<int>(at - runStart));
            AppendCodePoint(wide, unit.codePoint);
            runStart = at + unit.length;
        }
        at += unit.length;
    }
    AppendCp932Run(wide, text + runStart, static_cast<int>(all.size() - runStart));
    return wide;
}

std::string TextFromWide(const wchar_t* text) {
    if (text == nullptr) return {};
    return TextFromWide(text, static_cast<int>(std::wcslen(text)));
}

std::string TextFromWide(const wchar_t* text, int length) {
    if (text == nullptr || length <= 0) return {};
    BOOL usedDefault = FALSE;
    const int needed = WideCharToMultiByte(kTextCodePage, WC_NO_BEST_FIT_CHARS, text, length, nullptr,
                                           0, nullptr, &usedDefault);
    if (needed > 0 && !usedDefault) {
        std::string narrow(static_cast<size_t>(needed), '\0');
        const int written = WideCharToMultiByte(kTextCodePage, WC_NO_BEST_FIT_CHARS, text, length,
                                                narrow.data(), needed, nullptr, &usedDefault);
        if (PlainCp932(text, length, written, usedDefault != FALSE)) {
            narrow.resize(static_cast<size_t>(written));
            return narrow;
        }
    }
    // Character by character: what the code page holds exactly keeps its bytes, the
    // rest is escaped.
    std::string narrow;
    for (int i = 0; i < length;) {
        const int units = UnitsOfCharacter(text, i, length);
        char piece[8];
        narrow.append(piece, static_cast<size_t>(FormOfCharacter(text + i, units, piece)));
        i += units;
    }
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
    BOOL usedDefault = FALSE;
    int used = WideCharToMultiByte(kTextCodePage, WC_NO_BEST_FIT_CHARS, text, length, buffer, size - 1,
                                   nullptr, &usedDefault);
    if (!PlainCp932(text, length, used, usedDefault != FALSE)) {
        // Too long, or not all of it CP932: take whole characters in the program's form
        // while they fit.
        used = 0;
        for (int i = 0; i < length;) {
            const int units = UnitsOfCharacter(text, i, length);
            char piece[8];
            const int bytes = FormOfCharacter(text + i, units, piece);
            if (used + bytes > size - 1) break;
            std::memcpy(buffer + used, piece, static_cast<size_t>(bytes));
            used += bytes;
            i += units;
        }
    }
    buffer[used] = '\0';
    return used;
}

}  // namespace platform::win32

namespace platform {

std::string TextFromUtf8(std::string_view bytes) {
    return TextFromUtf8Bytes(bytes, &win32::Cp932BytesOfCodePoint);
}

std::string Utf8FromText(std::string_view text) {
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
    const std::wstring wide = win32::WideFromText(text.data(), static_cast<int>(text.size()));
    if (wide.empty()) return {};
    const int needed =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string out(static_cast<std::size_t>(needed), '\0');
    const int written = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(),
                                            needed, nullptr, nullptr);
    out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return out;
}

}  // namespace platform
