#pragma once
// Texts from outside (a character's name, a file's path) as a message box shows them:
// a box is as wide as its longest word, so one long name would widen it past the
// screen. The pack check's file and the program's own records keep them whole.
#include <cstddef>
#include <string>
#include <string_view>

// The width a box gives a text, in columns: a double-byte or an escaped character of
// the program's text form takes two, any other one.
size_t TextColumns(std::string_view text);

// text when it takes at most columns, else as much of its start as leaves room for the
// ellipsis (the language's), then the ellipsis; never a character cut in two.
std::string CutWithEllipsis(std::string_view text, size_t columns);

// A path the same way, but cut in its middle: its start (the drive) and its end (the
// file's name) say the most about it.
std::string CutPathWithEllipsis(std::string_view path, size_t columns);

// How wide a name and a path may be in a box.
inline constexpr size_t kBoxNameColumns = 40;
inline constexpr size_t kBoxPathColumns = 64;
