#pragma once
// The language the program speaks: Japanese or English, by the user's choice in the
// Settings dialog or, left automatic, by the user's interface language.
#include <cstdint>

#include "common/texts.h"

enum class Language : int32_t { Japanese, English };

// The stored choice (the Language value beside the other options).
inline constexpr int32_t kLanguageChoiceAutomatic = 0;
inline constexpr int32_t kLanguageChoiceJapanese = 1;
inline constexpr int32_t kLanguageChoiceEnglish = 2;

// The language a choice means on a system whose user interface language is the given
// language id: automatic is Japanese exactly when its primary language is Japanese.
Language LanguageFor(int32_t choice, uint16_t userInterfaceLanguage);

// The language spoken now; Japanese until the start has looked at the choice.
Language SpokenLanguage();
void SpeakLanguage(Language language);
// The user's choice applied: what automatic means is asked of the system.
void SpeakChosenLanguage(int32_t choice);

// The text in the language spoken.
const char* Say(const texts::Choice& text);

// The program's own resources in the language spoken.
const char* PopupMenuName();
uint32_t AboutDialogId();
uint32_t SettingsDialogId();
uint32_t GalleryDialogId();
uint32_t BuiltInCharacterListId();
