/*
 * Fills a character's record from a parsed description, copies that description between records,
 * and gives back the picture, outline and module handles the record holds. A description is
 * checked whole and only then copied into fixed buffers of kRecordTextSize bytes. ReleaseImage is
 * the shared step back to an unloaded state: CopyDescriptionOf and ReleaseRecord both begin with
 * it. The free functions hold the frame arithmetic, the rule for joining action strips, and the
 * tests that tell one source from another.
 */
#include "common/character_record.h"

#include "common/dpi_scale.h"
#include "common/user_packs.h"
#include "common/interface_language.h"
#include "common/report.h"
#include "common/texts.h"
#include "platform/pack_rules.h"
#include "platform/resources.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/cp932.h"

namespace {

// A failed release is reported and the caller carries on with its remaining handles. The caller
// has already made failureText, so nothing runs between the failed reset and the reading of its
// error code.
template <typename Holder>
void ReleaseReporting(Holder& holder, const char* failureText) {
    if (!holder.reset()) report(platform::LastErrorCode(), failureText, nullptr);
}


// 260 bytes of text, which leaves one byte of each field for the terminator.
constexpr size_t kMaxTextLength = kRecordTextSize - 1;
constexpr char kFailedMark[] = " ?";
constexpr size_t kFailedMarkLength = sizeof(kFailedMark) - 1;

// length leaves out the terminator, and outSize must be at least 1, since outSize - 1 would wrap
// at 0. A text of 300 bytes copied into 261 keeps 260 and ends with the terminator.
void CopyBounded(char* out, size_t outSize, const char* text, size_t length) {
    if (length >= outSize) length = outSize - 1;
    std::memcpy(out, text, length);
    out[length] = '\0';
}

// Counts bytes, not characters: 260 fit and 261 do not.
bool Fits(const std::string& text) { return text.size() <= kMaxTextLength; }

void CopyText(char* out, const std::string& text) {
    CopyBounded(out, kRecordTextSize, text.c_str(), text.size());
}

}  // namespace

CharacterRecord::CharacterRecord(int32_t index) : Index(index) {}

// A null file name is refused before anything is stored, so the record keeps its former module and
// file together.
bool CharacterRecord::SetSource(platform::Module module, const char* moduleFile) {
    if (moduleFile == nullptr) return false;
    ModuleHandle = module;
    CopyBounded(ModuleFile, sizeof ModuleFile, moduleFile, std::strlen(moduleFile));
    return true;
}

bool CharacterRecord::SetPack(const char* pack) {
    if (pack == nullptr || std::strlen(pack) > kMaxPackNameBytes) return false;
    CopyBounded(Pack, sizeof Pack, pack, std::strlen(pack));
    return true;
}

bool CharacterRecord::TakeDescription(const CharacterDescription& description) {
    if (description.Name.empty() || description.ImageName.empty()) return false;
    // Every length is checked before the first field is written, so a refused description leaves
    // the record as it was. It also means the CopyText calls below have nothing to cut.
    for (const std::string* text : {&description.Name, &description.JapaneseName, &description.EnglishName,
                                    &description.ImageName, &description.MaskName}) {
        if (!Fits(*text)) return false;
    }
    for (const DescribedAction& action : description.Actions) {
        if (!Fits(action.FileName)) return false;
    }
    if (!Fits(description.LinesName)) return false;
    CopyText(Name, description.Name);
    CopyText(JapaneseName, description.JapaneseName);
    CopyText(EnglishName, description.EnglishName);
    CopyText(ImageName, description.ImageName);
    CopyText(MaskName, description.MaskName);
    TransColor = description.TransColor;
    BaseRect = description.BaseRect;
    BaseAuto = description.BaseAuto;
    ViewRect = description.ViewRect;
    ViewAuto = description.ViewAuto;
    DefCorner = description.DefCorner;
    FreeAllowed = description.FreeAllowed;
    FrameCount = description.FrameCount;
    FrameTime = description.FrameTime;
    // Only the described values are written; FirstFrame, Frames and Fault belong to the load and
    // stay as they are.
    for (size_t i = 0; i < Actions.size(); ++i) {
        const DescribedAction& described = description.Actions[i];
        CharacterAction& action = Actions[i];
        CopyText(action.FileName, described.FileName);
        action.DeclaredFrames = described.Frames;
        action.FrameTime = described.FrameTime;
    }
    HopTime = description.HopTime;
    SleepMinutes = description.SleepMinutes;
    CopyText(LinesName, description.LinesName);
    Facing = description.Facing;
    return true;
}

