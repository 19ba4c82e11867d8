// Fonts, wrapped text and plain fills on GDI.
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/text_drawing.h"
#include "platform/win32/text_codec.h"

namespace platform {
namespace {

HDC ToSurface(Surface surface) { return reinterpret_cast<HDC>(HandleValue(surface)); }
HFONT ToFont(Font font) { return reinterpret_cast<HFONT>(HandleValue(font)); }
HRGN ToRegion(Region region) { return reinterpret_cast<HRGN>(HandleValue(region)); }

// Words wrap at the width, a word wider than it breaks inside, an ampersand is itself.
constexpr UINT kWrapFormat = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;

// The font selected into the surface for a scope, the previous one restored after.
class FontScope {
public:
    // SelectObject hands back the font that was selected before, which is what the destructor
    // needs. It gives null or HGDI_ERROR when the selection fails, for example for a null font.
    FontScope(HDC surface, HFONT font) : surface_(surface), previous_(SelectObject(surface, font)) {}
    ~FontScope() {
        // After a failed selection there is no earlier font to put back, so the surface is left as
        // it is.
        if (previous_ != nullptr && previous_ != HGDI_ERROR) SelectObject(surface_, previous_);
    }
    // A copy would put the previous font back at the end of its own scope, while the original is
    // still drawing.
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;
    bool selected() const { return previous_ != nullptr && previous_ != HGDI_ERROR; }

private:
    HDC surface_;
    HGDIOBJ previous_;
};

// Owns a solid brush for one scope, so each early return of a fill still frees it. The colour is a
// COLORREF with red in the low byte: 0x000000FF is pure red. Creation can fail, so callers test
// get() for null first.
class BrushHolder {
public:
    explicit BrushHolder(std::uint32_t color) : brush_(CreateSolidBrush(static_cast<COLORREF>(color))) {}
    ~BrushHolder() {
        if (brush_ != nullptr) DeleteObject(brush_);
    }
    BrushHolder(const BrushHolder&) = delete;
    BrushHolder& operator=(const BrushHolder&) = delete;
    HBRUSH get() const { return brush_; }

private:
    HBRUSH brush_;
};

}  // namespace

Font CreateTextFont(const char* face, std::int32_t points, std::uint8_t charset, std::uint32_t dpi) {
    if (face == nullptr || points <= 0 || dpi == 0) return Font{};
    LOGFONTW font{};
    // A negative height asks for the height of the characters without the internal leading. A
    // point is 1/72 inch: 9 points at 96 dpi give 9 * 96 / 72 = 12, so -12.
    font.lfHeight = -MulDiv(points, static_cast<int>(dpi), 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = charset;
    font.lfQuality = DEFAULT_QUALITY;
    const std::wstring name = win32::WideFromText(face);
    // LF_FACESIZE counts the terminator, so a longer name is refused rather than cut to another
    // face. The copy below adds no terminator; the zeroed structure supplies it.
    if (name.size() >= LF_FACESIZE) return Font{};
    name.copy(font.lfFaceName, name.size());
    return Font{reinterpret_cast<std::uintptr_t>(CreateFontIndirectW(&font))};
}

// The font must not be selected into a surface at this point. FontScope takes it out again at the
// end of each measuring or drawing call.
bool DeleteTextFont(Font font) { return DeleteObject(ToFont(font)) != FALSE; }

bool MeasureWrappedText(Surface surface, Font font, const char* text, std::int32_t width,
                        std::int32_t& textWidth, std::int32_t& textHeight) {
    // Cleared before the first check, so every failure leaves a size of 0 by 0.
    textWidth = 0;
    textHeight = 0;
    if (text == nullptr || width <= 0) return false;
    const HDC dc = ToSurface(surface);
    const FontScope selected(dc, ToFont(font));
    if (!selected.selected()) return false;
    std::wstring wide = win32::WideFromText(text);
    // An empty text measures as one line, the height a balloon of nothing would take.
    if (wide.empty()) wide = L" ";
    // DT_CALCRECT draws nothing. It extends the bottom to the last line and fits the right edge to
    // the widest line, so the measured width can be smaller than the width passed in.
    RECT box{0, 0, width, 0};
    if (DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &box, kWrapFormat | DT_CALCRECT) == 0) {
        return false;
    }
    textWidth = static_cast<std::int32_t>(box.right - box.left);
    textHeight = static_cast<std::int32_t>(box.bottom - box.top);
    return true;
}

bool DrawWrappedText(Surface surface, Font font, const char* text, const Rect& box,
                     std::uint32_t color) {
    if (text == nullptr) return false;
    const HDC dc = ToSurface(surface);
    const FontScope selected(dc, ToFont(font));
    if (!selected.selected()) return false;
    const std::wstring wide = win32::WideFromText(text);
    RECT place{box.left, box.top, box.right, box.bottom};
    // The surface belongs to the caller, so its background mode and text colour are put back after
    // drawing. Each setter returns the old value, or a failure value that must not be written
    // back.
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF previousColor = SetTextColor(dc, static_cast<COLORREF>(color));
    const int height = DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &place, kWrapFormat);
    if (previousColor != CLR_INVALID) SetTextColor(dc, previousColor);
    if (previousMode != 0) SetBkMode(dc, previousMode);
    // DrawTextW returns 0 on failure, but an empty text has nothing to draw and counts as drawn.
    return wide.empty() || height != 0;
}

bool FillSurfaceRect(Surface surface, const Rect& rect, std::uint32_t color) {
    const BrushHolder brush(color);
    if (brush.get() == nullptr) return false;
    const RECT place{rect.left, rect.top, rect.right, rect.bottom};
    // FillRect leaves out the right and bottom edges: a rectangle from 0 to 10 fills pixels 0 to
    // 9.
    return FillRect(ToSurface(surface), &place, brush.get()) != 0;
}

bool FrameSurfaceRegion(Surface surface, Region region, std::uint32_t color, std::int32_t thickness) {
    if (thickness <= 0) return false;
    const BrushHolder brush(color);
    if (brush.get() == nullptr) return false;
    return FrameRgn(ToSurface(surface), ToRegion(region), brush.get(), thickness, thickness) != FALSE;
}

}  // namespace platform
