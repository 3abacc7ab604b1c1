// The capture's clock: which sample each frame hears, which snapshot goes with it, and the sound
// handed out in pieces.
#include "app/offline_show.h"
#include "app/show_music.h"
#include "music/music.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

Song showSong() {
    Song module = loadShowSong();
    EXPECT_TRUE(module);
    return module;
}

TEST(SongTimelineTest, FrameHearsTheNearestSample) {
    struct Case {
        int fps;
        std::int64_t frame;
        std::int64_t sample;
    };
    constexpr Case kCases[] = {
        {60, 0, 0},
        {60, 1, 735},
        {30, 1, 1470},
        {11, 1, 4009},  // 4009.09 rounds down
        {7, 3, 18900},
        {8, 1, 5513},                         // 5512.5: halves round up
        {24, 1, 1838},                        // 1837.5
        {60, 60 * 60 * 20, 44100 * 60 * 20},  // twenty minutes in, still exact
    };
    auto module = showSong();
    for (const Case& c : kCases) {
        SongTimeline timeline(*module, c.fps);
        EXPECT_EQ(timeline.sampleAtFrame(c.frame), c.sample) << c.fps << " fps, frame " << c.frame;
    }
}

// A sample is heard while its chunk plays, and the show reads the snapshot taken at the end of
// that chunk: the row under way when the chunk's last frame was rendered.
TEST(SongTimelineTest, SnapshotIsTheOneOfTheChunkPlaying) {
    auto reference = showSong();
    const OfflinePlayer song = createOfflinePlayer(*reference);
    std::vector<std::int16_t> chunk(2 * kChunkFrames);
    constexpr int kChunks = 300;
    for (int i = 0; i < kChunks; ++i) renderNextChunk(*song, chunk.data());

    auto module = showSong();
    SongTimeline timeline(*module, 60);
    for (std::int64_t chunkIndex = 0; chunkIndex < kChunks; ++chunkIndex) {
        const std::int64_t chunkEnd = (chunkIndex + 1) * kChunkFrames;
        const RowStart* heard = nullptr;
        for (const RowStart& row : rowStarts(*song))
            if (row.frame < chunkEnd) heard = &row;
        ASSERT_NE(heard, nullptr);
        for (const std::int64_t sample : {chunkEnd - kChunkFrames, chunkEnd - 1}) {
            const PositionSnapshot snapshot = timeline.snapshotAt(sample);
            EXPECT_EQ(snapshot.orderIndex, heard->order) << "sample " << sample;
            EXPECT_EQ(snapshot.row, heard->row) << "sample " << sample;
        }
    }
}

TEST(SongTimelineTest, SoundTakenInPiecesIsTheSongUnbroken) {
    auto reference = showSong();
    const OfflinePlayer song = createOfflinePlayer(*reference);
    std::vector<std::int16_t> whole(2 * 5 * kChunkFrames);
    for (int i = 0; i < 5; ++i) renderNextChunk(*song, whole.data() + 2 * i * kChunkFrames);

    auto module = showSong();
    SongTimeline timeline(*module, 60);
    std::vector<std::int16_t> pieces;
    for (std::int64_t end : {0, 735, 1470, 1500, 3000, 5 * kChunkFrames}) timeline.takeSound(end, &pieces);
    EXPECT_EQ(pieces, whole);
}

}  // namespace
