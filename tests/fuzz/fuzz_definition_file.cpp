// The definition file is whatever anyone wrote beside the program.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/outline_pictures.h"
#include "character/definition_file.h"
#include "common/character_catalogue.h"
#include "fuzz_check.h"
#include "platform/cp932.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_process.h"
#include "platform/text_form.h"

namespace {

// A program directory holding one picture, a.bmp, so sections naming it are added.
const std::string& ProgramDirectory() {
    static const std::string directory = [] {
        const auto path = std::filesystem::temp_directory_path() /
                          ("perchling-fuzz-definition-" + std::to_string(std::rand()));
        std::filesystem::create_directories(path);
        const std::vector<uint32_t> pixels(4 * 3, 0x00FF00FF);
        outline_pictures::WriteBitmapFile24((path / "a.bmp").string(), 4, 3, pixels);
        return path.string() + "/";
    }();
    return directory;
}

struct Input {
    const uint8_t* data;
    size_t size;
    size_t position;
    int32_t step;
};

int32_t Refill(void* context, char* buffer, int32_t size) {
    auto& input = *static_cast<Input*>(context);
    size_t count = input.size - input.position;
    if (count > static_cast<size_t>(size)) count = static_cast<size_t>(size);
    if (count > static_cast<size_t>(input.step)) count = static_cast<size_t>(input.step);
    std::memcpy(buffer, input.data + input.position, count);
    input.position += count;
    return static_cast<int32_t>(count);
}

bool IsUtf8File(const uint8_t* data, size_t size) {
    return platform::StartsWithUtf8Mark(std::string_view(reinterpret_cast<const char*>(data), size));
}

// A line comes out in the program's form: of a UTF-8 file, at most four bytes for each
// byte read (a malformed byte becomes an escaped U+FFFD); of a CP932 file, two (a DEL is
// doubled).
size_t LongestLine(bool utf8) { return (utf8 ? 4 : 2) * kMaxDefinitionLine; }

// Whether text ends on a character boundary: no half of a double-byte character or of
// an escape at its end.
bool WholeCharacters(const char* text) {
    const std::string_view view(text);
    return platform::Cp932PrefixLength(view, view.size(), platform::LoneLeadByte::Keep) == view.size();
}

std::vector<std::string> Lines(const uint8_t* data, size_t size, int32_t step) {
    Input input{data, size, 0, step};
    DefinitionReader reader(&Refill, &input);
    std::vector<std::string> lines;
    std::string line;
    while (reader.NextLine(line)) {
        FUZZ_CHECK(line.size() <= LongestLine(IsUtf8File(data, size)));
        FUZZ_CHECK(line.find('\n') == std::string::npos);
        FUZZ_CHECK(line.find('\0') == std::string::npos);
        lines.push_back(line);
    }
    return lines;
}

bool Terminated(const char* buffer, size_t size) { return std::memchr(buffer, '\0', size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // However the bytes arrive, the lines are the same.
    FUZZ_CHECK(Lines(data, size, 1) == Lines(data, size, 4096));

    int32_t sections = 0;
    {
        Input input{data, size, 0, 4096};
        DefinitionReader reader(&Refill, &input);
        DefinitionSection section;
        while (reader.NextSection(section)) {
            ++sections;
            FUZZ_CHECK(!section.Name.empty() && section.Name[0] != '\t' && section.Name[0] != '#');
            CharacterDescription description;
            if (DescribeSection(section, ProgramDirectory().c_str(), description)) {
                FUZZ_CHECK(description.Name.size() <= kMaxDefinitionField);
                FUZZ_CHECK(description.ImageName.size() <= kMaxDefinitionField);
                FUZZ_CHECK(description.MaskName.size() <= kMaxDefinitionField);
                FUZZ_CHECK(description.JapaneseName.size() <= kMaxDefinitionField);
                FUZZ_CHECK(description.EnglishName.size() <= kMaxDefinitionField);
                for (const DescribedAction& action : description.Actions) {
                    FUZZ_CHECK(action.FileName.size() <= kMaxDefinitionField);
                }
            }
        }
    }

    CharacterCatalogue catalogue;
    fake::ClearOpenedPaths();
    const int32_t added = ReadDefinitionText(catalogue, ProgramDirectory().c_str(),
                                             reinterpret_cast<const char*>(data), size);
    // Whatever the sections name, nothing outside the program's folder is opened.
    for (const std::string& path : fake::OpenedPaths()) FUZZ_CHECK(path.rfind(ProgramDirectory(), 0) == 0);
    FUZZ_CHECK(added == catalogue.Count);
    FUZZ_CHECK(added <= sections);
    int32_t index = 0;
    for (CharacterRecord* record = catalogue.First; record != nullptr; record = record->Next) {
        FUZZ_CHECK(record->Index == index++);
        FUZZ_CHECK(Terminated(record->Name, sizeof record->Name));
        if (IsUtf8File(data, size)) FUZZ_CHECK(WholeCharacters(record->Name));
        FUZZ_CHECK(Terminated(record->ImageName, sizeof record->ImageName));
        FUZZ_CHECK(Terminated(record->MaskName, sizeof record->MaskName));
        FUZZ_CHECK(std::string(record->ImageName).rfind(ProgramDirectory(), 0) == 0);
        FUZZ_CHECK(record->MaskName[0] == '\0' || std::string(record->MaskName).rfind(ProgramDirectory(), 0) == 0);
    }
    catalogue.ClearCatalogue();
    FUZZ_CHECK(fake::LiveBitmapCount() == 0);
    return 0;
}
