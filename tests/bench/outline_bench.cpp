// The outline build against the in-memory desktop: reference and one-pass, per size.
#include <benchmark/benchmark.h>

#include <vector>

#include "character/character_image.h"
#include "common/character_record.h"
#include "platform/fake/fake_graphics.h"
#include "platform/platform.h"
#include "support/outline_pictures.h"

namespace {

struct SelectedFigure {
    SelectedFigure(int32_t width, int32_t height) : width(width), height(height) {
        fake::ResetGraphics();
        fake::PixelGrid grid = fake::FilledGrid(width, height, 0);
        grid.pixels = outline_pictures::Figure(width, height);
        bitmap.reset(fake::CreateBitmapFromGrid(grid));
        surface.reset(platform::CreateCompatibleSurface(platform::Surface{}));
        platform::SelectBitmap(surface.get(), bitmap.get());
    }
    int32_t width;
    int32_t height;
    platform::BitmapHandle bitmap;
    platform::SurfaceHandle surface;
};

size_t RectCount(const CharacterRecord& record) {
    std::vector<Rect> rects;
    platform::ReadRegionRects(record.ShapeRegion.get(), rects);
    return rects.size();
}

void BM_OutlineReference(benchmark::State& state) {
    SelectedFigure figure(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    size_t rects = 0;
    for (auto _ : state) {
        CharacterRecord record(0);
        if (!BuildShapeRegionReference(record, figure.surface.get(), figure.width, figure.height,
                                              outline_pictures::kBackground)) {
            state.SkipWithError("reference build failed");
            break;
        }
        rects = RectCount(record);
    }
    state.counters["rects"] = static_cast<double>(rects);
}

void BM_OutlineOnePass(benchmark::State& state) {
    SelectedFigure figure(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    size_t rects = 0;
    for (auto _ : state) {
        CharacterRecord record(0);
        if (!BuildShapeRegion(record, figure.surface.get(), figure.width, figure.height,
                                     outline_pictures::kBackground, figure.bitmap.get())) {
            state.SkipWithError("one-pass build failed");
            break;
        }
        rects = RectCount(record);
    }
    state.counters["rects"] = static_cast<double>(rects);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({185, 130})->Args({512, 512})->Args({2048, 2048})->Args({4096, 4096})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_OutlineReference)->Apply(Sizes);
BENCHMARK(BM_OutlineOnePass)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
