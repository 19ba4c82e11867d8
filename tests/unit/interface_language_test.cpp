// The language the program speaks: what each choice means on which system, the whole
// program on the in-memory desktop in either language (menu, dialogs, tray tip and
// messages, all from the program's real resources), the switch in the Settings
// dialog, and the English resources kept twins of the Japanese ones.
#include "common/interface_language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/app_values.h"
#include "app/controller_window.h"
#include "app/program.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "common/texts.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_windows.h"
#include "platform/fake/program_resources.h"
#include "platform/fake/resource_file.h"
#include "platform/platform.h"
#include "support/program_run.h"

namespace {

namespace msg = platform::msg;
namespace res = fake::res;

// The low ten bits of a Windows language id are the primary language and the bits above them the
// sublanguage. So 0x0411 and 0x0811 share the primary language 0x11 and both count as Japanese,
// while 0x0409 and 0x0809 share 0x09.
constexpr uint16_t kJapaneseSystem = 0x0411;
constexpr uint16_t kEnglishSystem = 0x0409;
const std::string kApplication = "Software\\Veltrano\\ledgewatch";
// Language and SaveStatus are values of this subkey; TargetDll and TargetCharacter sit one level
// up, in the application's own key. A value put under the wrong one is simply absent for the
// program.
const std::string kConfig = kApplication + "\\Config";

// Only the automatic choice looks at the system: 0x0811 is not equal to 0x0411 but gives Japanese,
// so a comparison of whole ids would fail here. An unknown choice such as 7 or -1 takes the same
// path, so a damaged stored value still gives a language.
TEST(LanguageChoice, AutomaticFollowsThePrimaryLanguageAndAChoiceHoldsOnAnySystem) {
    const struct {
        int32_t choice;
        uint16_t system;
        Language spoken;
    } cases[] = {
        {kLanguageChoiceAutomatic, kJapaneseSystem, Language::Japanese},
        {kLanguageChoiceAutomatic, kEnglishSystem, Language::English},
        {kLanguageChoiceAutomatic, 0x0809, Language::English},   // English (United Kingdom)
        {kLanguageChoiceAutomatic, 0x0407, Language::English},   // German: not Japanese
        {kLanguageChoiceAutomatic, 0x0811, Language::Japanese},  // another sublanguage of Japanese
        {kLanguageChoiceAutomatic, 0x0000, Language::English},
        {kLanguageChoiceJapanese, kEnglishSystem, Language::Japanese},
        {kLanguageChoiceEnglish, kJapaneseSystem, Language::English},
        {7, kJapaneseSystem, Language::Japanese},  // unknown: automatic
        {-1, kEnglishSystem, Language::English},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.choice) + " on " + std::to_string(c.system));
        EXPECT_EQ(LanguageFor(c.choice, c.system), c.spoken);
    }
}

// --- The whole program --------------------------------------------------------------

std::string FromUtf16(const std::u16string& text) {
    std::string ascii;
    // Each UTF-16 unit outside ASCII becomes one "?", so the result is fit for trace messages but
    // not for comparing texts.
    for (const char16_t c : text) ascii += c < 0x80 ? static_cast<char>(c) : '?';
    return ascii;
}

// The texts are copied out of the menu, so a list taken before a change of language can still be
// compared after that menu has been replaced.
std::vector<std::string> MenuTexts(platform::Menu menu) {
    std::vector<std::string> texts;
    for (const fake::MenuEntry& entry : fake::MenuEntries(menu)) texts.push_back(entry.text);
    return texts;
}

std::string Title(platform::Window window) {
    // The buffer starts zeroed, so a read that writes nothing gives an empty title.
    char title[256] = {};
    platform::ReadWindowTitle(window, title, sizeof title);
    return title;
}

class SpokenProgram : public ProgramRun {
protected:
    // The command is posted, not sent, so it is handled only after the running step has returned.
    // A dialog it opens is therefore looked at in the next step, never in the step that asked for
    // it.
    void Command(uint32_t id) { platform::PostToWindow(FirstMascot().Window, msg::Command, id, 0); }
};

