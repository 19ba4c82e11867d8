// The pack check; see pack_check.h.
#include "app/pack_check.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "app/box_text.h"
#include "app/mascot_voice.h"
#include "app/program.h"
#include "character/definition_file.h"
#include "character/gather_characters.h"
#include "common/character_catalogue.h"
#include "common/dpi_scale.h"
#include "common/interface_language.h"
#include "common/settings.h"
#include "common/texts.h"
#include "platform/handles.h"
#include "platform/outside_text.h"
#include "platform/process.h"
#include "platform/text_form.h"
#include "platform/window_system.h"
#include "settings/registry_store.h"

namespace {

namespace choice = texts::choice;
using platform::PictureFault;

// A box taller than the screen shows nothing of its end: the rest is in the file.
constexpr size_t kBoxEntryLines = 10;

// The switch names every reason and has no default, so a compiler can point out a reason added
// without its words. A value outside the list falls through to the empty text below it.
const char* ReasonText(VerdictReason reason) {
    switch (reason) {
    case VerdictReason::Used: return Say(choice::kCheckUsed);
    case VerdictReason::NoDefinitionFile: return Say(choice::kVerdictNoDefinitionFile);
    case VerdictReason::NoImageFile: return Say(choice::kVerdictNoImageFile);
    case VerdictReason::ImageUnreadable: return Say(choice::kVerdictImageUnreadable);
    case VerdictReason::MaskUnreadable: return Say(choice::kVerdictMaskUnreadable);
    case VerdictReason::MaskSizeDiffers: return Say(choice::kVerdictMaskSizeDiffers);
    case VerdictReason::FramesDoNotSplit: return Say(choice::kVerdictFramesDoNotSplit);
    case VerdictReason::NameTooLong: return Say(choice::kVerdictNameTooLong);
    case VerdictReason::ImagePathTooLong: return Say(choice::kVerdictImagePathTooLong);
    case VerdictReason::ValueTooLong: return Say(choice::kVerdictValueTooLong);
    case VerdictReason::DescriptionInvalid: return Say(choice::kVerdictDescriptionInvalid);
    case VerdictReason::ModuleUnreadable: return Say(choice::kVerdictModuleUnreadable);
    case VerdictReason::NoCharacterList: return Say(choice::kVerdictNoCharacterList);
    case VerdictReason::ListedStringMissing: return Say(choice::kVerdictListedStringMissing);
    case VerdictReason::PathLeavesFolder: return Say(choice::kVerdictPathLeavesFolder);
    case VerdictReason::CatalogueFull: return Say(choice::kVerdictCatalogueFull);
    }
    return "";
}

// None gives empty text, and WhyLeftOut tests for None before it adds the colon, so a line doesn't
// end in a colon with nothing after it.
const char* PathFaultText(PackPathFault fault) {
    switch (fault) {
    case PackPathFault::None: return "";
    case PackPathFault::Outside: return Say(choice::kPathOutside);
    case PackPathFault::Network: return Say(choice::kPathNetwork);
    case PackPathFault::Device: return Say(choice::kPathDevice);
    case PackPathFault::DriveRelative: return Say(choice::kPathDriveRelative);
    case PackPathFault::ClimbsOut: return Say(choice::kPathClimbsOut);
    case PackPathFault::NotAFileName: return Say(choice::kPathNotAFileName);
    }
    return "";
}

// Serves both a character's own pictures, through WhyLeftOut, and its strips, through StripLineOf,
// so the same fault reads the same in both places.
const char* FaultText(PictureFault fault) {
    switch (fault) {
    case PictureFault::None: return "";
    case PictureFault::CannotOpen: return Say(choice::kFaultCannotOpen);
    case PictureFault::FileTooLarge: return Say(choice::kFaultFileTooLarge);
    case PictureFault::UnknownFormat: return Say(choice::kFaultUnknownFormat);
    case PictureFault::BitmapHeader: return Say(choice::kFaultBitmapHeader);
    case PictureFault::BitmapDepth: return Say(choice::kFaultBitmapDepth);
    case PictureFault::BitmapCompressed: return Say(choice::kFaultBitmapCompressed);
    case PictureFault::SizeZero: return Say(choice::kFaultSizeZero);
    case PictureFault::SizeTooLarge: return Say(choice::kFaultSizeTooLarge);
    case PictureFault::TablesCutShort: return Say(choice::kFaultTablesCutShort);
    case PictureFault::PixelsCutShort: return Say(choice::kFaultPixelsCutShort);
    case PictureFault::PngHeader: return Say(choice::kFaultPngHeader);
    case PictureFault::PngChunk: return Say(choice::kFaultPngChunk);
    case PictureFault::PngOrder: return Say(choice::kFaultPngOrder);
    case PictureFault::PngCutShort: return Say(choice::kFaultPngCutShort);
    }
    return "";
}

// Unlike the other fault texts, None has words here. StripLineOf writes a used strip's line itself
// and returns before it gets to this call.
const char* StripFaultText(ActionFault fault) {
    switch (fault) {
    case ActionFault::None: return Say(choice::kCheckUsed);
    case ActionFault::Unreadable: return Say(choice::kStripUnreadable);
    case ActionFault::FrameSize: return Say(choice::kStripFrameSize);
    case ActionFault::FrameCount: return Say(choice::kStripFrameCount);
    case ActionFault::Kind: return Say(choice::kStripKind);
    case ActionFault::TooLarge: return Say(choice::kStripTooLarge);
    }
    return "";
}

// Label, then the size in the order width, height: 640 and 480 give the label followed by "640 x
// 480".
std::string SizeText(const texts::Choice& label, int32_t width, int32_t height) {
    return std::string(Say(label)) + " " + std::to_string(width) + " x " + std::to_string(height);
}

// Where the entry came from: the definition file's section, a module's string, the
// program itself.
std::string PlaceOf(const CharacterVerdict& verdict) {
    // A pack of the user's folder comes before the file of it, as its source is stored.
    if (verdict.Source.empty()) return verdict.Pack.empty() ? Say(choice::kCheckBuiltIn) : verdict.Pack;
    // A pack and its source are joined like a path: pack "Cats" with source "set.dll" and entry 3
    // gives "Cats\set.dll", the word for a string, then 3.
    std::string place = verdict.Pack.empty() ? verdict.Source : verdict.Pack + "\\" + verdict.Source;
    // An entry of 0 or less stands for the source as a whole, so no number is added. The word
    // before the number depends on the source: a section for the definition file, a string for
    // anything else.
    if (verdict.Entry > 0) {
        place += " ";
        place += Say(verdict.Source == kDefinitionFileName ? choice::kCheckSection : choice::kCheckString);
        place += " " + std::to_string(verdict.Entry);
    }
    return place;
}

// Builds one entry's line from left to right: the outcome, the place, the quoted name if there is
// one, then the reason. A used character ends early, as WhyLeftOut has nothing to explain for it.
std::string LineOf(const CharacterVerdict& verdict) {
    const bool used = verdict.Reason == VerdictReason::Used;
    // A missing definition file is a note, not a skipped character. IsCharacter makes the same
    // distinction for the counts, so the two must change together.
    const bool note = verdict.Reason == VerdictReason::NoDefinitionFile;
    std::string line = Say(used ? choice::kCheckUsed : note ? choice::kCheckNote : choice::kCheckSkipped);
    line += "  " + PlaceOf(verdict);
    if (!verdict.Name.empty()) {
        line += std::string(" ") + Say(choice::kCheckOpenQuote) + verdict.Name + Say(choice::kCheckCloseQuote);
    }
    // A character can be used although one of its resources could not be read. The line still
    // begins with the word for used and names that resource after the colon.
    if (used && !verdict.UnreadableResource.empty()) {
        return line + ": " + Say(choice::kCheckResourceUnreadable) + " " + verdict.UnreadableResource;
    }
    if (used) return line;
    return line + ": " + WhyLeftOut(verdict);
}

}  // namespace

