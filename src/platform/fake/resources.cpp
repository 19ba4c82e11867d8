// In-memory modules: string tables and bitmap resources registered by path, and the
// program's own module with what its compiled resources hold.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp932.h"
#include "platform/fake/code_page.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_refusals.h"
#include "platform/fake/program_resources.h"
#include "platform/fake/resource_file.h"
#include "platform/graphics.h"
#include "platform/resources.h"

namespace fake {
namespace {

using platform::Bitmap;
using platform::Module;

constexpr std::uintptr_t kModuleBase = 0x40000000u;
constexpr std::uintptr_t kProgramModuleValue = 0x4FFFFFFFu;

struct ModuleData {
    StringTable strings;
    std::map<std::string, BitmapSource> bitmaps;  // by normalised name
};

struct ModuleState {
    std::uintptr_t nextHandle = 1;
    std::map<std::string, ModuleData> byPath;       // by normalised path
    std::map<std::uintptr_t, std::string> open;     // handle -> normalised path
    bool programReady = false;
    ModuleData program;
};

ModuleState& State() {
    static ModuleState state;
    return state;
}

std::string UpperAscii(const char* text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

void AddStrings(const res::Resource& resource, StringTable& strings) {
    if (!resource.name.text.empty()) return;
    res::Strings block;
    if (!res::ReadStringBlock(resource.bytes, resource.name.number, block)) return;
    for (const auto& [id, text] : block) strings[id] = TextFromUtf16(text);
}

// The string tables and bitmaps of compiled resources.
ModuleData ContentsOf(const std::vector<res::Resource>& resources) {
    ModuleData data;
    for (const res::Resource& resource : resources) {
        if (!resource.type.text.empty()) continue;
        if (resource.type.number == res::kTypeString) AddStrings(resource, data.strings);
        if (resource.type.number == res::kTypeBitmap) {
            const std::uint8_t* bytes = resource.bytes.data;
            data.bitmaps.emplace(ResourceKey(resource.name),
                                 BitmapSource::Bytes(std::vector<std::uint8_t>(bytes, bytes + resource.bytes.size)));
        }
    }
    return data;
}

const ModuleData* FindModule(Module module) {
    ModuleState& state = State();
    if (platform::HandleValue(module) == kProgramModuleValue) {
        if (!state.programReady) {
            state.program = ContentsOf(ProgramResources());
            state.programReady = true;
        }
        return &state.program;
    }
    auto open = state.open.find(platform::HandleValue(module));
    if (open == state.open.end()) return nullptr;
    auto data = state.byPath.find(open->second);
    return data == state.byPath.end() ? nullptr : &data->second;
}

const BitmapSource* FindBitmapSource(Module module, const char* name) {
    const ModuleData* data = FindModule(module);
    if (data == nullptr || name == nullptr || name[0] == '\0') return nullptr;
    auto it = data->bitmaps.find(ResourceKey(name));
    return it == data->bitmaps.end() ? nullptr : &it->second;
}

// A resource bitmap is made compatible with the screen, so it holds any colour.
PixelGrid ScreenCompatible(PixelGrid grid) {
    grid.bitsPerPixel = 32;
    grid.palette.clear();
    return grid;
}

// The picture of a resource, read as the real modules' resources are; an empty grid
// for a resource the reader refuses.
PixelGrid GridOf(const BitmapSource& source) {
    constexpr std::size_t kFileHeaderSize = 14;
    std::vector<std::uint8_t> bytes = source.bytes;
    if (!source.fromBytes) {
        if (source.file.empty()) return source.grid;
        if (!ReadWholeFile(source.file.c_str(), bytes) || bytes.size() < kFileHeaderSize) return {};
        bytes.erase(bytes.begin(), bytes.begin() + kFileHeaderSize);
    }
    PixelGrid grid;
    if (!DecodeBitmapBytes(bytes.data(), bytes.size(), platform::BitmapForm::Resource, grid)) return {};
    return grid;
}

}  // namespace

void AddModule(const char* fullPath, StringTable strings, BitmapTable bitmaps) {
    ModuleData data;
    data.strings = std::move(strings);
    for (auto& [name, source] : bitmaps) data.bitmaps.emplace(ResourceKey(name.c_str()), source);
    State().byPath[UpperAscii(fullPath)] = std::move(data);
}

bool AddModuleFromResources(const char* fullPath, const std::uint8_t* data, std::size_t size) {
    std::vector<res::Resource> resources;
    if (!res::ReadResourceFile(res::Bytes{data, size}, resources)) return false;
    State().byPath[UpperAscii(fullPath)] = ContentsOf(resources);
    return true;
}

void RemoveModule(const char* fullPath) { State().byPath.erase(UpperAscii(fullPath)); }


std::int32_t OpenModuleCount() { return static_cast<std::int32_t>(State().open.size()); }

Module ProgramModule() { return Module{kProgramModuleValue}; }

PixelGrid ProgramBitmapGrid(const char* name) {
    const BitmapSource* source = FindBitmapSource(ProgramModule(), name);
    return source != nullptr ? ScreenCompatible(GridOf(*source)) : PixelGrid{};
}

namespace detail {
void ResetModules() { State() = ModuleState{}; }
}  // namespace detail

}  // namespace fake

namespace platform {

Module OpenResourceModule(const char* fullPath) {
    const fake::detail::Operation call(fake::Call::OpenResourceModule);
    if (call.Refused()) return Module{};
    if (fullPath == nullptr) return Module{};
    fake::ModuleState& state = fake::State();
    const std::string key = fake::UpperAscii(fullPath);
    if (state.byPath.count(key) == 0) return Module{};
    const std::uintptr_t value = fake::kModuleBase + state.nextHandle++;
    state.open[value] = key;
    return Module{value};
}

bool CloseResourceModule(Module module) {
    const fake::detail::Operation call(fake::Call::CloseResourceModule);
    if (call.Refused()) return false;
    fake::ModuleState& state = fake::State();
    if (HandleValue(module) == fake::kProgramModuleValue) return true;  // never really closed
    return state.open.erase(HandleValue(module)) == 1;
}

std::int32_t LoadModuleString(Module module, std::uint32_t id, char* buffer, std::int32_t size) {
    const fake::detail::Operation call(fake::Call::LoadModuleString);
    if (call.Refused()) return 0;
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    const fake::ModuleData* data = fake::FindModule(module);
    if (data == nullptr) return 0;
    auto it = data->strings.find(id);
    if (it == data->strings.end()) return 0;
    return platform::CopyCp932Prefix(buffer, size, it->second, platform::LoneLeadByte::Keep);
}

bool HasBitmapResource(Module module, const char* name, std::int32_t* width, std::int32_t* height) {
    const fake::detail::Operation call(fake::Call::HasBitmapResource);
    if (call.Refused()) return false;
    const fake::BitmapSource* source = fake::FindBitmapSource(module, name);
    if (source == nullptr) return false;
    const auto& grid = fake::GridOf(*source);
    if (grid.width <= 0) return false;
    if (width != nullptr) *width = grid.width;
    if (height != nullptr) *height = grid.height;
    return true;
}

Bitmap LoadBitmapResource(Module module, const char* name) {
    const fake::detail::Operation call(fake::Call::LoadBitmapResource);
    if (call.Refused()) return Bitmap{};
    const fake::BitmapSource* source = fake::FindBitmapSource(module, name);
    if (source == nullptr) return Bitmap{};
    return fake::CreateBitmapFromGrid(fake::ScreenCompatible(fake::GridOf(*source)));
}

}  // namespace platform
