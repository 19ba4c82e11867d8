#pragma once
// Modules and their resources. Character modules are only ever opened as data and
// image resources, by full path: none of their code runs.
#include <cstdint>

#include "platform/types.h"

namespace platform {

Module OpenResourceModule(const char* fullPath);
bool CloseResourceModule(Module module);
// Copies at most size-1 bytes of string id and a terminating zero, never splitting a
// double-byte character; returns the bytes copied, 0 when there is no such string.
std::int32_t LoadModuleString(Module module, std::uint32_t id, char* buffer, std::int32_t size);
// True when the named bitmap resource can be found and loaded; its size goes to width
// and height when given.
bool HasBitmapResource(Module module, const char* name, std::int32_t* width = nullptr,
                       std::int32_t* height = nullptr);
Bitmap LoadBitmapResource(Module module, const char* name);

}  // namespace platform
