#include "common/report.h"

#include <cstring>
#include <string_view>

#include "common/interface_language.h"
#include "common/program_values.h"
#include "common/texts.h"
#include "platform/cp932.h"
#include "platform/process.h"
#include "platform/types.h"
#include "platform/window_system.h"

namespace {

const char kSeparator[] = "\n----------------------------------\n";

// Appends as much of piece as fits in front of the terminating zero; a double-byte
// character that does not fit whole is left out whole.
int32_t Append(char* out, int32_t length, int32_t size, const char* piece) {
    return length + platform::CopyCp932Prefix(out + length, size - length, piece,
                                              platform::LoneLeadByte::Keep);
}

bool HasText(const char* text) { return text != nullptr && text[0] != '\0'; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The system's text as lines that each show something: its empty lines and the line
// break it ends with would be empty lines in the box. Single bytes only are compared,
// and none of them is the second byte of a double-byte character.
void KeepShownLines(const char* text, char* out, int32_t size) {
    int32_t length = 0;
    out[0] = '\0';
    if (text == nullptr) return;
    const char* line = text;
    while (*line != '\0') {
        const char* end = line;
        while (*end != '\0' && *end != '\n') ++end;
        const char* shownEnd = end;
        while (shownEnd > line && IsBlank(shownEnd[-1])) --shownEnd;
        bool shows = false;
        for (const char* c = line; c < shownEnd && !shows; ++c) shows = !IsBlank(*c);
        if (shows && length + 1 < size) {
            if (length > 0) out[length++] = '\n';
            const int32_t room = size - length;
            const std::string_view piece(line, static_cast<size_t>(shownEnd - line));
            length += platform::CopyCp932Prefix(out + length, room, piece, platform::LoneLeadByte::Keep);
        }
        line = *end == '\n' ? end + 1 : end;
    }
    // A line that had no room left behind its break.
    while (length > 0 && out[length - 1] == '\n') --length;
    out[length] = '\0';
}

int32_t ShowBox(const char* text, const char* caption, uint32_t icon) {
    const int32_t result = platform::ShowMessageBox(
        platform::Window{}, text, caption != nullptr ? caption : Say(texts::choice::kReportCaption),
        icon | platform::mb::Ok);
    // The box has gone, and with it the window that was active gets the foreground back.
    NoteStackingChange();
    return result;
}

}  // namespace

int32_t ComposeReport(uint32_t code, const char* text, const char* systemText, char* out,
                      int32_t size) {
    if (out == nullptr || size <= 0) return 0;
    out[0] = '\0';
    int32_t length = 0;
    if (HasText(text)) length = Append(out, length, size, text);
    if (code != 0) {
        char shown[kReportBufferSize];
        KeepShownLines(systemText, shown, kReportBufferSize);
        if (HasText(shown)) {
            if (length > 0) length = Append(out, length, size, kSeparator);
            length = Append(out, length, size, shown);
        }
    }
    // Cut short inside the system's lines: the last one may end in its line break.
    while (length > 0 && out[length - 1] == '\n') out[--length] = '\0';
    if (length == 0) length = Append(out, length, size, Say(texts::choice::kReportDefaultText));
    return length;
}

int32_t report(uint32_t code, const char* text, const char* caption) {
    char systemText[kReportBufferSize] = {};
    if (code != 0) platform::SystemErrorText(code, systemText, kReportBufferSize);
    char composed[kReportBufferSize];
    ComposeReport(code, text, systemText, composed, kReportBufferSize);
    return ShowBox(composed, caption, platform::mb::IconError);
}

int32_t inform(const char* text, const char* caption) {
    char composed[kReportBufferSize];
    ComposeReport(0, text, nullptr, composed, kReportBufferSize);
    return ShowBox(composed, caption, platform::mb::IconInformation);
}
