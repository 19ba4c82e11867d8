#include "app/program.h"

#include <cstring>
#include <string>
#include <string_view>

#include "app/app_values.h"
#include "app/command_line.h"
#include "app/controller_window.h"
#include "app/flock.h"
#include "app/hide_hotkey.h"
#include "app/mascot_window.h"
#include "app/pack_check.h"
#include "app/popup_menu.h"
#include "app/uninstall.h"
#include "character/gather_characters.h"
#include "common/character_catalogue.h"
#include "common/interface_language.h"
#include "common/program_values.h"
#include "common/report.h"
#include "common/resource_ids.h"
#include "common/texts.h"
#include "platform/cp932.h"
#include "platform/handles.h"
#include "platform/message_words.h"
#include "platform/process.h"
#include "platform/window_system.h"
#include "settings/registry_store.h"
#include "tracking/window_events.h"

namespace {

namespace msg = platform::msg;

constexpr char kInstanceMarkerName[] = "VELTRANO_MUTEX_PERCHLING";

// Reads the last error at once: the caller has just seen the failing call.
bool Fail(const char* text) {
    report(platform::LastErrorCode(), text, nullptr);
    return false;
}

// A named mutex marks the running primary instance. Opening and creating are two
// steps, so two copies started at the same moment may both run as primary; that only
// means both may save their state.
void CheckInstance(AppValues& app) {
    platform::MutexHandle running(platform::OpenNamedMutex(kInstanceMarkerName));
    app.SecondaryInstance = static_cast<bool>(running);
    // A failed creation leaves no marker, and the run goes on as primary.
    app.InstanceMarker.reset(app.SecondaryInstance
                                 ? platform::Mutex{}
                                 : platform::CreateNamedMutex(kInstanceMarkerName));
}

// Where the definition file and the character modules are looked for; none when the
// program's own path cannot be read.
const char* FindModuleDirectory(ProgramValues& program, platform::Module instance) {
    std::string path(platform::kMaxProgramPathBytes, '\0');
    const bool found = platform::ModuleFilePath(instance, path.data(), platform::kMaxProgramPathBytes) > 0 &&
                       DirectoryOfPath(path.c_str(), program.ModuleDirectory, sizeof program.ModuleDirectory);
    if (!found) program.ModuleDirectory[0] = '\0';
    return found ? program.ModuleDirectory : nullptr;
}

// Gathers the characters, makes the windows, menus and tray icon and shows the first
// character; false after a failure that was shown to the user.
bool StartUp(ProgramValues& program, platform::Module instance, bool useRegistry) {
    const char* directory = FindModuleDirectory(program, instance);
    // GatherCharacters has told the user when there is no character at all.
    const int32_t start = GatherCharacters(instance, directory);
    if (start == kNoCharacters) return false;

    switch (BuildMenus(instance)) {
    case MenuBuildResult::PopupMissing:
        return Fail(Say(texts::choice::kPopupMenuFailed));
    case MenuBuildResult::CharacterMenuFailed:
        return Fail(Say(texts::choice::kCharacterMenuFailed));
    case MenuBuildResult::Built:
        break;
    }

    if (!RegisterControllerClass(instance)) return Fail(Say(texts::choice::kControllerClassFailed));
    program.ControllerWindow = CreateControllerWindow(instance);
    if (platform::IsNone(program.ControllerWindow)) return Fail(Say(texts::choice::kControllerWindowFailed));
    AddTrayIcon(instance, program.ControllerWindow);

    const platform::Window window = CreateMascotWindow(instance, program.ControllerWindow);
    if (platform::IsNone(window)) return Fail(Say(texts::choice::kMascotWindowFailed));
    // The first mascot starts in the modes stored at the last exit. Its record, made at
    // rest, has no character yet: the select command ignores the index already shown,
    // and the start may be 0.
    Mascot& first = program.Mascots.First();
    first.Modes = StartRuntimeModes(program.LiveSettings);
    StartFollowingWindowEvents();

    // Sent, so the first character is shown (or the program closed) before the loop runs.
    platform::SendToWindow(window, msg::Command,
                           IDM_SELECTCHARACTER + static_cast<uint32_t>(start), 0);
    if (!platform::IsLiveWindow(window)) return true;
    // The flock of the last exit comes back around the first mascot.
    FlockState flock;
    LoadFlockState(flock, useRegistry);
    RestoreFlock(flock);
    // Once the mascots are up, so that a word about the combination comes with a mascot
    // to hide, and the message box's own loop never runs before the first character is in.
    FollowHotkey();
    return true;
}

// Returns the code the quit message carries.
int32_t RunMessageLoop() {
    const ProgramValues& program = Program();
    platform::Message message;
    for (;;) {
        const int32_t fetched = platform::FetchMessage(message);
        if (fetched == 0) break;
        // A failed fetch leaves no message: dispatching the record would repeat the
        // previous one.
        if (fetched < 0) continue;
        // Right-button-down messages are posted with lParam 0 by the tray callback and
        // the mascot window; the point recorded at posting is where the menu opens.
        if (message.message == msg::RButtonDown) message.lParam = platform::PointParam(message.point);
        // The modeless dialogs get the keyboard as dialogs do: Tab, arrows, Enter, Esc
        // and their mnemonics.
        if (platform::RouteToDialog(program.AboutDialog, message) ||
            platform::RouteToDialog(program.SettingsDialog, message) ||
            platform::RouteToDialog(program.GalleryDialog, message)) {
            continue;
        }
        platform::TranslateAndDispatch(message);
    }
    return static_cast<int32_t>(message.wParam);
}

// Saves the state and takes down what start-up made; skips what was never made.
void ShutDown(ProgramValues& program) {
    AppValues& app = App();
    StopFollowingWindowEvents();
    ReleaseHotkey();
    for (const Mascot& mascot : program.Mascots) {
        if (mascot.Character != nullptr) mascot.Character->ReleaseImage();
    }
    // What is stored under Config is the first mascot's.
    const Mascot& first = program.Mascots.First();
    if (CharacterRecord* current = first.Character; current != nullptr) {
        if (!app.SecondaryInstance) {
            const RuntimeModes& modes = first.Modes;
            // The own name, not the one shown in the language spoken (see ChooseStartCharacter).
            SaveState(program.LiveSettings, StoredSourceOf(*current).c_str(), current->Name,
                      modes.HomeMode, modes.FreeMode,
                      modes.SideReversedMode && program.LiveSettings.AllowHorzChg != 0,
                      modes.HiddenMode);
            // The further mascots beside it, or none: a lone mascot leaves the store an
            // earlier version reads.
            FlockState flock;
            CollectFlock(flock);
            SaveFlockState(program.LiveSettings, flock);
        }
    }
    DestroyMenus();
    // Also when the icon was never added: the call then just fails.
    RemoveTrayIcon();
    if (app.InstanceMarker && !app.SecondaryInstance) {
        platform::ReleaseNamedMutex(app.InstanceMarker.get());
    }
    // Closed here rather than by the process's end, so the marker is gone exactly when
    // the primary instance has finished.
    app.InstanceMarker.reset();
}

// One run of the mascot: the instance check, the settings, start-up, the message loop
// and shut-down.
int32_t RunMascot(platform::Module instance, bool useRegistry) {
    ProgramValues& program = Program();
    CheckInstance(App());
    LoadSettings(program.LiveSettings, useRegistry);
    SpeakChosenLanguage(program.LiveSettings.LanguageChoice);
    const int32_t exitCode = StartUp(program, instance, useRegistry) ? RunMessageLoop() : kStartUpFailedExitCode;
    ShutDown(program);
    return exitCode;
}

}  // namespace

