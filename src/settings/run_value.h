#pragma once
// Starting with Windows: the value "Perchling" under the current user's Run key, which
// holds the quoted full path of the program to start. The value itself is the truth,
// not a flag of ours: it counts as set only when it names this very program.
#include <cstdint>

// Below HKEY_CURRENT_USER\Software.
inline constexpr char kRunKeySubpath[] = "Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char kRunValueName[] = "Perchling";
// Room for the program's path and its quotes; a longer value names no copy of ours.
inline constexpr int32_t kRunCommandSize = 1024;

enum class RunValueState {
    Absent,   // no value (or no Run key)
    OwnPath,  // it starts this program
    Other,    // it starts something else: another copy, one that is gone, anything
};

// --- Pure -----------------------------------------------------------------------------
// The program a Run command starts, written into program (size bytes, terminated): the
// text between its first pair of quotes, or the whole command without the blanks
// around it when it does not start with a quote. False when there is none or it does
// not fit.
bool RunCommandProgram(const char* command, char* program, int32_t size);
// Two full paths in the program's text form naming the same file as the file system
// compares names: the letters A to Z without regard to case.
bool SamePath(const char* a, const char* b);
// "path" with its quotes, as the Run key holds it; false when it does not fit size.
bool QuotedCommand(const char* path, char* command, int32_t size);
// What a Run command means for the program at programPath.
RunValueState RunCommandState(const char* command, const char* programPath);

// --- The registry -----------------------------------------------------------------------
RunValueState ReadRunValue(const char* programPath);
// Sets the value to programPath quoted, making the Run key when it is missing.
bool WriteRunValue(const char* programPath);
// Removes the value; true also when there was none.
bool RemoveRunValue();
// Removes it only when it starts the program at programPath, so that another copy's
// start with Windows survives this one's removal. True when nothing was left to do.
bool RemoveOwnRunValue(const char* programPath);
