#pragma once
// A video file written through FFmpeg's libraries: H.264 (yuv420p) + AAC in .mp4 and .mkv,
// VP9 + Opus in .webm; the sound is 44.1 kHz 16-bit stereo as the player renders it. An .mp4 has
// its index at the front, so a browser plays it while it downloads.
#include "capture_options.h"

#include <cstdint>
#include <memory>
#include <string>

class VideoWriter {
public:
    VideoWriter();
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // Creates `path` as a `format` file of width x height pictures at framesPerSecond.
    bool open(const std::string& path, VideoFormat format, int width, int height, int framesPerSecond);
    // The next picture: RGBA, bottom row first.
    bool writePicture(const std::uint8_t* rgbaBottomUp);
    // The sound that goes with the pictures, in order: interleaved stereo frames.
    bool writeSound(const std::int16_t* samples, int frames);
    // Drains the encoders and closes the file, which is then complete.
    bool finish();
    // What went wrong, once a call has returned false.
    const std::string& error() const { return error_; }

private:
    struct Streams;
    // The steps of open, in order.
    bool openMuxer(const std::string& path);
    bool openEncoders(int framesPerSecond);
    void addStreams();
    bool openConverters();
    bool openFile(const std::string& path);
    bool fail(const std::string& what, int code);
    // Encodes whole encoder frames from the queue; with `last`, what remains too.
    int encodeQueuedSound(bool last);

    std::unique_ptr<Streams> streams_;
    std::string error_;
};
