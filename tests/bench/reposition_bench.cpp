// One reposition pass against the in-memory desktop, the built-in character current,
// on desktops of 10, 100 and 1000 top-level windows of other programs.
//
// The walk always runs to the bottom of the z-order (it has to learn whether the
// mascot lies above its target); what the cases change is how many windows have their
// eligibility read:
//   Foreground  the user works in the window just below the mascot;
//   Highest     no foreground window, the highest qualifying window just below it;
//   NoTarget    every window is a tool window, which fails the last of the
//               eligibility checks, so each one is read in full.
//
// Every allocation in the process is counted, so "allocs/pass" shows whether a pass
// allocates on this path.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "app/app_values.h"
#include "app/character_switch.h"
#include "app/mascot_window.h"
#include "common/character_record.h"
#include "common/program_values.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_windows.h"
#include "platform/platform.h"
#include "tracking/target_selection.h"
#include "tracking/tracking_values.h"

namespace {

std::atomic<uint64_t> allocationCount{0};

}  // namespace

// Counting replacements of the global allocation functions; the array and aligned
// forms fall through to these by default. GCC takes the malloc inside a replaced
// operator new for a mismatch with the free in the replaced delete.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

enum class Desk { Foreground, Highest, NoTarget };

// The desktop as the mascot's tests set it up: a controller, the mascot window as
// start-up makes it, the built-in character shown, then `count` windows of other
// programs (the newest goes on top, so the last one added lies just below the mascot).
class Scene {
public:
    Scene(int32_t count, Desk desk) {
        fake::ResetWindows();
        fake::ResetGraphics();
        fake::ResetProcess();
        fake::ResetRegistry();
        ResetProgramValues();
        fake::SetWorkArea(Rect{0, 0, 1024, 738});
        ProgramValues& program = Program();
        App().Instance = fake::ProgramModule();
        program.LiveSettings.AllowVirtChg = 1;
        program.LiveSettings.AllowHorzChg = 1;
        program.LiveSettings.XPosition = 400;
        program.LiveSettings.YPosition = 200;
        const platform::Window controller = fake::AddForeignWindow({"", 0, 0, {0, 0, 0, 0}});
        mascot = CreateMascotWindow(App().Instance, controller);
        ready = !platform::IsNone(mascot) &&
                program.Catalogue.AddBuiltInCharacters(fake::ProgramModule()) == 1 &&
                SwitchCharacter(mascot, 0) && program.Mascots.First().Character != nullptr;

        const uint32_t exStyle = desk == Desk::NoTarget ? platform::exstyle::ToolWindow : 0;
        platform::Window last{};
        for (int32_t i = 0; i < count; ++i) {
            const int32_t x = 20 + (i % 40) * 10;
            const int32_t y = 20 + (i % 30) * 10;
            last = fake::AddForeignWindow({"Document " + std::to_string(i),
                                           platform::style::Visible |
                                               platform::style::OverlappedWindow,
                                           exStyle, Rect{x, y, x + 500, y + 300}});
        }
        fake::SetForeground(desk == Desk::Foreground ? last : platform::Window{});
        // The first pass settles the target and the mascot's place; the passes measured
        // are the steady ones the timer runs.
        if (ready) reposition(mascot);
    }
    ~Scene() {
        ResetProgramValues();
        fake::ResetWindows();
        fake::ResetGraphics();
        fake::ResetProcess();
        fake::ResetRegistry();
    }

    platform::Window mascot{};
    bool ready = false;
};

void Pass(benchmark::State& state, Desk desk) {
    const uint64_t beforeScene = allocationCount.load(std::memory_order_relaxed);
    Scene scene(static_cast<int32_t>(state.range(0)), desk);
    if (!scene.ready) {
        state.SkipWithError("the built-in character could not be shown");
        return;
    }
    // Building the desktop allocates; if nothing was counted the hook is not in use
    // and a count of zero per pass would prove nothing.
    if (allocationCount.load(std::memory_order_relaxed) == beforeScene) {
        state.SkipWithError("the allocation counter is not in use");
        return;
    }
    // Counted over untimed passes of their own, so nothing of the timing loop counts.
    constexpr int32_t kCountedPasses = 100;
    const uint64_t before = allocationCount.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < kCountedPasses; ++i) reposition(scene.mascot);
    const uint64_t allocations = allocationCount.load(std::memory_order_relaxed) - before;
    for (auto _ : state) {
        reposition(scene.mascot);
    }
    state.counters["allocs/pass"] = static_cast<double>(allocations) / kCountedPasses;
    state.counters["target"] = platform::IsNone(FirstMascot().TargetWindow) ? 0 : 1;
}

void BM_RepositionForeground(benchmark::State& state) { Pass(state, Desk::Foreground); }
void BM_RepositionHighest(benchmark::State& state) { Pass(state, Desk::Highest); }
void BM_RepositionNoTarget(benchmark::State& state) { Pass(state, Desk::NoTarget); }

void Desktops(benchmark::internal::Benchmark* b) {
    b->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_RepositionForeground)->Apply(Desktops);
BENCHMARK(BM_RepositionHighest)->Apply(Desktops);
BENCHMARK(BM_RepositionNoTarget)->Apply(Desktops);

}  // namespace

BENCHMARK_MAIN();
