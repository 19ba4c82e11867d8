#pragma once
// The one helper through which every failure is shown to the user, and its sibling for
// the few outcomes that are no failure.
#include <cstdint>

// Longest composed message, terminating zero included.
inline constexpr int32_t kReportBufferSize = 1024;

// Shows the caller's text and, for a non-zero code, the system's text for it in an error
// box without owner; a null caption gives the default title. Returns the box's result,
// 0 when nothing was shown.
int32_t report(uint32_t code, const char* text, const char* caption);

// Shows text in an information box without owner, under caption (null: the default
// title): for what went as asked, such as a maintenance switch's outcome.
int32_t inform(const char* text, const char* caption);

// The text report shows: the caller's text, then for a non-zero code a separator line
// and systemText (null or empty when the system has none), or the default text when
// all that is empty. A box shows no empty line: the system's text goes without the line
// breaks it ends with and without empty lines of its own, and a code the system has no
// words for adds no separator. Cut to size-1 bytes on a character boundary; returns its
// length.
int32_t ComposeReport(uint32_t code, const char* text, const char* systemText, char* out,
                      int32_t size);
