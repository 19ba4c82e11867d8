#pragma once
// Why a character's picture did not load, found after the fact for the message that tells
// the user: its files read again by the same bounded checks the gathering and the pack
// check use, so a start and /CHECK give one reason in one wording.
#include <cstdint>
#include <string>

#include "common/character_record.h"
#include "platform/picture_fault.h"

enum class LoadFault : int32_t {
    Unknown,           // the files read well: memory or the system refused the rest
    ModuleUnreadable,  // its module does not open as a resource DLL
    ResourceMissing,   // its module lacks a bitmap it names (Resource) or it cannot be read
    ImageUnreadable,   // the image file is no picture the program reads (Picture says why)
    MaskUnreadable,    // the mask file is not (Picture says why)
    FramesDoNotSplit,  // the frames do not split the picture's width
    DataBroken,        // a PNG whose structure holds but whose data does not decode
    NothingShows,      // a picture with alpha of which no pixel shows
};

struct LoadFailure {
    LoadFault Fault = LoadFault::Unknown;
    platform::PictureFault Picture = platform::PictureFault::None;
    // The file concerned, as the load looks for it (a module's full path); empty for the
    // program's own character.
    std::string File;
    std::string Resource;  // a module's bitmap resource, where that is the fault
};

// The reason record's last load failed; reads its files again (never decoding more
// than the load itself would).
LoadFailure ExplainLoadFailure(const CharacterRecord& record);
