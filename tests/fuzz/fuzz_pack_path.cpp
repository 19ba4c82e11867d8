// Any text a pack may give as a file's path, against folders of the forms the program's
// own folder takes: what the rule lets through lies in the folder, names every segment
// once (no ".", no "..", no empty one), and is judged the same again.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/pack_path.h"
#include "fuzz_check.h"
#include "platform/text_form.h"

namespace {

const char* const kFolders[] = {"C:\\Perchling\\", "\\\\server\\tools\\Perchling\\", "\\\\?\\C:\\Perchling\\",
                                "C:\\\x83y\x83\x8B\\"};

// The segments after the folder: none empty, none "." or "..", each split only where a
// backslash is a character of its own.
void CheckSegments(std::string_view rest) {
    FUZZ_CHECK(!rest.empty());
    size_t start = 0;
    for (size_t at = 0; at <= rest.size();) {
        const size_t length = at < rest.size() ? platform::NextTextUnit(rest.substr(at)).length : 1;
        if (at == rest.size() || (length == 1 && rest[at] == '\\')) {
            const std::string_view segment = rest.substr(start, at - start);
            FUZZ_CHECK(!segment.empty() && segment != "." && segment != "..");
            FUZZ_CHECK(segment.back() != '.' && segment.back() != ' ');
            start = at + 1;
        }
        at += length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view path(reinterpret_cast<const char*>(data), size);
    for (const char* folder : kFolders) {
        const PackPath placed = PlaceInPackFolder(folder, path);
        if (placed.Fault != PackPathFault::None) {
            FUZZ_CHECK(placed.Path.empty());
            continue;
        }
        const std::string_view inside(folder);
        FUZZ_CHECK(placed.Path.compare(0, inside.size(), inside) == 0);
        CheckSegments(std::string_view(placed.Path).substr(inside.size()));
        FUZZ_CHECK(placed.Path.find('/') == std::string::npos);
        // What was placed is placed where it already is.
        const PackPath again = PlaceInPackFolder(folder, std::string_view(placed.Path).substr(inside.size()));
        FUZZ_CHECK(again.Fault == PackPathFault::None && again.Path == placed.Path);
        const PackPath whole = PlaceInPackFolder(folder, placed.Path);
        FUZZ_CHECK(whole.Fault == PackPathFault::None && whole.Path == placed.Path);
    }
    return 0;
}
