#pragma once
#include "music/audio_stream.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The device side of the ring for a sound server that asks for bytes: each request is copied from
// a cursor that wraps, so the ring loops for ever as a waveOut buffer does. The cursor counts the
// bytes handed out since the start, so it is also the position of the next byte in the music.
class RingReader {
public:
    explicit RingReader(const AudioStream& ring) : ring_(ring) {}

    // Copies the next `length` bytes from the cursor and moves on by them. A chunk started that the
    // writer has not written again since its last start plays old music: it is counted an underrun.
    void copy(std::uint8_t* out, std::size_t length);

    // Bytes handed out so far: where the cursor is.
    std::uint64_t handedOut() const { return handedOut_; }

    // A new stream takes up the ring at `position` (bytes since the start, whole frames), where the
    // show's clock stands, so that what it plays is what the show shows.
    void moveTo(std::uint64_t position);

private:
    const AudioStream& ring_;
    std::uint64_t handedOut_ = 0;
    std::array<std::uint32_t, kChunkCount> writesSeen_{};  // each chunk's write count when last started
};
