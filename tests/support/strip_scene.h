#pragma once
// A desktop for tests that show a character of strips at every scale, on the in-memory
// window system: the pictures written beside the program as a PNG with alpha and its
// colour-keyed bitmap twin, a character chosen from the menu, and the pixels a layered
// update shows read back in the form the strip pictures give.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/character_switch.h"
#include "common/program_values.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_windows.h"
#include "platform/platform.h"
#include "support/character_sources.h"
#include "support/mascot_scene.h"
#include "support/strip_pictures.h"

namespace strip_scene {

inline constexpr Rect kScreen{0, 0, 1600, 1200};
inline constexpr Rect kArea{0, 0, 1600, 1170};

// A monitor's DPI and the user's size on top of it.
struct Scale {
    uint32_t dpi;
    int32_t percent;
};

// The pixels a layered update shows as 0xAARRGGBB, premultiplied, as the picture holds them.
inline std::vector<uint32_t> Argb(const fake::PixelGrid& grid) {
    std::vector<uint32_t> argb;
    argb.reserve(grid.pixels.size());
    for (size_t i = 0; i < grid.pixels.size(); ++i) {
        const uint32_t c = grid.pixels[i];
        const uint32_t a = i < grid.alpha.size() ? grid.alpha[i] : 0;
        argb.push_back((a << 24) | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu));
    }
    return argb;
}

class StripScene : public mascot_scene::MascotScene {
protected:
    void SetUp() override {
        MascotScene::SetUp();
        std::snprintf(Program().ModuleDirectory, sizeof Program().ModuleDirectory, "%s", dir.c_str());
    }

    // A fresh desktop of one monitor at the scale's DPI, with the user's size on top.
    void StartOverAt(const Scale& scale) {
        TearDown();
        SetUp();
        fake::SetMonitors({{kScreen, kArea, scale.dpi}});
        Program().LiveSettings.SizePercent = scale.percent;
    }

    std::string HostPath(const char* stem, const char* extension) const {
        return (dir.Path() / (std::string(stem) + extension)).string();
    }
    // Each picture of files twice beside the program: a PNG with alpha and the same
    // colour-keyed in a bitmap.
    void WritePictures(const std::vector<strip_pictures::StripFile>& files, int32_t width, int32_t height) {
        ASSERT_TRUE(strip_pictures::WritePictures(dir.Path(), files, width, height));
    }
    void Select(int32_t index) {
        SelectCharacterCommand(mascot, kSelectCharacterCommand + static_cast<uint32_t>(index), nullptr);
        ASSERT_EQ(FirstMascot().CharacterIndex, index);
    }

    character_sources::TempDirectory dir;
};

}  // namespace strip_scene