void CharacterRecord::CopyDescriptionOf(const CharacterRecord& from) {
    // Must come before the fields are overwritten: it turns mirrored rectangles back by this
    // record's own FrameWidth and sets PictureFrames from its old FrameCount.
    ReleaseImage();
    Index = from.Index;
    std::memcpy(ModuleFile, from.ModuleFile, sizeof ModuleFile);
    // The program's own module is borrowed; a character module is opened by each load.
    ModuleHandle = HoldsCharacterModule(from) ? platform::Module{} : from.ModuleHandle;
    std::memcpy(Name, from.Name, sizeof Name);
    std::memcpy(JapaneseName, from.JapaneseName, sizeof JapaneseName);
    std::memcpy(EnglishName, from.EnglishName, sizeof EnglishName);
    std::memcpy(ImageName, from.ImageName, sizeof ImageName);
    std::memcpy(MaskName, from.MaskName, sizeof MaskName);
    TransColor = from.TransColor;
    DefCorner = from.DefCorner;
    // As described, not as a turned picture shows them: the copy's picture starts as drawn.
    BaseRect = from.Mirrored != 0 ? MirroredRect(from.BaseRect, from.FrameWidth) : from.BaseRect;
    ViewRect = from.Mirrored != 0 ? MirroredRect(from.ViewRect, from.FrameWidth) : from.ViewRect;
    BaseAuto = from.BaseAuto;
    ViewAuto = from.ViewAuto;
    FreeAllowed = from.FreeAllowed;
    FrameCount = from.FrameCount;
    FrameTime = from.FrameTime;
    PictureFrames = from.FrameCount;
    for (size_t i = 0; i < Actions.size(); ++i) {
        // Starting from a fresh action clears FirstFrame, Frames and Fault, so the copy does not
        // claim strips that only the other record has loaded.
        Actions[i] = CharacterAction{};
        std::memcpy(Actions[i].FileName, from.Actions[i].FileName, sizeof Actions[i].FileName);
        Actions[i].DeclaredFrames = from.Actions[i].DeclaredFrames;
        Actions[i].FrameTime = from.Actions[i].FrameTime;
    }
    HopTime = from.HopTime;
    SleepMinutes = from.SleepMinutes;
    std::memcpy(LinesName, from.LinesName, sizeof LinesName);
    Facing = from.Facing;
    LoadFailed = 0;
    // The copy stands outside the chain that from may be linked into.
    Next = nullptr;
}

bool CharacterRecord::ParseDescription(const char* text) {
    CharacterDescription description;
    // The leading :: picks the free parser, which this member's name would otherwise hide. The
    // record is touched only when the text parses.
    return ::ParseDescription(text, description) && TakeDescription(description);
}

bool CharacterRecord::NamesActions() const {
    for (const CharacterAction& action : Actions) {
        if (action.FileName[0] != '\0') return true;
    }
    return false;
}

const char* ShownNameOf(const char* name, const char* japaneseName, const char* englishName) {
    // Any language other than English takes the Japanese name, and an empty one falls back to
    // name.
    const char* inLanguage = SpokenLanguage() == Language::English ? englishName : japaneseName;
    return inLanguage[0] != '\0' ? inLanguage : name;
}

const char* CharacterRecord::ShownName() const { return ShownNameOf(Name, JapaneseName, EnglishName); }

// The " ?" must stay visible however long the name is: it is the only sign in the
// menu that this character's picture could not be loaded.
const char* CharacterRecord::GetDisplayName() {
    const char* name = ShownName();
    const void* end = std::memchr(name, '\0', kRecordTextSize);
    // The result lives in DisplayName, which the next call overwrites. The length is capped at 260
    // even where no terminator is found.
    const size_t nameLength =
        end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - name) : kRecordTextSize - 1;
    if (LoadFailed == 0) {
        CopyBounded(DisplayName, sizeof DisplayName, name, nameLength);
        return DisplayName;
    }
    // The name gets at most 260 - 2 = 258 bytes, so name, mark and terminator together fill at
    // most the 261 bytes of DisplayName.
    const size_t kept = platform::Cp932PrefixLength(std::string_view(name, nameLength),
                                                    kMaxTextLength - kFailedMarkLength,
                                                    platform::LoneLeadByte::Keep);
    std::memcpy(DisplayName, name, kept);
    std::memcpy(DisplayName + kept, kFailedMark, kFailedMarkLength + 1);
    return DisplayName;
}

// Both tests are needed: the built-in character has a module handle but an empty ModuleFile, while
// a character of a module file has a handle only while that module is open.
bool HoldsCharacterModule(const CharacterRecord& record) {
    return !platform::IsNone(record.ModuleHandle) && record.ModuleFile[0] != '\0';
}

// Closes a character module after a load; reports when the system refuses.
bool CloseCharacterModule(CharacterRecord& record) {
    // On refusal the handle stays in the record, so HoldsCharacterModule still answers true for
    // it.
    if (!platform::CloseResourceModule(record.ModuleHandle)) {
        report(platform::LastErrorCode(), Say(texts::choice::kModuleReleaseFailed), nullptr);
        return false;
    }
    record.ModuleHandle = {};
    return true;
}