// The key first: "MaskFile: names a file outside ...".
std::string WhyLeftOut(const CharacterVerdict& verdict) {
    // The sentence grows from general to exact: the key if there is one, the reason, then the path
    // fault and the picture fault, each after its own colon and only when set.
    std::string line = (verdict.PathKey.empty() ? "" : verdict.PathKey + " ") + ReasonText(verdict.Reason);
    if (verdict.PathFault != PackPathFault::None) line += std::string(": ") + PathFaultText(verdict.PathFault);
    if (verdict.Fault != PictureFault::None) line += std::string(": ") + FaultText(verdict.Fault);
    std::string details;
    const std::string comma = Say(choice::kCheckComma);
    // Only these three reasons have numbers that explain them. A mask that differs, say 640 x 32
    // against an image of 640 x 64, shows both sizes, so the pack's maker can see which one to
    // correct.
    if (verdict.Reason == VerdictReason::MaskSizeDiffers) {
        details = SizeText(choice::kCheckImageSize, verdict.Width, verdict.Height) + comma +
                  SizeText(choice::kCheckMaskSize, verdict.MaskWidth, verdict.MaskHeight);
    } else if (verdict.Reason == VerdictReason::CatalogueFull) {
        // The limit itself is shown, as nothing in the entry's own files explains why it was left
        // out.
        details = std::string(Say(choice::kCheckMostCharacters)) + " " + std::to_string(kMaxCharacters);
    } else if (verdict.Reason == VerdictReason::FramesDoNotSplit) {
        details = SizeText(choice::kCheckImageSize, verdict.Width, verdict.Height) + comma +
                  Say(choice::kCheckFrames) + " " +
                  std::to_string(verdict.Frames);
    }
    if (!verdict.File.empty()) {
        // The comma goes in only when numbers stand before the file. Without this test, a reason
        // that has just a file would open its parentheses with a comma.
        if (!details.empty()) details += comma;
        details += std::string(Say(choice::kCheckFile)) + " " + verdict.File;
    }
    if (!details.empty()) line += " (" + details + ")";
    return line;
}

