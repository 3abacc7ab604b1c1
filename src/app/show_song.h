#pragma once
#include <cstddef>
#include <cstdint>

// The show's song as the program holds it: built into the program, or, in a browser, fetched by
// the page beside the program and handed over before the show or a still starts.
struct ShowSongBytes {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
};

// The song's bytes; none (size 0) when the program does not have them.
ShowSongBytes showSongBytes();
