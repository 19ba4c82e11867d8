// The executable's load-configuration record, for toolchains whose runtime brings none.
// Its one job here: the libraries the loader resolves for the program before any of our
// code runs come from the system folder only, never from the program's own folder,
// where character packs are put. MSVC's runtime has this record already and its linker
// sets the flags (/DEPENDENTLOADFLAG); with mingw-w64 the build points the image's
// load-configuration directory at this record after linking (tools/pe_image.py).
#if defined(__MINGW32__)

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace {

// The 64-bit record, with the dependent-load flags under their current name (older
// headers still call the field Reserved1).
struct LoadConfigRecord {
    std::uint32_t Size;
    std::uint32_t TimeDateStamp;
    std::uint16_t MajorVersion;
    std::uint16_t MinorVersion;
    std::uint32_t GlobalFlagsClear;
    std::uint32_t GlobalFlagsSet;
    std::uint32_t CriticalSectionDefaultTimeout;
    std::uint64_t DeCommitFreeBlockThreshold;
    std::uint64_t DeCommitTotalFreeThreshold;
    std::uint64_t LockPrefixTable;
    std::uint64_t MaximumAllocationSize;
    std::uint64_t VirtualMemoryThreshold;
    std::uint64_t ProcessAffinityMask;
    std::uint32_t ProcessHeapFlags;
    std::uint16_t CSDVersion;
    std::uint16_t DependentLoadFlags;
    std::uint64_t EditList;
    std::uint64_t SecurityCookie;
    std::uint64_t SEHandlerTable;
    std::uint64_t SEHandlerCount;
};
static_assert(sizeof(LoadConfigRecord) == sizeof(IMAGE_LOAD_CONFIG_DIRECTORY64));
static_assert(offsetof(LoadConfigRecord, DependentLoadFlags) ==
              offsetof(IMAGE_LOAD_CONFIG_DIRECTORY64, CSDVersion) + sizeof(WORD));
static_assert(offsetof(LoadConfigRecord, DependentLoadFlags) == 78);

}  // namespace

extern "C" const LoadConfigRecord _load_config_used = {
    sizeof(LoadConfigRecord), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    LOAD_LIBRARY_SEARCH_SYSTEM32, 0, 0, 0, 0};

#endif