// Gives callers outside this file the place exactly as the report words it, since PlaceOf is
// visible only in here.
std::string EntryPlace(const CharacterVerdict& verdict) { return PlaceOf(verdict); }

namespace {

// A strip of a used character, below its line: used with its frames, or left out and why.
std::string StripLineOf(const CharacterVerdict& verdict, const StripVerdict& strip) {
    // The action's number is the index into kActionKeys, so the table must keep the order of the
    // action enumeration. The four spaces set the strip below its character's line.
    std::string line = std::string("    ") + kActionKeys[static_cast<size_t>(strip.Action)].file + " ";
    const std::string comma = Say(choice::kCheckComma);
    const std::string frames = std::string(Say(choice::kCheckFrames)) + " " + std::to_string(strip.Frames);
    if (strip.Fault == ActionFault::None) return line + Say(choice::kCheckUsed) + " (" + frames + ")";
    line += std::string(Say(choice::kCheckSkipped)) + ": " + StripFaultText(strip.Fault);
    if (strip.Picture != PictureFault::None) line += std::string(": ") + FaultText(strip.Picture);
    std::string details;
    // Only a fault of size or count is explained by numbers. The details may end in a comma here
    // because the file or resource name is always added after them.
    if (strip.Fault == ActionFault::FrameSize || strip.Fault == ActionFault::FrameCount) {
        details = SizeText(choice::kCheckStrip, strip.Width, strip.Height) + comma + frames + comma;
        // The size of the picture's frame is added only for a frame size fault, where it is what
        // the strip has to be compared with.
        if (strip.Fault == ActionFault::FrameSize) {
            details += SizeText(choice::kCheckPictureFrame, strip.FrameWidth, strip.FrameHeight) + comma;
        }
    }
    // A module's strip is one of its bitmap resources; elsewhere a file.
    const bool module = !verdict.Source.empty() && verdict.Source != kDefinitionFileName;
    // For a strip in a module the name is labelled as a resource, so that the reader doesn't look
    // for a file of that name in the folder.
    details += std::string(Say(module ? choice::kCheckResource : choice::kCheckFile)) + " " + strip.File;
    return line + " (" + details + ")";
}

// The lines file of a used character, below its line: read with its entries, or why
// the character stays silent.
std::string LinesLineOf(const CharacterVerdict& verdict, const char* directory) {
    // Reads the lines file here, through ReadLinesFile, instead of taking a stored result. The
    // lines themselves are used only for their count and are dropped on return.
    std::string line = std::string("    ") + pack_rules::kLinesFileKey + " ";
    CharacterLines lines;
    const LinesVerdict read =
        ReadLinesFile(verdict.LinesName.c_str(), verdict.LinesBesideModule, directory != nullptr ? directory : "", lines);
    // Kept ready for the four failing outcomes, which all name the file. A file that was read
    // shows its number of entries instead.
    const std::string file = std::string(" (") + Say(choice::kCheckFile) + " " + verdict.LinesName + ")";
    switch (read) {
    case LinesVerdict::Read:
        return line + Say(choice::kCheckUsed) + " (" + Say(choice::kCheckLines) + " " +
               std::to_string(CountLines(lines)) + ")";
    case LinesVerdict::Unreadable:
        return line + Say(choice::kCheckSkipped) + ": " + Say(choice::kLinesUnreadable) + file;
    case LinesVerdict::TooLarge:
        return line + Say(choice::kCheckSkipped) + ": " + Say(choice::kLinesTooLarge) + file;
    case LinesVerdict::Silent:
        return line + Say(choice::kCheckSkipped) + ": " + Say(choice::kLinesSilent) + file;
    case LinesVerdict::NotPlainName:
        return line + Say(choice::kCheckSkipped) + ": " + Say(choice::kLinesNotPlainName) + file;
    }
    return line;
}

// Tells entries that stand for a character from the note about a missing definition file, which
// must not raise the count of skipped ones.
bool IsCharacter(const CharacterVerdict& verdict) {
    return verdict.Reason != VerdictReason::NoDefinitionFile;
}

// The report as the file holds it: UTF-8 with its mark, each line ended by CR LF.
bool WriteReport(const std::string& path, const std::vector<std::string>& lines) {
    // The mark goes in once, before the first line. The whole report is gathered in memory, so the
    // file is written with a single call.
    std::string bytes(platform::kUtf8Mark);
    for (const std::string& line : lines) bytes += platform::Utf8FromText(line) + "\r\n";
    platform::FileHandle file(platform::CreateFileForWriting(path.c_str()));
    if (!file) return false;
    const bool written = platform::WriteFileBytes(file.get(), bytes.data(), static_cast<int32_t>(bytes.size()));
    // The close is asked for before the result of the write is looked at, so it happens after a
    // failed write too. Success needs both.
    return file.reset() && written;
}

// The verdicts as a box shows them: names and paths cut to a width the screen holds.
CharacterVerdicts CutForBox(const CharacterVerdicts& verdicts) {
    // Works on a copy, because the same verdicts also give the report in the file, where names and
    // paths stay whole. LinesName isn't cut: LinesLineOf opens the file by that name.
    CharacterVerdicts cut = verdicts;
    for (CharacterVerdict& verdict : cut) {
        verdict.Name = CutWithEllipsis(verdict.Name, kBoxNameColumns);
        verdict.Source = CutWithEllipsis(verdict.Source, kBoxNameColumns);
        verdict.Pack = CutWithEllipsis(verdict.Pack, kBoxNameColumns);
        verdict.File = CutPathWithEllipsis(verdict.File, kBoxPathColumns);
        verdict.UnreadableResource = CutWithEllipsis(verdict.UnreadableResource, kBoxNameColumns);
        for (StripVerdict& strip : verdict.Strips) {
            strip.File = CutPathWithEllipsis(strip.File, kBoxPathColumns);
        }
    }
    return cut;
}

}  // namespace

