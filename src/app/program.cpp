#include "app/program.h"

int32_t RunProgram(platform::Module) {
    return 0;
}
