#pragma once
// The UNINST switch: removes the stored data and tells the user how it went.

// Removes the application key, or the vendor's whole key when wholeVendorKey is set,
// and the Run value when it starts this program, and shows the outcome in a message
// box.
void RunUninstallFlow(bool wholeVendorKey);
