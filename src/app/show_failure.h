#pragma once
// What the user is told when a character cannot be shown: which character, which file,
// and why in words, from the step that failed.
#include <cstdint>
#include <string>
#include <vector>

#include "character/load_failure.h"

class CharacterRecord;

enum class ShowStep : int32_t {
    Load,   // the picture did not load (Load says why)
    Scale,  // it did not come at the scale it is shown at (Percent)
    Shape,  // the mascot window did not take it
};

struct ShowFailure {
    std::string Name;  // the character's name as written
    ShowStep Step = ShowStep::Load;
    LoadFailure Load;
    uint32_t Percent = 100;  // the scale asked for, against the picture's own size
    // The system's error where the step is the system's refusal, else 0 (the reason is
    // ours, and a stale code would only mislead).
    uint32_t Code = 0;
};

// The failure of record at step: for a load the files are read again to find why.
// lastError is the system's code read right after the failing step.
ShowFailure DescribeShowFailure(const CharacterRecord& record, ShowStep step, uint32_t shownDpi,
                                uint32_t lastError);

// The lines naming the character, its file and the reason, names and paths cut to a
// width a box holds (the box gives the system's words, if any, below them).
std::string ShowFailureLines(const ShowFailure& failure);

// The box after a later pick failed: the heading, then the failure.
std::string PickFailedText(const ShowFailure& failure);
// The box when no character can be shown at the start: the heading, then each failure
// (as many as a box holds, and how many more).
std::string NothingShownText(const std::vector<ShowFailure>& failures);
