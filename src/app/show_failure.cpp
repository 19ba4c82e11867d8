// The message of a character that cannot be shown; see show_failure.h.
#include "app/show_failure.h"

#include "app/box_text.h"
#include "app/pack_check.h"
#include "common/character_record.h"
#include "common/dpi_scale.h"
#include "common/interface_language.h"
#include "common/texts.h"

namespace {

namespace choice = texts::choice;

// The failures a box lists before it only counts the rest.
constexpr size_t kListedFailures = 4;

// Only the name is cut to kBoxNameColumns; the quotes are added afterwards, so they survive
// however long the name is.
std::string Quoted(const std::string& name) {
    return std::string(Say(choice::kCheckOpenQuote)) + CutWithEllipsis(name, kBoxNameColumns) +
           Say(choice::kCheckCloseQuote);
}

// Turns a load's fault into words; the two picture faults go on after a colon with what
// PictureFaultWords says of the picture. Unknown leaves the switch for the last line, which puts
// the failure on the system, and it is also the one load fault for which DescribeShowFailure keeps
// the error code.
std::string LoadReason(const LoadFailure& load) {
    switch (load.Fault) {
    case LoadFault::ModuleUnreadable: return VerdictReasonWords(VerdictReason::ModuleUnreadable);
    case LoadFault::ResourceMissing:
        return Say(choice::kShowResourceMissing) + CutWithEllipsis(load.Resource, kBoxNameColumns);
    case LoadFault::ImageUnreadable:
        return std::string(VerdictReasonWords(VerdictReason::ImageUnreadable)) + ": " +
               PictureFaultWords(load.Picture);
    case LoadFault::MaskUnreadable:
        return std::string(VerdictReasonWords(VerdictReason::MaskUnreadable)) + ": " +
               PictureFaultWords(load.Picture);
    case LoadFault::FramesDoNotSplit: return VerdictReasonWords(VerdictReason::FramesDoNotSplit);
    case LoadFault::DataBroken: return Say(choice::kShowDataBroken);
    case LoadFault::NothingShows: return Say(choice::kShowNothingShows);
    case LoadFault::Unknown: break;
    }
    return Say(choice::kShowSystemRefused);
}

// Load has its reason worked out from the fault, while Scale and Shape need nothing from
// failure.Load. The empty text after the switch is reached only by a value outside ShowStep.
std::string Reason(const ShowFailure& failure) {
    switch (failure.Step) {
    case ShowStep::Load: return LoadReason(failure.Load);
    case ShowStep::Scale:
        return Say(choice::kShowScaleBefore) + std::to_string(failure.Percent) + Say(choice::kShowScaleAfter);
    case ShowStep::Shape: return Say(choice::kShowShapeRefused);
    }
    return "";
}

// An empty File stands for a picture built into the program, so whoever fills a ShowFailure must
// leave it empty for that case alone.
std::string FileOf(const ShowFailure& failure) {
    if (failure.Load.File.empty()) return Say(choice::kCheckBuiltIn);
    return CutPathWithEllipsis(failure.Load.File, kBoxPathColumns);
}

}  // namespace

ShowFailure DescribeShowFailure(const CharacterRecord& record, ShowStep step, uint32_t shownDpi,
                                uint32_t lastError) {
    ShowFailure failure;
    failure.Name = record.ShownName();
    failure.Step = step;
    // Whole-number division rounds down: a shownDpi of one and a half times kBaseDpi gives 150.
    failure.Percent = shownDpi * 100 / kBaseDpi;
    if (step == ShowStep::Load) {
        failure.Load = ExplainLoadFailure(record);
    } else {
        // The file is named all the same: the user knows the picture by it.
        failure.Load.File = record.ModuleFile[0] != '\0' ? StoredSourceOf(record) : std::string(record.ImageName);
        // An open module without a ModuleFile is the program itself, so ImageName is a resource
        // there and no file; clearing it makes FileOf say the picture is built in.
        if (!platform::IsNone(record.ModuleHandle) && record.ModuleFile[0] == '\0') failure.Load.File.clear();
    }
    // A refused scale or shape is taken as the system's own error, a load only when no fault was
    // found to explain it.
    const bool systemsOwn = step != ShowStep::Load || failure.Load.Fault == LoadFault::Unknown;
    failure.Code = systemsOwn ? lastError : 0;
    return failure;
}

std::string ShowFailureLines(const ShowFailure& failure) {
    return std::string(Say(choice::kShowFileLabel)) + FileOf(failure) + "\n" + Say(choice::kShowReasonLabel) +
           Reason(failure);
}

std::string PickFailedText(const ShowFailure& failure) {
    return std::string(Say(choice::kMascotSelectFailed)) + ": " + Quoted(failure.Name) + "\n" +
           ShowFailureLines(failure);
}

std::string NothingShownText(const std::vector<ShowFailure>& failures) {
    std::string text = Say(choice::kMascotSelectFailedEnding);
    // With six failures four are listed and the last line counts 2 more; with exactly four that
    // line is left out, and with none the heading stands alone.
    const size_t listed = failures.size() < kListedFailures ? failures.size() : kListedFailures;
    for (size_t i = 0; i < listed; ++i) {
        text += "\n" + Quoted(failures[i].Name) + " (" + FileOf(failures[i]) + "): " + Reason(failures[i]);
    }
    if (listed < failures.size()) {
        text += "\n" + std::string(Say(choice::kCheckMoreBefore)) + std::to_string(failures.size() - listed) +
                Say(choice::kShowMoreAfter);
    }
    return text;
}
