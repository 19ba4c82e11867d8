#pragma once
// Files for the layer tests: .bmp images written on the spot, and paths handed to
// the system in the form it expects.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace layer {

// A path from the test environment as the running program must spell it: under Wine
// the environment carries host paths, which live on drive Z:.
inline std::string NativePath(std::string path) {
#ifdef _WIN32
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
#endif
    return path;
}

inline std::string EnvironmentPath(const char* variable, const std::string& relative) {
    const char* base = std::getenv(variable);
    if (base == nullptr) return {};
    return NativePath(std::string(base) + "/" + relative);
}

// A .bmp image. Colours are 0x00BBGGRR; for 1, 4 and 8 bits the pixels are palette
// indices. Rows are given top first and stored in the order asked for.
struct BmpImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitsPerPixel = 24;
    std::vector<std::uint32_t> palette;
    std::vector<std::uint32_t> pixels;
    bool topDown = false;
};

inline void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void PutLeAt(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::vector<std::uint8_t> BmpBytes(const BmpImage& image) {
    const std::uint32_t stride = (static_cast<std::uint32_t>(image.width) * image.bitsPerPixel + 31) / 32 * 4;
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(image.height);
    const std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(image.palette.size());
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutLe(out, offset + imageSize, 4);
    PutLe(out, 0, 4);
    PutLe(out, offset, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<std::uint32_t>(image.width), 4);
    PutLe(out, static_cast<std::uint32_t>(image.topDown ? -image.height : image.height), 4);
    PutLe(out, 1, 2);
    PutLe(out, image.bitsPerPixel, 2);
    PutLe(out, 0, 4);
    PutLe(out, imageSize, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, static_cast<std::uint32_t>(image.palette.size()), 4);
    PutLe(out, 0, 4);
    for (std::uint32_t color : image.palette) {
        out.insert(out.end(), {static_cast<std::uint8_t>(color >> 16), static_cast<std::uint8_t>(color >> 8),
                               static_cast<std::uint8_t>(color), 0});
    }
    for (std::int32_t stored = 0; stored < image.height; ++stored) {
        const std::int32_t y = image.topDown ? stored : image.height - 1 - stored;
        std::vector<std::uint8_t> line(stride, 0);
        for (std::int32_t x = 0; x < image.width; ++x) {
            const std::uint32_t value = image.pixels[static_cast<std::size_t>(y * image.width + x)];
            const std::size_t column = static_cast<std::size_t>(x);
            if (image.bitsPerPixel >= 24) {
                const std::size_t at = column * (image.bitsPerPixel / 8);
                line[at] = static_cast<std::uint8_t>(value >> 16);
                line[at + 1] = static_cast<std::uint8_t>(value >> 8);
                line[at + 2] = static_cast<std::uint8_t>(value);
            } else {
                const std::size_t bit = column * image.bitsPerPixel;
                const int shift = 8 - image.bitsPerPixel - static_cast<int>(bit % 8);
                line[bit / 8] = static_cast<std::uint8_t>(line[bit / 8] | (value << shift));
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A directory of its own for one test, removed with everything in it afterwards.
class TempDirectory {
public:
    TempDirectory() {
        static int counter = 0;
        // Test programs run side by side: the clock tells their directories apart.
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = std::filesystem::temp_directory_path() /
                ("perchling_layer_" + std::to_string(stamp) + "_" + std::to_string(++counter));
        std::filesystem::create_directories(path_);
    }
    ~TempDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const std::filesystem::path file = path_ / name;
        WriteFile(file.string(), bytes);
        return file.string();
    }

    std::string MakeDirectory(const std::string& name) const {
        const std::filesystem::path directory = path_ / name;
        std::filesystem::create_directories(directory);
        return directory.string();
    }

private:
    std::filesystem::path path_;
};

}  // namespace layer
