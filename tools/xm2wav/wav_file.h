#pragma once
// A 16-bit PCM WAV file written as it is rendered; the sizes in the header are filled in at the end.
#include <cstdint>
#include <cstdio>
#include <string>

class WavFile {
public:
    WavFile() = default;
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;
    ~WavFile();

    bool open(const std::string& path, int sampleRate, int channels);
    bool writeFrames(const std::int16_t* samples, int frames);
    // Writes the final sizes and closes; false when anything could not be written.
    bool close();

private:
    std::FILE* file_ = nullptr;
    int channels_ = 0;
    std::uint32_t dataBytes_ = 0;
    bool ok_ = true;
};
