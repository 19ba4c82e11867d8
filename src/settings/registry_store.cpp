#include "settings/registry_store.h"

#include <cstdio>
#include <cstring>

#include "common/interface_language.h"
#include "common/option_table.h"
#include "common/report.h"
#include "common/texts.h"
#include "platform/cp932.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "settings/registry_removal.h"

namespace {

namespace reg = platform::reg;
namespace err = platform::err;

// Copies at most 260 bytes of text into a field; a double-byte character that would
// be split at the cut is left out whole, so the stored name stays valid CP932.
void CopyTextCut(char (&field)[kTextFieldSize], const char* text) {
    const size_t length =
        platform::CopyCp932Prefix(field, sizeof field, text, platform::LoneLeadByte::Keep);
    std::memset(field + length, 0, sizeof field - length);
}

void UseDefaults(Settings& settings) {
    ApplyDefaults(settings);
    ClampSettings(settings);
}

int32_t FlagFromDisable(int32_t disable) { return disable == 0 ? 1 : 0; }
int32_t DisableFromFlag(int32_t allow) { return allow == 0 ? 1 : 0; }

// Opens the key below the holder's current key, creating it when it does not exist.
bool OpenOrCreate(RegKeyHolder& holder, const char* name) {
    return holder.OpenSub(name) || holder.CreateSub(name);
}

// The vendor and application keys, opened or created for a save; reports which one
// could not be made.
bool OpenStoreForSaving(RegKeyHolder& holder) {
    if (!holder.OpenRoot()) {
        report(0, Say(texts::choice::kRegistryNoSoftware), nullptr);
        return false;
    }
    if (!OpenOrCreate(holder, kVendorKeyName)) {
        report(0, Say(texts::choice::kRegistryNoVendor), nullptr);
        return false;
    }
    if (!OpenOrCreate(holder, kApplicationKeyName)) {
        report(0, Say(texts::choice::kRegistryNoApplication), nullptr);
        return false;
    }
    return true;
}

}  // namespace

bool RegKeyHolder::OpenRoot() {
    CloseAll();
    platform::RegKey key{};
    const uint32_t result =
        platform::OpenRegistryKey(reg::CurrentUser, kSoftwareKeyName, reg::AccessOpen, key);
    if (result != err::Success) {
        platform::SetLastErrorCode(result);
        return false;
    }
    root_.reset(key);
    return true;
}

uint32_t RegKeyHolder::OpenRootAt(platform::RegKey parent, const char* name) {
    CloseAll();
    platform::RegKey key{};
    const uint32_t result = platform::OpenRegistryKey(parent, name, reg::AccessOpen, key);
    if (result == err::Success) root_.reset(key);
    return result;
}

uint32_t RegKeyHolder::CreateRootAt(platform::RegKey parent, const char* name) {
    CloseAll();
    platform::RegKey key{};
    const uint32_t result = platform::CreateRegistryKey(parent, name, reg::AccessAll, key);
    if (result == err::Success) root_.reset(key);
    return result;
}

bool RegKeyHolder::OpenSub(const char* name) {
    if (!root_) return false;
    platform::RegKey key{};
    const uint32_t result = platform::OpenRegistryKey(Current(), name, reg::AccessOpen, key);
    if (result != err::Success) {
        platform::SetLastErrorCode(result);
        return false;
    }
    below_.reset(key);
    return true;
}

bool RegKeyHolder::CreateSub(const char* name) {
    if (!root_) return false;
    platform::RegKey key{};
    if (platform::CreateRegistryKey(Current(), name, reg::AccessAll, key) != err::Success) {
        return false;
    }
    below_.reset(key);
    return true;
}

int32_t RegKeyHolder::ReadDword(const char* name, int32_t fallback) const {
    if (platform::IsNone(Current())) return fallback;
    uint32_t value = 0;
    uint32_t type = reg::TypeNone;
    uint32_t size = sizeof value;
    if (platform::QueryRegistryValue(Current(), name, type, &value, size) != err::Success ||
        type != reg::TypeDword || size != sizeof value) {
        return fallback;
    }
    return static_cast<int32_t>(value);
}

uint32_t RegKeyHolder::ReadString(const char* name, char* buffer, uint32_t size) const {
    if (buffer == nullptr || size == 0) return 0;
    uint32_t type = reg::TypeNone;
    uint32_t got = size;
    if (!platform::IsNone(Current()) &&
        platform::QueryRegistryValue(Current(), name, type, buffer, got) == err::Success &&
        type == reg::TypeSz) {
        // The stored bytes need not end with a zero; the text ends at the first one.
        const void* zero = std::memchr(buffer, 0, got);
        const size_t length =
            zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - buffer) : got;
        if (length < size) {
            std::memset(buffer + length, 0, size - length);
            return got;
        }
    }
    std::memset(buffer, 0, size);
    return 0;
}

