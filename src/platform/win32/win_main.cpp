// The show's entry point on Windows. It takes no command line.
#include "app/platform.h"
#include "app/run_program.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*showCommand*/) {
    SystemPlatform platform;
    return runProgram(platform);
}
