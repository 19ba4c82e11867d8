/*
 * Writes raw values below the current user's key, runs the settings store's load, save and removal
 * functions on them, and reads the result back as raw type and bytes. The Put helpers set a scene,
 * the Get, Exists and All helpers inspect it, so the code under test is not what judges its own
 * output. RegistryStoreTest works on the store's fixed paths and clears them before and after a
 * case; RemoveKeyTreeTest works on an isolated path of its own. The including file must define the
 * four declared hooks, because both fixtures call them. A load finds the stored options and state
 * only when the Config key exists, so many cases create it first.
 */
#pragma once
// Cases of the registry store and its removal that hold on any registry: included by
// tests/unit (the in-memory registry) and tests/win32 (the real one, under Wine). The
// including file defines the hooks in registry_cases. Keys are prepared and inspected
// through the platform interface, so both registries see the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/registry.h"
#include "platform/types.h"
#include "settings/registry_removal.h"
#include "settings/registry_store.h"

namespace registry_cases {

// Hooks of the including file.
void ClearStoreKeys();             // removes Software\Veltrano with all below it
std::string NewIsolatedKeyPath();  // "Software\PerchlingTest-<pid>-<n>", not yet existing
void RemoveIsolatedKey(const std::string& path);
void CheckAfterCase();             // what this registry can tell about leaked handles

// These paths are relative to reg::CurrentUser. Creating kSibling also creates the vendor key
// above it while the application key stays absent, which is how cases get a vendor key without a
// store.
inline const std::string kVendor = "Software\\Veltrano";
inline const std::string kApplication = "Software\\Veltrano\\ledgewatch";
inline const std::string kConfig = "Software\\Veltrano\\ledgewatch\\Config";
inline const std::string kSibling = "Software\\Veltrano\\OtherTool";

namespace reg = platform::reg;

// A value as the registry holds it. The bytes are counted, not zero-terminated, so a text without
// its terminator or with a zero inside can be written and compared exactly.
struct StoredValue {
    uint32_t type = 0;
    std::string bytes;
};

// Creating also makes the missing keys above the last one, and opens a key that is already there,
// so it may be repeated. A failed ASSERT leaves only this helper: the test that called it goes on.
inline void PutKey(const std::string& path) {
    platform::RegKey key{};
    ASSERT_EQ(platform::CreateRegistryKey(reg::CurrentUser, path.c_str(), reg::AccessAll, key), 0u)
        << path;
    platform::CloseRegistryKey(key);
}

// Stores exactly bytes.size() bytes and adds no terminating zero, so a case can store a value
// whose size does not suit its type. The write is checked with EXPECT, not ASSERT, so that the key
// is still closed when it fails.
inline void PutValue(const std::string& path, const std::string& name, uint32_t type,
                     const std::string& bytes) {
    platform::RegKey key{};
    ASSERT_EQ(platform::CreateRegistryKey(reg::CurrentUser, path.c_str(), reg::AccessAll, key), 0u)
        << path;
    EXPECT_EQ(platform::SetRegistryValue(key, name.c_str(), type, bytes.data(),
                                         static_cast<uint32_t>(bytes.size())),
              0u)
        << path << " " << name;
    platform::CloseRegistryKey(key);
}

// Copies the number in the machine's own byte order, as the registry keeps a dword: on a
// little-endian machine 480 (0x1E0) becomes the bytes E0 01 00 00.
inline void PutDword(const std::string& path, const std::string& name, uint32_t value) {
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    PutValue(path, name, reg::TypeDword, bytes);
}

// The text goes in without a terminating zero unless the caller's string counts one: "3" is stored
// as a single byte. Cases about terminators rely on this.
inline void PutString(const std::string& path, const std::string& name, const std::string& bytes) {
    PutValue(path, name, reg::TypeSz, bytes);
}

// Any failure to open counts as a missing key, whatever its cause.
inline bool KeyExists(const std::string& path) {
    platform::RegKey key{};
    if (platform::OpenRegistryKey(reg::CurrentUser, path.c_str(), reg::AccessOpen, key) != 0) {
        return false;
    }
    platform::CloseRegistryKey(key);
    return true;
}

// Reads in two steps, first the size with no buffer, then the bytes. A missing key, a missing
// value and a failed read all give nullopt, so a caller cannot tell them apart.
inline std::optional<StoredValue> GetValue(const std::string& path, const std::string& name) {
    platform::RegKey key{};
    if (platform::OpenRegistryKey(reg::CurrentUser, path.c_str(), reg::AccessOpen, key) != 0) {
        return std::nullopt;
    }
    StoredValue value;
    uint32_t size = 0;
    std::optional<StoredValue> result;
    if (platform::QueryRegistryValue(key, name.c_str(), value.type, nullptr, size) == 0) {
        value.bytes.assign(size, '\0');
        if (platform::QueryRegistryValue(key, name.c_str(), value.type, value.bytes.data(), size) ==
            0) {
            // size goes in as the room in the buffer and comes out as the bytes delivered, so the
            // text is cut to what the second query really gave.
            value.bytes.resize(size);
            result = value;
        }
    }
    platform::CloseRegistryKey(key);
    return result;
}

// Both the type and the size of 4 must match. A number stored as a string or as binary therefore
// gives nullopt, and comparing the result with a number also checks how it was stored.
inline std::optional<uint32_t> GetDword(const std::string& path, const std::string& name) {
    const auto value = GetValue(path, name);
    if (!value || value->type != reg::TypeDword || value->bytes.size() != 4) return std::nullopt;
    uint32_t result = 0;
    std::memcpy(&result, value->bytes.data(), sizeof result);
    return result;
}

// A stored text without the terminating zero that the system may add on its own
// (Windows does when the counted data is followed by one).
inline std::string StoredText(const std::optional<StoredValue>& value) {
    // A visible marker keeps an absent value apart from a stored empty text, which comes back as
    // "".
    if (!value) return "<missing>";
    std::string text = value->bytes;
    // Only one zero is dropped, so a second one in the data would still show up in a comparison.
    if (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

// With the two-byte kWideChar, 130 repeats make 260 bytes, the longest text a field keeps, and 131
// make 262.
inline std::string Repeat(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// "ペル=オーブリン", a character name in CP932.
inline const std::string kJapaneseName =
    "\x83y\x83\x8B=\x83I\x81[\x83u\x83\x8A\x83\x93";
// "ペ", a double-byte character.
inline const std::string kWideChar = "\x83y";

// hideMascot is a parameter because it is the one value a load still takes from the application
// key when there is no Config key; the other fields checked here must then be at their defaults.
inline void ExpectDefaults(const Settings& s, int32_t hideMascot) {
    EXPECT_STREQ(s.TargetDll, "");
    EXPECT_STREQ(s.TargetCharacter, "");
    EXPECT_EQ(s.AllowVirtChg, 1);
    EXPECT_EQ(s.AllowHorzChg, 1);
    EXPECT_EQ(s.SaveStatus, 0);
    EXPECT_EQ(s.HomePosition, 0);
    EXPECT_EQ(s.CornerPosition, 0);
    EXPECT_EQ(s.DblClkAction, 0);
    EXPECT_EQ(s.LanguageChoice, 0);
    EXPECT_EQ(s.XOffset, 0);
    EXPECT_EQ(s.YOffset, 0);
    EXPECT_EQ(s.HomeChecked, 0);
    EXPECT_EQ(s.FreeChecked, 0);
    EXPECT_EQ(s.SideReversed, 0);
    EXPECT_EQ(s.HideMascot, hideMascot);
    EXPECT_EQ(s.XPosition, 0);
    EXPECT_EQ(s.YPosition, 0);
}

// A record whose every field differs from its default, as if an earlier load had
// filled it: a load must leave none of it behind that it should not.
inline Settings FilledRecord() {
    // The texts are filled up to the field's last byte, which is left alone as the terminator. A
    // load that wrote a shorter text without ending it would leave a run of x or y visible behind
    // it.
    Settings s;
    std::memset(s.TargetDll, 'x', kTextFieldSize - 1);
    std::memset(s.TargetCharacter, 'y', kTextFieldSize - 1);
    s.AllowVirtChg = 0;
    s.AllowHorzChg = 0;
    s.SaveStatus = 1;
    s.HomePosition = 3;
    s.CornerPosition = 4;
    s.DblClkAction = 7;
    s.LanguageChoice = 1;
    s.XOffset = 11;
    s.YOffset = 12;
    s.HomeChecked = 1;
    s.SideReversed = 1;
    s.HideMascot = 1;
    s.XPosition = 13;
    s.YPosition = 14;
    return s;
}

// Stores values that lie within their ranges, so a load must return them unchanged apart from the
// two Disable options, which it inverts. It writes no language and no mascot count, which lets it
// serve as the store of an earlier version too.
inline void PutFullStore() {
    PutString(kApplication, "TargetDll", "chars.dll");
    PutString(kApplication, "TargetCharacter", kJapaneseName);
    PutDword(kApplication, "HomeChecked", 0);
    PutDword(kApplication, "FreeChecked", 1);
    PutDword(kApplication, "SideReversed", 1);
    PutDword(kApplication, "HideMascot", 1);
    PutDword(kApplication, "XPosition", 0xFFFFFFFFu);
    PutDword(kApplication, "YPosition", 480);
    PutDword(kConfig, "HomePosition", 2);
    PutDword(kConfig, "CornerPosition", 5);
    PutDword(kConfig, "DblClkAction", 9);
    PutDword(kConfig, "XOffset", 40);
    PutDword(kConfig, "YOffset", 60);
    PutDword(kConfig, "DisableVirtChg", 1);
    PutDword(kConfig, "DisableHorzChg", 0);
    PutDword(kConfig, "SaveStatus", 1);
}

// Clears the store before a case as well as after it, so keys left by a run that was cut short
// cannot reach the next case. The hook for leaked handles runs first in TearDown, while the keys
// are still as the case left them.
class RegistryStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ClearStoreKeys(); }
    void TearDown() override {
        CheckAfterCase();
        ClearStoreKeys();
    }
};

// --- LoadSettings ---------------------------------------------------------------

TEST_F(RegistryStoreTest, LoadWithoutStoreOrWithoutRegistryGivesDefaults) {
    // prepare is a plain function pointer, so the lambdas in the table must not capture anything.
    struct Case {
        const char* name;
        void (*prepare)();
        bool useRegistry;
        int32_t hideMascot;
    };
    const Case cases[] = {
        {"no vendor key", [] {}, true, 0},
        {"vendor key only", [] { PutKey(kSibling); }, true, 0},
        {"application key without Config keeps HideMascot",
         [] {
             // These writes create the application key but not Config. Of the four values only
             // HideMascot may come through; HomeChecked, the text and the position must be back at
             // their defaults.
             PutDword(kApplication, "HideMascot", 1);
             PutDword(kApplication, "HomeChecked", 1);
             PutString(kApplication, "TargetDll", "chars.dll");
             PutDword(kApplication, "XPosition", 5);
         },
         true, 1},
        {"DEFAULT reads nothing", [] { PutFullStore(); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStoreKeys();
        c.prepare();
        Settings s = FilledRecord();
        // FilledRecord sets this field to 1. Starting from 0 means that the 1 expected in the
        // third case can only have come from the registry.
        s.HideMascot = 0;
        LoadSettings(s, c.useRegistry);
        ExpectDefaults(s, c.hideMascot);
    }
}

TEST_F(RegistryStoreTest, LoadReadsEveryValue) {
    // The record starts with other contents than the store, for instance HomeChecked 1 against a
    // stored 0, so a field the load skipped would keep its old value and fail the comparison.
    PutFullStore();
    Settings s = FilledRecord();
    LoadSettings(s, true);
    EXPECT_STREQ(s.TargetDll, "chars.dll");
    EXPECT_EQ(s.TargetCharacter, kJapaneseName);
    EXPECT_EQ(s.HomeChecked, 0);
    EXPECT_EQ(s.FreeChecked, 1);
    EXPECT_EQ(s.SideReversed, 1);
    EXPECT_EQ(s.HideMascot, 1);
    EXPECT_EQ(s.XPosition, -1);  // positions are not clamped
    EXPECT_EQ(s.YPosition, 480);
    EXPECT_EQ(s.HomePosition, 2);
    EXPECT_EQ(s.CornerPosition, 5);
    EXPECT_EQ(s.DblClkAction, 9);
    EXPECT_EQ(s.XOffset, 40);
    EXPECT_EQ(s.YOffset, 60);
    EXPECT_EQ(s.AllowVirtChg, 0);
    EXPECT_EQ(s.AllowHorzChg, 1);
    EXPECT_EQ(s.SaveStatus, 1);
}

TEST_F(RegistryStoreTest, LoadFallsBackValueByValueAndClamps) {
    // Without the Config key the load would fall back to defaults as a whole, and the handling of
    // each single value below would not be reached.
    PutKey(kConfig);
    PutDword(kApplication, "HomeChecked", 1);
    PutDword(kApplication, "FreeChecked", 1);                     // home wins
    // Four bytes holding a 1, the right size for a number but of the wrong type: it must read as
    // 0, so the type is what decides.
    PutValue(kApplication, "SideReversed", reg::TypeBinary, std::string("\1\0\0\0", 4));
    PutString(kConfig, "HomePosition", "3");                      // a string is no number
    // Numbers out of range are drawn in or replaced: corner 9 comes back as 5, double-click action
    // -1 as 0, offset 250 as 100 and offset -5 as 0.
    PutDword(kConfig, "CornerPosition", 9);
    PutDword(kConfig, "DblClkAction", 0xFFFFFFFFu);               // -1
    PutDword(kConfig, "XOffset", 250);
    PutDword(kConfig, "YOffset", static_cast<uint32_t>(-5));
    PutDword(kConfig, "DisableVirtChg", 5);                       // any non-zero disables
    PutString(kConfig, "DisableHorzChg", "1");                    // wrong type: absent, so allowed
    PutValue(kConfig, "SaveStatus", reg::TypeBinary, std::string("\1\0\0\0\0\0\0\0", 8));

    Settings s = FilledRecord();
    LoadSettings(s, true);
    EXPECT_EQ(s.HomeChecked, 1);
    EXPECT_EQ(s.FreeChecked, 0);
    EXPECT_EQ(s.SideReversed, 0);
    EXPECT_EQ(s.HideMascot, 0);
    EXPECT_EQ(s.HomePosition, 0);
    EXPECT_EQ(s.CornerPosition, 5);
    EXPECT_EQ(s.DblClkAction, 0);
    EXPECT_EQ(s.XOffset, 100);
    EXPECT_EQ(s.YOffset, 0);
    EXPECT_EQ(s.AllowVirtChg, 0);
    EXPECT_EQ(s.AllowHorzChg, 1);
    EXPECT_EQ(s.SaveStatus, 0);
    EXPECT_STREQ(s.TargetDll, "");  // absent
}

// The interface language beside the options: what earlier versions wrote has none and
// means automatic, as does a choice this version does not know.
TEST_F(RegistryStoreTest, TheLanguageChoiceReadsAsStoredOrAutomatic) {
    struct Case {
        const char* name;
        std::optional<StoredValue> stored;
        int32_t choice;
    };
    // Builds the stored form directly, because the table also needs an absent value and one of
    // another type.
    const auto dword = [](uint32_t value) {
        return StoredValue{reg::TypeDword, std::string(reinterpret_cast<const char*>(&value), 4)};
    };
    const Case cases[] = {
        {"absent", std::nullopt, 0},
        {"Japanese", dword(1), 1},
        {"English", dword(2), 2},
        {"unknown", dword(3), 0},
        {"negative", dword(0xFFFFFFFFu), 0},
        {"a string", StoredValue{reg::TypeSz, "2"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStoreKeys();
        // This write creates Config even in the case where no language is stored, so that case
        // tests the missing value and not a missing key.
        PutDword(kConfig, "CornerPosition", 3);
        if (c.stored) PutValue(kConfig, "Language", c.stored->type, c.stored->bytes);
        Settings s = FilledRecord();
        LoadSettings(s, true);
        EXPECT_EQ(s.LanguageChoice, c.choice);
        EXPECT_EQ(s.CornerPosition, 3);  // the other options read as before
    }
    // The last case left a string under Language. The save must replace it with a dword, since
    // GetDword returns nothing for any other type.
    Settings saved;
    saved.LanguageChoice = 2;
    ASSERT_TRUE(SaveConfig(saved));
    EXPECT_EQ(GetDword(kConfig, "Language"), 2u);
    Settings loaded;
    LoadSettings(loaded, true);
    EXPECT_EQ(loaded.LanguageChoice, 2);
    // Removal has to cope with the language value as well: Config goes although it holds more than
    // the earlier options.
    EXPECT_EQ(RemoveStoredSettings(false), RemovalOutcome::Removed);
    EXPECT_FALSE(KeyExists(kConfig));
}

// Whatever is stored, a text field ends up a terminated text of at most 260 bytes: a
// string that fits reads back as its text, anything else as the empty text.
TEST_F(RegistryStoreTest, LoadedTextsAreAlwaysTerminatedAndAtMost260Bytes) {
    const std::string text259(259, 'a');
    const std::string text260(260, 'b');
    struct Case {
        const char* name;
        uint32_t type;
        std::string stored;
        std::string expected;
    };
    // The limit counts text, not stored bytes: 260 letters and a zero are 261 bytes and still fit,
    // while 261 letters are refused and read as "". A text that is too long is dropped whole on
    // loading, never cut, unlike on saving.
    const Case cases[] = {
        {"260 bytes without a zero", reg::TypeSz, text260, text260},
        {"260 bytes with a zero", reg::TypeSz, text260 + '\0', text260},
        {"259 bytes without a zero", reg::TypeSz, text259, text259},
        {"259 bytes with a zero", reg::TypeSz, text259 + '\0', text259},
        {"130 double-byte characters", reg::TypeSz, Repeat(kWideChar, 130),
         Repeat(kWideChar, 130)},
        {"Japanese name", reg::TypeSz, kJapaneseName, kJapaneseName},
        {"empty", reg::TypeSz, "", ""},
        {"text ends at an inner zero", reg::TypeSz, std::string("ab\0cd", 5), "ab"},
        {"261 bytes is too long", reg::TypeSz, text260 + "c", ""},
        {"300 bytes is too long", reg::TypeSz, std::string(300, 'c'), ""},
        {"binary", reg::TypeBinary, "chars.dll", ""},
        {"expandable string", reg::TypeExpandSz, std::string("chars.dll\0", 10), ""},
        {"dword", reg::TypeDword, "\1\0\0\0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStoreKeys();
        PutValue(kApplication, "TargetDll", c.type, c.stored);
        PutValue(kApplication, "TargetCharacter", c.type, c.stored);
        // The texts lie in the application key, but they are read only when Config exists too.
        PutKey(kConfig);
        Settings s = FilledRecord();
        LoadSettings(s, true);
        for (const char* field : {s.TargetDll, s.TargetCharacter}) {
            // The last byte must be zero even for a text of the full 260 bytes; the comparison on
            // the next line reads up to a zero and depends on it.
            EXPECT_EQ(field[kTextFieldSize - 1], '\0');
            EXPECT_EQ(std::string(field), c.expected);
        }
    }
}

// --- SaveState and SaveConfig ---------------------------------------------------

TEST_F(RegistryStoreTest, SaveStateWithSavingOffChangesNothing) {
    // A fresh record has SaveStatus 0. The call below passes texts and flags that all differ from
    // the record, so any field it touched would show; it must also return false and not even
    // create the vendor key.
    Settings s;
    std::strcpy(s.TargetDll, "old.dll");
    EXPECT_FALSE(SaveState(s, "chars.dll", "name", true, true, true, true));
    EXPECT_STREQ(s.TargetDll, "old.dll");
    EXPECT_STREQ(s.TargetCharacter, "");
    EXPECT_EQ(s.HomeChecked, 0);
    EXPECT_EQ(s.FreeChecked, 0);
    EXPECT_EQ(s.SideReversed, 0);
    EXPECT_EQ(s.HideMascot, 0);
    EXPECT_FALSE(KeyExists(kVendor));
}

TEST_F(RegistryStoreTest, SaveStateCreatesTheKeysAndStoresHomeOverFree) {
    // The vendor key is already there through its other child, so the save has to work below an
    // existing key and add only its own.
    PutKey(kSibling);
    Settings s;
    s.SaveStatus = 1;
    s.XPosition = -20;
    s.YPosition = 300;
    // Home and free are both passed as true, and home wins: the record and the registry must both
    // end up with 1 and 0.
    ASSERT_TRUE(SaveState(s, "chars.dll", kJapaneseName.c_str(), true, true, true, false));
    EXPECT_EQ(s.HomeChecked, 1);
    EXPECT_EQ(s.FreeChecked, 0);
    EXPECT_STREQ(s.TargetDll, "chars.dll");
    EXPECT_EQ(s.TargetCharacter, kJapaneseName);

    const auto dll = GetValue(kApplication, "TargetDll");
    ASSERT_TRUE(dll);
    EXPECT_EQ(dll->type, reg::TypeSz);
    EXPECT_EQ(StoredText(dll), "chars.dll");
    EXPECT_EQ(StoredText(GetValue(kApplication, "TargetCharacter")), kJapaneseName);
    EXPECT_EQ(GetDword(kApplication, "HomeChecked"), 1u);
    EXPECT_EQ(GetDword(kApplication, "FreeChecked"), 0u);
    EXPECT_EQ(GetDword(kApplication, "SideReversed"), 1u);
    EXPECT_EQ(GetDword(kApplication, "HideMascot"), 0u);
    // Positions are stored as the signed number's bit pattern: -20 is 0x100000000 - 0x14 =
    // 0xFFFFFFEC.
    EXPECT_EQ(GetDword(kApplication, "XPosition"), 0xFFFFFFECu);
    EXPECT_EQ(GetDword(kApplication, "YPosition"), 300u);
    EXPECT_FALSE(KeyExists(kConfig));  // options are the dialog's to write
}

TEST_F(RegistryStoreTest, SaveStateCutsLongTextsOnCharacterBoundaries) {
    struct Case {
        const char* name;
        std::string given;
        std::string kept;
    };
    // A cut must not part a double-byte character. 259 letters and one such character are 261
    // bytes; cutting at 260 would leave its first byte alone, so the whole character goes and 259
    // bytes stay. 131 characters are 262 bytes, and a cut at 260 falls between two of them.
    const Case cases[] = {
        {"260 bytes stay whole", std::string(260, 'd'), std::string(260, 'd')},
        {"300 bytes keep 260", std::string(300, 'e'), std::string(260, 'e')},
        {"a character across the cut goes whole", std::string(259, 'f') + kWideChar,
         std::string(259, 'f')},
        {"130 double-byte characters fit", Repeat(kWideChar, 131), Repeat(kWideChar, 130)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStoreKeys();
        Settings s;
        s.SaveStatus = 1;
        ASSERT_TRUE(SaveState(s, c.given.c_str(), c.given.c_str(), false, false, false, false));
        EXPECT_EQ(std::string(s.TargetDll), c.kept);
        EXPECT_EQ(std::string(s.TargetCharacter), c.kept);
        // SaveState does not write Config, and without that key the load below would return empty
        // texts instead of the saved ones.
        PutDword(kConfig, "SaveStatus", 1);
        Settings loaded;
        LoadSettings(loaded, true);
        EXPECT_EQ(std::string(loaded.TargetDll), c.kept);
        EXPECT_EQ(std::string(loaded.TargetCharacter), c.kept);
    }
}

// A null text means "keep what the record has", and that text is then stored: the DLL name set
// here by hand goes to the registry, and the character's empty text is written as an empty value,
// not left out.
TEST_F(RegistryStoreTest, SaveStateWithoutTextsKeepsTheRecordsOwn) {
    Settings s;
    s.SaveStatus = 1;
    std::strcpy(s.TargetDll, "kept.dll");
    ASSERT_TRUE(SaveState(s, nullptr, nullptr, false, true, false, true));
    EXPECT_STREQ(s.TargetDll, "kept.dll");
    EXPECT_EQ(StoredText(GetValue(kApplication, "TargetDll")), "kept.dll");
    EXPECT_EQ(StoredText(GetValue(kApplication, "TargetCharacter")), "");
    EXPECT_EQ(GetDword(kApplication, "FreeChecked"), 1u);
    EXPECT_EQ(GetDword(kApplication, "HideMascot"), 1u);
}

// The record says what is allowed and the registry says what is disabled, so AllowVirtChg 1 is
// stored as 0 and AllowHorzChg 0 as 1. The action -1 is stored as it is; a load would turn it into
// 0, so the range is kept on reading, not here.
TEST_F(RegistryStoreTest, SaveConfigWritesEveryOptionInverted) {
    Settings s;
    s.HomePosition = 4;
    s.CornerPosition = 1;
    s.DblClkAction = -1;
    s.XOffset = 100;
    s.YOffset = 3;
    s.AllowVirtChg = 1;
    s.AllowHorzChg = 0;
    s.SaveStatus = 1;
    ASSERT_TRUE(SaveConfig(s));
    EXPECT_EQ(GetDword(kConfig, "HomePosition"), 4u);
    EXPECT_EQ(GetDword(kConfig, "CornerPosition"), 1u);
    EXPECT_EQ(GetDword(kConfig, "DblClkAction"), 0xFFFFFFFFu);
    EXPECT_EQ(GetDword(kConfig, "XOffset"), 100u);
    EXPECT_EQ(GetDword(kConfig, "YOffset"), 3u);
    EXPECT_EQ(GetDword(kConfig, "DisableVirtChg"), 0u);
    EXPECT_EQ(GetDword(kConfig, "DisableHorzChg"), 1u);
    EXPECT_EQ(GetDword(kConfig, "SaveStatus"), 1u);
    EXPECT_FALSE(GetValue(kApplication, "TargetDll"));  // state is the exit's to write
}

TEST_F(RegistryStoreTest, BothSavesRoundTripEveryValueThroughLoad) {
    Settings saved;
    saved.HomePosition = 3;
    saved.CornerPosition = 5;
    saved.DblClkAction = 10;
    saved.XOffset = 1;
    saved.YOffset = 99;
    saved.AllowVirtChg = 0;
    saved.AllowHorzChg = 0;
    saved.SaveStatus = 1;
    // Positions are not limited to a screen in either direction; the negative one and the largest
    // 32-bit number must come back unchanged.
    saved.XPosition = -32768;
    saved.YPosition = 2147483647;
    ASSERT_TRUE(SaveConfig(saved));
    ASSERT_TRUE(SaveState(saved, "m\x83\x5C.dll", kJapaneseName.c_str(), false, true, true, true));

    Settings loaded = FilledRecord();
    LoadSettings(loaded, true);
    EXPECT_STREQ(loaded.TargetDll, "m\x83\x5C.dll");  // a trail byte that is a backslash
    EXPECT_EQ(loaded.TargetCharacter, kJapaneseName);
    EXPECT_EQ(loaded.HomeChecked, 0);
    EXPECT_EQ(loaded.FreeChecked, 1);
    EXPECT_EQ(loaded.SideReversed, 1);
    EXPECT_EQ(loaded.HideMascot, 1);
    EXPECT_EQ(loaded.XPosition, -32768);
    EXPECT_EQ(loaded.YPosition, 2147483647);
    EXPECT_EQ(loaded.HomePosition, 3);
    EXPECT_EQ(loaded.CornerPosition, 5);
    EXPECT_EQ(loaded.DblClkAction, 10);
    EXPECT_EQ(loaded.XOffset, 1);
    EXPECT_EQ(loaded.YOffset, 99);
    EXPECT_EQ(loaded.AllowVirtChg, 0);
    EXPECT_EQ(loaded.AllowHorzChg, 0);
    EXPECT_EQ(loaded.SaveStatus, 1);
}

// Every value of a key, by name: its type and its bytes as the registry holds them.
inline std::map<std::string, StoredValue> AllValues(const std::string& path) {
    // Lists whatever the key holds, so a comparison with an expected map also catches values that
    // should not be there. A key that cannot be opened gives an empty map, the same as a key
    // without values.
    std::map<std::string, StoredValue> values;
    platform::RegKey key{};
    if (platform::OpenRegistryKey(reg::CurrentUser, path.c_str(), reg::AccessOpen, key) != 0) return values;
    for (uint32_t i = 0;; ++i) {
        char name[261] = {};
        // The call takes the buffer's size here and overwrites it with the name's length, so it
        // must be set again in each round; otherwise a short name would leave too little room for
        // the next one.
        uint32_t nameSize = sizeof name;
        // Any error ends the walk, not just the end of the list, so a name too long for the buffer
        // would cut the result short.
        if (platform::EnumRegistryValue(key, i, name, nameSize) != 0) break;
        const auto value = GetValue(path, name);
        if (value) values[name] = *value;
    }
    platform::CloseRegistryKey(key);
    return values;
}

inline StoredValue DwordBytes(uint32_t value) {
    return StoredValue{reg::TypeDword, std::string(reinterpret_cast<const char*>(&value), sizeof value)};
}

// A record at the defaults stores exactly the values earlier versions stored, byte for
// byte, also after newer options were stored away from their defaults: the language,
// the size and click-through are stored only while they differ from automatic, 100 %
// and off.
TEST_F(RegistryStoreTest, AStoreAtTheDefaultsHoldsWhatEarlierVersionsWrote) {
    const std::map<std::string, std::string> earlierConfig = {
        {"HomePosition", DwordBytes(0).bytes},   {"CornerPosition", DwordBytes(0).bytes},
        {"DblClkAction", DwordBytes(0).bytes},   {"XOffset", DwordBytes(0).bytes},
        {"YOffset", DwordBytes(0).bytes},        {"DisableVirtChg", DwordBytes(0).bytes},
        {"DisableHorzChg", DwordBytes(0).bytes}, {"SaveStatus", DwordBytes(1).bytes},
    };
    const std::map<std::string, std::string> earlierState = {
        {"TargetDll", "chars.dll"},           {"TargetCharacter", "Pel"},
        {"HomeChecked", DwordBytes(0).bytes}, {"FreeChecked", DwordBytes(0).bytes},
        {"SideReversed", DwordBytes(0).bytes}, {"HideMascot", DwordBytes(0).bytes},
        {"XPosition", DwordBytes(0).bytes},   {"YPosition", DwordBytes(0).bytes},
    };
    // Checks the type of each value while flattening it to its bytes. The texts go through
    // StoredText because the system may have added a zero to them; numbers are compared as they
    // are.
    const auto stored = [](const std::string& path) {
        std::map<std::string, std::string> bytes;
        for (const auto& [name, value] : AllValues(path)) {
            const bool text = name == "TargetDll" || name == "TargetCharacter";
            EXPECT_EQ(value.type, text ? reg::TypeSz : reg::TypeDword) << name;
            bytes[name] = text ? StoredText(value) : value.bytes;
        }
        return bytes;
    };
    struct Case {
        const char* name;
        int32_t language, size, clickThrough;
    };
    const Case before[] = {
        {"nothing stored before", 0, 100, 0},
        {"English stored before", 2, 100, 0},
        {"Japanese, 200 % and click-through stored before", 1, 200, 1},
    };
    for (const Case& c : before) {
        SCOPED_TRACE(c.name);
        ClearStoreKeys();
        Settings earlier;
        earlier.SaveStatus = 1;
        earlier.LanguageChoice = c.language;
        earlier.SizePercent = c.size;
        earlier.ClickThrough = c.clickThrough;
        ASSERT_TRUE(SaveConfig(earlier));
        // Automatic is stored by having no value at all, so Language must be present for the
        // choices 1 and 2 and absent for 0.
        EXPECT_EQ(GetDword(kConfig, "Language").has_value(), c.language != 0);

        Settings defaults;
        defaults.SaveStatus = 1;
        // Saving the defaults over the earlier options has to delete the newer values, not merely
        // skip them: the maps are compared whole, and a leftover Language would make them differ.
        ASSERT_TRUE(SaveConfig(defaults));
        ASSERT_TRUE(SaveState(defaults, "chars.dll", "Pel", false, false, false, false));
        EXPECT_EQ(stored(kConfig), earlierConfig);
        EXPECT_EQ(stored(kApplication), earlierState);
        Settings loaded = FilledRecord();
        LoadSettings(loaded, true);
        EXPECT_EQ(loaded.LanguageChoice, 0);
        EXPECT_EQ(loaded.SizePercent, 100);
        EXPECT_EQ(loaded.ClickThrough, 0);
    }
}

// --- The flock ------------------------------------------------------------------

inline std::string MascotKey(int32_t mascot) { return kApplication + "\\Mascot" + std::to_string(mascot); }

// The names of a key's subkeys.
inline std::set<std::string> AllSubkeys(const std::string& path) {
    // Walks the subkeys as AllValues walks the values, one level deep only: what lies below a
    // subkey is not listed.
    std::set<std::string> names;
    platform::RegKey key{};
    if (platform::OpenRegistryKey(reg::CurrentUser, path.c_str(), reg::AccessOpen, key) != 0) return names;
    for (uint32_t i = 0;; ++i) {
        char name[261] = {};
        uint32_t nameSize = sizeof name;
        if (platform::EnumRegistryKey(key, i, name, nameSize) != 0) break;
        names.insert(name);
    }
    platform::CloseRegistryKey(key);
    return names;
}

// A flock whose every further mascot differs from the defaults and from every other.
inline FlockState FilledFlock(int32_t count) {
    // Further holds the mascots from the second on, so index i is mascot i + 2: index 1 is mascot
    // 3 with "m3.dll" and x -2000. All entries are filled whatever the count, so saving one beyond
    // the count would be noticed. Home and free are never both set.
    FlockState flock;
    flock.Count = count;
    for (int32_t i = 0; i < kMaxMascots - 1; ++i) {
        MascotState& m = flock.Further[i];
        const std::string dll = "m" + std::to_string(i + 2) + ".dll";
        SetMascotCharacter(m, dll.c_str(), (kJapaneseName + std::to_string(i + 2)).c_str());
        m.HomeChecked = i % 3 == 0 ? 1 : 0;
        m.FreeChecked = i % 3 == 1 ? 1 : 0;
        m.SideReversed = i % 2;
        m.HideMascot = (i + 1) % 2;
        m.XPosition = -1000 * (i + 1);
        m.YPosition = 2147483647 - i;
        m.ClickThrough = i % 2 == 0 ? 1 : 0;
    }
    return flock;
}

// Compares field by field. The texts count only up to their terminator, so old bytes behind it
// make no difference.
inline void ExpectSameMascot(const MascotState& got, const MascotState& want) {
    EXPECT_STREQ(got.TargetDll, want.TargetDll);
    EXPECT_STREQ(got.TargetCharacter, want.TargetCharacter);
    EXPECT_EQ(got.HomeChecked, want.HomeChecked);
    EXPECT_EQ(got.FreeChecked, want.FreeChecked);
    EXPECT_EQ(got.SideReversed, want.SideReversed);
    EXPECT_EQ(got.HideMascot, want.HideMascot);
    EXPECT_EQ(got.XPosition, want.XPosition);
    EXPECT_EQ(got.YPosition, want.YPosition);
    EXPECT_EQ(got.ClickThrough, want.ClickThrough);
}

// A count of 1 is not enough: the further entries must be back at their defaults as well, or old
// mascots would return when the count grows.
inline void ExpectOneMascot(const FlockState& flock) {
    EXPECT_EQ(flock.Count, 1);
    const MascotState defaults;
    for (const MascotState& further : flock.Further) ExpectSameMascot(further, defaults);
}

// What the program does at exit with saving on: the first mascot, then the others.
inline void SaveFlock(const Settings& options, const FlockState& flock) {
    // Works on a copy because SaveState changes the record it is given. SaveConfig is needed too,
    // since it creates the Config key without which a load reads no flock.
    Settings s = options;
    ASSERT_TRUE(SaveConfig(s));
    ASSERT_TRUE(SaveState(s, "chars.dll", "Pel", false, true, false, false));
    ASSERT_TRUE(SaveFlockState(s, flock));
}

inline Settings SavingOn() {
    Settings s;
    s.SaveStatus = 1;
    return s;
}

TEST_F(RegistryStoreTest, AFlockGoesToTheRegistryAndComesBack) {
    for (const int32_t count : {1, 3, kMaxMascots}) {
        SCOPED_TRACE(count);
        ClearStoreKeys();
        const FlockState saved = FilledFlock(count);
        SaveFlock(SavingOn(), saved);
        // The count is stored from two mascots on; for a lone one the value must be absent, as in
        // a store that knows no flock.
        EXPECT_EQ(GetDword(kApplication, "MascotCount"),
                  count > 1 ? std::optional<uint32_t>(count) : std::nullopt);
        // Numbering starts at 2, because the first mascot lives in the application key itself: a
        // count of 3 gives Config, Mascot2 and Mascot3.
        std::set<std::string> subkeys = {"Config"};
        for (int32_t m = 2; m <= count; ++m) subkeys.insert("Mascot" + std::to_string(m));
        EXPECT_EQ(AllSubkeys(kApplication), subkeys);

        // The record starts out full, so entries beyond the loaded count pass only if the load
        // resets them to their defaults.
        FlockState loaded = FilledFlock(kMaxMascots);
        LoadFlockState(loaded, true);
        EXPECT_EQ(loaded.Count, count);
        const MascotState defaults;
        for (int32_t i = 0; i < kMaxMascots - 1; ++i) {
            SCOPED_TRACE(i + 2);
            MascotState want = i + 2 <= count ? saved.Further[i] : defaults;
            if (want.HomeChecked != 0) want.FreeChecked = 0;  // home wins, as for the first
            ExpectSameMascot(loaded.Further[i], want);
        }
        // The first mascot's state is where it always was, untouched by the others.
        Settings first = FilledRecord();
        LoadSettings(first, true);
        EXPECT_STREQ(first.TargetDll, "chars.dll");
        EXPECT_EQ(first.FreeChecked, 1);
        EXPECT_EQ(first.ClickThrough, 0);
    }
}

TEST_F(RegistryStoreTest, AStoreOfAnEarlierVersionReadsAsOneMascot) {
    struct Case {
        const char* name;
        void (*prepare)();
        bool useRegistry;
    };
    const Case cases[] = {
        {"no store", [] {}, true},
        {"an earlier version's store", [] { PutFullStore(); }, true},
        {"a flock without options",
         [] {
             // A count and a subkey are there but Config is not, so the flock must be ignored like
             // the other stored state.
             PutDword(kApplication, "MascotCount", 3);
             PutDword(MascotKey(2), "XPosition", 5);
         },
         true},
        {"DEFAULT reads nothing",
         [] {
             PutFullStore();
             PutDword(kApplication, "MascotCount", 3);
             PutDword(MascotKey(2), "XPosition", 5);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStoreKeys();
        c.prepare();
        FlockState flock = FilledFlock(kMaxMascots);
        LoadFlockState(flock, c.useRegistry);
        ExpectOneMascot(flock);
    }
}

// Saving a lone mascot after a flock leaves exactly what earlier versions wrote: no
// count, no subkey but Config, the first mascot's values byte for byte.
TEST_F(RegistryStoreTest, ALoneMascotsStoreIsWhatEarlierVersionsWrote) {
    // Keeps the type beside the text, so the comparison also fails when a value returns with the
    // same bytes under another type.
    const auto contents = [](const std::string& path) {
        std::map<std::string, std::pair<uint32_t, std::string>> held;
        for (const auto& [name, value] : AllValues(path)) held[name] = {value.type, StoredText(value)};
        return held;
    };
    const auto saveAlone = [] {
        Settings s = SavingOn();
        ASSERT_TRUE(SaveConfig(s));
        ASSERT_TRUE(SaveState(s, "chars.dll", "Pel", false, false, true, false));
    };
    saveAlone();  // as an earlier version wrote it
    const auto config = contents(kConfig);
    const auto state = contents(kApplication);

    ClearStoreKeys();
    SaveFlock(SavingOn(), FilledFlock(kMaxMascots));
    saveAlone();
    // The flock of eight is still stored at this point. Saving one without further mascots has to
    // delete the count and the subkeys Mascot2 to Mascot8.
    ASSERT_TRUE(SaveFlockState(SavingOn(), FlockState{}));
    EXPECT_EQ(contents(kConfig), config);
    EXPECT_EQ(contents(kApplication), state);
    EXPECT_EQ(AllSubkeys(kApplication), std::set<std::string>{"Config"});
}

TEST_F(RegistryStoreTest, AFlockWithSavingOffWritesNothing) {
    const Settings off;
    EXPECT_FALSE(SaveFlockState(off, FilledFlock(3)));
    EXPECT_FALSE(KeyExists(kVendor));

    // With a flock already stored, saving a smaller one while saving is off must not delete
    // anything either: the count stays 3 and the third subkey stays.
    SaveFlock(SavingOn(), FilledFlock(3));
    EXPECT_FALSE(SaveFlockState(off, FilledFlock(1)));
    EXPECT_EQ(GetDword(kApplication, "MascotCount"), 3u);
    EXPECT_TRUE(KeyExists(MascotKey(3)));
}

// A mascot removed leaves nothing behind, whatever its subkey came to hold.
TEST_F(RegistryStoreTest, ARemovedMascotTakesItsSubkeyAlong) {
    SaveFlock(SavingOn(), FilledFlock(4));
    // A value the program does not know and a subkey below the mascot's own: Windows refuses to
    // delete a key that still has subkeys, so the removal has to go down the tree.
    PutDword(MascotKey(4), "SomethingLater", 1);
    PutDword(MascotKey(4) + "\\Deeper", "Value", 2);
    ASSERT_TRUE(SaveFlockState(SavingOn(), FilledFlock(2)));
    EXPECT_EQ(GetDword(kApplication, "MascotCount"), 2u);
    EXPECT_EQ(AllSubkeys(kApplication), (std::set<std::string>{"Config", "Mascot2"}));
    FlockState loaded;
    LoadFlockState(loaded, true);
    EXPECT_EQ(loaded.Count, 2);
    EXPECT_STREQ(loaded.Further[0].TargetDll, "m2.dll");
}

// Whatever the registry holds, the count stays in 1..8, a mascot's texts terminated
// and at most 260 bytes, its values of the wrong type 0, and home wins over free.
TEST_F(RegistryStoreTest, AHostileFlockStoreIsKeptInBounds) {
    struct Count {
        const char* name;
        StoredValue stored;
        int32_t loaded;
    };
    // The stored number is read as signed and drawn into 1 to 8: 9 and 1000 give 8, while
    // 0xFFFFFFFF is -1 and gives 1. A count of the wrong type is treated as absent, so the string
    // "3" gives 1 and not 3.
    const Count counts[] = {
        {"0", DwordBytes(0), 1},
        {"1", DwordBytes(1), 1},
        {"3", DwordBytes(3), 3},
        {"8", DwordBytes(8), 8},
        {"9", DwordBytes(9), 8},
        {"a later version's 1000", DwordBytes(1000), 8},
        {"-1", DwordBytes(0xFFFFFFFFu), 1},
        {"most negative", DwordBytes(0x80000000u), 1},
        {"a string", StoredValue{reg::TypeSz, "3"}, 1},
        {"eight bytes", StoredValue{reg::TypeBinary, std::string("\3\0\0\0\0\0\0\0", 8)}, 1},
    };
    for (const Count& c : counts) {
        SCOPED_TRACE(c.name);
        ClearStoreKeys();
        PutKey(kConfig);
        PutValue(kApplication, "MascotCount", c.stored.type, c.stored.bytes);
        FlockState flock;
        LoadFlockState(flock, true);
        EXPECT_EQ(flock.Count, c.loaded);
    }

    ClearStoreKeys();
    PutKey(kConfig);
    PutDword(kApplication, "MascotCount", 4);
    PutString(MascotKey(2), "TargetDll", std::string(261, 'a'));       // too long
    PutValue(MascotKey(2), "TargetCharacter", reg::TypeBinary, "Pel");  // no text
    PutString(MascotKey(2), "XPosition", "12");                        // no number
    // A flag is passed on as stored, 7 and not 1, and any value but 0 counts as set: it is enough
    // to clear FreeChecked.
    PutDword(MascotKey(2), "HomeChecked", 7);
    PutDword(MascotKey(2), "FreeChecked", 1);
    PutString(MascotKey(2), "", "a default value");
    // Mascot 3 has no subkey; mascot 5's lies beyond the count.
    PutString(MascotKey(4), "TargetDll", std::string(260, 'b'));
    // The right type with five bytes instead of four is no number, so the position reads as 0.
    PutValue(MascotKey(4), "YPosition", reg::TypeDword, std::string("\1\0\0\0\0", 5));
    PutDword(MascotKey(5), "XPosition", 5);
    FlockState flock = FilledFlock(kMaxMascots);
    LoadFlockState(flock, true);
    ASSERT_EQ(flock.Count, 4);
    // Index 0 is mascot 2. Its bad values fall back one by one, and the readable HomeChecked
    // beside them is still taken.
    const MascotState& second = flock.Further[0];
    EXPECT_STREQ(second.TargetDll, "");
    EXPECT_STREQ(second.TargetCharacter, "");
    EXPECT_EQ(second.XPosition, 0);
    EXPECT_EQ(second.HomeChecked, 7);
    EXPECT_EQ(second.FreeChecked, 0);
    ExpectSameMascot(flock.Further[1], MascotState{});
    EXPECT_EQ(std::string(flock.Further[2].TargetDll), std::string(260, 'b'));
    EXPECT_EQ(flock.Further[2].TargetDll[kTextFieldSize - 1], '\0');
    EXPECT_EQ(flock.Further[2].YPosition, 0);
    // This is mascot 5: its subkey exists, but the count of 4 decides, so the stored position is
    // not read.
    ExpectSameMascot(flock.Further[3], MascotState{});
}

// A count the program never makes is stored as one it does.
TEST_F(RegistryStoreTest, AFlockIsSavedWithACountInBounds) {
    FlockState flock = FilledFlock(kMaxMascots);
    // Saving keeps the same bounds as loading: 40 is stored as 8. The -3 further down counts as 1,
    // so the count and the mascots' subkeys from the first save are deleted.
    flock.Count = 40;
    SaveFlock(SavingOn(), flock);
    EXPECT_EQ(GetDword(kApplication, "MascotCount"), static_cast<uint32_t>(kMaxMascots));
    flock.Count = -3;
    ASSERT_TRUE(SaveFlockState(SavingOn(), flock));
    EXPECT_FALSE(GetValue(kApplication, "MascotCount"));
    EXPECT_EQ(AllSubkeys(kApplication), std::set<std::string>{"Config"});
}

TEST_F(RegistryStoreTest, AFurtherMascotsCharacterIsCutAsTheFirstOnesIs) {
    MascotState m;
    // 259 letters and a two-byte character make 261 bytes, one too many, so the character is
    // dropped whole and 259 bytes stay.
    const std::string across = std::string(259, 'f') + kWideChar;
    SetMascotCharacter(m, across.c_str(), Repeat(kWideChar, 131).c_str());
    EXPECT_EQ(std::string(m.TargetDll), std::string(259, 'f'));
    EXPECT_EQ(std::string(m.TargetCharacter), Repeat(kWideChar, 130));
    // A null leaves that text as it was while the other one is replaced, so the two can be set
    // independently.
    SetMascotCharacter(m, nullptr, "Pel");
    EXPECT_EQ(std::string(m.TargetDll), std::string(259, 'f'));
    EXPECT_STREQ(m.TargetCharacter, "Pel");
}

TEST_F(RegistryStoreTest, RemovalTakesTheWholeFlock) {
    for (const bool wholeVendor : {false, true}) {
        SCOPED_TRACE(wholeVendor);
        ClearStoreKeys();
        SaveFlock(SavingOn(), FilledFlock(kMaxMascots));
        EXPECT_EQ(RemoveStoredSettings(wholeVendor), RemovalOutcome::Removed);
        EXPECT_FALSE(KeyExists(kApplication));
        // The vendor key survives the narrow removal, even with nothing left in it, and goes with
        // the wide one.
        EXPECT_EQ(KeyExists(kVendor), !wholeVendor);
        FlockState flock = FilledFlock(3);
        LoadFlockState(flock, true);
        ExpectOneMascot(flock);
    }
}

// --- RegKeyHolder ---------------------------------------------------------------

TEST_F(RegistryStoreTest, HolderKeepsItsKeyWhenAnOpenFails) {
    // This creates the application key without Config, which makes the OpenSub below fail. A
    // failed open must leave the current key in place, so reading XPosition afterwards still
    // works.
    PutDword(kApplication, "XPosition", 7);
    RegKeyHolder holder;
    ASSERT_TRUE(holder.OpenRoot());
    EXPECT_EQ(holder.Current(), holder.Root());
    ASSERT_TRUE(OpenStoreKey(holder, true));
    const platform::RegKey application = holder.Current();
    EXPECT_FALSE(holder.OpenSub("Config"));
    EXPECT_EQ(holder.Current(), application);
    EXPECT_EQ(holder.ReadDword("XPosition", 0), 7);
    EXPECT_EQ(holder.ReadDword("Missing", 42), 42);
    holder.CloseAll();
    EXPECT_TRUE(platform::IsNone(holder.Root()));
    EXPECT_TRUE(platform::IsNone(holder.Current()));
    EXPECT_FALSE(holder.OpenSub("Veltrano"));  // no root: every open fails
    EXPECT_FALSE(holder.CreateSub("Veltrano"));
    // With no key open a read gives the caller's default, so callers need not check for an open
    // key first.
    EXPECT_EQ(holder.ReadDword("XPosition", 3), 3);
    holder.CloseAll();  // closing twice is harmless
}

// With false the walk ends at the vendor key, with true it goes on to the application key. Where a
// key is missing it returns false and the holder stays at the last key it could open.
TEST_F(RegistryStoreTest, OpenStoreKeyStopsAtTheFirstMissingKey) {
    RegKeyHolder holder;
    EXPECT_FALSE(OpenStoreKey(holder, false));  // never opened
    ASSERT_TRUE(holder.OpenRoot());
    EXPECT_FALSE(OpenStoreKey(holder, false));
    EXPECT_EQ(holder.Current(), holder.Root());
    // Brings the vendor key into being but not the application key, so the same walk now succeeds
    // with false and fails with true.
    PutKey(kSibling);
    EXPECT_TRUE(OpenStoreKey(holder, false));
    holder.CloseAll();
    ASSERT_TRUE(holder.OpenRoot());
    EXPECT_FALSE(OpenStoreKey(holder, true));
    EXPECT_NE(holder.Current(), holder.Root());  // the vendor key stays open
    holder.CloseAll();
}

// --- Removal --------------------------------------------------------------------

TEST_F(RegistryStoreTest, RemovalFindsNothingToRemove) {
    struct Case {
        const char* name;
        void (*prepare)();
        bool wholeVendor;
    };
    const Case cases[] = {
        {"no vendor key", [] {}, false},
        {"no vendor key, VENDOR", [] {}, true},
        {"vendor key without application key", [] { PutDword(kSibling, "Kept", 1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStoreKeys();
        c.prepare();
        EXPECT_EQ(RemoveStoredSettings(c.wholeVendor), RemovalOutcome::NotPresent);
    }
    // Only the last case stored this value, and nothing clears the keys after the loop, so that
    // case has to stay last in the table.
    EXPECT_EQ(GetDword(kSibling, "Kept"), 1u);  // nothing deleted
}

TEST_F(RegistryStoreTest, RemovalOfTheApplicationKeyLeavesTheVendorKey) {
    PutFullStore();
    PutDword(kSibling, "Kept", 1);
    EXPECT_EQ(RemoveStoredSettings(false), RemovalOutcome::Removed);
    EXPECT_FALSE(KeyExists(kApplication));
    EXPECT_EQ(GetDword(kSibling, "Kept"), 1u);
    // The vendor key still exists with its other child, yet a second removal says NotPresent: the
    // application key alone decides here.
    EXPECT_EQ(RemoveStoredSettings(false), RemovalOutcome::NotPresent);

    ClearStoreKeys();
    PutFullStore();
    EXPECT_EQ(RemoveStoredSettings(false), RemovalOutcome::Removed);
    EXPECT_TRUE(KeyExists(kVendor));  // left empty
}

TEST_F(RegistryStoreTest, RemovalOfTheVendorKeyTakesUnrelatedKeysAlong) {
    PutFullStore();
    PutDword(kSibling, "Kept", 1);
    PutDword(kSibling + "\\Deeper", "Value", 2);
    EXPECT_EQ(RemoveStoredSettings(true), RemovalOutcome::Removed);
    EXPECT_FALSE(KeyExists(kVendor));
    // The removal ends at the vendor key; the key above it must not go along.
    EXPECT_TRUE(KeyExists("Software"));
    EXPECT_EQ(RemoveStoredSettings(true), RemovalOutcome::NotPresent);
}

TEST_F(RegistryStoreTest, RemovalFailsAtAnUnnamedDefaultValue) {
    // An unnamed default value makes the removal fail both in the application key itself and one
    // level below, in Config. The key that holds it must still be there afterwards.
    for (const std::string& key : {kApplication, kConfig}) {
        SCOPED_TRACE(key);
        ClearStoreKeys();
        PutFullStore();
        PutString(key, "", "default");
        EXPECT_EQ(RemoveStoredSettings(false), RemovalOutcome::Failed);
        EXPECT_TRUE(KeyExists(key));
    }
}

// Tests the tree removal by itself, on a path that does not exist until a case writes to it, so
// the store's own keys play no part.
class RemoveKeyTreeTest : public ::testing::Test {
protected:
    void SetUp() override { root_ = NewIsolatedKeyPath(); }
    void TearDown() override {
        CheckAfterCase();
        RemoveIsolatedKey(root_);
    }

    // A tree three levels deep with values at every level. Subkeys are visited from
    // the last in name order to the first, so "0Later" comes after "A".
    void PutThreeLevels() {
        for (const std::string& key :
             {root_, root_ + "\\A", root_ + "\\A\\B", root_ + "\\A\\B\\C", root_ + "\\0Later",
              root_ + "\\A\\Y"}) {
            PutDword(key, "One", 1);
            PutString(key, "Two", kJapaneseName);
            PutValue(key, "Three", reg::TypeBinary, "\1\2\3");
        }
    }

    // Opens root_ as the holder's root, and RemoveKeyTree then deletes that key together with what
    // lies below it. The holder is closed on failure too, so no handle is left for CheckAfterCase.
    // EXPECT is used because ASSERT works only in functions that return void.
    bool RemoveRoot() {
        RegKeyHolder holder;
        EXPECT_EQ(holder.OpenRootAt(reg::CurrentUser, root_.c_str()), 0u);
        const bool removed = RemoveKeyTree(holder);
        holder.CloseAll();
        return removed;
    }

    std::string root_;
};

TEST_F(RemoveKeyTreeTest, RemovesAThreeLevelTreeCompletely) {
    PutThreeLevels();
    EXPECT_TRUE(RemoveRoot());
    EXPECT_FALSE(KeyExists(root_));
}

TEST_F(RemoveKeyTreeTest, StopsAtADefaultValueAndKeepsWhatWasDeleted) {
    PutThreeLevels();
    // The walk goes from the root to A, deletes Y, enters B and deletes C, then stops at this
    // value. What was deleted by then stays deleted; there is no way back.
    PutString(root_ + "\\A\\B", "", "default");
    EXPECT_FALSE(RemoveRoot());
    EXPECT_FALSE(KeyExists(root_ + "\\A\\B\\C"));  // deeper keys went first
    EXPECT_TRUE(KeyExists(root_ + "\\A\\B"));
    EXPECT_FALSE(KeyExists(root_ + "\\A\\Y"));
    EXPECT_TRUE(KeyExists(root_ + "\\0Later"));  // the walk stopped before reaching it
    // The root still has its value although keys below it are gone, so a key's values are not
    // deleted before its subkeys have been dealt with.
    EXPECT_EQ(GetDword(root_, "One"), 1u);
}

TEST_F(RemoveKeyTreeTest, RemovesKeysAndValuesWithJapaneseNames) {
    // The same double-byte text serves as a key name and a value name, and doubled as a value name
    // in the root. The names found while walking the tree must find the same entries again when
    // they are deleted.
    PutDword(root_ + "\\" + kJapaneseName, kJapaneseName, 1);
    PutDword(root_, kJapaneseName + kJapaneseName, 2);
    EXPECT_TRUE(RemoveRoot());
    EXPECT_FALSE(KeyExists(root_));
}

TEST_F(RemoveKeyTreeTest, FailsOnANameLongerThan259Characters) {
    const std::string longName(300, 'n');
    PutDword(root_, longName, 1);
    EXPECT_FALSE(RemoveRoot());
    EXPECT_TRUE(KeyExists(root_));
    const std::string longest(259, 'n');
    PutDword(root_ + "\\Other", longest, 1);
    // This run fails as well, because the 300-character name is still in the root. The subkeys go
    // first, however, so Other with its 259-character name is gone by then, which shows that this
    // length is handled.
    EXPECT_FALSE(RemoveRoot());
    EXPECT_FALSE(KeyExists(root_ + "\\Other"));  // a 259-character name still fits
}

}  // namespace registry_cases
