#pragma once
#include "music/audio_stream.h"
#include "music/music.h"

#include <memory>

class Platform;

// The show's music: the loaded song, the sound output and the player that streams one into the other.
struct ShowMusic {
    Song module;
    std::unique_ptr<AudioStream> stream;
    Player player;
};

// The show's song (app/show_song.h); none when it cannot be loaded.
Song loadShowSong();

// Loads the show's song, opens the sound output, fills the whole ring, starts the device and the
// audio thread. False when the song cannot be loaded or the output cannot be opened; nothing is
// released then, the program ends.
bool startShowMusic(Platform& platform, ShowMusic& music);

// Stops the audio thread and silences the ring, then releases the player, the output and the song,
// in that order.
void stopShowMusic(Platform& platform, ShowMusic& music);
