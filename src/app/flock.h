#pragma once
// The flock's mascots beyond the first: adding one from a mascot's menu, removing one,
// bringing back the ones stored at the last exit and storing them at this one.
#include <cstdint>

#include "platform/geometry.h"

struct Mascot;
struct FlockState;

// The mascots that have a window now.
int32_t LiveMascotCount();

// The character a new mascot shows: the first one after index (in the catalogue's
// order, round to its start) that no mascot shows, else index itself; 0 without index.
int32_t NextUnshownCharacter(int32_t index);

// A new mascot beside the one whose menu asked, with the next character no mascot shows;
// nothing when the flock is full. A window that cannot be made is reported.
void AddMascotBeside(const Mascot& asking);

// Takes a further mascot away: its window goes, and its picture unless another mascot
// shows the same character; it is not stored at exit. Nothing for the first mascot.
void RemoveFurtherMascot(Mascot& mascot);

// The further mascots stored at the last exit, each with its character when the
// catalogue still has it (else the next one no mascot shows), its modes and place.
void RestoreFlock(const FlockState& flock);

// The further mascots as they stand, for the store written at exit.
void CollectFlock(FlockState& flock);
