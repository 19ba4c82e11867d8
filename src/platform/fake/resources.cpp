// In-memory modules: string tables and bitmap resources registered by path, and the
// program's own module with the built-in character.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp932.h"
#include "platform/fake/fake_graphics.h"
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
    bool closeFails = false;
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

// "#12" and "#012" name the same numbered resource.
std::string ResourceKey(const char* name) {
    if (name[0] == '#') return "#" + std::to_string(std::strtoul(name + 1, nullptr, 10));
    return UpperAscii(name);
}

// A stand-in for the built-in picture, inside the built-in character's geometry:
// a round body in columns 5..74, rows 3..68, feet on rows 69..73 over columns 9..68.
PixelGrid DrawnCharacter() {
    constexpr std::uint32_t kBackground = 0x00FF0024u;  // r 36, g 0, b 255
    PixelGrid grid = FilledGrid(185, 130, kBackground);
    auto put = [&grid](std::int32_t x, std::int32_t y, std::uint32_t color) {
        grid.pixels[static_cast<std::size_t>(y) * 185 + static_cast<std::size_t>(x)] = color;
    };
    for (std::int32_t y = 3; y <= 68; ++y) {
        for (std::int32_t x = 5; x <= 74; ++x) {
            const double dx = (x - 39.5) / 35.0;
            const double dy = (y - 36.0) / 33.5;
            if (dx * dx + dy * dy <= 1.0) put(x, y, y < 20 ? 0x004080E0u : 0x0030A0F0u);
        }
    }
    for (std::int32_t y = 69; y <= 73; ++y) {
        for (std::int32_t x = 9; x <= 68; ++x) put(x, y, 0x00205070u);
    }
    put(28, 30, 0x00000000u);
    put(50, 30, 0x00000000u);
    return grid;
}

PixelGrid LoadGridFromFile(const char* path) {
    PixelGrid grid;
    const Bitmap bitmap = platform::LoadBitmapFile(path);
    if (IsNone(bitmap)) return grid;
    grid = BitmapGrid(bitmap);
    platform::DeleteBitmap(bitmap);
    return grid;
}

ModuleData ProgramContents() {
    ModuleData data;
    data.strings[1] = "2";
    // ペル=オーブリン/IDB_CHRBITS//36,0,255/9,69+69,76/5,3+75,74/2
    data.strings[2] =
        "\x83y\x83\x8B=\x83I\x81[\x83u\x83\x8A\x83\x93/IDB_CHRBITS//36,0,255/9,69+69,76/5,3+75,74/2";
    data.bitmaps.emplace("IDB_CHRBITS", BitmapSource(BuiltInCharacterGrid()));
    return data;
}

const ModuleData* FindModule(Module module) {
    ModuleState& state = State();
    if (platform::HandleValue(module) == kProgramModuleValue) {
        if (!state.programReady) {
            state.program = ProgramContents();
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

void RemoveModule(const char* fullPath) { State().byPath.erase(UpperAscii(fullPath)); }

void SetModuleCloseFails(bool fails) { State().closeFails = fails; }

std::int32_t OpenModuleCount() { return static_cast<std::int32_t>(State().open.size()); }

Module ProgramModule() { return Module{kProgramModuleValue}; }

PixelGrid BuiltInCharacterGrid() {
#ifdef PERCHLING_SOURCE_DIR
    const std::string path = std::string(PERCHLING_SOURCE_DIR) + "/resources/chrbits.bmp";
    PixelGrid fromFile = LoadGridFromFile(path.c_str());
    if (fromFile.width > 0) return ScreenCompatible(std::move(fromFile));
#endif
    return DrawnCharacter();
}

namespace detail {
void ResetModules() { State() = ModuleState{}; }
}  // namespace detail

}  // namespace fake

namespace platform {

Module OpenResourceModule(const char* fullPath) {
    if (fullPath == nullptr) return Module{};
    fake::ModuleState& state = fake::State();
    const std::string key = fake::UpperAscii(fullPath);
    if (state.byPath.count(key) == 0) return Module{};
    const std::uintptr_t value = fake::kModuleBase + state.nextHandle++;
    state.open[value] = key;
    return Module{value};
}

bool CloseResourceModule(Module module) {
    fake::ModuleState& state = fake::State();
    if (HandleValue(module) == fake::kProgramModuleValue) return true;  // never really closed
    if (state.closeFails) return false;
    return state.open.erase(HandleValue(module)) == 1;
}

std::int32_t LoadModuleString(Module module, std::uint32_t id, char* buffer, std::int32_t size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    const fake::ModuleData* data = fake::FindModule(module);
    if (data == nullptr) return 0;
    auto it = data->strings.find(id);
    if (it == data->strings.end()) return 0;
    return platform::CopyCp932Prefix(buffer, size, it->second, platform::LoneLeadByte::Keep);
}

bool HasBitmapResource(Module module, const char* name) {
    const fake::BitmapSource* source = fake::FindBitmapSource(module, name);
    return source != nullptr && fake::GridOf(*source).width > 0;
}

Bitmap LoadBitmapResource(Module module, const char* name) {
    const fake::BitmapSource* source = fake::FindBitmapSource(module, name);
    if (source == nullptr) return Bitmap{};
    return fake::CreateBitmapFromGrid(fake::ScreenCompatible(fake::GridOf(*source)));
}

}  // namespace platform
