#pragma once
// The Settings dialog (template 114, in English 134): a modeless dialog whose every change goes into
// the live settings at once; OK keeps the edits and stores the options when saving is
// on, Cancel puts back the record as it was when the dialog opened.
#include <cstdint>

#include "app/command_table.h"
#include "common/option_table.h"
#include "common/settings.h"
#include "platform/types.h"

std::intptr_t SettingsDialogProcedure(platform::Window dialog, std::uint32_t message,
                                      std::uintptr_t wParam, std::intptr_t lParam);

// --- The dialog's texts and numbers, free of any window -----------------------------

// The double-click list's texts by DblClkAction value, the labels of the command table
// (the options table's row for DblClkAction takes its items from here); the values
// without a text are not offered in the list.
inline constexpr std::int32_t kDoubleClickTextCount = CountDoubleClickActions();
inline constexpr DoubleClickLabels kDoubleClickLabels = DoubleClickLabelsOfTable(false);
inline constexpr const char* const (&kDoubleClickTexts)[kDoubleClickTextCount] = kDoubleClickLabels.texts;
// The same in English, entry for entry.
inline constexpr DoubleClickLabels kEnglishDoubleClickLabels = DoubleClickLabelsOfTable(true);
inline constexpr const char* const (&kEnglishDoubleClickTexts)[kDoubleClickTextCount] =
    kEnglishDoubleClickLabels.texts;
static_assert(kDoubleClickTextCount <= kMaxListTexts, "a list holds every double-click choice");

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
