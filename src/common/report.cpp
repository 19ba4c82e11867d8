#include "common/report.h"

#include <cstring>

#include "platform/cp932.h"
#include "platform/process.h"
#include "platform/types.h"
#include "platform/window_system.h"

namespace {

const char kSeparator[] = "\n----------------------------------\n";
// 何らかの警告が発生しています
const char kDefaultText[] =
    "\x89\xBD\x82\xE7\x82\xA9\x82\xCC\x8Cx\x8D\x90\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xC4\x82\xA2"
    "\x82\xDC\x82\xB7";
// エラー情報
const char kDefaultCaption[] = "\x83G\x83\x89\x81[\x8F\xEE\x95\xF1";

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
    if (length == 0) length = Append(out, length, size, kDefaultText);
    return length;
}

int32_t report(uint32_t code, const char* text, const char* caption) {
    char systemText[kReportBufferSize] = {};
    if (code != 0) platform::SystemErrorText(code, systemText, kReportBufferSize);
    char composed[kReportBufferSize];
    ComposeReport(code, text, systemText, composed, kReportBufferSize);
    return platform::ShowMessageBox(platform::Window{}, composed,
                                    caption != nullptr ? caption : kDefaultCaption,
                                    platform::mb::IconInformation | platform::mb::Ok);
}
