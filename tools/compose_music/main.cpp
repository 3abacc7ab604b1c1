// Writes the show's music module. Usage: compose_music <output.xm>
// The output is the same, byte for byte, on every run.

#include "song.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: compose_music <output.xm>\n");
        return 2;
    }
    if (!xm::saveModule(composeSong(), argv[1])) {
        std::fprintf(stderr, "compose_music: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