bool CharacterRecord::ReleaseImage() {
    // The described rectangles are the pictures' as drawn: a load reads them again.
    if (Mirrored != 0) {
        // Mirroring a second time undoes the first, which needs the FrameWidth the picture was
        // turned with; that is why FrameWidth is zeroed only further down.
        BaseRect = MirroredRect(BaseRect, FrameWidth);
        ViewRect = MirroredRect(ViewRect, FrameWidth);
        Mirrored = 0;
    }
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
    // With the strips gone, only the main picture's own frames count.
    PictureFrames = FrameCount;
    // Fault is kept, so the reason a strip was left out outlasts the picture.
    for (CharacterAction& action : Actions) {
        action.FirstFrame = 0;
        action.Frames = 0;
    }
    return true;
}

// Unlike CloseCharacterModule, this forgets the handle even when closing fails, after reporting
// it.
void CharacterRecord::ReleaseRecord() {
    ReleaseImage();
    if (HoldsCharacterModule(*this) && !platform::CloseResourceModule(ModuleHandle)) {
        report(platform::LastErrorCode(), Say(texts::choice::kModuleReleaseFailed), nullptr);
    }
    // The program's own module is borrowed and never closed.
    ModuleHandle = {};
}

// Left and right swap roles so the result stays ordered: in a frame 100 wide, 10..30 becomes
// 70..90. The sums are made in 64 bits because an extreme coordinate would overflow 32, and are
// then clamped back into range.
Rect MirroredRect(const Rect& rect, int32_t width) {
    const int64_t left = int64_t{width} - rect.right;
    const int64_t right = int64_t{width} - rect.left;
    auto clamp = [](int64_t v) {
        return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
    };
    return Rect{clamp(left), rect.top, clamp(right), rect.bottom};
}

bool FramesFit(int32_t count, uint32_t width) {
    // Rejecting counts below 1 first keeps the cast from wrapping and the remainder from dividing
    // by zero. A width of 100 splits into 4 frames of 25 but not into 3.
    if (count < 1 || count > kMaxFrames) return false;
    const uint32_t frames = static_cast<uint32_t>(count);
    return width >= frames && width % frames == 0;
}

ActionFault StripFault(const CharacterAction& action, const StripShape& strip, const StripShape& frame,
                       uint64_t& pixels) {
    // A layered picture has no colour key and a keyed one no alpha: one window shows both.
    if (strip.HasAlpha != frame.HasAlpha) return ActionFault::Kind;
    if (strip.Width <= 0 || strip.Height <= 0) return ActionFault::FrameSize;
    // Has to precede the division by DeclaredFrames below, since it rules out zero and widths that
    // do not split evenly.
    if (!FramesFit(action.DeclaredFrames, static_cast<uint32_t>(strip.Width))) return ActionFault::FrameCount;
    if (strip.Height != frame.Height || strip.Width / action.DeclaredFrames != frame.Width) {
        return ActionFault::FrameSize;
    }
    // All strips of one character together stay within the pack's bound, which is the
    // one the shown picture meets, so no pack can make a load hold more than a scaled
    // picture may. make-pack refuses what passes it by the same rule.
    constexpr uint64_t kMaxPicturePixels = static_cast<uint64_t>(pack_rules::kMaxCharacterPixels);
    static_assert(kMaxPicturePixels * sizeof(uint32_t) <= kMaxScaledCharacterBytes,
                  "a joined picture held at its own size stays within the memory bound");
    // Widened before multiplying, as two 32-bit sizes can overflow 32 bits. A 400 x 100 strip adds
    // 40000, and only once it is accepted, so a refused strip takes no room from later ones.
    const uint64_t more = static_cast<uint64_t>(strip.Width) * static_cast<uint64_t>(strip.Height);
    if (pixels + more > kMaxPicturePixels) return ActionFault::TooLarge;
    pixels += more;
    return ActionFault::None;
}

std::string StoredSourceOf(const CharacterRecord& record) {
    // Without a pack the source is ModuleFile alone, with no separator in front.
    if (record.Pack[0] == '\0') return record.ModuleFile;
    return std::string(record.Pack) + kPackSeparator + record.ModuleFile;
}

// The program's own characters keep its module; the definition file's keep none.
bool SameSource(const CharacterRecord& a, const CharacterRecord& b) {
    // A definition file's character and the built-in one can both have an empty ModuleFile, so the
    // presence of a handle decides between them; the handles' values are not compared.
    return std::strcmp(a.Pack, b.Pack) == 0 && std::strcmp(a.ModuleFile, b.ModuleFile) == 0 &&
           platform::IsNone(a.ModuleHandle) == platform::IsNone(b.ModuleHandle);
}
