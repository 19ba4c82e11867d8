#include "character/definition_file.h"

#include <cstring>
#include <utility>

#include "character/picture_check.h"
#include "common/character_catalogue.h"
#include "common/character_record.h"
#include "common/pack_path.h"
#include "platform/handles.h"
#include "platform/outside_text.h"
#include "platform/text_form.h"

namespace {

struct Key {
    const char* text;
    std::string DefinitionSection::*value;
};

constexpr Key kKeys[] = {
    {pack_rules::kJapaneseNameKey, &DefinitionSection::JapaneseName},
    {pack_rules::kEnglishNameKey, &DefinitionSection::EnglishName},
    {pack_rules::kImageFileKey, &DefinitionSection::ImageFile},
    {pack_rules::kMaskFileKey, &DefinitionSection::MaskFile},
    {pack_rules::kTransColorKey, &DefinitionSection::TransColor},
    {pack_rules::kBaseSizeKey, &DefinitionSection::BaseSize},
    {pack_rules::kViewSizeKey, &DefinitionSection::ViewSize},
    {pack_rules::kDefCornerKey, &DefinitionSection::DefCorner},
    {kFramesKey, &DefinitionSection::Frames},
    {kFrameTimeKey, &DefinitionSection::FrameTime},
    {pack_rules::kLinesFileKey, &DefinitionSection::LinesFile},
    {pack_rules::kFacingKey, &DefinitionSection::Facing},
};

bool IsKeyLine(const std::string& line) { return !line.empty() && line[0] == '\t'; }
bool IsSkippedLine(const std::string& line) { return line.empty() || line[0] == '#'; }

void ApplyKeyLine(const std::string& line, DefinitionSection& section) {
    const char* afterTab = line.c_str() + 1;
    for (const Key& key : kKeys) {
        if (StartsWithKey(afterTab, key.text)) {
            section.*key.value = afterTab + std::strlen(key.text);
            return;
        }
    }
    for (int32_t i = 0; i < kActionKinds; ++i) {
        const ActionKeys& keys = kActionKeys[i];
        DefinitionSection::ActionValues& action = section.Actions[i];
        const std::pair<const char*, std::string*> fields[] = {
            {keys.file, &action.File}, {keys.frames, &action.Frames}, {keys.frameTime, &action.FrameTime}};
        for (const auto& field : fields) {
            if (StartsWithKey(afterTab, field.first)) {
                *field.second = afterTab + std::strlen(field.first);
                return;
            }
        }
    }
    if (StartsWithKey(afterTab, pack_rules::kHopTimeKey)) {
        section.HopTime = afterTab + sizeof pack_rules::kHopTimeKey - 1;
    } else if (StartsWithKey(afterTab, pack_rules::kSleepMinutesKey)) {
        section.SleepMinutes = afterTab + sizeof pack_rules::kSleepMinutesKey - 1;
    }
}

// A "/" in a value, or in the directory joined to the image, separates description
// fields there, as in a module's text: the values of such a section are read as the one
// text they make, the image and each strip joined to the directory, the keyed fields
// after an empty eighth.
bool HoldsSeparator(const DefinitionSection& section, const char* directory) {
    if (std::strchr(directory, '/') != nullptr) return true;
    const std::string* values[] = {&section.Name,     &section.ImageFile, &section.MaskFile,
                                   &section.TransColor, &section.BaseSize, &section.ViewSize,
                                   &section.DefCorner, &section.Frames,   &section.FrameTime,
                                   &section.HopTime,  &section.SleepMinutes,
                                   &section.JapaneseName, &section.EnglishName, &section.LinesFile,
                                   &section.Facing};
    for (const std::string* value : values) {
        if (value->find('/') != std::string::npos) return true;
    }
    for (const DefinitionSection::ActionValues& action : section.Actions) {
        for (const std::string* value : {&action.File, &action.Frames, &action.FrameTime}) {
            if (value->find('/') != std::string::npos) return true;
        }
    }
    return false;
}

std::string SeparatedText(const DefinitionSection& section, const char* directory) {
    std::string keyed;
    auto add = [&](const char* key, const std::string& value, bool path) {
        if (value.empty()) return;
        keyed += std::string("/") + key + (path ? directory : "") + value;
    };
    add(pack_rules::kJapaneseNameKey, section.JapaneseName, false);
    add(pack_rules::kEnglishNameKey, section.EnglishName, false);
    add(kFramesKey, section.Frames, false);
    add(kFrameTimeKey, section.FrameTime, false);
    for (int32_t i = 0; i < kActionKinds; ++i) {
        const ActionKeys& keys = kActionKeys[i];
        const DefinitionSection::ActionValues& action = section.Actions[i];
        add(keys.file, action.File, true);
        add(keys.frames, action.Frames, false);
        add(keys.frameTime, action.FrameTime, false);
    }
    add(pack_rules::kHopTimeKey, section.HopTime, false);
    add(pack_rules::kSleepMinutesKey, section.SleepMinutes, false);
    add(pack_rules::kLinesFileKey, section.LinesFile, true);
    add(pack_rules::kFacingKey, section.Facing, false);
    std::string text = section.Name + "/" + directory + section.ImageFile + "/" + section.MaskFile +
                       "/" + section.TransColor + "/" + section.BaseSize + "/" + section.ViewSize +
                       "/" + section.DefCorner;
    if (!keyed.empty()) text += "/" + keyed;
    return text;
}

// Why a section that does not fit a description was left out: the name first, as the
// name is what the maker looks for.
VerdictReason LengthReason(const DefinitionSection& section, const char* directory) {
    for (const std::string* name : {&section.Name, &section.JapaneseName, &section.EnglishName}) {
        if (name->size() > kMaxDefinitionField) return VerdictReason::NameTooLong;
    }
    if (std::strlen(directory) + section.ImageFile.size() > kMaxDefinitionField) {
        return VerdictReason::ImagePathTooLong;
    }
    return VerdictReason::ValueTooLong;
}

// Puts one file the description names where it lies in the folder; false, the verdict
// saying which key and why, when it would lie anywhere else. The image and the strips
// are named joined to the folder, so the value judged is what follows it; the mask is
// named as written, and is taken from the folder too, never from the current directory
// (which a shortcut may set to anywhere, a network share included).
bool PlaceFile(std::string& file, bool joined, const char* directory, const char* key,
               CharacterVerdict& verdict) {
    if (file.empty()) return true;
    const size_t directoryLength = std::strlen(directory);
    const bool startsInFolder = joined && file.compare(0, directoryLength, directory) == 0;
    const std::string written = startsInFolder ? file.substr(directoryLength) : file;
    PackPath placed = PlaceInPackFolder(directory, written);
    if (placed.Fault != PackPathFault::None) {
        verdict.Reason = VerdictReason::PathLeavesFolder;
        verdict.PathKey = key;
        verdict.PathFault = placed.Fault;
        verdict.File = written;
    } else if (placed.Path.size() > kMaxDefinitionField) {
        verdict.Reason = joined ? VerdictReason::ImagePathTooLong : VerdictReason::ValueTooLong;
        verdict.File = placed.Path;
    } else {
        file = std::move(placed.Path);
        return true;
    }
    return false;
}

// Every file the description names, placed in the folder before anything is opened: a
// path elsewhere (a host on the network, a device, another folder) is never touched.
bool PlaceFiles(CharacterDescription& description, const char* directory, CharacterVerdict& verdict) {
    if (!PlaceFile(description.ImageName, true, directory, pack_rules::kImageFileKey, verdict)) return false;
    if (!PlaceFile(description.MaskName, false, directory, pack_rules::kMaskFileKey, verdict)) return false;
    for (int32_t i = 0; i < kActionKinds; ++i) {
        std::string& file = description.Actions[static_cast<size_t>(i)].FileName;
        if (!PlaceFile(file, true, directory, kActionKeys[i].file, verdict)) return false;
    }
    return PlaceFile(description.LinesName, true, directory, pack_rules::kLinesFileKey, verdict);
}

// Adds the section's character when its pictures are ones the program reads (told by
// their structure, nothing decoded); true when one was added. Notes the verdict.
bool AddSection(CharacterCatalogue& catalogue, const char* directory, DefinitionSection& section,
                int32_t number) {
    if (section.MaskFile == section.ImageFile) section.MaskFile.clear();
    CharacterVerdict verdict;
    verdict.Name = section.Name;
    CharacterDescription description;
    if (!section.ImageFile.empty() && !DescribeSection(section, directory, description)) {
        verdict.Reason = LengthReason(section, directory);
    } else if (!section.ImageFile.empty() && description.ImageName.empty()) {
        // Slashes in the values shifted the fields and left no image.
        verdict.Reason = VerdictReason::DescriptionInvalid;
    } else if (section.ImageFile.empty() || PlaceFiles(description, directory, verdict)) {
        // The pictures are looked for where the description has placed them.
        DefinitionSection placed = section;
        if (!section.ImageFile.empty()) {
            placed.ImageFile = description.ImageName;
            placed.MaskFile = description.MaskName;
        }
        PictureCheck image;
        verdict = CheckSectionPictures(placed, section.ImageFile.empty() ? directory : "", &image);
        if (verdict.Reason == VerdictReason::Used) {
            const CharacterRecord* record = catalogue.AddCharacter(description, platform::Module{}, "");
            if (record == nullptr) {
                verdict.Reason = VerdictReason::DescriptionInvalid;
            } else if (catalogue.Verdicts != nullptr) {
                // Only for the check: a start tests the strips when the character is loaded.
                CheckSectionStrips(*record, image, verdict);
            }
        }
    }
    // The check names the character as the menu would, in the language spoken.
    verdict.Name = ShownNameOf(section.Name.c_str(), section.JapaneseName.c_str(), section.EnglishName.c_str());
    verdict.Source = kDefinitionFileName;
    verdict.Entry = number;
    const bool used = verdict.Reason == VerdictReason::Used;
    catalogue.Note(std::move(verdict));
    return used;
}

struct MemoryBytes {
    const char* bytes;
    size_t size;
    size_t position;
};

int32_t RefillFromMemory(void* context, char* buffer, int32_t size) {
    auto& memory = *static_cast<MemoryBytes*>(context);
    size_t count = memory.size - memory.position;
    if (count > static_cast<size_t>(size)) count = static_cast<size_t>(size);
    std::memcpy(buffer, memory.bytes + memory.position, count);
    memory.position += count;
    return static_cast<int32_t>(count);
}

int32_t RefillFromFile(void* context, char* buffer, int32_t size) {
    return platform::ReadFileBytes(*static_cast<platform::File*>(context), buffer, size);
}

int32_t AddSections(CharacterCatalogue& catalogue, const char* directory, DefinitionReader& reader) {
    int32_t added = 0;
    int32_t number = 0;
    DefinitionSection section;
    while (reader.NextSection(section)) {
        if (catalogue.Full()) {
            // Nothing after this section is read: its pictures would never be used.
            catalogue.NoteFull(kDefinitionFileName, ++number, section.Name.c_str());
            break;
        }
        if (AddSection(catalogue, directory, section, ++number)) ++added;
    }
    return added;
}

}  // namespace

