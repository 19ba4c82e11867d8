#pragma once
// Texts that come from outside in another encoding, brought into the program's form
// (platform/text_form.h): every byte is checked by our own code first, and only whole
// characters reach the system's code page.
#include <string>
#include <string_view>

namespace platform {

// UTF-8 bytes in the program's form; a malformed byte becomes U+FFFD.
std::string TextFromUtf8(std::string_view bytes);

}  // namespace platform
