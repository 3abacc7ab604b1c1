/*
 * Copies a server's request out of the ring at a cursor that wraps at its end, counting stale
 * chunk starts as underruns first; moveTo sets the cursor.
 */
#include "platform/sdl/ring_reader.h"

#include "platform/sdl/sdl_audio_stream.h"
#include "platform/sdl/sdl_show_counters.h"

#include <algorithm>
#include <cstring>

void RingReader::copy(std::uint8_t* out, std::size_t length) {
    const int stale = staleChunkStarts(ring_, writesSeen_.data(), handedOut_, static_cast<std::uint32_t>(length));
    if (stale > 0) showCounters().underruns.fetch_add(static_cast<std::uint64_t>(stale), std::memory_order_relaxed);
    const auto* ring = reinterpret_cast<const std::uint8_t*>(ring_.buffer);
    for (std::size_t done = 0; done < length;) {
        const auto cursor = static_cast<std::uint32_t>((handedOut_ + done) % kRingBytes);
        // A piece stops at the ring's end: with 4 bytes left and 10 asked, 4 are copied, then 6
        // from offset 0.
        const std::size_t piece = std::min<std::size_t>(length - done, kRingBytes - cursor);
        std::memcpy(out + done, ring + cursor, piece);
        done += piece;
    }
    handedOut_ += length;
}

// Rounded down to a whole frame.
void RingReader::moveTo(std::uint64_t position) { handedOut_ = position - position % kBytesPerFrame; }