// Makes the lines for both the file and the box. CheckBoxText removes the first line as the
// heading, so the heading has to stay first.
std::vector<std::string> CheckReportLines(const CharacterVerdicts& verdicts, const char* directory,
                                          int32_t mascots, int32_t characters) {
    // Counted in a pass of its own, as the totals stand above the entries. One used character, one
    // with an unreadable image and one missing definition file give 1 used and 1 skipped, yet
    // three entry lines follow.
    int32_t used = 0;
    int32_t skipped = 0;
    for (const CharacterVerdict& verdict : verdicts) {
        if (!IsCharacter(verdict)) continue;
        if (verdict.Reason == VerdictReason::Used) {
            ++used;
        } else {
            ++skipped;
        }
    }
    std::vector<std::string> lines;
    lines.emplace_back(Say(choice::kCheckHeading));
    lines.push_back(std::string(Say(choice::kCheckFolder)) +
                    (directory != nullptr ? directory : Say(choice::kCheckFolderUnknown)));
    lines.push_back(std::string(Say(choice::kCheckUsedCount)) + std::to_string(used) +
                    Say(choice::kCheckSkippedCount) + std::to_string(skipped));
    // With one mascot the line about memory is left out. With more, the total goes by the
    // different characters shown, not by the mascots, so two mascots of one character count its
    // memory once.
    if (mascots > 1) {
        // Shifting by 20 turns bytes into whole megabytes and drops any remainder. The product
        // below is taken in 64 bits.
        const uint64_t each = kMaxScaledCharacterBytes >> 20;
        lines.push_back(std::string(Say(choice::kCheckMascots)) + std::to_string(mascots) +
                        Say(choice::kCheckMemoryEach) + std::to_string(each) + Say(choice::kCheckMemoryAll) +
                        std::to_string(each * static_cast<uint64_t>(characters)) + Say(choice::kCheckMemoryEnd));
    }
    // An empty line sets the entries apart in the file. CheckBoxText filters it out again.
    lines.emplace_back();
    for (const CharacterVerdict& verdict : verdicts) {
        lines.push_back(LineOf(verdict));
        for (const StripVerdict& strip : verdict.Strips) lines.push_back(StripLineOf(verdict, strip));
        // A lines file is read only for a used character that names one, so a skipped character
        // gets no line about it.
        if (verdict.Reason == VerdictReason::Used && !verdict.LinesName.empty()) {
            lines.push_back(LinesLineOf(verdict, directory));
        }
    }
    return lines;
}

