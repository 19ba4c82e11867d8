#pragma once
// Removal of everything the registry store wrote: the application key, or the
// vendor's whole key with whatever else it holds.
#include "settings/registry_store.h"

enum class RemovalOutcome { NotPresent, Removed, Failed };

// On Failed the system's last error code is that of the call that failed (0 when the
// walk stopped at an unnamed default value, which no call reports).
RemovalOutcome RemoveStoredSettings(bool wholeVendorKey);

// Deletes the holder's current key with every subkey, depth first, and every value.
// Stops at the first failure, which leaves what was deleted before deleted.
bool RemoveKeyTree(RegKeyHolder& holder);
