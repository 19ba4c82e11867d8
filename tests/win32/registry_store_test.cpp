// The registry store and its removal against the real registry under Wine: the shared
// cases, and what only the real registry shows, the UTF-16 storage of texts.
#include <windows.h>

#include "support/registry_store_cases.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/text_codec.h"

namespace registry_cases {

void ClearStoreKeys() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Veltrano"); }

std::string NewIsolatedKeyPath() {
    static int counter = 0;
    return "Software\\PerchlingTest-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(++counter);
}

void RemoveIsolatedKey(const std::string& path) {
    RegDeleteTreeW(HKEY_CURRENT_USER, platform::win32::WideFromText(path.c_str()).c_str());
}

// The real registry does not tell how many handles a process holds.
void CheckAfterCase() {}

}  // namespace registry_cases

namespace {

using namespace registry_cases;

// "ペル=オーブリン" as the registry holds it.
const std::wstring kJapaneseWide = L"\u30DA\u30EB=\u30AA\u30FC\u30D6\u30EA\u30F3";

// The data as the registry holds it, without a terminating zero the system may add.
std::wstring ReadWide(const wchar_t* key, const wchar_t* name, DWORD& type) {
    wchar_t data[300] = {};
    DWORD size = sizeof data;
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY | RRF_NOEXPAND, &type, data, &size) !=
        ERROR_SUCCESS) {
        return L"<missing>";
    }
    std::wstring text(data, size / sizeof(wchar_t));
    if (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

TEST_F(RegistryStoreTest, TextsAreStoredAsUtf16) {
    Settings s;
    s.SaveStatus = 1;
    ASSERT_TRUE(SaveState(s, "chars.dll", kJapaneseName.c_str(), false, false, false, false));
    DWORD type = 0;
    EXPECT_EQ(ReadWide(L"Software\\Veltrano\\ledgewatch", L"TargetCharacter", type),
              kJapaneseWide);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(ReadWide(L"Software\\Veltrano\\ledgewatch", L"TargetDll", type), L"chars.dll");
}

TEST_F(RegistryStoreTest, ATextWrittenAsUtf16ElsewhereLoadsAsCp932) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Veltrano\\ledgewatch\\Config", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Veltrano\\ledgewatch",
                              L"TargetCharacter", REG_SZ, kJapaneseWide.c_str(),
                              static_cast<DWORD>((kJapaneseWide.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    Settings s;
    LoadSettings(s, true);
    EXPECT_EQ(s.TargetCharacter, kJapaneseName);
}

}  // namespace
