#pragma once
// Bitmaps the program owns, made from pictures its own reader has checked: the system
// is handed a header we wrote and pixel rows we copied, never the outside bytes to decode.
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "platform/bitmap_reader.h"

namespace platform::win32 {

// A section in the picture's own format (depth, palette, masks, row order), so a colour
// written into it is stored as the picture can hold it, as for a bitmap file.
HBITMAP SectionInPictureFormat(const std::uint8_t* data, const BitmapLayout& layout);
// A 32-bit section holding the picture's colours, as a resource bitmap made
// compatible with the screen holds them.
HBITMAP ScreenFormatSection(const std::uint8_t* data, const BitmapLayout& layout);

// The header of a 32-bit picture stored top row first, the form in which the program
// hands pixels to the system and reads them back.
BITMAPINFOHEADER TopDown32BitHeader(std::int32_t width, std::int32_t height);
// A section of that form and its pixels; none (and bits null) on failure.
HBITMAP TopDown32BitSection(std::int32_t width, std::int32_t height, void*& bits);

// The record CreateAlphaBitmap keeps of a section it made, dropped once the section is
// deleted (its handle may then be given to another bitmap).
void ForgetAlphaSection(HBITMAP section);

}  // namespace platform::win32
