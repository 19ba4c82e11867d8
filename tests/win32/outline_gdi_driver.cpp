// Times the outline build on the real GDI, reference against one-pass, for a figure
// in a file-loaded section and in a screen-compatible bitmap at several sizes.
// Prints a table; run it under Wine (scripts/wine-session) or on Windows.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "character/character_image.h"
#include "common/character_record.h"
#include "platform/platform.h"
#include "support/outline_pictures.h"

namespace {

using Clock = std::chrono::steady_clock;

// What one Measure call yields. The rectangles come from the first build only; after a failed
// build ok is false and milliseconds stays 0.
struct Timing {
    double milliseconds = 0;  // per build
    size_t rects = 0;
    std::vector<Rect> outline;
    bool ok = true;
};

// Repeats the build, each time on a fresh record, until the time budget is spent or maxRuns is
// reached. The check comes after the run, so even a build slower than the whole budget is timed
// once.
template <typename Build>
Timing Measure(Build build, double budgetSeconds, int maxRuns) {
    Timing timing;
    int runs = 0;
    const Clock::time_point start = Clock::now();
    double elapsed = 0;
    do {
        CharacterRecord record(0);
        if (!build(record)) {
            timing.ok = false;
            return timing;
        }
        // One reading of the region is enough for the comparison. It falls inside the timed span,
        // so its cost is spread over the runs.
        if (runs == 0) {
            platform::ReadRegionRects(record.ShapeRegion.get(), timing.outline);
            timing.rects = timing.outline.size();
        }
        ++runs;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < budgetSeconds && runs < maxRuns);
    // An average over the runs: 0.5 s for 20 runs gives 25 ms.
    timing.milliseconds = elapsed * 1000.0 / runs;
    return timing;
}

// Makes a bitmap in the screen's own format; the caller owns it and must delete it.
HBITMAP CompatibleBitmapOf(const std::vector<std::uint32_t>& figure, int32_t width, int32_t height) {
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height marks the rows as top-down, so the first row of the figure lands at the
    // top.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> bgra(figure.size());
    for (size_t i = 0; i < figure.size(); ++i) {
        const std::uint32_t c = figure[i];
        // The figure keeps red in the low byte, a 32-bit DIB keeps blue there, so the two swap:
        // 0x00FF0024 becomes 0x002400FF.
        bgra[i] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
    SetDIBits(screen, bitmap, 0, height, bgra.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// Times both builds on the same picture, selected into one memory DC, and prints one row. The
// picture stays the caller's.
void MeasureOne(const char* kind, HBITMAP picture, int32_t width, int32_t height) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(dc, picture);
    const platform::Surface surface{reinterpret_cast<std::uintptr_t>(dc)};
    const platform::Bitmap bitmap{reinterpret_cast<std::uintptr_t>(picture)};
    const std::uint32_t transparent = outline_pictures::kBackground;

    // The reference gets a larger budget but at most 20 runs, the one-pass build up to 1000.
    const Timing reference = Measure(
        [&](CharacterRecord& r) {
            return BuildShapeRegionReference(r, surface, width, height, transparent);
        },
        2.0, 20);
    const Timing onePass = Measure(
        [&](CharacterRecord& r) {
            return BuildShapeRegion(r, surface, width, height, transparent, bitmap);
        },
        1.0, 1000);
    // Both must have succeeded, since two failed builds could otherwise match with empty outlines.
    // The vectors compare in order, so the same rectangles in another order count as different.
    const bool same = reference.ok && onePass.ok && reference.outline == onePass.outline;
    std::printf("%5dx%-5d %-11s %7zu rects  reference %10.2f ms  one-pass %8.3f ms  x%-8.0f %s\n",
                width, height, kind, onePass.rects, reference.milliseconds, onePass.milliseconds,
                onePass.milliseconds > 0 ? reference.milliseconds / onePass.milliseconds : 0.0,
                same ? "identical" : "DIFFERENT");
    std::fflush(stdout);
    // The picture must leave the DC before the caller deletes it.
    SelectObject(dc, previous);
    DeleteDC(dc);
}

}  // namespace

int main() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "perchling_outline_driver";
    std::filesystem::create_directories(dir);
    const struct { int32_t width, height; } sizes[] = {{185, 130}, {512, 512}, {2048, 2048}, {4096, 4096}};
    // Each size overwrites the same figure.bmp.
    for (const auto& size : sizes) {
        const std::vector<std::uint32_t> figure = outline_pictures::Figure(size.width, size.height);
        const std::string path = (dir / "figure.bmp").string();
        outline_pictures::WriteBitmapFile24(path, size.width, size.height, figure);
        platform::BitmapHandle section(platform::LoadBitmapFile(path.c_str()));
        if (!section) {
            std::printf("could not load %s\n", path.c_str());
            return 1;
        }
        MeasureOne("file/DIB", reinterpret_cast<HBITMAP>(section.get()), size.width, size.height);
        HBITMAP compatible = CompatibleBitmapOf(figure, size.width, size.height);
        MeasureOne("screen/DDB", compatible, size.width, size.height);
        DeleteObject(compatible);
    }
    // With an error code the removal does not throw, so a failed cleanup leaves the exit code
    // alone.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