bool DefinitionReader::NextByte(char& byte) {
    if (!PeekByte(byte)) return false;
    ++position_;
    return true;
}

bool DefinitionReader::PeekByte(char& byte) {
    if (position_ == size_) {
        if (ended_) return false;
        const int32_t read = refill_(context_, buffer_, static_cast<int32_t>(sizeof buffer_));
        // A read error ends the file like its end does: what was read still counts.
        if (read <= 0 || read > static_cast<int32_t>(sizeof buffer_)) {
            ended_ = true;
            size_ = position_ = 0;
            return false;
        }
        size_ = read;
        position_ = 0;
    }
    byte = buffer_[position_];
    return true;
}

// The file's first bytes tell its encoding: the mark of UTF-8, or CP932. The bytes of a
// mark begun but not completed are the line's own.
size_t DefinitionReader::TakeUtf8Mark(std::string& line) {
    char byte = 0;
    for (const char expected : platform::kUtf8Mark) {
        if (!PeekByte(byte) || byte != expected) return line.size();
        NextByte(byte);
        line.push_back(byte);
    }
    line.clear();
    utf8_ = true;
    return 0;
}

bool DefinitionReader::NextLine(std::string& line) {
    line.clear();
    char byte = 0;
    if (!PeekByte(byte)) return false;
    bool cut = false;
    size_t taken = 0;
    if (!started_) {
        started_ = true;
        taken = TakeUtf8Mark(line);
    }
    for (; taken < kMaxDefinitionLine && NextByte(byte); ++taken) {
        if (byte == '\n') break;
        if (byte == '\r') {
            char after = 0;
            if (PeekByte(after) && after == '\n') {
                NextByte(after);
                break;
            }
        }
        if (byte == '\0') cut = true;
        if (!cut) line.push_back(byte);
    }
    // Lines are split on the bytes as they are; only then is a line brought into the
    // program's form, so its structure (TAB, "#", the keys) reads the same.
    line = utf8_ ? platform::TextFromUtf8(line) : platform::TextFromCp932Bytes(line);
    return true;
}

