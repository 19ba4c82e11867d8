/*
 * Settles the language spoken and hands out texts and resources in it. SpeakChosenLanguage turns
 * the stored choice into a Language and keeps it in the program's record. Say and the resource
 * functions read that record on each call, so a pointer or id fetched before a change still
 * belongs to the earlier language.
 */
#include "common/interface_language.h"

#include "common/program_values.h"
#include "common/resource_ids.h"
#include "platform/language.h"

namespace {

// The primary language is the low ten bits of a language id.
constexpr uint16_t kPrimaryLanguageMask = 0x3FF;
constexpr uint16_t kPrimaryJapanese = 0x11;

bool English() { return SpokenLanguage() == Language::English; }

}  // namespace

Language LanguageFor(int32_t choice, uint16_t userInterfaceLanguage) {
    switch (choice) {
    case kLanguageChoiceJapanese:
        return Language::Japanese;
    case kLanguageChoiceEnglish:
        return Language::English;
    default:
        // The bits above the mask hold the sublanguage: 0x0411 & 0x3FF is 0x11, Japanese. A choice
        // with no case of its own lands here too and counts as automatic.
        return (userInterfaceLanguage & kPrimaryLanguageMask) == kPrimaryJapanese ? Language::Japanese
                                                                                 : Language::English;
    }
}

Language SpokenLanguage() { return Program().Spoken; }

void SpeakLanguage(Language language) { Program().Spoken = language; }

void SpeakChosenLanguage(int32_t choice) {
    SpeakLanguage(LanguageFor(choice, platform::UserInterfaceLanguage()));
}

const char* Say(const texts::Choice& text) { return English() ? text.english : text.japanese; }

const char* PopupMenuName() { return English() ? "IDR_POPUPMENU_ENGLISH" : "IDR_POPUPMENU"; }
uint32_t AboutDialogId() { return English() ? IDD_ABOUT_ENGLISH : IDD_ABOUT; }
uint32_t SettingsDialogId() { return English() ? IDD_SETTINGS_ENGLISH : IDD_SETTINGS; }
uint32_t GalleryDialogId() { return English() ? IDD_GALLERY_ENGLISH : IDD_GALLERY; }
uint32_t BuiltInCharacterListId() { return English() ? IDS_CHARACTERLIST_ENGLISH : IDS_CHARACTERLIST; }
