#include "app/show_music.h"

#include "app/platform.h"
#include "app/show_song.h"
#include "music/audio_stream.h"
#include "music/music.h"

Song loadShowSong() {
    const ShowSongBytes song = showSongBytes();
    return loadSong(song.bytes, song.size);
}

bool startShowMusic(Platform& platform, ShowMusic& music) {
    music.module = loadShowSong();
    if (!music.module) return false;

    music.stream = platform.createAudioStream();
    if (!music.stream->open()) return false;

    music.player = createPlayer(*music.stream);
    startPlayback(*music.player, *music.module);
    // What fails from here on is not checked: the show runs, silent if the device does not play.
    music.stream->start();
    startAudioThread(*music.player, platform.audioThreads());
    return true;
}

void stopShowMusic(Platform& platform, ShowMusic& music) {
    stopAudioThread(*music.player, platform.audioThreads());
    music.player.reset();
    music.stream->close();
    music.stream.reset();
    music.module.reset();
}
