#pragma once
// Outline cases checked alike on the in-memory desktop and on real GDI. A picture is
// drawn as rows of characters: '#' the figure, 'o' another colour, '.' the background.
#include <cstdint>
#include <string>
#include <vector>

#include "common/character_record.h"
#include "platform/geometry.h"
#include "support/outline_pictures.h"

struct OutlineCase {
    const char* name;
    std::vector<std::string> rows;
    uint32_t transColor;
    std::vector<Rect> rects;
    Rect box;
    Rect base;
};

inline std::vector<OutlineCase> SharedOutlineCases() {
    const uint32_t back = outline_pictures::kBackground;
    return {
        {"only columns 1 and 2 of row 1", {"....", ".##.", "...."}, kNoTransColor,
         {{1, 1, 3, 2}}, {1, 1, 3, 2}, {2, 2, 2, 3}},
        {"given colour occurs nowhere", {"#o.", "o.#"}, 0x00123456, {{0, 0, 3, 2}},
         {0, 0, 3, 2}, {2, 1, 3, 1}},
        {"all transparent", {"...", "..."}, kNoTransColor, {}, {}, {}},
        {"runs reaching the right edge", {"...##", "#.###"}, kNoTransColor,
         {{3, 0, 5, 1}, {0, 1, 1, 2}, {2, 1, 5, 2}}, {0, 0, 5, 2}, {3, 1, 4, 1}},
        {"top-left colour is transparent inside the figure too", {".###.", "##.##", ".###."},
         kNoTransColor, {{1, 0, 4, 1}, {0, 1, 2, 2}, {3, 1, 5, 2}, {1, 2, 4, 3}}, {0, 0, 5, 3},
         {3, 2, 4, 3}},
        {"given colour, top-left opaque", {"#..", "..#"}, back, {{0, 0, 1, 1}, {2, 1, 3, 2}},
         {0, 0, 3, 2}, {2, 1, 3, 1}},
    };
}
