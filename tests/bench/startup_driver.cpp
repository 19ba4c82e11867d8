// Start-up by pack size: starts perchling.exe (a copy in a directory of its own) beside
// packs of 1, 50 and 200 characters made here, and measures the time from the start of
// the process to a visible mascot and the program's peak memory by then. In the larger
// packs one character in ten is a 4096 x 4096 PNG with alpha (the largest picture the
// program takes, 64 MiB of pixels, stored uncompressed), the others 185 x 130 colour-keyed
// bitmaps; the character shown first is a small one, so the figures are the gathering's.
// Prints one line a run and a table of medians. Run it under Wine (scripts/wine-session)
// or on Windows:
//
//   startup_driver.exe [--program PATH] [--runs N] [--sizes 1,50,200] [--one-picture]
//
// --one-picture: every character names the one small bitmap, so packs of tens of
// thousands of characters measure the gathering and the menus, not the disk.
//
// Memory: Windows keeps the peak of the private bytes (as the peak pagefile usage); Wine
// reports only their present value for another process, so the peak working set, which
// counts every page the program touched, is given beside it.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../support/png_bytes.h"
#include "../win32/support/driver_process.h"

namespace {

using driver::Child;
using driver::NowMilliseconds;
using driver::WindowsPath;

constexpr DWORD kStartWaitMilliseconds = 120000;
constexpr DWORD kExitWaitMilliseconds = 30000;
constexpr WORD kExitCommand = 40001;
constexpr std::uint32_t kLargeSide = 4096;
constexpr int kLargeEvery = 10;  // character 5, 15, 25, ... of a pack is large

struct Options {
    std::string program = PERCHLING_EXE_PATH;
    int runs = 3;
    std::vector<int> sizes = {1, 50, 200};
    bool onePicture = false;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--program") == 0 && hasValue) {
            options.program = argv[++i];
        } else if (std::strcmp(argv[i], "--runs") == 0 && hasValue) {
            options.runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--one-picture") == 0) {
            options.onePicture = true;
        } else if (std::strcmp(argv[i], "--sizes") == 0 && hasValue) {
            options.sizes.clear();
            for (const char* at = argv[++i]; *at != '\0';) {
                const int size = std::atoi(at);
                if (size > 0) options.sizes.push_back(size);
                const char* comma = std::strchr(at, ',');
                if (comma == nullptr) break;
                at = comma + 1;
            }
            if (options.sizes.empty()) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool WriteBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    size_t at = 0;
    bool whole = true;
    while (whole && at < bytes.size()) {
        const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - at, size_t{1} << 24));
        DWORD written = 0;
        whole = WriteFile(file, bytes.data() + at, want, &written, nullptr) != FALSE && written == want;
        at += written;
    }
    CloseHandle(file);
    return whole;
}

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// A 185 x 130 24-bit bitmap: a figure on magenta, which the definition file cuts away.
std::vector<std::uint8_t> SmallBitmap(int shade) {
    const std::uint32_t width = 185;
    const std::uint32_t height = 130;
    const std::uint32_t stride = (width * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> out = {'B', 'M'};
    PutU32(out, 54 + stride * height);
    PutU32(out, 0);
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, width);
    PutU32(out, height);
    PutU16(out, 1);
    PutU16(out, 24);
    for (int i = 0; i < 6; ++i) PutU32(out, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const bool figure = x > 10 && x < width - 10 && y > 8 && y < height - 8 && (x + y) % 23 != 0;
            out.push_back(figure ? static_cast<std::uint8_t>(shade) : 0xFF);
            out.push_back(figure ? 0x60 : 0x00);
            out.push_back(figure ? 0x30 : 0xFF);
        }
        out.resize(out.size() + (stride - width * 3), 0);
    }
    return out;
}

// The largest picture the program takes: 4096 x 4096 with alpha, a disc on nothing.
std::vector<std::uint8_t> LargePng() {
    std::vector<png_bytes::Rgba> pixels(static_cast<size_t>(kLargeSide) * kLargeSide, png_bytes::Rgba{0, 0, 0, 0});
    const std::int64_t middle = kLargeSide / 2;
    for (std::uint32_t y = 0; y < kLargeSide; ++y) {
        for (std::uint32_t x = 0; x < kLargeSide; ++x) {
            const std::int64_t dx = static_cast<std::int64_t>(x) - middle;
            const std::int64_t dy = static_cast<std::int64_t>(y) - middle;
            if (dx * dx + dy * dy < (middle - 8) * (middle - 8)) {
                pixels[static_cast<size_t>(y) * kLargeSide + x] = png_bytes::Rgba{40, 120, 220, 255};
            }
        }
    }
    return png_bytes::RgbaPng(kLargeSide, kLargeSide, pixels);
}

// The program and a pack of characters in a directory of its own.
struct PackDirectory {
    std::wstring directory;
    std::wstring program;
    std::vector<std::wstring> files;
    int large = 0;

