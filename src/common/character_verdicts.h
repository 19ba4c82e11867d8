#pragma once
// What the gathering made of each entry it found: the character used, or why it was
// left out. Start-up passes no list and keeps nothing; the pack check (/CHECK) passes
// one and shows it to the pack's maker.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture_fault.h"

enum class VerdictReason : int32_t {
    Used,
    NoDefinitionFile,     // no definition file beside the program (a note, no character)
    NoImageFile,          // a section without ImageFile
    ImageUnreadable,      // the image is not a picture the program reads (Fault says why)
    MaskUnreadable,       // the mask is not (Fault says why)
    MaskSizeDiffers,      // the mask is not the image's size
    FramesDoNotSplit,     // Frames is beyond the limit or does not split the width
    NameTooLong,          // longer than a description field holds
    ImagePathTooLong,     // the image joined to the program's folder is
    ValueTooLong,         // another value is
    DescriptionInvalid,   // the description does not parse (no name or no image)
    ModuleUnreadable,     // a *.dll that does not open as a resource module
    NoCharacterList,      // a module without string 1, the list of its descriptions
    ListedStringMissing,  // a string the list names is missing or empty
};

struct CharacterVerdict {
    // The definition file's name, a module's file name, or empty for the built-in one.
    std::string Source;
    // The section's number from 1 in the definition file; a module's string number.
    int32_t Entry = 0;
    std::string Name;  // as written; empty where there is none
    VerdictReason Reason = VerdictReason::Used;
    platform::PictureFault Fault = platform::PictureFault::None;
    std::string File;  // the picture concerned, as it was looked for
    int32_t Width = 0;  // the image's size, where it was read
    int32_t Height = 0;
    int32_t MaskWidth = 0;
    int32_t MaskHeight = 0;
    int32_t Frames = 0;
    // A module's character is used as a start would use it; when the pack check finds a
    // bitmap resource it names missing or not one the program reads, that resource's
    // name is here: picking the character will fail.
    std::string UnreadableResource;
};

using CharacterVerdicts = std::vector<CharacterVerdict>;
