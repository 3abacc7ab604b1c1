/*
 * Checks OfflineRender and the offline player against the song's own structure: where one pass
 * ends, which order and row starts on which frame, and where a seek to an order lands. Songs are
 * written with the xm writer from twoPositionSong, with effects patched in, or taken from the
 * embedded show song. RenderedSong drives an OfflineRender chunk by chunk and records frames per
 * chunk. renderPass does the same through loadSong and also keeps the sound, the rows and the pass
 * end, which the measuring and seeking tests compare against.
 */
#include "music/offline_render.h"
#include "embedded/data.h"
#include "module_bytes.h"
#include "music/module.h"
#include "music/module_player.h"
#include "support/fake_audio_stream.h"
#include "xm_writer/xm_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kFramesPerTick = 882;  // 125 BPM at 44100 Hz

// Two order positions of a 4-row pattern each; the song restarts at position 1.
xm::Module twoPositionSong(int speed = 1) {
    xm::Module song;
    song.channelCount = 2;
    song.defaultSpeed = static_cast<std::uint16_t>(speed);
    song.defaultBpm = 125;
    // With restart 1, playing on after order 1 comes back to order 1. That return is where the
    // pass is expected to end, after eight rows.
    song.restartPosition = 1;
    song.orders = {0, 1};
    // Only order 0's first row starts a note, and the looping sample keeps sounding through the
    // rest of the song.
    song.addPattern(4).at(0, 0) = {xm::noteNumber(4, 0), 1, 0, 0, 0};
    song.addPattern(4);
    xm::Sample sample;
    for (int i = 0; i < 400; ++i) sample.data.push_back(static_cast<std::int16_t>((i * 37) % 200 - 100));
    sample.loop = xm::LoopType::Forward;
    sample.loopLength = 400;
    song.instruments.push_back(xm::singleSampleInstrument(sample));
    return song;
}

struct RenderedSong {
    std::unique_ptr<Module> module = std::make_unique<Module>();
    std::unique_ptr<OfflineRender> render;
    std::vector<int> framesPerChunk;

    explicit RenderedSong(const xm::Module& song) {
        EXPECT_TRUE(testing_bytes::loadBytes(xm::writeModule(song), *module).ok);
        render = std::make_unique<OfflineRender>(*module);
    }
    void renderPass() {
        std::vector<std::int16_t> chunk(2 * kChunkFrames);
        // 60 seconds of frames bounds the loop in case a pass never ends.
        while (!render->passEnded() && render->framesRendered() < 44100 * 60)
            framesPerChunk.push_back(render->renderNextChunk(chunk.data()));
    }
    std::vector<std::pair<int, int>> positions() const {
        std::vector<std::pair<int, int>> out;
        for (const RowStart& r : render->rows()) {
            // Rows at or past the pass end are left out, so the list covers exactly one pass.
            if (r.frame >= render->passEndFrame()) break;
            out.emplace_back(r.order, r.row);
        }
        return out;
    }
};

using Positions = std::vector<std::pair<int, int>>;

TEST(OfflineRender, OnePassEndsWhereTheSongComesRound) {
    RenderedSong s(twoPositionSong());
    s.renderPass();
    ASSERT_TRUE(s.render->passEnded());
    EXPECT_EQ(s.render->passEndFrame(), 8 * kFramesPerTick);
    EXPECT_EQ(s.positions(), (Positions{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}}));
    // 7056 frames: six whole chunks and 912 frames of the seventh.
    EXPECT_EQ(s.framesPerChunk, (std::vector<int>{1024, 1024, 1024, 1024, 1024, 1024, 912}));
}

TEST(OfflineRender, PatternLoopRepeatsAreNotTheEndOfThePass) {
    xm::Module song = twoPositionSong();
    // Row 1 marks the loop start and row 2 repeats back to it twice, so rows 1 and 2 play three
    // times before row 3. Revisiting rows this way must not end the pass.
    song.patterns[0].at(1, 1) = {0, 0, 0, xm::kExtended, xm::extended(xm::kPatternLoop, 0)};
    song.patterns[0].at(2, 1) = {0, 0, 0, xm::kExtended, xm::extended(xm::kPatternLoop, 2)};
    RenderedSong s(song);
    s.renderPass();
    EXPECT_EQ(
        s.positions(),
        (Positions{{0, 0}, {0, 1}, {0, 2}, {0, 1}, {0, 2}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}}));
}

TEST(OfflineRender, PositionJumpBackEndsThePass) {
    xm::Module song = twoPositionSong();
    // Jumping to order 0 from order 1's row 1 returns to where the song started, so the pass ends
    // after six rows of 882 frames.
    song.patterns[1].at(1, 0) = {0, 0, 0, xm::kPositionJump, 0};
    RenderedSong s(song);
    s.renderPass();
    EXPECT_EQ(s.positions(), (Positions{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}}));
    EXPECT_EQ(s.render->passEndFrame(), 6 * kFramesPerTick);
}