    bool Make(const std::string& source, int characters, const std::vector<std::uint8_t>& largePng,
              bool onePicture) {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        directory = std::wstring(temp) + L"perchling-startup-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(characters);
        if (!CreateDirectoryW(directory.c_str(), nullptr)) return false;
        program = directory + L"\\perchling.exe";
        if (!CopyFileW(WindowsPath(source).c_str(), program.c_str(), FALSE)) return false;
        std::string definitions;
        if (onePicture) {
            const std::wstring path = directory + L"\\small.bmp";
            if (!WriteBytes(path, SmallBitmap(0))) return false;
            files.push_back(path);
            for (int i = 0; i < characters; ++i) {
                definitions += "Character " + std::to_string(i) + "\n\tImageFile:small.bmp\n\tTransColor:255,0,255\n";
            }
        }
        for (int i = 0; i < characters && !onePicture; ++i) {
            const bool isLarge = characters > 1 && i % kLargeEvery == kLargeEvery / 2;
            const std::string name = (isLarge ? "large" : "small") + std::to_string(i) + (isLarge ? ".png" : ".bmp");
            const std::wstring path = directory + L"\\" + std::wstring(name.begin(), name.end());
            if (!WriteBytes(path, isLarge ? largePng : SmallBitmap(i % 200))) return false;
            files.push_back(path);
            definitions += "Character " + std::to_string(i) + "\n\tImageFile:" + name + "\n";
            if (isLarge) {
                ++large;
            } else {
                definitions += "\tTransColor:255,0,255\n";
            }
        }
        const std::wstring cfg = directory + L"\\ledgewatch.cfg";
        files.push_back(cfg);
        return WriteBytes(cfg, std::vector<std::uint8_t>(definitions.begin(), definitions.end()));
    }
    ~PackDirectory() {
        for (const std::wstring& file : files) DeleteFileW(file.c_str());
        if (!program.empty()) DeleteFileW(program.c_str());
        if (!directory.empty()) RemoveDirectoryW(directory.c_str());
    }
};

struct WindowSearch {
    DWORD process = 0;
    const wchar_t* className = nullptr;
    HWND found = nullptr;
};

HWND FindProcessWindow(DWORD process, const wchar_t* className) {
    WindowSearch search{process, className, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto& s = *reinterpret_cast<WindowSearch*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (owner == s.process && std::wcscmp(name, s.className) == 0) {
                s.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct Run {
    bool shown = false;
    double milliseconds = 0;
    SIZE_T peakWorkingSet = 0;
    SIZE_T peakPrivate = 0;
};

Run StartOnce(const PackDirectory& pack) {
    Run run;
    Child child;
    const double started = NowMilliseconds();
    if (!child.Start(L"\"" + pack.program + L"\" /DEFAULT", pack.directory)) return run;
    const PROCESS_INFORMATION& info = child.info;
    HWND mascot = nullptr;
    while (NowMilliseconds() - started < kStartWaitMilliseconds) {
        if (!child.Running()) break;
        mascot = FindProcessWindow(info.dwProcessId, L"PerchlingWindow");
        RECT rect{};
        if (mascot != nullptr && IsWindowVisible(mascot) && GetWindowRect(mascot, &rect) &&
            rect.right > rect.left && rect.bottom > rect.top) {
            run.shown = true;
            break;
        }
        Sleep(1);
    }
    run.milliseconds = NowMilliseconds() - started;
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof memory;
    if (K32GetProcessMemoryInfo(info.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) {
        run.peakWorkingSet = memory.PeakWorkingSetSize;
        run.peakPrivate = std::max(memory.PeakPagefileUsage, memory.PrivateUsage);
    }
    // A program that does not end on its exit command is ended with the child.
    if (mascot != nullptr) PostMessageW(mascot, WM_COMMAND, kExitCommand, 0);
    WaitForSingleObject(info.hProcess, kExitWaitMilliseconds);
    return run;
}

double MiB(SIZE_T bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

template <class T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: startup_driver.exe [--program PATH] [--runs N] [--sizes 1,50,200] [--one-picture]\n");
        return 2;
    }
    std::printf("program %s, %d runs a pack\n", options.program.c_str(), options.runs);
    const std::vector<std::uint8_t> largePng = options.onePicture ? std::vector<std::uint8_t>{} : LargePng();
    std::vector<std::string> table;
    bool allShown = true;
    for (const int size : options.sizes) {
        PackDirectory pack;
        if (!pack.Make(options.program, size, largePng, options.onePicture)) {
            std::fprintf(stderr, "cannot make the pack of %d characters\n", size);
            return 1;
        }
        std::vector<double> times;
        std::vector<SIZE_T> workingSets;
        std::vector<SIZE_T> privates;
        for (int r = 0; r < options.runs; ++r) {
            const Run run = StartOnce(pack);
            std::printf("%d characters (%d of 4096 x 4096): %s %.0f ms, peak working set %.1f MiB, "
                        "private bytes %.1f MiB\n",
                        size, pack.large, run.shown ? "mascot shown after" : "NO MASCOT after", run.milliseconds,
                        MiB(run.peakWorkingSet), MiB(run.peakPrivate));
            std::fflush(stdout);
            allShown = allShown && run.shown;
            times.push_back(run.milliseconds);
            workingSets.push_back(run.peakWorkingSet);
            privates.push_back(run.peakPrivate);
        }
        char line[256];
        std::snprintf(line, sizeof line, "| %d (%d of 4096 x 4096) | %.2f s (%.2f-%.2f) | %.1f MiB | %.1f MiB |", size,
                      pack.large, Median(times) / 1000.0, *std::min_element(times.begin(), times.end()) / 1000.0,
                      *std::max_element(times.begin(), times.end()) / 1000.0, MiB(Median(workingSets)),
                      MiB(Median(privates)));
        table.push_back(line);
    }
    std::printf("\n| characters | to a visible mascot, median (range) | peak working set | private bytes |\n");
    std::printf("|---|---|---|---|\n");
    for (const std::string& line : table) std::printf("%s\n", line.c_str());
    return allShown ? 0 : 1;
}