// The same record holds the expected texts of a language and what one run showed. A field no step
// filled stays empty or 0 and so differs from every expected value.
struct Seen {
    std::string firstItem, characterName, tip, aboutTitle, settingsTitle, firstCorner;
    uint32_t settingsTemplate = 0;
};

TEST_F(SpokenProgram, EachSystemAndChoiceGivesItsLanguageEverywhere) {
    // The Japanese texts are Shift-JIS bytes. Some second bytes are plain ASCII characters: the
    // first character here is 0x83 0x7A, written as an escape followed by the letter z.
    const Seen japanese{"\x83z\x81[\x83\x80\x83|\x83W\x83V\x83\x87\x83\x93(&H)",  // ホームポジション(&H)
                        "\x83y\x83\x8B=\x83I\x81[\x83u\x83\x8A\x83\x93",         // ペル=オーブリン
                        "\x83y\x83\x8B=\x83I\x81[\x83u\x83\x8A\x83\x93",
                        "\x83o\x81[\x83W\x83\x87\x83\x93\x8F\xEE\x95\xF1",         // バージョン情報
                        "Perchling\x90\xDD\x92\xE8",                                // Perchling設定
                        texts::kCornerDefault, IDD_SETTINGS};
    const Seen english{"&Home position", "Pel Aubrin", "Pel Aubrin", "About Perchling",
                       "Perchling Settings", "Default", IDD_SETTINGS_ENGLISH};
    const struct {
        const char* name;
        uint16_t system;
        int stored;  // -1: no Language value, as earlier versions wrote
        const Seen& seen;
    } cases[] = {
        {"a Japanese system", kJapaneseSystem, -1, japanese},
        {"an English system", kEnglishSystem, -1, english},
        {"a German system", 0x0407, -1, english},
        {"automatic stored", kEnglishSystem, kLanguageChoiceAutomatic, english},
        {"Japanese chosen on an English system", kEnglishSystem, kLanguageChoiceJapanese, japanese},
        {"English chosen on a Japanese system", kJapaneseSystem, kLanguageChoiceEnglish, english},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already called SetUp once before the body and calls TearDown once more after
        // it. The rounds call both themselves so that each starts from a fresh desktop and
        // registry.
        SetUp();
        fake::SetUserInterfaceLanguage(c.system);
        // A stored 0 and no value at all are different cases: -1 leaves the value out, and the
        // program must then act as if automatic had been stored.
        if (c.stored >= 0) fake::PutRegistryDword(kConfig, "Language", static_cast<uint32_t>(c.stored));
        Seen seen;
        // The steps hold references to locals of this round, which is sound because Run calls them
        // before it returns.
        steps_ = {
            [&] {
                seen.firstItem = MenuTexts(App().PopupMenu).at(0);
                seen.characterName = FirstMascot().Character->GetDisplayName();
                seen.tip = fake::TrayIcon(Program().ControllerWindow, kTrayIconId)->tip;
                Command(IDM_ABOUT);
                // Settings is asked for after About, so it is the last dialog created and the next
                // step finds its template at the back of the list.
                Command(IDM_SETTINGS);
            },
            [&] {
                seen.aboutTitle = Title(Program().AboutDialog);
                seen.settingsTitle = Title(Program().SettingsDialog);
                seen.settingsTemplate = fake::Dialogs().back().templateId;
                seen.firstCorner = fake::Item(Program().SettingsDialog, IDC_CORNERPOSITION).comboTexts.at(0);
                // The choice values double as positions in the list: automatic is 0 and English,
                // the third entry, is 2. Reordering the list without the constants would select
                // and store the wrong language.
                EXPECT_EQ(fake::Item(Program().SettingsDialog, IDC_LANGUAGE).selection,
                          c.stored >= 0 ? c.stored : 0);
            },
        };
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(seen.firstItem, c.seen.firstItem);
        EXPECT_EQ(seen.characterName, c.seen.characterName);
        EXPECT_EQ(seen.tip, c.seen.tip);
        EXPECT_EQ(seen.aboutTitle, c.seen.aboutTitle);
        EXPECT_EQ(seen.settingsTitle, c.seen.settingsTitle);
        EXPECT_EQ(seen.settingsTemplate, c.seen.settingsTemplate);
        EXPECT_EQ(seen.firstCorner, c.seen.firstCorner);
        EXPECT_TRUE(fake::MessageBoxes().empty());
        // The count goes back to zero between rounds that have steps; the uninstall test below
        // sets no steps and leaves it alone.
        idleCalls_ = 0;
        TearDown();
    }
}

