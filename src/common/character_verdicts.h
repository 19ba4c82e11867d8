#pragma once
// What the gathering made of each entry it found: the character used, or why it was
// left out. Start-up passes no list and keeps nothing; the pack check (/CHECK) passes
// one and shows it to the pack's maker.
#include <cstdint>
#include <string>
#include <vector>

#include "common/character_record.h"
#include "common/pack_path.h"
#include "platform/picture_fault.h"

enum class VerdictReason : int32_t {
    Used,
    NoDefinitionFile,     // no definition file beside the program (a note, no character)
    NoImageFile,          // a section without ImageFile
    ImageUnreadable,      // the image is not a picture the program reads (Fault says why)
    MaskUnreadable,       // the mask is not (Fault says why)
    MaskSizeDiffers,      // the mask is not the image's size
    FramesDoNotSplit,     // Frames is beyond the limit or does not split the width
    NameTooLong,          // longer than a description field holds (for a pack or a
                          // module of the user's folder: than its name may be)
    ImagePathTooLong,     // the image joined to the program's folder is
    ValueTooLong,         // another value is
    DescriptionInvalid,   // the description does not parse (no name or no image)
    ModuleUnreadable,     // a *.dll that does not open as a resource module
    NoCharacterList,      // a module without string 1, the list of its descriptions
    ListedStringMissing,  // a string the list names is missing or empty
    PathLeavesFolder,     // a file the section names lies outside the program's folder
                          // (PathKey names it, PathFault says how, File as written)
    CatalogueFull,        // kMaxCharacters are in: this entry and all after it are left out
};

// What the pack check makes of one action strip a used character names: kept (Fault
// None) or left out, by the rule the load applies to the strip's structure.
struct StripVerdict {
    ActionKind Action = ActionKind::Hop;
    std::string File;  // as the description names it
    ActionFault Fault = ActionFault::None;
    platform::PictureFault Picture = platform::PictureFault::None;  // why it is unreadable
    int32_t Width = 0;  // the strip's size, where it was read
    int32_t Height = 0;
    int32_t Frames = 0;  // its count as the description gives it
    int32_t FrameWidth = 0;  // the main picture's frame
    int32_t FrameHeight = 0;
};

struct CharacterVerdict {
    // The user's pack the entry lies in (its folder's name); empty beside the program.
    std::string Pack;
    // The definition file's name, a module's file name, or empty for the built-in one
    // (and for a note on a pack as a whole).
    std::string Source;
    // The section's number from 1 in the definition file; a module's string number.
    int32_t Entry = 0;
    std::string Name;  // as written; empty where there is none
    VerdictReason Reason = VerdictReason::Used;
    platform::PictureFault Fault = platform::PictureFault::None;
    std::string File;  // the picture concerned, as it was looked for
    // The key whose path leaves the program's folder, and how (PathLeavesFolder only).
    std::string PathKey;
    PackPathFault PathFault = PackPathFault::None;
    int32_t Width = 0;  // the image's size, where it was read
    int32_t Height = 0;
    int32_t MaskWidth = 0;
    int32_t MaskHeight = 0;
    int32_t Frames = 0;
    // A module's character is used as a start would use it; when the pack check finds a
    // bitmap resource it names missing or not one the program reads, that resource's
    // name is here: picking the character will fail.
    std::string UnreadableResource;
    // Only the pack check fills these, for a used character, in the order of ActionKind.
    std::vector<StripVerdict> Strips;
    // The lines file a used character names, as its record holds it (a module's is a
    // plain name beside the module); empty for a silent one.
    std::string LinesName;
    bool LinesBesideModule = false;
};

using CharacterVerdicts = std::vector<CharacterVerdict>;

// Reads the shape of a strip the record names: false when it is no picture the load
// takes, fault saying why where that is known.
using StripReader = bool (*)(void* context, const char* file, StripShape& shape, platform::PictureFault& fault);

// For the pack check: the verdict on each strip a used character's record names, its
// main picture width x height (all its frames; hasAlpha: shown with its own alpha),
// each strip read by read and judged by the rule its load applies (StripFault).
void CheckActionStrips(const CharacterRecord& record, int32_t width, int32_t height, bool hasAlpha,
                       StripReader read, void* context, CharacterVerdict& verdict);
