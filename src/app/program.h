#pragma once
// The program's whole life, from the command line to the end of the message loop.
#include <cstddef>
#include <cstdint>

#include "platform/types.h"

// Exit code of a run whose start-up failed after the instance check (no character,
// no menu, no controller or mascot window): the failure was shown to the user, and a
// caller that started the program sees that it did not run. Every other run ends with 0.
inline constexpr int32_t kStartUpFailedExitCode = 1;

// Runs the program and, as its last step, empties the character catalogue, so every
// record's picture and module are released before the caller goes on.
int32_t RunProgram(platform::Module instance);

// The directory of a program path, ending in a backslash: the path cut at its last
// backslash, which goes with the file name; a path without one stays whole. Backslash
// bytes inside double-byte characters are no separators. False when the path is empty
// or the directory does not fit size bytes with its terminating zero; directory is
// then empty.
bool DirectoryOfPath(const char* path, char* directory, size_t size);