// The run removes the very key that holds the language choice, yet must answer in that language.
// The choice therefore has to be read before the entries are deleted: the third row would
// otherwise answer in Japanese, the system's language.
TEST_F(SpokenProgram, TheUninstallAnswerSpeaksTheStoredChoice) {
    const struct {
        uint16_t system;
        int stored;
        const char* text;
    } cases[] = {
        {kJapaneseSystem, -1, texts::kRegistryRemoved},
        {kEnglishSystem, -1, "The registry entries have been removed"},
        {kJapaneseSystem, kLanguageChoiceEnglish, "The registry entries have been removed"},
        {kEnglishSystem, kLanguageChoiceJapanese, texts::kRegistryRemoved},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        fake::SetUserInterfaceLanguage(c.system);
        fake::SetCommandLine("perchling.exe /UNINST");
        // The key is there even in the rows without a Language value, so that there is something
        // to remove; with no key at all the program gives the other answer, tested after the loop.
        fake::PutRegistryKey(kConfig);
        if (c.stored >= 0) fake::PutRegistryDword(kConfig, "Language", static_cast<uint32_t>(c.stored));
        EXPECT_EQ(Run(), 0);
        // Exactly one message is required before the first is read, since indexing an empty list
        // is undefined.
        ASSERT_EQ(fake::MessageBoxes().size(), 1u);
        EXPECT_EQ(fake::MessageBoxes()[0].text, c.text);
        // The application's key itself must be gone, not just the Config subkey that was put in
        // above.
        EXPECT_FALSE(fake::RegistryKeyExists(kApplication));
        TearDown();
    }
    // Nothing stored: the system's language.
    SetUp();
    fake::SetUserInterfaceLanguage(kEnglishSystem);
    fake::SetCommandLine("perchling.exe /UNINST");
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    EXPECT_EQ(fake::MessageBoxes()[0].text, "The registry is not in use");
    EXPECT_EQ(fake::MessageBoxes()[0].caption, "PerchlingWindow");
}

