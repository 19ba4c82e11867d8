#pragma once
// One character: its description, its geometry and, while current, its picture.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/geometry.h"
#include "platform/handles.h"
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

// Why an action's strip was left out of a load (the character still loads without it).
enum class ActionFault : int32_t {
    None,
    Unreadable,   // the picture does not open, or is no picture the readers take
    FrameSize,    // its frames are not the main picture's frame size, or its count is wrong
    FrameCount,   // its count is beyond the limit or does not split its width
    Kind,         // alpha where the main picture is colour-keyed, or the other way round
    TooLarge,     // all strips together would pass the memory bound
};

struct CharacterAction {
    // The strip as the description names it; empty when the character has none.
    char FileName[kRecordTextSize] = {};
    int32_t DeclaredFrames = 1;
    int32_t FrameTime = kDefaultFrameTime;
    // While loaded: where its frames start among the picture's frames and how many; no
    // frames while it is left out (Fault says why) or not loaded.
    int32_t FirstFrame = 0;
    int32_t Frames = 0;
    ActionFault Fault = ActionFault::None;
};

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

// A strip's picture as its reader or its structure tells it, or the main picture's
// frame: its size and whether it brings its own alpha.
struct StripShape {
    int32_t Width = 0;
    int32_t Height = 0;
    bool HasAlpha = false;
};

// Whether a picture width splits into count frames of one whole width, and count is one
// the program takes.
bool FramesFit(int32_t count, uint32_t width);

// Why a strip of this shape cannot join a picture of these frames, or None; the one rule
// both the load and the pack check apply. pixels counts what the joined picture holds so
// far and grows by a strip that is kept.
ActionFault StripFault(const CharacterAction& action, const StripShape& strip, const StripShape& frame,
                       uint64_t& pixels);

class CharacterRecord {
public:
    explicit CharacterRecord(int32_t index);
    CharacterRecord(const CharacterRecord&) = delete;
    CharacterRecord& operator=(const CharacterRecord&) = delete;

    CharacterAction& Action(ActionKind kind) { return Actions[static_cast<size_t>(kind)]; }
    const CharacterAction& Action(ActionKind kind) const {
        return Actions[static_cast<size_t>(kind)];
    }
    // Whether the loaded character shows this action (its strip loaded).
    bool Shows(ActionKind kind) const { return Action(kind).Frames > 0; }
    // Whether the description names any action at all.
    bool NamesActions() const;

    // Description and identity.
    bool SetSource(platform::Module module, const char* moduleFile);
    bool ParseDescription(const char* text);
    const char* GetDisplayName();

    bool ParseActionField(const char* item);

    // The picture held while current (loaded by the characters' image loading).
    bool ReleaseImage();
    void ReleaseRecord();

    int32_t Index = 0;
    char ModuleFile[kRecordTextSize] = {};
    // The program's own module for the built-in character (borrowed, never closed);
    // a character module only while one load runs.
    platform::Module ModuleHandle{};
    char Name[kRecordTextSize] = {};
    char DisplayName[kRecordTextSize] = {};
    char ImageName[kRecordTextSize] = {};
    char MaskName[kRecordTextSize] = {};
    uint32_t TransColor = kNoTransColor;
    int32_t DefCorner = 0;
    Rect BaseRect;
    Rect ViewRect;
    Rect BoundingBox;
    int32_t BaseAuto = 1;
    int32_t ViewAuto = 1;
    platform::SurfaceHandle ImageSurface;
    platform::BitmapHandle Bitmap;
    platform::RegionHandle ShapeRegion;
    // The scale the picture is shown at, as a DPI (common/dpi_scale.h): the monitor's,
    // or less where the memory bound holds it back. BaseRect and ViewRect stay in the
    // picture's own pixels; BoundingBox, ShapeRegion and what ImageSurface holds are as shown. Away
    // from 96 the shown picture is ShownBitmap, scaled from Bitmap, and the picture's
    // own outline and box are kept for the next change of DPI; at 96 both are none.
    uint32_t Dpi = 96;
    platform::BitmapHandle ShownBitmap;
    platform::RegionHandle PictureShape;
    Rect PictureBox;
    // 1 while the picture brings its own alpha (a PNG with an alpha channel or a
    // transparency chunk): it is shown on a layered window, its outline is where the
    // alpha is not zero, and TransColor and MaskName do not apply.
    int32_t PerPixelAlpha = 0;
    int32_t LoadFailed = 0;
    int32_t FreeAllowed = 1;
    // Frames of the picture (1 for a still character) and milliseconds per frame. The
    // rectangles above and the outline are those of one frame; BoundingBox is the union
    // of all frames' outlines, so the window keeps its size and place as frames change.
    int32_t FrameCount = 1;
    int32_t FrameTime = kDefaultFrameTime;
    // While loaded: one frame's width in the picture (its own pixels, not as shown), the
    // frame shown, and for an animated colour-keyed character every frame's outline as
    // shown (ShapeRegion is frame 0's); away from 96 DPI the outlines in the picture's own
    // pixels are kept aside, as PictureShape is.
    int32_t FrameWidth = 0;
    int32_t CurrentFrame = 0;
    std::vector<platform::RegionHandle> FrameRegions;
    // The actions' strips: named by the description; while loaded their frames follow
    // the main picture's in one picture of PictureFrames frames, so scaling, outlines and
    // painting treat them as frames like any other, and BoundingBox is the union of
    // every strip's outlines too (the window never changes size as an action plays).
    std::array<CharacterAction, kActionKinds> Actions{};
    int32_t HopTime = kDefaultHopTime;
    int32_t SleepMinutes = kDefaultSleepMinutes;
    int32_t PictureFrames = 1;
    std::vector<platform::RegionHandle> PictureFrameRegions;
    CharacterRecord* Next = nullptr;  // the catalogue owns the chain
};

// Whether the record holds a character module open (never the program's own).
bool HoldsCharacterModule(const CharacterRecord& record);
// Closes a character module after a load; reports when the system refuses.
bool CloseCharacterModule(CharacterRecord& record);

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
// Minutes without input before sleep: the default unless positive, at most a day.
int32_t ParseSleepMinutes(const char* text);
