// Character modules, opened as data and image resource files: their code never runs,
// and a module of the other word size opens as well.
#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bitmap_reader.h"
#include "platform/resources.h"
#include "platform/win32/bitmap_section.h"
#include "platform/win32/text_codec.h"

namespace platform {
namespace {

HMODULE ToModule(Module module) { return reinterpret_cast<HMODULE>(HandleValue(module)); }
Bitmap FromBitmap(HBITMAP bitmap) { return Bitmap{reinterpret_cast<std::uintptr_t>(bitmap)}; }

// A resource name as the system takes it: "#12" is resource number 12, anything
// else a CP932 name.
class ResourceName {
public:
    explicit ResourceName(const char* name) {
        if (name == nullptr || name[0] == '\0') return;
        if (name[0] != '#') {
            text_ = win32::WideFromText(name);
            valid_ = !text_.empty();
            return;
        }
        std::uint32_t number = 0;
        for (const char* digit = name + 1; *digit != '\0'; ++digit) {
            if (*digit < '0' || *digit > '9' || number > 0xFFFF) return;
            number = number * 10 + static_cast<std::uint32_t>(*digit - '0');
        }
        number_ = static_cast<WORD>(number);
        valid_ = name[1] != '\0' && number >= 1 && number <= 0xFFFF;
    }
    bool valid() const { return valid_; }
    LPCWSTR get() const { return number_ != 0 ? MAKEINTRESOURCEW(number_) : text_.c_str(); }

private:
    std::wstring text_;
    WORD number_ = 0;
    bool valid_ = false;
};

// A resource's bytes, or none; the size comes from the module and bounds every read.
struct ResourceBytes {
    const std::uint8_t* data = nullptr;
    DWORD size = 0;
};

// A module's resource directory can claim more bytes than the module holds, and the
// system hands the claim on unchecked. The readable pages where the data starts bound
// it: a resource that runs past them counts as missing, instead of sending a read past
// the module.
bool WithinMappedPages(const ResourceBytes& resource) {
    MEMORY_BASIC_INFORMATION pages{};
    if (resource.data == nullptr ||
        VirtualQuery(resource.data, &pages, sizeof pages) != sizeof pages ||
        pages.State != MEM_COMMIT || (pages.Protect & (PAGE_NOACCESS | PAGE_GUARD)) != 0) {
        return false;
    }
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(resource.data);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(pages.BaseAddress) + pages.RegionSize;
    return resource.size <= end - start;
}

ResourceBytes FindResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(module, name, type);
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(module, found);
    if (loaded == nullptr) return {};
    const ResourceBytes resource{static_cast<const std::uint8_t*>(LockResource(loaded)),
                                 SizeofResource(module, found)};
    return WithinMappedPages(resource) ? resource : ResourceBytes{};
}

// Strings are kept in blocks of sixteen, each a length and that many UTF-16 units.
bool FindModuleString(HMODULE module, std::uint32_t id, const wchar_t*& text, int& length) {
    if (id > 0xFFFF) return false;
    const ResourceBytes block =
        FindResourceBytes(module, MAKEINTRESOURCEW(id / 16 + 1), MAKEINTRESOURCEW(6));  // RT_STRING
    if (block.data == nullptr) return false;
    const std::size_t units = block.size / sizeof(WCHAR);
    std::vector<WCHAR> copy(units);
    std::memcpy(copy.data(), block.data, units * sizeof(WCHAR));
    std::size_t at = 0;
    for (std::uint32_t skip = 0; skip < id % 16; ++skip) {
        if (at >= units) return false;
        at += 1 + copy[at];
    }
    if (at >= units || copy[at] > units - at - 1) return false;
    text = reinterpret_cast<const wchar_t*>(block.data) + at + 1;
    length = copy[at];
    return true;
}

// A bitmap resource checked by our reader within the size the module gives for it.
bool ReadResourceLayout(const ResourceBytes& resource, BitmapLayout& layout) {
    return resource.data != nullptr &&
           ReadBitmapLayout(resource.data, resource.size, BitmapForm::Resource, layout);
}

ResourceBytes FindBitmapBytes(Module module, const char* name) {
    const ResourceName resource(name);
    if (!resource.valid()) return {};
    return FindResourceBytes(ToModule(module), resource.get(), MAKEINTRESOURCEW(2));  // RT_BITMAP
}

}  // namespace

Module OpenResourceModule(const char* fullPath) {
    if (fullPath == nullptr || fullPath[0] == '\0') return Module{};
    const std::wstring path = win32::WidePathFromText(fullPath);
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    return Module{reinterpret_cast<std::uintptr_t>(module)};
}

bool CloseResourceModule(Module module) { return FreeLibrary(ToModule(module)) != FALSE; }

std::int32_t LoadModuleString(Module module, std::uint32_t id, char* buffer, std::int32_t size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    const wchar_t* text = nullptr;
    int length = 0;
    if (!FindModuleString(ToModule(module), id, text, length) || length == 0) return 0;
    return win32::CopyTextFromWide(text, length, buffer, size);
}

bool HasBitmapResource(Module module, const char* name, std::int32_t* width, std::int32_t* height) {
    BitmapLayout layout;
    if (!ReadResourceLayout(FindBitmapBytes(module, name), layout)) return false;
    if (width != nullptr) *width = layout.width;
    if (height != nullptr) *height = layout.height;
    return true;
}

// Never the system's own resource loader: it would decode the module's bytes unchecked.
Bitmap LoadBitmapResource(Module module, const char* name) {
    const ResourceBytes resource = FindBitmapBytes(module, name);
    BitmapLayout layout;
    if (!ReadResourceLayout(resource, layout)) return Bitmap{};
    return FromBitmap(win32::ScreenFormatSection(resource.data, layout));
}

}  // namespace platform
