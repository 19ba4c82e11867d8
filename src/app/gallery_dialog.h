#pragma once
// The characters' gallery (template 144, in English 154): a modeless dialog listing
// every character the gathering finds, each row drawn by the program with its picture
// (its first frame at its shown size; one with its own alpha over a checkerboard), its
// name, where it came from and, for one that cannot be used, why, in the pack check's
// words. OK switches the mascot whose menu opened it to the chosen character; Reload
// gathers the characters again; Cancel and Esc close it. A picture is made only for the
// rows the list shows, and let go of once they scroll away.
#include <cstdint>

#include "platform/types.h"

// Opens the gallery for the mascot whose window this is, or brings it to the front (then
// for this mascot).
void OpenGallery(platform::Window mascot);

// The characters gathered again and the rows filled anew, the selection kept on the
// same character where it is still there; nothing while the gallery is closed. For a
// change to the packs made while it is open (a pack installed by dropping).
void GatherGalleryAgain();

// What the gallery holds let go of, its window left alone (for a reset of every record).
void ForgetGallery();

std::intptr_t GalleryDialogProcedure(platform::Window dialog, std::uint32_t message, std::uintptr_t wParam,
                                     std::intptr_t lParam);

// The height of the gallery's rows for pictures shown at scale, in pixels: room for the
// sample characters' size (80 pixels at 96) scaled, and for three lines of text, at most
// what a list's row can be (255).
int32_t GalleryRowHeight(uint32_t scale, int32_t lineHeight);
