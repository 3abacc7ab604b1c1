// write_busy_song out.xm
// Writes the benchmark's dense module to a file, so that xm2wav can render exactly what the
// benchmark plays (for comparing renders before and after a change to the mixer).
#include "busy_song.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_busy_song out.xm\n");
        return 2;
    }
    const std::vector<std::uint8_t> bytes = busySong();
    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file ? 0 : 1;
}
