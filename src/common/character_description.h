#pragma once
// What describes one character, whichever source wrote it: a definition-file section
// fills it from its keyed lines, a module's string table from its slash-separated text
// (ParseDescription). The record takes it whole (CharacterRecord::TakeDescription).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/geometry.h"
#include "platform/pack_rules.h"

inline constexpr int32_t kRecordTextSize = 261;
inline constexpr uint32_t kNoTransColor = 0xFFFFFFFFu;

// An animated character's picture holds its frames side by side, all of one width.
inline constexpr const auto& kFramesKey = pack_rules::kFramesKey;
inline constexpr const auto& kFrameTimeKey = pack_rules::kFrameTimeKey;
inline constexpr int32_t kMaxFrames = pack_rules::kMaxFrames;
inline constexpr int32_t kDefaultFrameTime = pack_rules::kDefaultFrameTime;
// Faster than the system's timers can fire, and no eye follows it.
inline constexpr int32_t kMinFrameTime = pack_rules::kMinFrameTime;

// What the character does, each shown by a strip of its own.
enum class ActionKind : int32_t { Hop, Move, Drag, Click, Sleep };
inline constexpr int32_t kActionKinds = 5;
inline constexpr int32_t kMaxHopTime = pack_rules::kMaxHopTime;
inline constexpr int32_t kDefaultHopTime = pack_rules::kDefaultHopTime;
inline constexpr int32_t kDefaultSleepMinutes = pack_rules::kDefaultSleepMinutes;

// The key names of each action, in the order of ActionKind.
struct ActionKeys {
    const char* file;
    const char* frames;
    const char* frameTime;
};
inline constexpr ActionKeys kActionKeys[kActionKinds] = {
    {pack_rules::kHopFileKey, pack_rules::kHopFramesKey, pack_rules::kHopFrameTimeKey},
    {pack_rules::kMoveFileKey, pack_rules::kMoveFramesKey, pack_rules::kMoveFrameTimeKey},
    {pack_rules::kDragFileKey, pack_rules::kDragFramesKey, pack_rules::kDragFrameTimeKey},
    {pack_rules::kClickFileKey, pack_rules::kClickFramesKey, pack_rules::kClickFrameTimeKey},
    {pack_rules::kSleepFileKey, pack_rules::kSleepFramesKey, pack_rules::kSleepFrameTimeKey},
};

// An action's strip as described: empty FileName when the character has none.
struct DescribedAction {
    std::string FileName;
    int32_t Frames = 1;
    int32_t FrameTime = kDefaultFrameTime;
    bool operator==(const DescribedAction&) const = default;
};

// Which way the figure in the pictures faces, as its pack says; Unsaid shows it as drawn
// wherever it sits.
enum class FigureFacing : int32_t { Unsaid, Left, Right };

// The values as the record's fields start; a source sets what it gives. The texts are
// unbounded here: the record refuses one longer than it holds.
struct CharacterDescription {
    std::string Name;
    // The name in each language the program speaks; empty shows Name in that language.
    std::string JapaneseName;
    std::string EnglishName;
    std::string ImageName;
    std::string MaskName;
    uint32_t TransColor = kNoTransColor;
    // 1 while no rectangle is given: the load then computes it.
    Rect BaseRect;
    int32_t BaseAuto = 1;
    Rect ViewRect;
    int32_t ViewAuto = 1;
    int32_t DefCorner = 0;
    int32_t FreeAllowed = 1;
    int32_t FrameCount = 1;
    int32_t FrameTime = kDefaultFrameTime;
    std::array<DescribedAction, kActionKinds> Actions{};
    int32_t HopTime = kDefaultHopTime;
    int32_t SleepMinutes = kDefaultSleepMinutes;
    // The lines file (character/character_lines.h): joined to the folder for a
    // definition file's section, a plain name beside the module for a module's; empty
    // for a character that says nothing.
    std::string LinesName;
    FigureFacing Facing = FigureFacing::Unsaid;
    bool operator==(const CharacterDescription&) const = default;
};

// The slash-separated text of a module's string table (and of the built-in character):
// name/image/mask/colour/base/view/corner/lock, then keyed fields. False for no text, or
// one without a name or an image.
bool ParseDescription(const char* text, CharacterDescription& out);

// What each written value means, the same for both sources. An empty colour, rectangle
// or corner gives nothing and leaves the description as it is; the keyed values read an
// empty value as their parse reads it.
void DescribeTransColor(CharacterDescription& description, const char* value);
void DescribeBaseSize(CharacterDescription& description, const char* value);
void DescribeViewSize(CharacterDescription& description, const char* value);
void DescribeDefCorner(CharacterDescription& description, const char* value);
void DescribeFrames(CharacterDescription& description, const char* value);
void DescribeFrameTime(CharacterDescription& description, const char* value);
void DescribeActionFrames(CharacterDescription& description, ActionKind kind, const char* value);
void DescribeActionFrameTime(CharacterDescription& description, ActionKind kind, const char* value);
void DescribeHopTime(CharacterDescription& description, const char* value);
void DescribeSleepMinutes(CharacterDescription& description, const char* value);
void DescribeFacing(CharacterDescription& description, const char* value);

// The tokenizer shared by the parsers: copies the field at cursor into out (cut to
// outSize-1 bytes, always terminated) and steps past the separator.
void NextField(const char*& cursor, char* out, size_t outSize, char separator);
// Reads as atol does, saturated to the 32-bit range.
int32_t ReadNumber(const char* text);
Rect ParseRect(const char* text);
uint32_t ParseColor(const char* text);
// Whether text starts with key (its colon included), in any ASCII letter case.
bool StartsWithKey(const char* text, const char* key);
// A frame count: 1 unless a positive number (a count beyond kMaxFrames fails the load).
int32_t ParseFrameCount(const char* text);
// Milliseconds per frame: the default unless positive, at least kMinFrameTime.
int32_t ParseFrameTime(const char* text);
// A hop's whole time: the default unless positive, at most kMaxHopTime.
int32_t ParseHopTime(const char* text);
// "left" or "right" in any ASCII letter case; anything else is Unsaid.
FigureFacing ParseFacing(const char* text);
// Minutes without input before sleep: the default unless positive, at most a day.
int32_t ParseSleepMinutes(const char* text);
