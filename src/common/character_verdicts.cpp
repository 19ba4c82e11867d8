// The pack check's verdicts on action strips; see character_verdicts.h.
#include "common/character_verdicts.h"

#include <cstddef>
#include <utility>

// Judges the action strips a record names against one frame of its main picture and appends a
// verdict for each to verdict.Strips, in ActionKind order. A strip that read refuses is marked
// Unreadable and keeps a size of zero; the others go through StripFault.
void CheckActionStrips(const CharacterRecord& record, int32_t width, int32_t height, bool hasAlpha,
                       StripReader read, void* context, CharacterVerdict& verdict) {
    if (!record.NamesActions() || record.FrameCount < 1) return;
    const StripShape frame{width / record.FrameCount, height, hasAlpha};
    // Starts with the main picture and is carried through the loop, so each accepted strip leaves
    // less room for those after it.
    uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    for (size_t i = 0; i < record.Actions.size(); ++i) {
        const CharacterAction& action = record.Actions[i];
        if (action.FileName[0] == '\0') continue;
        StripVerdict strip;
        strip.Action = static_cast<ActionKind>(i);
        strip.File = action.FileName;
        strip.Frames = action.DeclaredFrames;
        strip.FrameWidth = frame.Width;
        strip.FrameHeight = frame.Height;
        StripShape shape;
        if (!read(context, action.FileName, shape, strip.Picture)) {
            strip.Fault = ActionFault::Unreadable;
        } else {
            strip.Width = shape.Width;
            strip.Height = shape.Height;
            strip.Fault = StripFault(action, shape, frame, pixels);
        }
        verdict.Strips.push_back(std::move(strip));
    }
}
