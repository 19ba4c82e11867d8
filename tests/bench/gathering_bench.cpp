// Start-up by the number of characters, on the in-memory desktop: gathering a definition
// file of N sections (all naming one small picture, so the figure is the gathering's
// and the menus', not the disk's), then building the menus and setting their states as
// the first popup does. The time per character should stay flat as N grows: a step
// that walks the catalogue for each character shows as a time per character growing
// with N.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "app/app_values.h"
#include "app/popup_menu.h"
#include "character/definition_file.h"
#include "character/gather_characters.h"
#include "common/program_values.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_windows.h"
#include "support/character_sources.h"

namespace {

void BM_GatherAndBuildMenus(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    character_sources::TempDirectory directory;
    std::string file;
    for (int32_t i = 0; i < count; ++i) file += "Character " + std::to_string(i) + "\n\tImageFile:a.bmp\n";
    if (!directory.WriteBitmap("a.bmp") || !directory.WriteText(kDefinitionFileName, file)) {
        state.SkipWithError("the pack could not be written");
        return;
    }
    int32_t gathered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetProgramValues();
        fake::ResetWindows();
        fake::ResetGraphics();
        fake::ResetProcess();
        fake::ResetRegistry();
        state.ResumeTiming();
        GatherCharacters(fake::ProgramModule(), directory.c_str());
        BuildMenus(fake::ProgramModule());
        ApplyMenuStates(FirstMascot());
        gathered = Program().Catalogue.Count;
        state.PauseTiming();
        DestroyMenus();
        ResetProgramValues();
        state.ResumeTiming();
    }
    state.counters["characters"] = gathered;
    state.counters["us/character"] = benchmark::Counter(
        static_cast<double>(count) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_GatherAndBuildMenus)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