TEST_F(SpokenProgram, OkInSettingsSwitchesTheMenuAtOnceAndTheDialogsFromTheirNextOpening) {
    fake::PutRegistryDword(kConfig, "SaveStatus", 1);
    // These hold the menu in Japanese at the start, after OK with English, and after a later
    // Cancel with Japanese chosen.
    std::vector<std::string> before, after, back;
    uint32_t reopened = 0;
    steps_ = {
        [&] {
            before = MenuTexts(App().PopupMenu);
            Command(IDM_SETTINGS);
        },
        [&] {
            const platform::Window dialog = Program().SettingsDialog;
            // The entries are named in the language being spoken, but "English" reads the same in
            // both, so a user facing the wrong language can still find it.
            EXPECT_EQ(fake::Item(dialog, IDC_LANGUAGE).comboTexts,
                      (std::vector<std::string>{texts::kLanguageAutomatic, texts::kLanguageJapanese, "English"}));
            // An ASSERT that fails inside a step leaves only that lambda, not the test, so the
            // checks after Run are still reached.
            ASSERT_TRUE(fake::ChooseComboItem(dialog, IDC_LANGUAGE, kLanguageChoiceEnglish));
            EXPECT_EQ(SpokenLanguage(), Language::Japanese) << "nothing changes before OK";
            ASSERT_TRUE(fake::PressButton(dialog, platform::kIdOk));
            // The menu is read in the same step as the button press, so it has to be rebuilt while
            // OK is being handled and not at some later idle call.
            after = MenuTexts(App().PopupMenu);
            Command(IDM_SETTINGS);
        },
        [&] {
            const platform::Window dialog = Program().SettingsDialog;
            // The dialog opened by the command posted after OK is the newest, and its template
            // shows which language's resource it was made from.
            reopened = fake::Dialogs().back().templateId;
            EXPECT_EQ(fake::Item(dialog, IDC_LANGUAGE).comboTexts,
                      (std::vector<std::string>{"Automatic", texts::english::kLanguageJapanese, "English"}));
            // Cancel leaves the language as it is.
            ASSERT_TRUE(fake::ChooseComboItem(dialog, IDC_LANGUAGE, kLanguageChoiceJapanese));
            ASSERT_TRUE(fake::PressButton(dialog, platform::kIdCancel));
            back = MenuTexts(App().PopupMenu);
        },
    };
    EXPECT_EQ(Run(), 0);
    // A switch replaces the texts but must neither drop nor add an item.
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(before.at(0), "\x83z\x81[\x83\x80\x83|\x83W\x83V\x83\x87\x83\x93(&H)");
    EXPECT_EQ(after.at(0), "&Home position");
    EXPECT_EQ(after.back(), "E&xit");
    EXPECT_EQ(back, after);
    EXPECT_EQ(reopened, static_cast<uint32_t>(IDD_SETTINGS_ENGLISH));
    // 2 is the English choice stored by OK. The Japanese choice made afterwards was cancelled, so
    // it must not have replaced it.
    EXPECT_EQ(fake::FindRegistryDword(kConfig, "Language"), 2u);
    // Every menu must have been destroyed by the end, including the one the switch replaced.
    EXPECT_EQ(fake::LiveMenuCount(), 0);
    EXPECT_TRUE(fake::MessageBoxes().empty());
}

// --- A character's name in each language ------------------------------------------

// Pel of the definition file and Sora and Momo of a module, each with an English name
// and Momo with a Japanese one too; Sora is the choice an earlier version stored (its
// own name, the only one it knew).
class NamedCharacters : public SpokenProgram {
protected:
    // Call this after SetUp and before Run: it fills the directory and the registry the program
    // reads at its start. It returns void because ASSERT needs that.
    void PutCharacters() {
        ASSERT_TRUE(directory_.WriteBitmap("pel.bmp", 20, 10));
        ASSERT_TRUE(directory_.WriteText(
            "ledgewatch.cfg", "\x83y\x83\x8B\n\tImageFile:pel.bmp\n\tEnglishName:Pel (blinking)\n"));
        // The file only has to exist under this name; the strings and pictures of the module come
        // from AddModule below, registered under the same path.
        ASSERT_TRUE(directory_.WriteText("chars.dll", "MZ"));
        // String 1 lists the numbers of the strings that describe characters. In each of those,
        // slashes separate the fields: the own name, the bitmap's name (S or M, as in the table
        // below) and, at the end, the names by language.
        fake::StringTable strings{{1, "2,3"},
                                  {2, "\x83\\\x83\x89/S///////EnglishName:Sora"},
                                  {3, "momo/M///////JapaneseName:\x83\x82\x83\x82/EnglishName:Momo"}};
        fake::BitmapTable bitmaps;
        fake::PixelGrid picture = fake::FilledGrid(20, 10, 0x00203040);
        picture.pixels[0] = 0x00FF00FF;  // the corner's colour is cut away
        for (const char* name : {"S", "M"}) bitmaps.emplace(name, picture);
        fake::AddModule((directory_.Text() + "chars.dll").c_str(), strings, bitmaps);
        fake::PutRegistryDword(kConfig, "SaveStatus", 1);
        fake::PutRegistryString(kApplication, "TargetDll", "chars.dll");
        // The stored choice is the own name, not the English one, so it must find Sora whatever
        // language is spoken.
        fake::PutRegistryString(kApplication, "TargetCharacter", kSora);
    }
    struct Shown {
        std::vector<std::string> menu;
        std::string title, tip;
    };
    // Menu, window title and tray tip are read together, so that one call shows whether all three
    // agree on the name.
    static Shown Look() {
        Shown shown;
        shown.menu = MenuTexts(App().CharacterMenu.get());
        shown.title = Title(FirstMascot().Window);
        shown.tip = fake::TrayIcon(Program().ControllerWindow, kTrayIconId)->tip;
        return shown;
    }
    // The bytes are taken as they are. A terminating zero in the data would make the string longer
    // than the name and fail the comparison, and a missing value shows as a text no character has.
    static std::string Stored() {
        const auto value = fake::FindRegistryValue(kApplication, "TargetCharacter");
        return value ? std::string(value->data.begin(), value->data.end()) : "<none>";
    }