std::string CheckBoxText(const CharacterVerdicts& verdicts, const char* directory, const std::string& file,
                         bool written, int32_t mascots, int32_t characters) {
    // The null test is repeated in the call below because CheckReportLines knows an unknown folder
    // by the null pointer, and an empty text would print as an empty folder name.
    const std::string folder = directory != nullptr ? CutPathWithEllipsis(directory, kBoxPathColumns) : "";
    std::vector<std::string> lines =
        CheckReportLines(CutForBox(verdicts), directory != nullptr ? folder.c_str() : nullptr, mascots, characters);
    // The caption says what the heading says; an empty line would show as one.
    lines.erase(lines.begin());
    std::vector<std::string> shown;
    for (const std::string& line : lines) {
        if (!line.empty()) shown.push_back(line);
    }
    // The folder and the counts, then as many entries as a box can show.
    const size_t headingLines = directory != nullptr ? 2 : 1;
    const size_t room = headingLines + kBoxEntryLines;
    const size_t count = shown.size() < room ? shown.size() : room;
    std::string text;
    for (size_t i = 0; i < count; ++i) text += shown[i] + "\n";
    // The number left over counts lines, not characters, so strips and lines files are in it: 15
    // lines with room for 12 show 12 and announce 3 more.
    if (count < shown.size()) {
        text += std::string(Say(choice::kCheckMoreBefore)) + std::to_string(shown.size() - count) +
                Say(choice::kCheckMoreAfter) + "\n";
    }
    // The path is shown even when the report could not be written, so the user learns which file
    // is meant.
    return text + Say(written ? choice::kCheckWritten : choice::kCheckNotWritten) +
           CutPathWithEllipsis(file, kBoxPathColumns);
}