bool RegKeyHolder::WriteString(const char* name, const char* text) {
    return platform::SetRegistryValue(Current(), name, reg::TypeSz, text,
                                      static_cast<uint32_t>(std::strlen(text))) == err::Success;
}

bool RegKeyHolder::WriteDword(const char* name, int32_t value) {
    const auto stored = static_cast<uint32_t>(value);
    return platform::SetRegistryValue(Current(), name, reg::TypeDword, &stored, sizeof stored) ==
           err::Success;
}

bool RegKeyHolder::DeleteValue(const char* name) {
    return platform::DeleteRegistryValue(Current(), name) == err::Success;
}

void RegKeyHolder::CloseAll() {
    below_.reset();
    root_.reset();
}

bool OpenStoreKey(RegKeyHolder& holder, bool applicationKey) {
    if (platform::IsNone(holder.Root())) return false;
    if (!holder.OpenSub(kVendorKeyName)) return false;
    return !applicationKey || holder.OpenSub(kApplicationKeyName);
}

namespace {

// A row's value in the record at hand is an integer or a text: the walks below give
// the one of the Settings record or of a further mascot's, so both are read and
// written by the same code.
void ReadValue(const RegKeyHolder& holder, const OptionRow& row, int32_t* number, char* text) {
    switch (row.form) {
    case OptionForm::Text:
        holder.ReadString(row.name, text, kTextFieldSize);
        break;
    case OptionForm::Dword:
        // Absent or of another type: 0, whatever the default, as earlier versions read
        // it; a row stored only off its default is at the default without its value.
        // The clamps come after.
        *number = holder.ReadDword(row.name, row.storedOffDefault ? row.defaultValue : 0);
        break;
    case OptionForm::InvertedDword:
        *number = FlagFromDisable(holder.ReadDword(row.name, 0));
        break;
    }
}

// Single writes that fail go unnoticed: the rest is still worth keeping.
void WriteValue(RegKeyHolder& holder, const OptionRow& row, int32_t number, const char* text) {
    if (row.storedOffDefault && text == nullptr && number == row.defaultValue) {
        holder.DeleteValue(row.name);
        return;
    }
    switch (row.form) {
    case OptionForm::Text:
        holder.WriteString(row.name, text);
        break;
    case OptionForm::Dword:
        holder.WriteDword(row.name, number);
        break;
    case OptionForm::InvertedDword:
        holder.WriteDword(row.name, DisableFromFlag(number));
        break;
    }
}

void ReadRows(const RegKeyHolder& holder, OptionKey key, Settings& settings) {
    for (const OptionRow& row : OptionRows()) {
        if (row.key != key) continue;
        ReadValue(holder, row, row.field != nullptr ? &(settings.*row.field) : nullptr,
                  row.text != nullptr ? settings.*row.text : nullptr);
    }
}

void WriteRows(RegKeyHolder& holder, OptionKey key, const Settings& settings) {
    for (const OptionRow& row : OptionRows()) {
        if (row.key != key) continue;
        WriteValue(holder, row, row.field != nullptr ? settings.*row.field : 0,
                   row.text != nullptr ? settings.*row.text : nullptr);
    }
}

bool OfEachMascot(const OptionRow& row) {
    return row.mascotField != nullptr || row.mascotText != nullptr;
}

void ReadMascotRows(const RegKeyHolder& holder, MascotState& mascot) {
    for (const OptionRow& row : OptionRows()) {
        if (!OfEachMascot(row)) continue;
        ReadValue(holder, row, row.mascotField != nullptr ? &(mascot.*row.mascotField) : nullptr,
                  row.mascotText != nullptr ? mascot.*row.mascotText : nullptr);
    }
}

void WriteMascotRows(RegKeyHolder& holder, const MascotState& mascot) {
    for (const OptionRow& row : OptionRows()) {
        if (!OfEachMascot(row)) continue;
        WriteValue(holder, row, row.mascotField != nullptr ? mascot.*row.mascotField : 0,
                   row.mascotText != nullptr ? mascot.*row.mascotText : nullptr);
    }
}

// Home wins over free placement in what is loaded and in what is stored.
template <class Record>
void KeepOnePlacementMode(Record& record) {
    if (record.HomeChecked != 0 && record.FreeChecked != 0) record.FreeChecked = 0;
}

// The subkey of mascot number 2..kMaxMascots.
struct MascotKeyName {
    explicit MascotKeyName(int32_t mascot) {
        std::snprintf(text, sizeof text, "Mascot%d", static_cast<int>(mascot));
    }
    char text[24] = {};
};

}  // namespace

