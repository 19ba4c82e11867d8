#pragma once
// The Settings dialog (template 114, in English 134): a modeless dialog whose every change goes into
// the live settings at once; OK keeps the edits and stores the options when saving is
// on, Cancel puts back the record as it was when the dialog opened.
#include <cstdint>

#include "common/option_table.h"
#include "common/settings.h"
#include "platform/types.h"

std::intptr_t SettingsDialogProcedure(platform::Window dialog, std::uint32_t message,
                                      std::uintptr_t wParam, std::intptr_t lParam);

// --- The dialog's texts and numbers, free of any window -----------------------------

// The list entries for a table of texts, empty texts left out, in order.
struct ListEntries {
    const char* texts[kMaxListTexts] = {};
    std::int32_t count = 0;
};
ListEntries NonEmptyTexts(const char* const* texts, std::int32_t count);

// An offset label's text: the value in decimal.
inline constexpr std::int32_t kOffsetLabelSize = 12;  // "-2147483648" and its zero
struct OffsetLabel {
    char text[kOffsetLabelSize] = {};
};
OffsetLabel FormatOffsetLabel(std::int32_t value);
// The number an offset label shows, read as atoi does (leading blanks and a sign
// accepted, stops at the first non-digit, 0 without digits), saturated to 32 bits.
std::int32_t ReadOffsetLabel(const char* text);

// The vertical loop means nothing when the mascot is placed by percentages.
constexpr bool VerticalLoopBoxEnabled(std::int32_t cornerPosition) {
    return cornerPosition != kPercentCorner;
}