// Runs the whole check in order: settings, language, folder, verdicts, the stored flock, the file
// and then the box. The box comes last because it reports whether the file was written.
void RunPackCheck(platform::Module instance, bool useRegistry) {
    Settings settings;
    LoadSettings(settings, useRegistry);
    // Has to come before the first text is asked for, or the report would not be in the language
    // the user chose.
    SpeakChosenLanguage(settings.LanguageChoice);

    // The folder is read whatever its length, as a start reads it.
    std::string path(platform::kMaxProgramPathBytes, '\0');
    std::string folder(platform::kMaxProgramPathBytes, '\0');
    // The folder is worked out only when the module's path was read. If either step fails, found
    // stays false: the report names no folder and no file is written.
    const bool found = platform::ModuleFilePath(instance, path.data(), platform::kMaxProgramPathBytes) > 0 &&
                       DirectoryOfPath(path.c_str(), folder.data(), folder.size());
    // The buffer keeps its full size, with zeros after the path. Reading it through this pointer
    // stops at the first zero, while using the string itself would carry the zeros along.
    const char* directory = folder.c_str();

    CharacterVerdicts verdicts;
    {
        // The catalogue lives only inside this block, while the verdicts it fills are declared
        // outside and outlive it for the report.
        CharacterCatalogue catalogue;
        catalogue.Verdicts = &verdicts;
        const std::string userFolder = FindUserCharacterFolder();
        GatherCharacters(catalogue, settings, instance, found ? directory : nullptr, userFolder.c_str());
    }
    // The stored flock: how many mascots, and how many characters they show.
    FlockState flock;
    LoadFlockState(flock, useRegistry);
    // A character is known by its module and its name together, so equal names from two modules
    // count as two. The first mascot's character comes from the settings, so the list is never
    // empty.
    std::vector<std::pair<std::string, std::string>> shown = {{settings.TargetDll, settings.TargetCharacter}};
    // Count includes the first mascot, which has no place in Further: a count of 3 reads
    // Further[0] and Further[1]. If the first two mascots show the same character and the third
    // another, the result is 2 characters.
    for (int32_t i = 0; i + 1 < flock.Count; ++i) {
        std::pair<std::string, std::string> character{flock.Further[i].TargetDll, flock.Further[i].TargetCharacter};
        if (std::find(shown.begin(), shown.end(), character) == shown.end()) shown.push_back(character);
    }
    const auto characters = static_cast<int32_t>(shown.size());
    const std::vector<std::string> lines =
        CheckReportLines(verdicts, found ? directory : nullptr, flock.Count, characters);

    // The two parts are joined as they stand, so the folder has to bring its own closing
    // separator.
    const std::string file = std::string(found ? directory : "") + kCheckFileName;
    const bool written = found && WriteReport(file, lines);

    // Built again from the verdicts instead of from the finished lines, because names are
    // shortened in the verdicts before the lines are made.
    const std::string text =
        CheckBoxText(verdicts, found ? directory : nullptr, file, written, flock.Count, characters);
    platform::ShowMessageBox(platform::Window{}, text.c_str(), Say(choice::kCheckHeading),
                             platform::mb::IconInformation | platform::mb::Ok);
}

// Opens the report's wording of a reason to other files. It is the bare reason, without the key,
// faults and details that WhyLeftOut adds.
const char* VerdictReasonWords(VerdictReason reason) { return ReasonText(reason); }

const char* PictureFaultWords(platform::PictureFault fault) { return FaultText(fault); }
