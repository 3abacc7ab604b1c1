#pragma once
// The music library as a caller uses it. xm2wav, the capture and the show's set-up include this
// header and nothing else from music/; the other headers are the player's own parts, for its
// tests and for the backends that implement AudioStream and ThreadService.
//
// What a caller does, in this order:
//
// 1. Load a song. loadSong() fills a Module from the bytes of an XM file. The module lives as long
//    as anything plays it; its order table and pattern cells may then be read from any thread.
//
// 2. Make a player, one of two kinds:
//    - With a sound device: open the backend's AudioStream, then createPlayer(stream), and
//      startPlayback(player, module), which fills the whole ring from the song's start. Start the
//      stream, then startAudioThread(player, threads): from now on the audio thread renders
//      (pumpAudio) every chunk the device has played.
//    - Without one (files, captures): OfflineRender song(module).
//
// 3. Render. With a device the audio thread does it. Offline, song.renderChunk(out) renders the
//    next kChunkFrames stereo frames of 16-bit sound at kOutputSampleRate, for as long as wanted;
//    song.passEnded() tells when one pass of the song is complete.
//
// 4. Ask where it stands. With a device: snapshotAtByte(player, bytes) is where the song stands
//    at a moment of the device's output, from the one it plays now to a little ahead (the frame
//    drawn for the moment it will be seen). Offline: song.lastSnapshot() for the chunk rendered
//    last, song.rows() for where each row began.
//
// 5. Stop. stopAudioThread(player, threads) waits for the thread and silences the ring; then
//    release the player, close the stream, and release the module, in that order.
#include "music/audio_stream.h"
#include "music/audio_thread.h"
#include "music/module.h"
#include "music/module_player.h"
#include "music/offline_render.h"
#include "music/position_snapshot.h"
#include "music/thread_service.h"

#include <cstddef>
#include <cstdint>

// Loads the XM module in `bytes` into `module`, which is all zero (newly made). False when the
// bytes are not a module this player can play (see loadModule in xm_loader.h for what it refuses).
bool loadSong(const std::uint8_t* bytes, std::size_t size, Module& module);

// Where the song stands at byte `bytes` of the device's output (its count, wrapping as it does):
// the snapshot of the chunk that plays then, taken at that chunk's end. A moment from the chunk
// now playing to most of a lap of the ring ahead of it was rendered for this lap.
PositionSnapshot snapshotAtByte(const ModulePlayer& player, std::uint32_t bytes);
