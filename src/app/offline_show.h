#pragma once
// The show as a function of time, for captures: no audio device and no wall clock. Frame i at
// F frames per second shows the moment sample round(i * 44100 / F) of the song is heard; the song
// is rendered chunk by chunk as the audio thread renders it, and the live show's clock, music
// synchronisation and frame composition run on that position.
#include "app/show_frame.h"
#include "music/music.h"

#include <cstdint>
#include <vector>

class GLDevice;
struct ShowState;

// The song heard frame by frame, with the sound it makes.
class SongTimeline {
public:
    // `module` is loaded and not yet started; frames come at `framesPerSecond`.
    SongTimeline(Module& module, int framesPerSecond);

    int framesPerSecond() const { return framesPerSecond_; }
    // The sample heard at `frame`: round(frame * 44100 / F).
    std::int64_t sampleAtFrame(std::int64_t frame) const;
    // The snapshot of the chunk that plays `sample`, rendering the song that far.
    PositionSnapshot snapshotAt(std::int64_t sample);
    // Takes the sound from the first sample not yet taken up to `endSample` (not included),
    // rendering as far as needed, and appends it to `out` as interleaved 16-bit stereo; with no
    // `out` it is let go.
    void takeSound(std::int64_t endSample, std::vector<std::int16_t>* out);

private:
    void renderOneChunkMore();

    OfflinePlayer song_;
    int framesPerSecond_;
    std::vector<PositionSnapshot> chunkSnapshots_;  // by chunk from the song's start
    std::vector<std::int16_t> pendingSound_;        // rendered and not yet taken, from takenSamples_
    std::int64_t takenSamples_ = 0;
};

// The length of one pass of the show's song in samples; 0 when it cannot be loaded or does not
// end within `limitSamples`.
std::int64_t showSongPassSamples(std::int64_t limitSamples);

// Builds the show for an offline device already initialised: the show's song into
// show.music.module (no stream, no player), the random source seeded, then setUpShow at the render
// size. False when the song cannot be loaded.
bool setUpOfflineShow(GLDevice& device, ShowState& show);

// Frames of cube maps before a drawn frame that bring the lamps' reflections to what a show drawing
// every frame has: the maps are drawn with the lamps at a fifth of their colour, so what older maps
// add fades below one level within two frames; eight leave room.
inline constexpr std::int64_t kReflectionFrames = 8;

// The work for `frame` when `wantedFrame` is the next one to draw.
FrameWork frameWorkFor(std::int64_t frame, std::int64_t wantedFrame);

// Frame `frame` of the show: the clock from the timeline, the music synchronisation on a new row,
// then the frame's work. Frames must come in order, each exactly once, from 0.
void runOfflineFrame(GLDevice& device, ShowState& show, SongTimeline& timeline, std::int64_t frame, FrameWork work);
