#include "music/music.h"

#include "music/byte_cursor.h"
#include "music/xm_loader.h"

bool loadSong(const std::uint8_t* bytes, std::size_t size, Module& module) {
    ByteCursor cursor(bytes, size);
    return loadModule(cursor, module);
}
