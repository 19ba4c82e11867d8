#pragma once
// What the gathering asks of a character's picture files: that each is a picture the
// program reads, as its headers and layout tell, without decoding a pixel. So gathering
// costs what the files' headers cost, whatever size the pictures are; a picture whose
// data turns out broken when it is read whole fails the pick of its character instead.
#include <cstdint>
#include <string>

#include "character/definition_file.h"
#include "common/character_verdicts.h"
#include "platform/picture_fault.h"

struct PictureCheck {
    platform::PictureFault Fault = platform::PictureFault::None;
    int32_t Width = 0;
    int32_t Height = 0;
    bool IsPng = false;
    // A PNG with an alpha channel or a transparency chunk: no colour key, no mask.
    bool HasAlpha = false;
};

// The picture file's structure through the bounded readers (platform/png_reader.h,
// platform/bitmap_reader.h): its length, its headers and, for a PNG, its chunks' framing.
PictureCheck CheckPictureFile(const char* path);

// The verdict on a definition-file section's pictures: its image (looked for in the
// program's directory) and, where it applies, its mask (as given); Used when both are
// pictures the program reads, of one size, and the frames split the width. The
// gathering gives both already placed in the folder (common/pack_path.h), directory
// then empty.
// The image's own check goes to image, when given.
CharacterVerdict CheckSectionPictures(const DefinitionSection& section, const char* directory,
                                      PictureCheck* image = nullptr);

// For the pack check: the verdict on each strip a used definition-file character's
// record names, each told by its file's structure as the image is (image: its check).
void CheckSectionStrips(const CharacterRecord& record, const PictureCheck& image, CharacterVerdict& verdict);
