// The show's entry point on Windows. It takes no command line.
#include "app/run_program.h"
#include "platform/win32/win32_platform.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*showCommand*/) {
    Win32Platform platform;
    return runProgram(platform);
}
