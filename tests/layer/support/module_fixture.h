#pragma once
// The sample character module of tests/fixtures/modules/sample.rc: a real
// resource-only module on Win32, the same contents registered in memory otherwise.
#include <cstdint>
#include <filesystem>
#include <string>

#include "layer/support/layer_platform.h"
#include "layer/support/test_files.h"

namespace layer {

inline constexpr char kSampleList[] = "2,0,x,3";
// サンプル一/IDB_SAMPLE//255,0,255
inline constexpr char kSampleFirst[] = "\x83T\x83\x93\x83v\x83\x8B\x88\xEA/IDB_SAMPLE//255,0,255";
// サンプル二/IDB_SAMPLE/IDB_SAMPLEMASK/255,0,255
inline constexpr char kSampleSecond[] =
    "\x83T\x83\x93\x83v\x83\x8B\x93\xF1/IDB_SAMPLE/IDB_SAMPLEMASK/255,0,255";
// あいうえお
inline constexpr char kSampleKana[] = "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8";
// "Café 🦉 Łukasz" in the program's form: what CP932 lacks escaped.
inline constexpr char kSampleBeyond[] = "Caf\x7F\xC3\xA9 \x7F\xF0\x9F\xA6\x89 \x7F\xC5\x81ukasz";

// Pixels of sample_image.bmp (6 x 4) and sample_mask.bmp (6 x 4), see draw_sample_bitmaps.py.
inline constexpr std::uint32_t kSampleMagenta = 0x00FF00FFu;
inline constexpr std::uint32_t kSampleRed = 0x000000FFu;
inline constexpr std::uint32_t kSampleGreen = 0x0000FF00u;
inline constexpr std::uint32_t kSampleBlue = 0x00FF0000u;

// Full path of the sample module for a word size (64 or 32), ready to be opened;
// empty when this build has none.
inline std::string SampleModulePath(int bits) {
    const std::string file = "sample" + std::to_string(bits) + ".dll";
#if PERCHLING_PLATFORM_WIN32
    const std::string path = EnvironmentPath("PERCHLING_BUILD_DIR", "tests/fixtures/modules/" + file);
    return !path.empty() && std::filesystem::exists(path) ? path : std::string();
#else
    const std::string path = "C:\\fixtures\\modules\\" + file;
    const std::string image = EnvironmentPath("PERCHLING_FIXTURES", "modules/sample_image.bmp");
    const std::string mask = EnvironmentPath("PERCHLING_FIXTURES", "modules/sample_mask.bmp");
    fake::AddModule(path.c_str(),
                    {{1, kSampleList}, {2, kSampleFirst}, {3, kSampleSecond}, {4, kSampleKana},
                     {5, kSampleBeyond}},
                    {{"IDB_SAMPLE", image}, {"IDB_SAMPLEMASK", mask}, {"#12", mask}});
    return path;
#endif
}

}  // namespace layer
