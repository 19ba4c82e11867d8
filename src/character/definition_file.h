#pragma once
// The definition file ledgewatch.cfg: one section per character, a header line with
// its name and TAB-indented key lines with its values.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/character_record.h"
#include "platform/pack_rules.h"

class CharacterCatalogue;

inline constexpr char kDefinitionFileName[] = "ledgewatch.cfg";
// Longest line, line end excluded; a longer one is read as several lines.
inline constexpr size_t kMaxDefinitionLine = pack_rules::kMaxDefinitionLine;
// Longest name, value or joined image path that a description field can hold.
inline constexpr size_t kMaxDefinitionField = pack_rules::kMaxDefinitionField;

// One section's values as written (all empty at its start).
struct DefinitionSection {
    std::string Name;
    std::string JapaneseName;
    std::string EnglishName;
    std::string ImageFile;
    std::string MaskFile;
    std::string TransColor;
    std::string BaseSize;
    std::string ViewSize;
    std::string DefCorner;
    std::string Frames;
    std::string FrameTime;
    // Each action's strip, frame count and frame time (kActionKeys' order), and the two
    // numbers of the hop and of sleep.
    struct ActionValues {
        std::string File;
        std::string Frames;
        std::string FrameTime;
    };
    ActionValues Actions[kActionKinds];
    std::string HopTime;
    std::string SleepMinutes;
    std::string LinesFile;
    std::string Facing;
};

// Reads the file's bytes line by line and section by section. Lines are split as a
// text-mode read of lines of at most kMaxDefinitionLine bytes splits them: LF ends a
// line, a CR right before it is dropped, a longer line comes out in pieces. A line
// is cut at a zero byte, as a C string would be. A file that starts with the UTF-8
// mark is UTF-8: the mark is dropped and each line comes out in the program's text
// form (characters CP932 holds as their CP932 bytes, the others escaped), so its
// names and values meet the same limits in that form. Any other file is CP932 and
// its bytes come out as they are, but for a DEL byte, which that form writes twice.
class DefinitionReader {
public:
    // Fills buffer with up to size bytes; returns the count, 0 at the end, -1 on failure.
    using Refill = int32_t (*)(void* context, char* buffer, int32_t size);
    DefinitionReader(Refill refill, void* context) : refill_(refill), context_(context) {}

    // The next section, its values as written; false when no header line is left.
    bool NextSection(DefinitionSection& section);
    // The next line without its line end; false at the end of the input.
    bool NextLine(std::string& line);

private:
    bool NextByte(char& byte);
    bool PeekByte(char& byte);
    size_t TakeUtf8Mark(std::string& line);

    Refill refill_;
    void* context_;
    char buffer_[4096] = {};
    int32_t size_ = 0;
    int32_t position_ = 0;
    bool ended_ = false;
    bool started_ = false;
    bool utf8_ = false;
    std::string pendingHeader_;
    bool havePendingHeader_ = false;
};

// The description of a section: its values as the keys give them, the image and each
// action's strip joined to the directory; the mask as written; free placement allowed.
// False, leaving out untouched, when the name, a value or a joined path is longer than
// a description field holds: a cut path would name another file and a cut name would
// no longer identify the character.
bool DescribeSection(const DefinitionSection& section, const char* directory,
                     CharacterDescription& out);

// Reads directory + ledgewatch.cfg and adds a character for every section whose
// image (and mask, where it applies) is a picture the program reads, as its structure
// tells (character/picture_check.h). Returns the number added; a missing file adds
// nothing and says nothing. Each section's verdict goes to the catalogue's list, if any.
int32_t ReadDefinitionFile(CharacterCatalogue& catalogue, const char* directory);
// The same over bytes already in memory; the picture checks still open the files.
int32_t ReadDefinitionText(CharacterCatalogue& catalogue, const char* directory,
                           const char* bytes, size_t size);
