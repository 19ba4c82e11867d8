#include "platform/fake/fake_process.h"
#include "platform/language.h"

namespace {

// The in-memory system is a Japanese one, as its error texts are.
constexpr std::uint16_t kJapanese = 0x0411;

std::uint16_t& Language() {
    static std::uint16_t language = kJapanese;
    return language;
}

}  // namespace

namespace fake {

void SetUserInterfaceLanguage(std::uint16_t language) { Language() = language; }
void ResetUserInterfaceLanguage() { Language() = kJapanese; }

}  // namespace fake

namespace platform {

std::uint16_t UserInterfaceLanguage() { return Language(); }

}  // namespace platform
