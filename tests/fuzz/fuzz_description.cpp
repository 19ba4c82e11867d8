// Character descriptions come from files and modules anyone can put beside the program.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/character_record.h"
#include "fuzz_check.h"

namespace {

bool Terminated(const char* buffer, size_t size) { return std::memchr(buffer, '\0', size) != nullptr; }

void CheckRecord(CharacterRecord& record) {
    FUZZ_CHECK(Terminated(record.Name, sizeof record.Name));
    FUZZ_CHECK(Terminated(record.ImageName, sizeof record.ImageName));
    FUZZ_CHECK(Terminated(record.MaskName, sizeof record.MaskName));
    FUZZ_CHECK(Terminated(record.JapaneseName, sizeof record.JapaneseName));
    FUZZ_CHECK(Terminated(record.EnglishName, sizeof record.EnglishName));
    FUZZ_CHECK(record.DefCorner >= 0 && record.DefCorner <= 3);
    FUZZ_CHECK(record.FreeAllowed == 0 || record.FreeAllowed == 1);
    FUZZ_CHECK(record.TransColor == kNoTransColor || record.TransColor <= 0x00FFFFFFu);

    // The name shown: the own one, or that of the language spoken where one is given.
    const std::string name = record.ShownName();
    FUZZ_CHECK(name == record.Name || name == record.JapaneseName);
    record.LoadFailed = 0;
    FUZZ_CHECK(name == record.GetDisplayName());
    record.LoadFailed = 1;
    const std::string failed = record.GetDisplayName();
    FUZZ_CHECK(failed.size() <= 260);
    FUZZ_CHECK(failed.size() >= 2 && failed.compare(failed.size() - 2, 2, " ?") == 0);
    FUZZ_CHECK(name.compare(0, failed.size() - 2, failed, 0, failed.size() - 2) == 0);
}

// What atol gives where long is wide enough, saturated to 32 bits.
int32_t ReferenceNumber(const char* text) {
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

void CheckFields(const char* text, size_t length) {
    for (char separator : {'/', ',', '+', '\0'}) {
        const char* cursor = text;
        char small[4];
        for (int i = 0; i < 12; ++i) {
            NextField(cursor, small, sizeof small, separator);
            FUZZ_CHECK(cursor >= text && cursor <= text + length);
            FUZZ_CHECK(std::strlen(small) < sizeof small);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const char* text = input.c_str();

    CharacterRecord record(0);
    if (record.ParseDescription(text)) {
        FUZZ_CHECK(record.Name[0] != '\0' && record.ImageName[0] != '\0');
    }
    CheckRecord(record);

    ParseRect(text);
    FUZZ_CHECK(ParseColor(text) <= 0x00FFFFFFu);
    FUZZ_CHECK(ReadNumber(text) == ReferenceNumber(text));
    CheckFields(text, std::strlen(text));
    return 0;
}
