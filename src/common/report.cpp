#include "common/report.h"

#include <cstring>

#include "common/interface_language.h"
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

}  // namespace

int32_t ComposeReport(uint32_t code, const char* text, const char* systemText, char* out,
                      int32_t size) {
    if (out == nullptr || size <= 0) return 0;
    out[0] = '\0';
    int32_t length = 0;
    if (HasText(text)) length = Append(out, length, size, text);
    if (code != 0) {
        if (length > 0) length = Append(out, length, size, kSeparator);
        if (HasText(systemText)) length = Append(out, length, size, systemText);
    }
    if (length == 0) length = Append(out, length, size, Say(texts::choice::kReportDefaultText));
    return length;
}

int32_t report(uint32_t code, const char* text, const char* caption) {
    char systemText[kReportBufferSize] = {};
    if (code != 0) platform::SystemErrorText(code, systemText, kReportBufferSize);
    char composed[kReportBufferSize];
    ComposeReport(code, text, systemText, composed, kReportBufferSize);
    return platform::ShowMessageBox(platform::Window{}, composed,
                                    caption != nullptr ? caption : Say(texts::choice::kReportCaption),
                                    platform::mb::IconInformation | platform::mb::Ok);
}