    // The second byte of the first character is 0x5C, the backslash, hence the doubled one in the
    // literal. Code that treats this name byte by byte, as if it were a path, would split the
    // character.
    static constexpr const char* kSora = "\x83\\\x83\x89";  // ソラ
    // The definition file's character comes before the module's. Pel and Sora have no Japanese
    // name and show their own; Momo's own name is "momo", so its entry proves that the
    // JapaneseName is used.
    const std::vector<std::string> japaneseMenu{"\x83y\x83\x8B", kSora, "\x83\x82\x83\x82"};
    const std::vector<std::string> englishMenu{"Pel (blinking)", "Sora", "Momo"};
};

// On both systems the stored name must come back unchanged. If the program stored the shown name
// instead, the English round would leave "Sora" in the registry.
TEST_F(NamedCharacters, TheMenuTipAndTitleNameEachCharacterInTheLanguageSpoken) {
    const struct {
        const char* name;
        uint16_t system;
        const std::vector<std::string>& menu;
        std::string shown;
    } cases[] = {
        {"a Japanese system", kJapaneseSystem, japaneseMenu, kSora},
        {"an English system", kEnglishSystem, englishMenu, "Sora"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fake::SetUserInterfaceLanguage(c.system);
        PutCharacters();
        Shown shown;
        steps_ = {[&] { shown = Look(); }};
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(shown.menu, c.menu);
        EXPECT_EQ(shown.title, c.shown);
        EXPECT_EQ(shown.tip, c.shown);
        // The earlier version's choice chose Sora, and is stored again as it was.
        EXPECT_EQ(Stored(), kSora);
        EXPECT_TRUE(fake::MessageBoxes().empty());
        idleCalls_ = 0;
        TearDown();
    }
}

// OK with another language names the character in it at once, everywhere; what is
// stored stays the own name.
TEST_F(NamedCharacters, AChangeOfLanguageRenamesTheCharacterAtOnce) {
    fake::SetUserInterfaceLanguage(kEnglishSystem);
    PutCharacters();
    Shown before, after;
    steps_ = {
        [&] {
            before = Look();
            Command(IDM_SETTINGS);
        },
        [&] {
            const platform::Window dialog = Program().SettingsDialog;
            ASSERT_TRUE(fake::ChooseComboItem(dialog, IDC_LANGUAGE, kLanguageChoiceJapanese));
            ASSERT_TRUE(fake::PressButton(dialog, platform::kIdOk));
            // Taken right after OK within the same step, so the submenu, the title and the tip
            // must all have changed during the button's handling.
            after = Look();
        },
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(before.menu, englishMenu);
    EXPECT_EQ(before.title, "Sora");
    EXPECT_EQ(after.menu, japaneseMenu);
    EXPECT_EQ(after.title, kSora);
    EXPECT_EQ(after.tip, kSora);
    EXPECT_EQ(Stored(), kSora);
}

// --- The two sets of resources --------------------------------------------------------

res::DialogTemplate Dialog(uint32_t id) {
    res::DialogTemplate dialog;
    const res::Resource* found = fake::FindProgramResource(res::kTypeDialog, id);
    // ASSERT cannot be used in a function that returns a value, so a missing resource is recorded
    // as a failure and an empty template returned.
    EXPECT_NE(found, nullptr) << id;
    if (found != nullptr) {
        EXPECT_TRUE(res::ReadDialogTemplate(found->bytes, dialog)) << id;
    }
    return dialog;
}

// The template's top level holds the popup as its first entry, and the items the user sees are
// that entry's children. Any failure gives an empty list, which the caller checks before
// comparing.
std::vector<res::MenuTemplateItem> PopupItems(const char* name) {
    std::vector<res::MenuTemplateItem> items;
    const res::Resource* found = fake::FindProgramResource(res::kTypeMenu, fake::ResourceKey(name));
    EXPECT_NE(found, nullptr) << name;
    if (found == nullptr || !res::ReadMenuTemplate(found->bytes, items) || items.empty()) return {};
    return items[0].items;
}

// The mnemonic letter of a text: the one after a lone "&", upper-cased; 0 for none.
char Mnemonic(const std::u16string& text) {
    // Comparing i + 1 with the size keeps an empty text from wrapping the unsigned count and skips
    // an "&" at the very end, which has no letter after it.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        // A doubled "&" shows one ampersand and names no key, so both are passed over: "A && &b"
        // gives B, and "&Home position" gives H.
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        const char16_t letter = text[i + 1];
        // A letter outside ASCII gives "?", which is not 0, so the text still counts as having a
        // mnemonic.
        return letter < 0x80 ? static_cast<char>(std::toupper(static_cast<unsigned char>(letter))) : '?';
    }
    return 0;
}

// The title-bar close keeps a new language with all that OK makes of it, the menu at
// once and the dialogs from their next opening, and stores nothing; Esc with the
// language list still holding the focus keeps the old language, now and at the next
// opening.
TEST_F(SpokenProgram, TheTitleBarCloseSpeaksTheNewLanguageAndEscTheOld) {
    // The same setting as in the test of OK, where the choice is stored; the missing value at the
    // end is thus due to the way the dialog was closed.
    fake::PutRegistryDword(kConfig, "SaveStatus", 1);
    std::vector<std::string> before, afterEsc, afterClose;
    uint32_t afterEscTemplate = 0;
    // Starts at a value that is not the expected 0, so a step that never ran cannot pass for the
    // automatic choice.
    int32_t afterEscSelection = -2;
    uint32_t afterCloseTemplate = 0;
    steps_ = {
        [&] {
            before = MenuTexts(App().PopupMenu);
            Command(IDM_SETTINGS);
        },
        [&] {
            const platform::Window dialog = Program().SettingsDialog;
            ASSERT_TRUE(fake::ChooseComboItem(dialog, IDC_LANGUAGE, kLanguageChoiceEnglish));
            ASSERT_TRUE(fake::PressDialogKey(dialog, platform::key::Escape));
            afterEsc = MenuTexts(App().PopupMenu);
            Command(IDM_SETTINGS);
        },
        [&] {
            const platform::Window dialog = Program().SettingsDialog;
            afterEscTemplate = fake::Dialogs().back().templateId;
            afterEscSelection = fake::Item(dialog, IDC_LANGUAGE).selection;
            ASSERT_TRUE(fake::ChooseComboItem(dialog, IDC_LANGUAGE, kLanguageChoiceEnglish));
            // Sent, not posted: the close has been fully handled when the call returns, so the
            // menu can be read on the next line.
            platform::SendToWindow(dialog, msg::Close, 0, 0);
            afterClose = MenuTexts(App().PopupMenu);
            Command(IDM_SETTINGS);
        },
        [&] {
            afterCloseTemplate = fake::Dialogs().back().templateId;
            platform::SendToWindow(Program().SettingsDialog, msg::Close, 0, 0);
        },
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(afterEsc, before);
    EXPECT_EQ(afterEscTemplate, static_cast<uint32_t>(IDD_SETTINGS));
    EXPECT_EQ(afterEscSelection, 0) << "automatic, as stored";
    ASSERT_FALSE(afterClose.empty());
    EXPECT_EQ(afterClose.at(0), "&Home position");
    EXPECT_EQ(afterCloseTemplate, static_cast<uint32_t>(IDD_SETTINGS_ENGLISH));
    // The value was absent at the start and must still be absent, which is stricter than reading
    // as 0: a written automatic choice would fail too.
    EXPECT_EQ(fake::FindRegistryValue(kConfig, "Language"), std::nullopt) << "the close writes nothing";
    EXPECT_EQ(fake::LiveMenuCount(), 0);
    EXPECT_TRUE(fake::MessageBoxes().empty());
}

// Controls are compared by position, so an English dialog with the same controls in another order
// fails as well. That order is also the order the Tab key follows.
TEST(LanguageResources, TheEnglishDialogsHaveTheJapaneseControlsInOrderWithTheirOwnMnemonics) {
    const struct {
        uint32_t japanese, english;
    } pairs[] = {{IDD_ABOUT, IDD_ABOUT_ENGLISH}, {IDD_SETTINGS, IDD_SETTINGS_ENGLISH}, {IDD_GALLERY, IDD_GALLERY_ENGLISH}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.english);
        const res::DialogTemplate japanese = Dialog(pair.japanese);
        const res::DialogTemplate english = Dialog(pair.english);
        EXPECT_EQ(english.style, japanese.style);
        EXPECT_EQ(english.fontName, u"MS Shell Dlg");
        ASSERT_EQ(english.controls.size(), japanese.controls.size());
        std::string japaneseLetters, englishLetters;
        for (size_t i = 0; i < japanese.controls.size(); ++i) {
            const res::DialogControl& j = japanese.controls[i];
            const res::DialogControl& e = english.controls[i];
            SCOPED_TRACE("control " + std::to_string(i) + " " + FromUtf16(e.text.text));
            EXPECT_EQ(e.id, j.id);
            EXPECT_EQ(e.style, j.style);
            EXPECT_EQ(e.exStyle, j.exStyle);
            EXPECT_EQ(e.className.number, j.className.number);
            EXPECT_EQ(e.className.text, j.className.text);
            // A control's text can be a resource number instead of characters; that number must
            // agree between the two dialogs.
            EXPECT_EQ(e.text.number, j.text.number);
            // A control that names its key in Japanese names one in English too.
            EXPECT_EQ(Mnemonic(e.text.text) != 0, Mnemonic(j.text.text) != 0);
            if (const char letter = Mnemonic(e.text.text)) englishLetters += letter;
            for (const char16_t c : e.text.text) EXPECT_LT(c, 0x80) << "an English text in ASCII";
        }
        std::string sorted = englishLetters;
        std::sort(sorted.begin(), sorted.end());
        // Sorting puts equal letters side by side, so one search for equal neighbours finds any
        // repeat: S, O, S becomes O, S, S and is caught at the last pair.
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
            << "each mnemonic once: " << englishLetters;
    }
}

TEST(LanguageResources, TheEnglishMenuHasTheJapaneseItemsInOrder) {
    const auto japanese = PopupItems("IDR_POPUPMENU");
    const auto english = PopupItems("IDR_POPUPMENU_ENGLISH");
    ASSERT_FALSE(japanese.empty());
    ASSERT_EQ(english.size(), japanese.size());
    // The character submenu's opener is put in by the program, with its own key.
    std::string letters(1, Mnemonic(u"Choose &mascot"));
    // The letter set starts with this opener's key, M, taken from a literal. This check ties the
    // literal to the text the program uses, so that a change of one alone is noticed.
    EXPECT_EQ(std::string(texts::english::kCharacterMenuText), "Choose &mascot");
    for (size_t i = 0; i < japanese.size(); ++i) {
        SCOPED_TRACE(FromUtf16(english[i].text));
        EXPECT_EQ(english[i].id, japanese[i].id);
        EXPECT_EQ(english[i].flags, japanese[i].flags);
        // An entry without text, such as a separator, must stand at the same place in both menus;
        // the check below also demands that it has no mnemonic.
        EXPECT_EQ(english[i].text.empty(), japanese[i].text.empty());
        const char letter = Mnemonic(english[i].text);
        EXPECT_EQ(letter != 0, !english[i].text.empty()) << "every item has its key";
        if (letter != 0) letters += letter;
    }
    std::string sorted = letters;
    std::sort(sorted.begin(), sorted.end());
    // Includes the opener's M, so an item of the resource that also used M would fail here.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << letters;
}

}  // namespace
