#pragma once
// Text in a font of the system's, wrapped to a width, and the plain fills a window of
// words is painted with. Texts are in the program's form (platform/text_form.h); the
// Win32 implementation converts them.
#include <cstdint>

#include "platform/handles.h"
#include "platform/types.h"

namespace platform {

enum class Font : std::uintptr_t {};

// The face at points for a monitor of dpi (96 is 100 %), in the character set the face
// is made for (0x80 for a Japanese face, 1 for the default); none on failure.
Font CreateTextFont(const char* face, std::int32_t points, std::uint8_t charset, std::uint32_t dpi);
bool DeleteTextFont(Font font);
using FontHandle = Owned<Font, &DeleteTextFont>;

// The box text takes in font wrapped at width: lines break between words, and a word
// wider than width breaks where it must. An empty text takes one line's height.
bool MeasureWrappedText(Surface surface, Font font, const char* text, std::int32_t width,
                        std::int32_t& textWidth, std::int32_t& textHeight);
// Draws text so wrapped into box in color (0x00BBGGRR), over what is there.
bool DrawWrappedText(Surface surface, Font font, const char* text, const Rect& box,
                     std::uint32_t color);
bool FillSurfaceRect(Surface surface, const Rect& rect, std::uint32_t color);
// The region's edge, thickness pixels wide, inside it.
bool FrameSurfaceRegion(Surface surface, Region region, std::uint32_t color, std::int32_t thickness);

}  // namespace platform
