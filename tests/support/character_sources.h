#pragma once
// Character sources on disk for tests: a private program directory with a definition
// file and bitmap files in it, removed again at the end.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "support/outline_pictures.h"

namespace character_sources {

class TempDirectory {
public:
    TempDirectory() {
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = base / ("perchling-chars-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(path_, error)) break;
        }
        // The program's directory as the program builds it on Windows: backslashes
        // and a final one. The fake opens such paths with slashes.
        text_ = path_.string() + "\\";
        for (char& c : text_) {
            if (c == '/') c = '\\';
        }
    }
    ~TempDirectory() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    // The directory with its final backslash.
    const std::string& Text() const { return text_; }
    const std::filesystem::path& Path() const { return path_; }
    const char* c_str() const { return text_.c_str(); }
    std::string operator/(const std::string& name) const { return text_ + name; }

    bool WriteText(const std::string& name, const std::string& bytes) const {
        std::FILE* file = std::fopen((path_ / name).string().c_str(), "wb");
        if (file == nullptr) return false;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        return std::fclose(file) == 0 && written;
    }
    // A width x height 24-bit bitmap file: a border of background around a block of
    // figure colour, so it has a real outline.
    bool WriteBitmap(const std::string& name, int32_t width = 8, int32_t height = 6,
                     uint32_t background = 0x00FF00FF, uint32_t figure = 0x00203040) const {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, background);
        for (int32_t y = 1; y + 1 < height; ++y) {
            for (int32_t x = 1; x + 1 < width; ++x) pixels[static_cast<size_t>(y) * width + x] = figure;
        }
        return outline_pictures::WriteBitmapFile24((path_ / name).string(), width, height, pixels);
    }
    bool MakeDirectory(const std::string& name) const {
        std::error_code error;
        return std::filesystem::create_directory(path_ / name, error);
    }

private:
    std::filesystem::path path_;
    std::string text_;
};

}  // namespace character_sources
