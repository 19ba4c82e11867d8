#pragma once
// Texts that come from outside in another encoding, brought into the program's form
// (platform/text_form.h): every byte is checked by our own code first, and only whole
// characters reach the system's code page.
#include <string>
#include <string_view>

namespace platform {

// UTF-8 bytes in the program's form; a malformed byte becomes U+FFFD.
std::string TextFromUtf8(std::string_view bytes);
// A text of the program's form as UTF-8, for files the program writes; a byte that
// names no character becomes U+FFFD.
std::string Utf8FromText(std::string_view text);

}  // namespace platform
