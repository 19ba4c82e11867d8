/*
 * Turns the slash-separated text of a character into a CharacterDescription. ParseDescription
 * moves one cursor through the text with NextField: eight fields known by position, then keyed
 * fields in any order until the text ends. The Describe functions store what the Parse functions
 * make of each value, and the numbers among them go through ReadNumber, which saturates and has no
 * failure result. A bad value therefore becomes a limit or a fallback, and only an absent text or
 * an empty first or second field refuses the whole description.
 */
#include "common/character_description.h"

#include <cstring>
#include <limits>
#include <string>
#include <utility>

namespace {

// Compared by hand because std::isspace depends on the locale and is undefined for negative char
// values.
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
    // Room for the terminating zero alone: NextField drops the characters but still moves the
    // cursor past the whole field.
    char unused[1];
    NextField(cursor, unused, sizeof unused, separator);
    return value;
}

// Only A to Z change, so bytes of multi-byte characters compare exactly.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

DescribedAction& ActionOf(CharacterDescription& description, ActionKind kind) {
    return description.Actions[static_cast<size_t>(kind)];
}

// One keyed field after the eighth; an unknown key is passed over, so a field that
// older descriptions may carry there still means nothing.
void DescribeKeyedField(CharacterDescription& description, const char* item) {
    // Keys match as prefixes and the first match wins, so a key that begins another must be tested
    // after it. sizeof counts the key's terminating zero, hence the - 1; this works only while the
    // key is an array, not a pointer. When a key is repeated, the later field overwrites the
    // earlier.
    if (StartsWithKey(item, pack_rules::kJapaneseNameKey)) {
        description.JapaneseName = item + sizeof pack_rules::kJapaneseNameKey - 1;
        return;
    }
    if (StartsWithKey(item, pack_rules::kEnglishNameKey)) {
        description.EnglishName = item + sizeof pack_rules::kEnglishNameKey - 1;
        return;
    }
    if (StartsWithKey(item, kFramesKey)) {
        DescribeFrames(description, item + sizeof kFramesKey - 1);
        return;
    }
    if (StartsWithKey(item, kFrameTimeKey)) {
        DescribeFrameTime(description, item + sizeof kFrameTimeKey - 1);
        return;
    }
    for (int32_t i = 0; i < kActionKinds; ++i) {
        const ActionKeys& keys = kActionKeys[i];
        const auto kind = static_cast<ActionKind>(i);
        if (StartsWithKey(item, keys.file)) {
            ActionOf(description, kind).FileName = item + std::strlen(keys.file);
            return;
        }
        if (StartsWithKey(item, keys.frameTime)) {
            DescribeActionFrameTime(description, kind, item + std::strlen(keys.frameTime));
            return;
        }
        if (StartsWithKey(item, keys.frames)) {
            DescribeActionFrames(description, kind, item + std::strlen(keys.frames));
            return;
        }
    }
    if (StartsWithKey(item, pack_rules::kLinesFileKey)) {
        description.LinesName = item + sizeof pack_rules::kLinesFileKey - 1;
    } else if (StartsWithKey(item, pack_rules::kHopTimeKey)) {
        DescribeHopTime(description, item + sizeof pack_rules::kHopTimeKey - 1);
    } else if (StartsWithKey(item, pack_rules::kSleepMinutesKey)) {
        DescribeSleepMinutes(description, item + sizeof pack_rules::kSleepMinutesKey - 1);
    } else if (StartsWithKey(item, pack_rules::kFacingKey)) {
        DescribeFacing(description, item + sizeof pack_rules::kFacingKey - 1);
    }
}

}  // namespace

// out is assigned only at the end, so a refused text leaves it untouched. A text with fewer than
// eight fields is accepted: the cursor rests on the terminating zero, further reads give empty
// fields, and the members concerned keep their defaults.
bool ParseDescription(const char* text, CharacterDescription& out) {
    if (text == nullptr || *text == '\0') return false;

    // One buffer as long as the whole text, so no field is ever cut while it is read.
    std::string field(std::strlen(text) + 1, '\0');
    const char* cursor = text;
    // Every call overwrites the same buffer, so a returned pointer must be used before the next
    // call.
    auto next = [&]() -> const char* {
        NextField(cursor, field.data(), field.size(), '/');
        return field.c_str();
    };

    CharacterDescription description;
    if (*next() == '\0') return false;
    // field keeps its full size, with leftovers of longer fields after the zero; c_str() ends the
    // name where the field ended.
    description.Name = field.c_str();
    if (*next() == '\0') return false;
    description.ImageName = field.c_str();
    description.MaskName = next();
    DescribeTransColor(description, next());
    DescribeBaseSize(description, next());
    DescribeViewSize(description, next());
    DescribeDefCorner(description, next());
    // The sense is inverted: 0 gives 1 and any other number gives 0. Text without a number reads
    // as 0 and so also gives 1.
    if (*next() != '\0') description.FreeAllowed = ReadNumber(field.c_str()) == 0 ? 1 : 0;
    while (*cursor != '\0') DescribeKeyedField(description, next());
    out = std::move(description);
    return true;
}

void DescribeTransColor(CharacterDescription& description, const char* value) {
    if (*value != '\0') description.TransColor = ParseColor(value);
}

// A rectangle given clears its automatic flag whatever its numbers are.
void DescribeBaseSize(CharacterDescription& description, const char* value) {
    if (*value == '\0') return;
    description.BaseAuto = 0;
    description.BaseRect = ParseRect(value);
}

