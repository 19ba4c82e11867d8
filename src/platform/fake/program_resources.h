#pragma once
// The program's own resources inside the in-memory window system: the .res the
// resource compiler makes of resources/perchling.rc, carried by the fake library as
// bytes (written by tools/embed_bytes.py at build time) and read with the fake's
// resource reader, as the system reads them from the program file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fake/resource_file.h"
#include "platform/types.h"

namespace fake {

extern const unsigned char kProgramResourceBytes[];
extern const std::size_t kProgramResourceBytesSize;

// Whether a module's resources are the program's: its own module, or none, as the
// system looks into the program file when no module is named.
bool IsProgramModule(platform::Module module);

// Every resource of the program, read once; none when the bytes are malformed.
const std::vector<res::Resource>& ProgramResources();

// How a resource name is looked up: "#12" for number 12, other names upper-cased
// (ASCII letters), as the system finds names regardless of case.
std::string ResourceKey(const char* name);
std::string ResourceKey(const res::Name& name);

// The program's resource of that type and key; null for none.
const res::Resource* FindProgramResource(std::uint16_t type, const std::string& key);
const res::Resource* FindProgramResource(std::uint16_t type, std::uint32_t number);

}  // namespace fake
