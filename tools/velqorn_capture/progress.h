#pragma once
#include <chrono>
#include <cstdint>

// Frames done out of the total on standard error: one line rewritten in place on a terminal,
// otherwise a plain line every few seconds.
class Progress {
public:
    Progress(const char* what, std::int64_t totalFrames);
    void frameDone();
    // The last figures, then a line break on a terminal.
    void finish();

private:
    void print(bool last);

    const char* what_;
    std::int64_t total_;
    std::int64_t done_ = 0;
    bool terminal_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastPrint_;
};
