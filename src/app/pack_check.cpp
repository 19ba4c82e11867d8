// The pack check; see pack_check.h.
#include "app/pack_check.h"

#include <cstdint>
#include <string>

#include "app/program.h"
#include "character/definition_file.h"
#include "character/gather_characters.h"
#include "common/character_catalogue.h"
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

// The caption of the program's boxes that are no failure, as the maintenance switches'.
const char kCheckCaption[] = "PerchlingWindow";
// A box taller than the screen shows nothing of its end: the rest is in the file.
constexpr size_t kBoxEntryLines = 10;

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
    }
    return "";
}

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

std::string SizeText(const texts::Choice& label, int32_t width, int32_t height) {
    return std::string(Say(label)) + " " + std::to_string(width) + " x " + std::to_string(height);
}

// Where the entry came from: the definition file's section, a module's string, the
// program itself.
std::string PlaceOf(const CharacterVerdict& verdict) {
    if (verdict.Source.empty()) return Say(choice::kCheckBuiltIn);
    std::string place = verdict.Source;
    if (verdict.Entry > 0) {
        place += " ";
        place += Say(verdict.Source == kDefinitionFileName ? choice::kCheckSection : choice::kCheckString);
        place += " " + std::to_string(verdict.Entry);
    }
    return place;
}

std::string LineOf(const CharacterVerdict& verdict) {
    const bool used = verdict.Reason == VerdictReason::Used;
    const bool note = verdict.Reason == VerdictReason::NoDefinitionFile;
    std::string line = Say(used ? choice::kCheckUsed : note ? choice::kCheckNote : choice::kCheckSkipped);
    line += "  " + PlaceOf(verdict);
    if (!verdict.Name.empty()) {
        line += std::string(" ") + Say(choice::kCheckOpenQuote) + verdict.Name + Say(choice::kCheckCloseQuote);
    }
    if (used && !verdict.UnreadableResource.empty()) {
        return line + ": " + Say(choice::kCheckResourceUnreadable) + " " + verdict.UnreadableResource;
    }
    if (used) return line;
    line += std::string(": ") + ReasonText(verdict.Reason);
    if (verdict.Fault != PictureFault::None) line += std::string(": ") + FaultText(verdict.Fault);
    std::string details;
    const std::string comma = Say(choice::kCheckComma);
    if (verdict.Reason == VerdictReason::MaskSizeDiffers) {
        details = SizeText(choice::kCheckImageSize, verdict.Width, verdict.Height) + comma +
                  SizeText(choice::kCheckMaskSize, verdict.MaskWidth, verdict.MaskHeight);
    } else if (verdict.Reason == VerdictReason::FramesDoNotSplit) {
        details = SizeText(choice::kCheckImageSize, verdict.Width, verdict.Height) + comma +
                  Say(choice::kCheckFrames) + " " +
                  std::to_string(verdict.Frames);
    }
    if (!verdict.File.empty()) {
        if (!details.empty()) details += comma;
        details += std::string(Say(choice::kCheckFile)) + " " + verdict.File;
    }
    if (!details.empty()) line += " (" + details + ")";
    return line;
}

bool IsCharacter(const CharacterVerdict& verdict) {
    return verdict.Reason != VerdictReason::NoDefinitionFile;
}

// The report as the file holds it: UTF-8 with its mark, each line ended by CR LF.
bool WriteReport(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes(platform::kUtf8Mark);
    for (const std::string& line : lines) bytes += platform::Utf8FromText(line) + "\r\n";
    platform::FileHandle file(platform::CreateFileForWriting(path.c_str()));
    if (!file) return false;
    const bool written = platform::WriteFileBytes(file.get(), bytes.data(), static_cast<int32_t>(bytes.size()));
    return file.reset() && written;
}

}  // namespace

std::vector<std::string> CheckReportLines(const CharacterVerdicts& verdicts, const char* directory) {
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
    if (directory != nullptr) lines.push_back(std::string(Say(choice::kCheckFolder)) + directory);
    lines.push_back(std::string(Say(choice::kCheckUsedCount)) + std::to_string(used) +
                    Say(choice::kCheckSkippedCount) + std::to_string(skipped));
    lines.emplace_back();
    for (const CharacterVerdict& verdict : verdicts) lines.push_back(LineOf(verdict));
    return lines;
}

void RunPackCheck(platform::Module instance, bool useRegistry) {
    Settings settings;
    LoadSettings(settings, useRegistry);
    SpeakChosenLanguage(settings.LanguageChoice);

    char path[platform::kMaxPath] = {};
    char directory[platform::kMaxPath] = {};
    const bool found = platform::ModuleFilePath(instance, path, sizeof path) > 0 &&
                       DirectoryOfPath(path, directory, sizeof directory);

    CharacterVerdicts verdicts;
    {
        CharacterCatalogue catalogue;
        catalogue.Verdicts = &verdicts;
        GatherCharacters(catalogue, settings, instance, found ? directory : nullptr);
    }
    const std::vector<std::string> lines = CheckReportLines(verdicts, found ? directory : nullptr);

    const std::string file = std::string(found ? directory : "") + kCheckFileName;
    const bool written = found && WriteReport(file, lines);

    // The heading and the counts, then as many entries as a box can show.
    const size_t headingLines = found ? 4 : 3;
    std::string text;
    const size_t shown = lines.size() < headingLines + kBoxEntryLines ? lines.size() : headingLines + kBoxEntryLines;
    for (size_t i = 0; i < shown; ++i) text += lines[i] + "\n";
    if (shown < lines.size()) {
        text += std::string(Say(choice::kCheckMoreBefore)) + std::to_string(lines.size() - shown) +
                Say(choice::kCheckMoreAfter) + "\n";
    }
    text += "\n";
    text += std::string(Say(written ? choice::kCheckWritten : choice::kCheckNotWritten)) + file;
    platform::ShowMessageBox(platform::Window{}, text.c_str(), kCheckCaption,
                             platform::mb::IconInformation | platform::mb::Ok);
}
