// The show's entry point on Linux.
#include "app/platform.h"
#include "app/run_program.h"

int main() {
    SystemPlatform platform;
    return runProgram(platform);
}