bool DefinitionReader::NextSection(DefinitionSection& section) {
    std::string line;
    if (!havePendingHeader_) {
        // Before the first header everything else is ignored, TAB lines included.
        do {
            if (!NextLine(line)) return false;
        } while (IsSkippedLine(line) || IsKeyLine(line));
        pendingHeader_ = line;
    }
    section = DefinitionSection{};
    section.Name = pendingHeader_;
    havePendingHeader_ = false;
    while (NextLine(line)) {
        if (IsSkippedLine(line)) continue;
        if (!IsKeyLine(line)) {
            pendingHeader_ = line;
            havePendingHeader_ = true;
            break;
        }
        ApplyKeyLine(line, section);
    }
    return true;
}

bool DescribeSection(const DefinitionSection& section, const char* directory,
                     CharacterDescription& out) {
    const std::string* values[] = {&section.Name,     &section.MaskFile, &section.TransColor,
                                   &section.BaseSize, &section.ViewSize, &section.DefCorner,
                                   &section.Frames,   &section.FrameTime, &section.HopTime,
                                   &section.SleepMinutes, &section.JapaneseName,
                                   &section.EnglishName, &section.Facing};
    for (const std::string* value : values) {
        if (value->size() > kMaxDefinitionField) return false;
    }
    const size_t directoryLength = std::strlen(directory);
    if (directoryLength + section.ImageFile.size() > kMaxDefinitionField) return false;
    if (!section.LinesFile.empty() && directoryLength + section.LinesFile.size() > kMaxDefinitionField) {
        return false;
    }
    for (const DefinitionSection::ActionValues& action : section.Actions) {
        if (!action.File.empty() && directoryLength + action.File.size() > kMaxDefinitionField) {
            return false;
        }
        if (action.Frames.size() > kMaxDefinitionField || action.FrameTime.size() > kMaxDefinitionField) {
            return false;
        }
    }

    if (HoldsSeparator(section, directory)) {
        // Packs have always been read so; one that fails to parse is refused as invalid.
        out = CharacterDescription{};
        ParseDescription(SeparatedText(section, directory).c_str(), out);
        return true;
    }

    // A value not given leaves the description's own start, as an empty field would.
    CharacterDescription description;
    description.Name = section.Name;
    description.JapaneseName = section.JapaneseName;
    description.EnglishName = section.EnglishName;
    description.ImageName = directory + section.ImageFile;
    description.MaskName = section.MaskFile;
    DescribeTransColor(description, section.TransColor.c_str());
    DescribeBaseSize(description, section.BaseSize.c_str());
    DescribeViewSize(description, section.ViewSize.c_str());
    DescribeDefCorner(description, section.DefCorner.c_str());
    if (!section.Frames.empty()) DescribeFrames(description, section.Frames.c_str());
    if (!section.FrameTime.empty()) DescribeFrameTime(description, section.FrameTime.c_str());
    for (int32_t i = 0; i < kActionKinds; ++i) {
        const DefinitionSection::ActionValues& action = section.Actions[i];
        const auto kind = static_cast<ActionKind>(i);
        if (!action.File.empty()) description.Actions[static_cast<size_t>(i)].FileName = directory + action.File;
        if (!action.Frames.empty()) DescribeActionFrames(description, kind, action.Frames.c_str());
        if (!action.FrameTime.empty()) DescribeActionFrameTime(description, kind, action.FrameTime.c_str());
    }
    if (!section.HopTime.empty()) DescribeHopTime(description, section.HopTime.c_str());
    if (!section.SleepMinutes.empty()) DescribeSleepMinutes(description, section.SleepMinutes.c_str());
    if (!section.LinesFile.empty()) description.LinesName = directory + section.LinesFile;
    DescribeFacing(description, section.Facing.c_str());
    out = std::move(description);
    return true;
}

int32_t ReadDefinitionFile(CharacterCatalogue& catalogue, const char* directory) {
    const std::string path = std::string(directory) + kDefinitionFileName;
    platform::FileHandle file(platform::OpenFileForReading(path.c_str()));
    if (!file) {
        CharacterVerdict verdict;
        verdict.Source = kDefinitionFileName;
        verdict.Reason = VerdictReason::NoDefinitionFile;
        verdict.File = path;
        catalogue.Note(std::move(verdict));
        return 0;
    }
    platform::File raw = file.get();
    DefinitionReader reader(&RefillFromFile, &raw);
    return AddSections(catalogue, directory, reader);
}

int32_t ReadDefinitionText(CharacterCatalogue& catalogue, const char* directory,
                           const char* bytes, size_t size) {
    MemoryBytes memory{bytes, size, 0};
    DefinitionReader reader(&RefillFromMemory, &memory);
    return AddSections(catalogue, directory, reader);
}
