// The Windows entry: hands the program's module to the shell of the program.
#include <windows.h>

#include "app/program.h"
#include "platform/types.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    return RunProgram(platform::Module{reinterpret_cast<std::uintptr_t>(instance)});
}
