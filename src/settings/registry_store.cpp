#include "settings/registry_store.h"

#include <cstring>

#include "common/interface_language.h"
#include "common/option_table.h"
#include "common/report.h"
#include "common/texts.h"
#include "platform/cp932.h"
#include "platform/process.h"
#include "platform/registry.h"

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

void ReadRow(const RegKeyHolder& holder, const OptionRow& row, Settings& settings) {
    switch (row.form) {
    case OptionForm::Text:
        holder.ReadString(row.name, settings.*row.text, kTextFieldSize);
        break;
    case OptionForm::Dword:
        // Absent or of another type: 0, whatever the default, as earlier versions read
        // it; a row stored only off its default is at the default without its value.
        // The clamps come after.
        settings.*row.field = holder.ReadDword(row.name, row.storedOffDefault ? row.defaultValue : 0);
        break;
    case OptionForm::InvertedDword:
        settings.*row.field = FlagFromDisable(holder.ReadDword(row.name, 0));
        break;
    }
}

// Single writes that fail go unnoticed: the rest is still worth keeping.
void WriteRow(RegKeyHolder& holder, const OptionRow& row, const Settings& settings) {
    if (row.storedOffDefault && row.field != nullptr && settings.*row.field == row.defaultValue) {
        holder.DeleteValue(row.name);
        return;
    }
    switch (row.form) {
    case OptionForm::Text:
        holder.WriteString(row.name, settings.*row.text);
        break;
    case OptionForm::Dword:
        holder.WriteDword(row.name, settings.*row.field);
        break;
    case OptionForm::InvertedDword:
        holder.WriteDword(row.name, DisableFromFlag(settings.*row.field));
        break;
    }
}

void ReadRows(const RegKeyHolder& holder, OptionKey key, Settings& settings) {
    for (const OptionRow& row : OptionRows()) {
        if (row.key == key) ReadRow(holder, row, settings);
    }
}

void WriteRows(RegKeyHolder& holder, OptionKey key, const Settings& settings) {
    for (const OptionRow& row : OptionRows()) {
        if (row.key == key) WriteRow(holder, row, settings);
    }
}

// Home wins over free placement in what is loaded and in what is stored.
void KeepOnePlacementMode(Settings& settings) {
    if (settings.HomeChecked != 0 && settings.FreeChecked != 0) settings.FreeChecked = 0;
}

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
