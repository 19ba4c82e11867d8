#pragma once
// The Settings dialog's "start with Windows": what the Run key holds for this very
// program (settings/run_value.h), read and changed through this program's own path.

// Whether the Run value starts this program; false also when its path cannot be read.
bool StartsWithWindows();
// Writes this program's quoted path as the Run value, or removes the value. False when
// the registry refused or the program's path cannot be read.
bool SetStartWithWindows(bool on);
// Removes the Run value when it starts this program (for the removal of the stored
// data); true when nothing was left to do. removed says whether a value went.
bool RemoveOwnStartWithWindows(bool& removed);
