#pragma once
// The strips of a character's actions, loaded into one picture with its main frames:
// each strip's frames follow those before it, so everything that scales, outlines or
// shows frames treats an action's frame as any other.
#include <cstdint>

#include "common/character_record.h"
#include "platform/graphics.h"
#include "platform/types.h"

// A picture with its own alpha: appends each named strip that is a PNG with alpha of
// the main frame size to picture and sets the actions' frames; a strip that is not is
// left out with its fault. Never fails the load.
void AppendAlphaStrips(CharacterRecord& record, platform::AlphaPicture& picture);

// A colour-keyed picture (record.Bitmap, its frame outlines already in FrameRegions):
// appends each named strip's outlines (keyed as the main picture, by TransColor or the
// strip's own top-left pixel) to FrameRegions and the box, and replaces record.Bitmap by
// one picture of all frames. False only when the system refuses what the main picture
// needs; a strip that does not fit is left out with its fault.
bool AppendKeyedStrips(CharacterRecord& record, platform::Surface surface);
