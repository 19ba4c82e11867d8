#pragma once
// One character: its description, its geometry and, while current, its picture.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/character_description.h"
#include "platform/geometry.h"
#include "platform/handles.h"

// Why an action's strip was left out of a load (the character still loads without it).
enum class ActionFault : int32_t {
    None,
    Unreadable,   // the picture does not open, or is no picture the readers take
    FrameSize,    // its frames are not the main picture's frame size, or its count is wrong
    FrameCount,   // its count is beyond the limit or does not split its width
    Kind,         // alpha where the main picture is colour-keyed, or the other way round
    TooLarge,     // all pictures together would pass the pack's bound on pixels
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

    // Description and identity. A description whose name, image, mask or a strip is
    // longer than the record holds is refused whole, and so is one without a name or an
    // image: a cut path would name another file, and a cut name would no longer identify
    // the character.
    bool SetSource(platform::Module module, const char* moduleFile);
    // The user's pack the character comes from (common/user_packs.h); false, leaving
    // the record as it was, for a name longer than a pack's name may be.
    bool SetPack(const char* pack);
    bool TakeDescription(const CharacterDescription& description);
    // A description in the text of a module's string table (ParseDescription), taken.
    bool ParseDescription(const char* text);
    // What another record describes and where it comes from, with nothing loaded: a
    // mascot of a flock shows a copy of its own, at its own scale and frame, while another
    // mascot shows the catalogue's record.
    void CopyDescriptionOf(const CharacterRecord& from);
    // The name the user sees: in the language spoken when the description gives one,
    // else Name. Name alone identifies the character (the stored choice, a reload),
    // whatever the language.
    const char* ShownName() const;
    // The shown name, with the mark of a failed load.
    const char* GetDisplayName();

    // The picture held while current (loaded by the characters' image loading).
    bool ReleaseImage();
    void ReleaseRecord();

    int32_t Index = 0;
    char ModuleFile[kRecordTextSize] = {};
    // The name of the pack's folder in the user's characters folder the character comes
    // from (its definition file or ModuleFile lies there); empty beside the program and
    // for the built-in character.
    char Pack[kRecordTextSize] = {};
    // The program's own module for the built-in character (borrowed, never closed);
    // a character module only while one load runs.
    platform::Module ModuleHandle{};
    char Name[kRecordTextSize] = {};
    char JapaneseName[kRecordTextSize] = {};
    char EnglishName[kRecordTextSize] = {};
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
    // The lines file as the description names it; empty for a silent character.
    char LinesName[kRecordTextSize] = {};
    // Which way the figure is drawn facing, as its pack says; and 1 while the picture
    // held is shown mirrored (MirrorPicture, character/mirrored_picture.h): every frame
    // turned about its own middle, the outlines, BoundingBox, BaseRect and ViewRect with
    // it, in the picture's own pixels and as shown alike. A load starts as drawn.
    FigureFacing Facing = FigureFacing::Unsaid;
    int32_t Mirrored = 0;
    int32_t PictureFrames = 1;
    std::vector<platform::RegionHandle> PictureFrameRegions;
    CharacterRecord* Next = nullptr;  // the catalogue owns the chain
};

// Of a character's own name and its names in each language, the one shown in the
// language spoken: that language's where it is given, else the own name.
const char* ShownNameOf(const char* name, const char* japaneseName, const char* englishName);

// Where a character comes from, as the stored choice (TargetDll) names it: ModuleFile
// beside the program (empty for the definition file and the built-in character), as
// every version stored it; for a character of the user's pack, the pack's name, a
// backslash and ModuleFile (nothing after the backslash for the pack's definition
// file). No file name holds a backslash, so no source beside the program is ever read
// as a pack's, and the same name in two packs is two characters.
std::string StoredSourceOf(const CharacterRecord& record);
// Whether two records come from the same source (the same folder and file, the
// program's own module told apart from the definition file).
bool SameSource(const CharacterRecord& a, const CharacterRecord& b);
// A rectangle of one frame turned about the frame's middle: x becomes width - x.
Rect MirroredRect(const Rect& rect, int32_t width);

// Whether the record holds a character module open (never the program's own).
bool HoldsCharacterModule(const CharacterRecord& record);
// Closes a character module after a load; reports when the system refuses.
bool CloseCharacterModule(CharacterRecord& record);
