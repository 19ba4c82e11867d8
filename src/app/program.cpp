#include "app/program.h"

#include "app/command_line.h"
#include "app/program_values.h"
#include "app/uninstall.h"
#include "platform/process.h"
#include "settings/registry_store.h"

int32_t RunProgram(platform::Module instance) {
    ProgramValues& program = Program();
    program.Instance = instance;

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
        RunUninstallFlow(switches.WholeVendorKey);
        FreeTokens(tokens);
        return 0;
    }

    // Stage 5, the instance check, goes here.

    LoadSettings(program.LiveSettings, switches.UseRegistry);

    // Stages 7 to 18 go here: runtime modes, module directory, characters, menus,
    // controller window, tray icon, mascot window, first character, message loop and
    // the shut-down sequence.

    FreeTokens(tokens);
    return 0;
}
