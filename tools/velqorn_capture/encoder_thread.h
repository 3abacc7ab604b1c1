#pragma once
// Encoding on a thread of its own beside the drawing: the pictures and their sound queue up here.
#include "video_writer.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class EncoderThread {
public:
    explicit EncoderThread(VideoWriter& writer);
    ~EncoderThread();
    EncoderThread(const EncoderThread&) = delete;
    EncoderThread& operator=(const EncoderThread&) = delete;

    // Queues one picture (RGBA, bottom row first) and the sound heard until the next; waits while
    // the queue is full. False once writing has failed.
    bool push(std::vector<std::uint8_t> picture, std::vector<std::int16_t> sound);
    // Waits until all that was queued is written and stops the thread; false when writing failed.
    bool finish();

private:
    struct Job {
        std::vector<std::uint8_t> picture;
        std::vector<std::int16_t> sound;
    };
    void run();

    // A few frames in flight keep both sides busy without holding a whole show in memory.
    static constexpr std::size_t kQueueLength = 4;

    VideoWriter& writer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    bool closing_ = false;
    bool failed_ = false;
    std::thread thread_;
};
