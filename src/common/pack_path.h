#pragma once
// Where a file that a pack names may lie: in the pack's folder, nowhere else. Decided
// from the path's text alone, before any system call sees it: asking the system would
// already open what is asked about (a network path connects to its host with the
// user's credentials, a device name opens the device).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class PackPathFault : int32_t {
    None,
    Outside,        // an absolute path that does not lie in the folder
    Network,        // \\host\share\...
    Device,         // \\?\..., \\.\..., or a segment that names a device (CON, NUL, COM1, ...)
    DriveRelative,  // C:name or \name: relative to a drive's current folder or its root
    ClimbsOut,      // a ".." that leaves the folder
    NotAFileName,   // no file (empty, the folder itself), or a character or form a
                    // plain file name never has (: * ? " < > |, a control byte, a
                    // segment ending in a dot or a space, a double-byte character cut
                    // short or with a second byte CP932 has none of), or longer than
                    // any path
};

// A longer text is refused unread; no file the program opens has a longer path.
inline constexpr size_t kMaxPackPathBytes = 32767;

struct PackPath {
    PackPathFault Fault = PackPathFault::None;
    // With no fault: the folder followed by the path's own segments inside it, "." and
    // ".." resolved, so the system finds exactly what was judged.
    std::string Path;
};

// Judges path, written in a pack, against folder (absolute, ending in a backslash, in
// the program's text form). A relative path is taken from the folder; an absolute
// drive path ("C:\...") is allowed when, resolved, it lies in the folder (segments
// compared with ASCII letters in either case, any other character exactly, so a
// spelling the program cannot compare is refused rather than guessed); any other
// absolute form is refused. CP932's double-byte characters and the program's escapes
// are read whole, so a second byte 0x5C is never taken for a backslash.
PackPath PlaceInPackFolder(std::string_view folder, std::string_view path);
