#include "platform/fake/program_resources.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fake/code_page.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/resource_file.h"

namespace fake {
namespace {

std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::vector<res::Resource> ReadProgramResources() {
    std::vector<res::Resource> resources;
    if (!res::ReadResourceFile(res::Bytes{kProgramResourceBytes, kProgramResourceBytesSize}, resources)) {
        resources.clear();
    }
    return resources;
}

bool IsType(const res::Resource& resource, std::uint16_t type) {
    return resource.type.text.empty() && resource.type.number == type;
}

}  // namespace

bool IsProgramModule(platform::Module module) {
    return platform::IsNone(module) || module == ProgramModule();
}

const std::vector<res::Resource>& ProgramResources() {
    static const std::vector<res::Resource> resources = ReadProgramResources();
    return resources;
}

std::string ResourceKey(const char* name) {
    if (name == nullptr) return {};
    if (name[0] == '#') return "#" + std::to_string(std::strtoul(name + 1, nullptr, 10));
    return UpperAscii(name);
}

std::string ResourceKey(const res::Name& name) {
    if (name.text.empty()) return "#" + std::to_string(name.number);
    return UpperAscii(Cp932FromUtf16(name.text));
}

const res::Resource* FindProgramResource(std::uint16_t type, const std::string& key) {
    if (key.empty()) return nullptr;
    for (const res::Resource& resource : ProgramResources()) {
        if (IsType(resource, type) && ResourceKey(resource.name) == key) return &resource;
    }
    return nullptr;
}

const res::Resource* FindProgramResource(std::uint16_t type, std::uint32_t number) {
    return FindProgramResource(type, "#" + std::to_string(number));
}

}  // namespace fake
