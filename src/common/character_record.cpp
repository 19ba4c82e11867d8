#include "common/character_record.h"

#include "common/dpi_scale.h"
#include "common/interface_language.h"
#include "common/report.h"
#include "common/texts.h"
#include "platform/resources.h"

#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "platform/cp932.h"

namespace {

template <typename Holder>
void ReleaseReporting(Holder& holder, const char* failureText) {
    if (!holder.reset()) report(platform::LastErrorCode(), failureText, nullptr);
}


constexpr size_t kMaxTextLength = kRecordTextSize - 1;
constexpr char kFailedMark[] = " ?";
constexpr size_t kFailedMarkLength = sizeof(kFailedMark) - 1;

void CopyBounded(char* out, size_t outSize, const char* text, size_t length) {
    if (length >= outSize) length = outSize - 1;
    std::memcpy(out, text, length);
    out[length] = '\0';
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int32_t ClampComponent(int32_t value) {
    if (value < 0) return 0;
    if (value > 255) return 255;
    return value;
}

// Reads the number at the start of the next field and steps past the field. The
// number ends at the first non-digit, which the separator always is, so reading it in
// place gives what reading a copy of the field would.
int32_t NextNumber(const char*& cursor, char separator) {
    const int32_t value = ReadNumber(cursor);
    char unused[1];
    NextField(cursor, unused, sizeof unused, separator);
    return value;
}

}  // namespace

CharacterRecord::CharacterRecord(int32_t index) : Index(index) {}

bool CharacterRecord::SetSource(platform::Module module, const char* moduleFile) {
    if (moduleFile == nullptr) return false;
    ModuleHandle = module;
    CopyBounded(ModuleFile, sizeof ModuleFile, moduleFile, std::strlen(moduleFile));
    return true;
}

// A name or path longer than its field rejects the whole description: a cut path
// would name another file, and a cut name would no longer identify the character.
bool CharacterRecord::ParseDescription(const char* text) {
    if (text == nullptr || *text == '\0') return false;

    // One buffer as long as the whole text, so no field is ever cut while it is read.
    std::string field(std::strlen(text) + 1, '\0');
    const char* cursor = text;
    auto next = [&]() -> const char* {
        NextField(cursor, field.data(), field.size(), '/');
        return field.c_str();
    };
    auto storeText = [&](char* out) {
        const size_t length = std::strlen(field.c_str());
        if (length > kMaxTextLength) return false;
        CopyBounded(out, kRecordTextSize, field.c_str(), length);
        return true;
    };

    if (*next() == '\0' || !storeText(Name)) return false;
    if (*next() == '\0' || !storeText(ImageName)) return false;
    if (*next() != '\0' && !storeText(MaskName)) return false;
    if (*next() != '\0') TransColor = ParseColor(field.c_str());
    if (*next() != '\0') {
        BaseAuto = 0;
        BaseRect = ParseRect(field.c_str());
    }
    if (*next() != '\0') {
        ViewRect = ParseRect(field.c_str());
        ViewAuto = 0;
    }
    if (*next() != '\0') {
        const int32_t corner = ReadNumber(field.c_str());
        DefCorner = corner < 0 ? 0 : (corner > 3 ? 3 : corner);
    }
    if (*next() != '\0') FreeAllowed = ReadNumber(field.c_str()) == 0 ? 1 : 0;
    // The fields after these name their key, so a field that older descriptions may
    // carry here still means nothing, and an unknown key is passed over.
    while (*cursor != '\0') {
        const char* item = next();
        if (StartsWithKey(item, kFramesKey)) {
            FrameCount = ParseFrameCount(item + sizeof kFramesKey - 1);
        } else if (StartsWithKey(item, kFrameTimeKey)) {
            FrameTime = ParseFrameTime(item + sizeof kFrameTimeKey - 1);
        } else if (!ParseActionField(item)) {
            return false;
        }
    }
    return true;
}

bool CharacterRecord::NamesActions() const {
    for (const CharacterAction& action : Actions) {
        if (action.FileName[0] != '\0') return true;
    }
    return false;
}

// One keyed field of an action; unknown keys are passed over. False only for a strip's
// name longer than the record holds, which rejects the description as a long image does.
bool CharacterRecord::ParseActionField(const char* item) {
    for (size_t i = 0; i < Actions.size(); ++i) {
        const ActionKeys& keys = kActionKeys[i];
        CharacterAction& action = Actions[i];
        if (StartsWithKey(item, keys.file)) {
            const char* value = item + std::strlen(keys.file);
            const size_t length = std::strlen(value);
            if (length > kMaxTextLength) return false;
            CopyBounded(action.FileName, sizeof action.FileName, value, length);
            return true;
        }
        if (StartsWithKey(item, keys.frameTime)) {
            action.FrameTime = ParseFrameTime(item + std::strlen(keys.frameTime));
            return true;
        }
        if (StartsWithKey(item, keys.frames)) {
            action.DeclaredFrames = ParseFrameCount(item + std::strlen(keys.frames));
            return true;
        }
    }
    if (StartsWithKey(item, pack_rules::kHopTimeKey)) {
        HopTime = ParseHopTime(item + sizeof pack_rules::kHopTimeKey - 1);
    } else if (StartsWithKey(item, pack_rules::kSleepMinutesKey)) {
        SleepMinutes = ParseSleepMinutes(item + sizeof pack_rules::kSleepMinutesKey - 1);
    }
    return true;
}

// The " ?" must stay visible however long the name is: it is the only sign in the
// menu that this character's picture could not be loaded.
const char* CharacterRecord::GetDisplayName() {
    const void* end = std::memchr(Name, '\0', sizeof Name);
    const size_t nameLength =
        end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - Name) : sizeof Name - 1;
    if (LoadFailed == 0) {
        CopyBounded(DisplayName, sizeof DisplayName, Name, nameLength);
        return DisplayName;
    }
    const size_t kept = platform::Cp932PrefixLength(std::string_view(Name, nameLength),
                                                    kMaxTextLength - kFailedMarkLength,
                                                    platform::LoneLeadByte::Keep);
    std::memcpy(DisplayName, Name, kept);
    std::memcpy(DisplayName + kept, kFailedMark, kFailedMarkLength + 1);
    return DisplayName;
}

