#pragma once
// Test controls of the in-memory text drawing: fonts as records, text measured in cells
// (a one-byte character half a line's height wide, any other a whole one), and every
// text drawn kept as it was asked for.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_drawing.h"

namespace fake {

struct FontRecord {
    std::string face;
    std::int32_t points = 0;
    std::uint8_t charset = 0;
    std::uint32_t dpi = 96;
    // A line's height in pixels: the points at the DPI, as the system rounds them.
    std::int32_t LineHeight() const;
};

struct DrawnText {
    platform::Surface surface{};
    FontRecord font;
    std::string text;
    Rect box;
    std::uint32_t color = 0;
};

// The font's record; an empty one for an unknown font.
FontRecord FontOf(platform::Font font);
std::int32_t LiveFontCount();
const std::vector<DrawnText>& DrawnTexts();

// The lines text breaks into in font at width, as MeasureWrappedText breaks them.
std::vector<std::string> WrappedLines(const FontRecord& font, const std::string& text, std::int32_t width);

namespace detail {
void ResetTextDrawing();
}

}  // namespace fake