void DescribeViewSize(CharacterDescription& description, const char* value) {
    if (*value == '\0') return;
    description.ViewAuto = 0;
    description.ViewRect = ParseRect(value);
}

void DescribeDefCorner(CharacterDescription& description, const char* value) {
    if (*value == '\0') return;
    const int32_t corner = ReadNumber(value);
    // Held to 0 to 3: 7 becomes 3, and -1 or a word becomes 0.
    description.DefCorner = corner < 0 ? 0 : (corner > 3 ? 3 : corner);
}

// Unlike the four setters above, this one and those below also write for an empty value, storing
// the parser's fallback over whatever an earlier field had set.
void DescribeFacing(CharacterDescription& description, const char* value) {
    description.Facing = ParseFacing(value);
}

void DescribeFrames(CharacterDescription& description, const char* value) {
    description.FrameCount = ParseFrameCount(value);
}

void DescribeFrameTime(CharacterDescription& description, const char* value) {
    description.FrameTime = ParseFrameTime(value);
}

void DescribeActionFrames(CharacterDescription& description, ActionKind kind, const char* value) {
    ActionOf(description, kind).Frames = ParseFrameCount(value);
}

void DescribeActionFrameTime(CharacterDescription& description, ActionKind kind, const char* value) {
    ActionOf(description, kind).FrameTime = ParseFrameTime(value);
}

void DescribeHopTime(CharacterDescription& description, const char* value) {
    description.HopTime = ParseHopTime(value);
}

void DescribeSleepMinutes(CharacterDescription& description, const char* value) {
    description.SleepMinutes = ParseSleepMinutes(value);
}

// With "ab/cd" and an outSize of 2, out receives "a" and the cursor still lands on "cd". An empty
// field and the end of the text both give an empty out; only the cursor tells them apart.
void NextField(const char*& cursor, char* out, size_t outSize, char separator) {
    size_t copied = 0;
    while (*cursor != '\0' && *cursor != separator) {
        // Keeps one byte for the zero. Written as an addition because outSize - 1 would wrap round
        // for a size of 0.
        if (copied + 1 < outSize) out[copied++] = *cursor;
        ++cursor;
    }
    if (outSize > 0) out[copied] = '\0';
    // Stopped on the separator, or on the terminating zero, which is never passed.
    if (*cursor != '\0') ++cursor;
}

// Reads leading spaces, one sign and the digits up to the first other character: " -5px" gives -5,
// while "" and "abc" give 0.
int32_t ReadNumber(const char* text) {
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    while (IsSpace(*text)) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    // Beyond the 32-bit range the value only saturates; stop growing past that point.
    int64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        // kMax + 1 is the magnitude of kMin. One digit more makes at most 21474836489, which fits
        // 64 bits easily and is already beyond both limits, so the clamps below decide.
        if (magnitude <= kMax + 1) magnitude = magnitude * 10 + (*text - '0');
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > kMax) return static_cast<int32_t>(kMax);
    if (value < kMin) return static_cast<int32_t>(kMin);
    return static_cast<int32_t>(value);
}

// "10,20+30,40" gives 10, 20, 30 and 40; the second pair is stored as written, not added to the
// first. Missing numbers are 0, and without the plus sign the second field swallows the rest,
// leaving right and bottom 0.
Rect ParseRect(const char* text) {
    Rect rect;
    rect.left = NextNumber(text, ',');
    rect.top = NextNumber(text, '+');
    rect.right = NextNumber(text, ',');
    rect.bottom = NextNumber(text, '\0');
    return rect;
}

// Red is the lowest byte: "255,128,0" gives 255 + 128 * 256 = 33023. Clamping first keeps a
// component from spilling into its neighbour.
uint32_t ParseColor(const char* text) {
    const int32_t red = ClampComponent(NextNumber(text, ','));
    const int32_t green = ClampComponent(NextNumber(text, ','));
    const int32_t blue = ClampComponent(NextNumber(text, '\0'));
    return static_cast<uint32_t>(red) + static_cast<uint32_t>(green) * 256u +
           static_cast<uint32_t>(blue) * 65536u;
}

// A text shorter than the key fails at its own terminating zero, so nothing beyond it is read.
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

// Zero, negative and unreadable values take the default; only a positive value that is too short
// is raised to the minimum.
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
    // 1440 minutes are 86400000 milliseconds, well within 32 bits.
    constexpr int32_t kMaxSleepMinutes = 24 * 60;
    const int32_t minutes = ReadNumber(text);
    if (minutes <= 0) return kDefaultSleepMinutes;
    return minutes > kMaxSleepMinutes ? kMaxSleepMinutes : minutes;
}

// Spaces about the word are let pass, as a number's reading lets them before it.
FigureFacing ParseFacing(const char* text) {
    while (IsSpace(*text)) ++text;
    size_t length = std::strlen(text);
    while (length > 0 && IsSpace(text[length - 1])) --length;
    const std::string word(text, length);
    // The size check turns the prefix test into a whole-word match regardless of case: "LEFT"
    // passes, "leftover" is Unsaid.
    if (word.size() == 4 && StartsWithKey(word.c_str(), "left")) return FigureFacing::Left;
    if (word.size() == 5 && StartsWithKey(word.c_str(), "right")) return FigureFacing::Right;
    return FigureFacing::Unsaid;
}