void NextField(const char*& cursor, char* out, size_t outSize, char separator) {
    size_t copied = 0;
    while (*cursor != '\0' && *cursor != separator) {
        if (copied + 1 < outSize) out[copied++] = *cursor;
        ++cursor;
    }
    if (outSize > 0) out[copied] = '\0';
    // Stopped on the separator, or on the terminating zero, which is never passed.
    if (*cursor != '\0') ++cursor;
}

int32_t ReadNumber(const char* text) {
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    while (IsSpace(*text)) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    // Beyond the 32-bit range the value only saturates; stop growing past that point.
    int64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (magnitude <= kMax + 1) magnitude = magnitude * 10 + (*text - '0');
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > kMax) return static_cast<int32_t>(kMax);
    if (value < kMin) return static_cast<int32_t>(kMin);
    return static_cast<int32_t>(value);
}

Rect ParseRect(const char* text) {
    Rect rect;
    rect.left = NextNumber(text, ',');
    rect.top = NextNumber(text, '+');
    rect.right = NextNumber(text, ',');
    rect.bottom = NextNumber(text, '\0');
    return rect;
}

namespace {
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool StartsWithKey(const char* text, const char* key) {
    for (; *key != '\0'; ++key, ++text) {
        if (AsciiLower(*text) != AsciiLower(*key)) return false;
    }
    return true;
}

int32_t ParseFrameCount(const char* text) {
    const int32_t count = ReadNumber(text);
    return count > 0 ? count : 1;
}

int32_t ParseFrameTime(const char* text) {
    const int32_t milliseconds = ReadNumber(text);
    if (milliseconds <= 0) return kDefaultFrameTime;
    return milliseconds < kMinFrameTime ? kMinFrameTime : milliseconds;
}

int32_t ParseHopTime(const char* text) {
    const int32_t milliseconds = ReadNumber(text);
    if (milliseconds <= 0) return kDefaultHopTime;
    return milliseconds > kMaxHopTime ? kMaxHopTime : milliseconds;
}

// A day at most: the idle time is counted in milliseconds of 32 bits.
int32_t ParseSleepMinutes(const char* text) {
    constexpr int32_t kMaxSleepMinutes = 24 * 60;
    const int32_t minutes = ReadNumber(text);
    if (minutes <= 0) return kDefaultSleepMinutes;
    return minutes > kMaxSleepMinutes ? kMaxSleepMinutes : minutes;
}

uint32_t ParseColor(const char* text) {
    const int32_t red = ClampComponent(NextNumber(text, ','));
    const int32_t green = ClampComponent(NextNumber(text, ','));
    const int32_t blue = ClampComponent(NextNumber(text, '\0'));
    return static_cast<uint32_t>(red) + static_cast<uint32_t>(green) * 256u +
           static_cast<uint32_t>(blue) * 65536u;
}

bool HoldsCharacterModule(const CharacterRecord& record) {
    return !platform::IsNone(record.ModuleHandle) && record.ModuleFile[0] != '\0';
}

// Closes a character module after a load; reports when the system refuses.
bool CloseCharacterModule(CharacterRecord& record) {
    if (!platform::CloseResourceModule(record.ModuleHandle)) {
        report(platform::LastErrorCode(), Say(texts::choice::kModuleReleaseFailed), nullptr);
        return false;
    }
    record.ModuleHandle = {};
    return true;
}

bool CharacterRecord::ReleaseImage() {
    ReleaseReporting(ImageSurface, Say(texts::choice::kSurfaceReleaseFailed));
    ReleaseReporting(Bitmap, Say(texts::choice::kBitmapReleaseFailed));
    ReleaseReporting(ShapeRegion, Say(texts::choice::kRegionReleaseFailed));
    ReleaseReporting(ShownBitmap, Say(texts::choice::kBitmapReleaseFailed));
    ReleaseReporting(PictureShape, Say(texts::choice::kRegionReleaseFailed));
    PictureBox = Rect{};
    Dpi = 96;
    for (platform::RegionHandle& frame : FrameRegions) ReleaseReporting(frame, Say(texts::choice::kRegionReleaseFailed));
    FrameRegions.clear();
    for (platform::RegionHandle& frame : PictureFrameRegions) {
        ReleaseReporting(frame, Say(texts::choice::kRegionReleaseFailed));
    }
    PictureFrameRegions.clear();
    FrameWidth = 0;
    CurrentFrame = 0;
    PictureFrames = FrameCount;
    for (CharacterAction& action : Actions) {
        action.FirstFrame = 0;
        action.Frames = 0;
    }
    return true;
}

void CharacterRecord::ReleaseRecord() {
    ReleaseImage();
    if (HoldsCharacterModule(*this) && !platform::CloseResourceModule(ModuleHandle)) {
        report(platform::LastErrorCode(), Say(texts::choice::kModuleReleaseFailed), nullptr);
    }
    // The program's own module is borrowed and never closed.
    ModuleHandle = {};
}

bool FramesFit(int32_t count, uint32_t width) {
    if (count < 1 || count > kMaxFrames) return false;
    const uint32_t frames = static_cast<uint32_t>(count);
    return width >= frames && width % frames == 0;
}

ActionFault StripFault(const CharacterAction& action, const StripShape& strip, const StripShape& frame,
                       uint64_t& pixels) {
    // A layered picture has no colour key and a keyed one no alpha: one window shows both.
    if (strip.HasAlpha != frame.HasAlpha) return ActionFault::Kind;
    if (strip.Width <= 0 || strip.Height <= 0) return ActionFault::FrameSize;
    if (!FramesFit(action.DeclaredFrames, static_cast<uint32_t>(strip.Width))) return ActionFault::FrameCount;
    if (strip.Height != frame.Height || strip.Width / action.DeclaredFrames != frame.Width) {
        return ActionFault::FrameSize;
    }
    // All strips of one character together stay within the bound the shown picture
    // meets, so no pack can make a load hold more than a scaled picture may.
    constexpr uint64_t kMaxPicturePixels = kMaxScaledCharacterBytes / sizeof(uint32_t);
    const uint64_t more = static_cast<uint64_t>(strip.Width) * static_cast<uint64_t>(strip.Height);
    if (pixels + more > kMaxPicturePixels) return ActionFault::TooLarge;
    pixels += more;
    return ActionFault::None;
}
