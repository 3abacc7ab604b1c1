// The show's entry point on Linux.
#include "app/run_program.h"
#include "platform/sdl/sdl_platform.h"

int main() {
    SdlPlatform platform;
    return runProgram(platform);
}
