#pragma once
// The program's whole life, from the command line to the end of the message loop.
#include <cstdint>

#include "platform/types.h"

int32_t RunProgram(platform::Module instance);
