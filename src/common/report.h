#pragma once
// The one helper through which every failure is shown to the user.
#include <cstdint>

// Longest composed message, terminating zero included.
inline constexpr int32_t kReportBufferSize = 1024;

// Shows the caller's text and, for a non-zero code, the system's text for it in a
// message box without owner; a null caption gives the default title. Returns the
// box's result, 0 when nothing was shown.
int32_t report(uint32_t code, const char* text, const char* caption);

// The text report shows: the caller's text, then for a non-zero code a separator line
// and systemText (null or empty when the system has none), or the default text when
// all that is empty. Cut to size-1 bytes on a character boundary; returns its length.
int32_t ComposeReport(uint32_t code, const char* text, const char* systemText, char* out,
                      int32_t size);