// One pass of `bytes` rendered and mixed chunk by chunk: its sound, its rows and where it ends.
struct RenderedPass {
    std::vector<std::int16_t> sound;
    std::vector<RowStart> rows;
    // Left empty when the song fails to load, which makes the callers' has_value checks fail.
    std::optional<std::int64_t> end;
};

RenderedPass renderPass(const std::vector<std::uint8_t>& bytes) {
    RenderedPass pass;
    const Song song = loadSong(bytes.data(), bytes.size());
    if (!song) return pass;
    OfflineRender render(*song);
    std::vector<std::int16_t> chunk(2 * kChunkFrames);
    // 600 seconds of frames bounds the loop.
    while (!render.passEnded() && render.framesRendered() < 44100 * 600) {
        render.renderNextChunk(chunk.data());
        // The whole chunk buffer is appended even when fewer frames were rendered into it, so
        // sound can run past the pass end.
        pass.sound.insert(pass.sound.end(), chunk.begin(), chunk.end());
    }
    pass.rows = render.rows();
    pass.end = passEndFrame(render);
    return pass;
}

std::vector<std::uint8_t> showSongBytes() {
    return {embedded::music_xm.bytes, embedded::music_xm.bytes + embedded::music_xm.size};
}

// Speed 2; a break from order 0's row 1 to order 1's row 2, which the pattern delay holds 3 rows more.
xm::Module breakAndDelaySong() {
    xm::Module song = twoPositionSong(2);
    // Order 0's row 1 breaks to row 2 of the next order, where the pattern delay holds that row
    // three rows more.
    song.patterns[0].at(1, 1) = {0, 0, 0, xm::kPatternBreak, 0x02};
    song.patterns[1].at(2, 1) = {0, 0, 0, xm::kExtended, xm::extended(xm::kPatternDelay, 3)};
    return song;
}

// The length of a pass is measured by running the sequencer without mixing: it must end on the
// frame a rendered pass ends on, whatever moves the song on.
TEST(OfflineRender, APassMeasuredWithoutMixingEndsWhereTheRenderedPassEnds) {
    xm::Module speedAndTempo = twoPositionSong(3);
    // Speed 5 takes effect from order 0's row 1.
    speedAndTempo.patterns[0].at(1, 1) = {0, 0, 0, xm::kSetSpeed, 5};
    speedAndTempo.patterns[1].at(2, 1) = {0, 0, 0, xm::kSetSpeed, 97};  // 97 BPM: ticks of 1090.7 frames
    xm::Module loop = twoPositionSong();
    loop.patterns[0].at(1, 1) = {0, 0, 0, xm::kExtended, xm::extended(xm::kPatternLoop, 0)};
    loop.patterns[0].at(2, 1) = {0, 0, 0, xm::kExtended, xm::extended(xm::kPatternLoop, 2)};
    xm::Module jumpBack = twoPositionSong();
    jumpBack.patterns[1].at(1, 0) = {0, 0, 0, xm::kPositionJump, 0};
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"the show's song", showSongBytes()},
        {"speed and tempo", xm::writeModule(speedAndTempo)},
        {"break and delay", xm::writeModule(breakAndDelaySong())},
        {"pattern loop", xm::writeModule(loop)},
        {"jump back", xm::writeModule(jumpBack)},
    };
    for (const auto& c : cases) {
        const std::optional<std::int64_t> rendered = renderPass(c.bytes).end;
        ASSERT_TRUE(rendered.has_value()) << c.name;
        // onePassFrames runs the sequencer alone up to 600 seconds. Its optional frame count must
        // equal the rendered pass end, including both being present.
        EXPECT_EQ(onePassFrames(c.bytes.data(), c.bytes.size(), 44100 * 600), rendered) << c.name;
    }
}

