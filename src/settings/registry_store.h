#pragma once
// The options and the last run's state in the current user's registry:
// Software\Veltrano\ledgewatch holds the state, its subkey Config the options. A flock's
// further mascots keep their own state beside the first one's, each in a subkey of the
// application key (Mascot2 to Mascot8), with their number in MascotCount.
#include <cstdint>

#include "common/settings.h"
#include "platform/handles.h"
#include "platform/types.h"

// Key names below HKEY_CURRENT_USER.
inline constexpr char kSoftwareKeyName[] = "Software";
inline constexpr char kVendorKeyName[] = "Veltrano";
inline constexpr char kApplicationKeyName[] = "ledgewatch";
inline constexpr char kConfigKeyName[] = "Config";
// Stored only while the flock holds more than one mascot, so that a lone mascot's store
// is what earlier versions wrote and their store reads as one mascot.
inline constexpr char kMascotCountName[] = "MascotCount";

// Two registry handles: Software (the root) and the key that reads, writes and the next
// open act on (the current key), which starts as the root and moves down the tree.
// Each handle is released once: a replaced current key at once, the root by CloseAll
// or the destructor.
class RegKeyHolder {
public:
    RegKeyHolder() = default;
    RegKeyHolder(const RegKeyHolder&) = delete;
    RegKeyHolder& operator=(const RegKeyHolder&) = delete;

    // Software under HKEY_CURRENT_USER becomes root and current; on failure both are none
    // and the registry's error is the last error code.
    bool OpenRoot();
    // Opens the named key below parent as both root and current; returns the system's
    // error code, 0 on success.
    uint32_t OpenRootAt(platform::RegKey parent, const char* name);
    // As OpenRootAt, creating the key when it does not exist.
    uint32_t CreateRootAt(platform::RegKey parent, const char* name);
    // The named key below the current one becomes current; on failure nothing changes
    // but the last error code, which is the registry's error.
    bool OpenSub(const char* name);
    // As OpenSub, creating the key when it does not exist.
    bool CreateSub(const char* name);

    // The value when it exists as REG_DWORD, else the fallback.
    int32_t ReadDword(const char* name, int32_t fallback) const;
    // Reads a REG_SZ value as a text into buffer (size bytes, the terminator included)
    // and returns the bytes the value held; anything else (missing, another type, a
    // text longer than size - 1 bytes) leaves the buffer empty and gives 0. The buffer
    // is terminated in every case.
    uint32_t ReadString(const char* name, char* buffer, uint32_t size) const;
    // Stores the text's bytes without a terminating zero.
    bool WriteString(const char* name, const char* text);
    bool WriteDword(const char* name, int32_t value);
    // False also when there was no such value.
    bool DeleteValue(const char* name);

    void CloseAll();

    platform::RegKey Root() const { return root_.get(); }
    platform::RegKey Current() const { return below_ ? below_.get() : root_.get(); }

private:
    platform::RegKeyHandle root_;
    platform::RegKeyHandle below_;  // the current key once it is not the root
};

// Vendor key and, when asked, the application key below it become current. Fails when
// the root is none or an open fails; the holder then keeps what it opened.
bool OpenStoreKey(RegKeyHolder& holder, bool applicationKey);

// Fills settings from the registry, or with the defaults when the registry is not to
// be used or holds no data; ranged values end up in range. Reports nothing.
void LoadSettings(Settings& settings, bool useRegistry);
// The state of the run at exit; writes only when SaveStatus is on. A null text keeps
// the record's own.
bool SaveState(Settings& settings, const char* moduleFile, const char* displayName, bool home,
               bool free, bool sidesReversed, bool hidden);
// The options of the Settings dialog.
bool SaveConfig(const Settings& settings);

// The flock beyond its first mascot: one mascot when the registry is not to be used,
// holds no options or holds a store of an earlier version. A mascot up to the stored
// count whose subkey is missing, or whose values are, has the defaults for them.
void LoadFlockState(FlockState& flock, bool useRegistry);
// Writes only when SaveStatus is on, after SaveState has stored the first mascot: the
// count and each further mascot's subkey; the subkeys of mascots beyond the count go.
// Reports nothing, as SaveState has told of any key it could not make.
bool SaveFlockState(const Settings& settings, const FlockState& flock);
// A further mascot's character for the save, each text cut as SaveState cuts it; a
// null text keeps the record's own.
void SetMascotCharacter(MascotState& mascot, const char* moduleFile, const char* displayName);
