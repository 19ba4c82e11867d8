#pragma once
// What the e2e tests know of the mascot's balloon: its window (its title holds what it
// says, as the program wrote it), and the lines a pack's lines file gives a moment in a
// language.
#include <windows.h>

#include <fstream>
#include <optional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "e2e_driver.h"

namespace e2e {

inline constexpr wchar_t kBalloonClass[] = L"PerchlingBalloon";
inline constexpr WORD kRemindIn5Command = 40040;
inline constexpr WORD kQuietCommand = 40045;

// The program's visible balloon; none while it says nothing.
inline HWND VisibleBalloon(DWORD processId) {
    for (HWND balloon : ProcessWindows(processId, kBalloonClass)) {
        if (IsWindowVisible(balloon)) return balloon;
    }
    return nullptr;
}

inline std::wstring FromUtf8(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// The texts in language ("en" or "ja") of the entries under the given sections of a
// lines file, read plainly: what the program may say at those moments.
inline std::set<std::wstring> PackLines(const std::wstring& path, const std::set<std::string>& sections,
                                        const std::string& language) {
    std::set<std::wstring> found;
    std::ifstream file(path.c_str(), std::ios::binary);
    std::string line;
    bool inSection = false;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            inSection = sections.count(line.substr(1, line.size() - 2)) != 0;
            continue;
        }
        const std::string tag = language + ": ";
        if (inSection && line.compare(0, tag.size(), tag) == 0) found.insert(FromUtf8(line.substr(tag.size())));
    }
    return found;
}

inline const std::set<std::string> kGreetingSections = {"Start", "Morning", "Afternoon", "Evening", "Night"};

// The character's figure on the screen: the mascot window's shape where it has one (a
// colour-keyed character), else the window (a layered one holds just its picture).
inline RECT FigureOf(HWND mascot) {
    RECT figure = WindowRect(mascot);
    if (const std::optional<RECT> box = RegionBox(mascot)) {
        figure = RECT{figure.left + box->left, figure.top + box->top, figure.left + box->right,
                      figure.top + box->bottom};
    }
    return figure;
}

// The middle of a balloon's body: its window less the tail, which points at the figure.
inline POINT BalloonMiddle(HWND balloon, const RECT& figure) {
    const RECT rect = WindowRect(balloon);
    POINT middle = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    // Away from the tail's side by a few pixels, onto the body.
    if (rect.bottom <= figure.top) middle.y -= 4;
    if (rect.top >= figure.bottom) middle.y += 4;
    return middle;
}

}  // namespace e2e
