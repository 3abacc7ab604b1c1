/*
 * Hands pictures and their sound from the drawing thread to the VideoWriter through a queue of at
 * most four jobs. push waits for room, the worker writes the jobs in order, and finish lets the
 * worker empty the queue before joining it. A failed write stops the worker and makes every later
 * push return false.
 */
#include "encoder_thread.h"

// thread_ is declared last, so the worker starts only once the mutex, queue and flags already
// exist.
EncoderThread::EncoderThread(VideoWriter& writer) : writer_(writer), thread_([this] { run(); }) {}

EncoderThread::~EncoderThread() { finish(); }

bool EncoderThread::push(std::vector<std::uint8_t> picture, std::vector<std::int16_t> sound) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.size() < kQueueLength || failed_; });
    if (failed_) return false;
    queue_.push_back({std::move(picture), std::move(sound)});
    changed_.notify_all();
    return true;
}

bool EncoderThread::finish() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    return !failed_;
}

void EncoderThread::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !queue_.empty() || closing_; });
            // Setting closing_ does not drop jobs: the worker returns only when the queue is
            // empty, so everything pushed before finish is written.
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        changed_.notify_all();
        const bool written = writer_.writePicture(job.picture.data()) &&
                             writer_.writeSound(job.sound.data(), static_cast<int>(job.sound.size() / 2));
        if (!written) {
            std::lock_guard lock(mutex_);
            failed_ = true;
            queue_.clear();
            changed_.notify_all();
            return;
        }
    }
}