bool DirectoryOfPath(const char* path, char* directory, size_t size) {
    if (directory == nullptr || size == 0) return false;
    directory[0] = '\0';
    if (path == nullptr || *path == '\0') return false;

    // The cut: at the last backslash that is a character of its own.
    const size_t length = std::strlen(path);
    size_t cut = length;
    bool endsInBackslash = false;  // the text before the cut
    for (size_t i = 0; i < length;) {
        const size_t step = platform::NextTextUnit(std::string_view(path + i, length - i)).length;
        if (step == 1 && path[i] == '\\') {
            endsInBackslash = cut != length && cut + 1 == i;
            cut = i;
        }
        i += step;
    }
    const size_t kept = endsInBackslash ? cut : cut + 1;  // with the backslash that ends it
    if (kept + 1 > size) return false;
    std::memcpy(directory, path, cut);
    if (!endsInBackslash) directory[cut] = '\\';
    directory[kept] = '\0';
    return true;
}

int32_t RunProgram(platform::Module instance) {
    ProgramValues& program = Program();
    App().Instance = instance;

    TokenList tokens;
    Tokenize(tokens, platform::CommandLineText());
    if (tokens.Count == 0) {
        FreeTokens(tokens);
        return 0;
    }
    const SwitchResults switches = ScanSwitches(tokens);

    // The removal runs before the instance check, so it works while a mascot runs;
    // nothing else of the program is started.
    if (switches.UninstallRequested) {
        // The answer comes in the language chosen before the choice goes with the rest.
        Settings stored;
        LoadSettings(stored, true);
        SpeakChosenLanguage(stored.LanguageChoice);
        RunUninstallFlow(switches.WholeVendorKey);
        FreeTokens(tokens);
        return 0;
    }

    // The pack check shows nothing of the mascot, so it needs no instance check either.
    if (switches.CheckRequested) {
        RunPackCheck(instance, switches.UseRegistry);
        FreeTokens(tokens);
        return 0;
    }

    const int32_t exitCode = RunMascot(instance, switches.UseRegistry);
    FreeTokens(tokens);
    // The records own pictures and modules; they go before the caller goes on.
    program.Catalogue.ClearCatalogue();
    return exitCode;
}