// A seek stops on the frame where the order's first row starts in a rendered pass, and what is
// rendered next starts with that row; with no note sounding across it, it sounds as the rendered
// pass does from there.
TEST(OfflineRender, ASeekStartsTheNextChunkWithTheOrdersFirstRow) {
    xm::Module quietFirstOrder = twoPositionSong();
    // Order 0 is left silent and the note moves to order 1's row 1, so no note sounds across the
    // start of order 1.
    quietFirstOrder.patterns[0].at(0, 0) = {};
    quietFirstOrder.patterns[1].at(1, 1) = {xm::noteNumber(4, 0), 1, 0, 0, 0};
    // soundsAsRendered is false where a note started before the sought order may still be sounding
    // at the seek point, so only rows and frames are compared.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int order;
        bool soundsAsRendered;
    } cases[] = {
        {"the show's song", showSongBytes(), 3, false},
        {"a break to row 2", xm::writeModule(breakAndDelaySong()), 1, false},
        {"a quiet first order", xm::writeModule(quietFirstOrder), 1, true},
    };
    for (const auto& c : cases) {
        const RenderedPass pass = renderPass(c.bytes);
        // The first row the rendered pass reached in the sought order, which after a break need
        // not be row 0.
        const auto first =
            std::find_if(pass.rows.begin(), pass.rows.end(), [&](const RowStart& r) { return r.order == c.order; });
        ASSERT_NE(first, pass.rows.end()) << c.name;

        const Song song = loadSong(c.bytes.data(), c.bytes.size());
        OfflinePlayer player = createOfflinePlayer(*song);
        // The seek must stop on the same frame at which the rendered pass reached that row.
        EXPECT_EQ(seekToOrder(*player, c.order, 44100 * 600), first->frame) << c.name;
        std::vector<std::int16_t> chunk(2 * kChunkFrames);
        renderNextChunk(*player, chunk.data());
        const std::span<const RowStart> rows = rowStarts(*player);
        ASSERT_FALSE(rows.empty()) << c.name;
        // The first row the player reports at or after the seek frame must be that same order and
        // row.
        const auto next =
            std::find_if(rows.begin(), rows.end(), [&](const RowStart& r) { return r.frame >= first->frame; });
        ASSERT_NE(next, rows.end()) << c.name;
        EXPECT_EQ(std::make_pair(next->order, next->row), std::make_pair(first->order, first->row)) << c.name;
        if (c.soundsAsRendered) {
            // The rendered pass's sound from the seek frame on, two samples per frame.
            const auto from = pass.sound.begin() + 2 * first->frame;
            EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), from)) << c.name;
        }
    }
}

TEST(OfflineRender, ASeekFindsNoneBeyondThePassOrTheLimit) {
    const std::vector<std::uint8_t> bytes = xm::writeModule(twoPositionSong());  // order 1 at frame 3528
    const struct {
        const char* why;
        int order;
        std::int64_t limitFrames;
    } cases[] = {{"an order the song does not have", 2, 44100 * 600}, {"an order beyond the limit", 1, 3000}};
    for (const auto& c : cases) {
        const Song song = loadSong(bytes.data(), bytes.size());
        OfflinePlayer player = createOfflinePlayer(*song);
        // Order 2 is never reached, and order 1 starts at 3528, past a limit of 3000, so neither
        // gives a frame.
        EXPECT_EQ(seekToOrder(*player, c.order, c.limitFrames), std::nullopt) << c.why;
        // Seeking a missing order runs the player to the end of its pass, so a later seek, even to
        // order 0, finds nothing.
        if (c.order == 2) EXPECT_EQ(seekToOrder(*player, 0, 44100 * 600), std::nullopt) << "the pass has ended";
    }
}

TEST(OfflineRender, RowsStartAtTheirTicksFrame) {
    RenderedSong s(twoPositionSong(4));  // a row of speed 4 at 125 BPM lasts 3528 frames
    s.renderPass();
    const std::vector<RowStart>& rows = s.render->rows();
    ASSERT_GE(rows.size(), 8u);
    // Row i starts at i × 3528, that is four ticks of 882 frames.
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(rows[i].frame, static_cast<std::int64_t>(i) * 3528) << i;
}

TEST(OfflineRender, SoundsExactlyLikeTheShowsPrefill) {
    const xm::Module song = twoPositionSong();
    RenderedSong offline(song);
    FakeAudioStream stream;
    stream.open();
    auto module = std::make_unique<Module>();
    ASSERT_TRUE(testing_bytes::loadBytes(xm::writeModule(song), *module).ok);
    Player player = createPlayer(stream);
    startPlayback(*player, *module);
    std::vector<std::int16_t> chunk(2 * kChunkFrames);
    // Both renderers get the same written bytes, and each of the kChunkCount ring chunks must
    // match the offline chunk sample for sample.
    for (int k = 0; k < kChunkCount; ++k) {
        offline.render->renderNextChunk(chunk.data());
        ASSERT_EQ(chunk, std::vector<std::int16_t>(stream.chunk(k), stream.chunk(k) + 2 * kChunkFrames)) << k;
    }
    stream.close();
}

TEST(OfflineRender, PanningZeroIsFullLeftAnd255FullRight) {
    const struct {
        std::uint8_t panning;
        bool leftSounds, rightSounds;
    } cases[] = {{0, true, false}, {255, false, true}};
    for (const auto& c : cases) {
        xm::Module song = twoPositionSong();
        // Only the sample's panning changes: 0 must leave the right channel all zeros and 255 the
        // left.
        song.instruments[0].samples[0].panning = c.panning;
        RenderedSong s(song);
        std::vector<std::int16_t> chunk(2 * kChunkFrames);
        s.render->renderNextChunk(chunk.data());
        bool left = false, right = false;
        // Even indexes hold left and odd indexes right in the interleaved chunk.
        for (int i = 0; i < kChunkFrames; ++i) {
            left = left || chunk[2 * i] != 0;
            right = right || chunk[2 * i + 1] != 0;
        }
        EXPECT_EQ(left, c.leftSounds) << int(c.panning);
        EXPECT_EQ(right, c.rightSounds) << int(c.panning);
    }
}

}  // namespace
