/*
 * Hands the show the module bytes built into the program.
 */
#include "app/show_song.h"
#include "embedded/data.h"

ShowSongBytes showSongBytes() { return {embedded::music_xm.bytes, embedded::music_xm.size}; }