void LoadSettings(Settings& settings, bool useRegistry) {
    if (!useRegistry) {
        UseDefaults(settings);
        return;
    }
    RegKeyHolder holder;
    holder.OpenRoot();
    if (!OpenStoreKey(holder, true)) {
        holder.CloseAll();
        UseDefaults(settings);
        return;
    }
    ReadRows(holder, OptionKey::State, settings);
    KeepOnePlacementMode(settings);

    // Without options the state read so far is dropped too, all but the hidden mode.
    if (!holder.OpenSub(kConfigKeyName)) {
        holder.CloseAll();
        UseDefaults(settings);
        return;
    }
    ReadRows(holder, OptionKey::Config, settings);
    holder.CloseAll();
    ClampSettings(settings);
}

bool SaveState(Settings& settings, const char* moduleFile, const char* displayName, bool home,
               bool free, bool sidesReversed, bool hidden) {
    if (settings.SaveStatus == 0) return false;
    if (moduleFile != nullptr) CopyTextCut(settings.TargetDll, moduleFile);
    if (displayName != nullptr) CopyTextCut(settings.TargetCharacter, displayName);
    settings.HomeChecked = home ? 1 : 0;
    settings.FreeChecked = free ? 1 : 0;
    settings.SideReversed = sidesReversed ? 1 : 0;
    settings.HideMascot = hidden ? 1 : 0;

    RegKeyHolder holder;
    if (!OpenStoreForSaving(holder)) {
        holder.CloseAll();
        return false;
    }
    KeepOnePlacementMode(settings);
    WriteRows(holder, OptionKey::State, settings);
    holder.CloseAll();
    return true;
}

bool SaveConfig(const Settings& settings) {
    RegKeyHolder holder;
    if (!OpenStoreForSaving(holder)) {
        holder.CloseAll();
        return false;
    }
    if (!OpenOrCreate(holder, kConfigKeyName)) {
        report(0, Say(texts::choice::kRegistryNoConfig), nullptr);
        holder.CloseAll();
        return false;
    }
    WriteRows(holder, OptionKey::Config, settings);
    holder.CloseAll();
    return true;
}

void LoadFlockState(FlockState& flock, bool useRegistry) {
    flock = FlockState{};
    if (!useRegistry) return;
    RegKeyHolder holder;
    holder.OpenRoot();
    // Without options the first mascot's state counts for nothing, and so does the rest.
    RegKeyHolder config;
    if (!OpenStoreKey(holder, true) ||
        config.OpenRootAt(holder.Current(), kConfigKeyName) != err::Success) {
        holder.CloseAll();
        return;
    }
    config.CloseAll();
    flock.Count = ClampMascotCount(holder.ReadDword(kMascotCountName, 0));
    for (int32_t mascot = 2; mascot <= flock.Count; ++mascot) {
        MascotState& own = flock.Further[mascot - 2];
        RegKeyHolder key;
        if (key.OpenRootAt(holder.Current(), MascotKeyName(mascot).text) == err::Success) {
            ReadMascotRows(key, own);
        }
        key.CloseAll();
        KeepOnePlacementMode(own);
        ClampMascotState(own);
    }
    holder.CloseAll();
}

bool SaveFlockState(const Settings& settings, const FlockState& flock) {
    if (settings.SaveStatus == 0) return false;
    RegKeyHolder holder;
    if (!holder.OpenRoot() || !OpenOrCreate(holder, kVendorKeyName) ||
        !OpenOrCreate(holder, kApplicationKeyName)) {
        holder.CloseAll();
        return false;
    }
    const int32_t count = ClampMascotCount(flock.Count);
    if (count > 1) {
        holder.WriteDword(kMascotCountName, count);
    } else {
        holder.DeleteValue(kMascotCountName);
    }
    for (int32_t mascot = 2; mascot <= kMaxMascots; ++mascot) {
        RegKeyHolder key;
        const MascotKeyName name(mascot);
        if (mascot <= count) {
            if (key.CreateRootAt(holder.Current(), name.text) == err::Success) {
                MascotState stored = flock.Further[mascot - 2];
                KeepOnePlacementMode(stored);
                WriteMascotRows(key, stored);
            }
        } else if (key.OpenRootAt(holder.Current(), name.text) == err::Success) {
            // A mascot that was removed leaves nothing behind.
            RemoveKeyTree(key);
        }
        key.CloseAll();
    }
    holder.CloseAll();
    return true;
}

void SetMascotCharacter(MascotState& mascot, const char* moduleFile, const char* displayName) {
    if (moduleFile != nullptr) CopyTextCut(mascot.TargetDll, moduleFile);
    if (displayName != nullptr) CopyTextCut(mascot.TargetCharacter, displayName);
}
