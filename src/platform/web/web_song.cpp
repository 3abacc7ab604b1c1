// The show's song in a browser: the page fetches it beside the program (so Start is offered before
// it is in) and keeps it as Module.velqornSong; the first showing or still copies it in.
#include "app/show_song.h"

#include <emscripten.h>

#include <vector>

// clang-format off
EM_JS(int, webSongSize, (), {
    return Module.velqornSong ? Module.velqornSong.length : 0;
});

EM_JS(void, webCopySong, (std::uint8_t* into), {
    HEAPU8.set(Module.velqornSong, into);
    Module.velqornSong = null;  // the program's copy is the one kept
});
// clang-format on

ShowSongBytes showSongBytes() {
    static std::vector<std::uint8_t> song;
    if (song.empty()) {
        song.resize(static_cast<std::size_t>(webSongSize()));
        if (!song.empty()) webCopySong(song.data());
    }
    return {song.data(), song.size()};
}
