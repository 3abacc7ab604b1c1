#pragma once
// A 16-bit PCM WAV file written as it is rendered. The sizes in the header are filled in at the end,
// unless the length is known from the start: then the header is final at once, which standard
// output needs, since a pipe cannot seek back to it.
#include <cstdint>
#include <cstdio>
#include <string>

class WavFile {
public:
    static constexpr std::int64_t kLengthUnknown = -1;

    WavFile() = default;
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;
    ~WavFile();

    // `path` "-" is standard output, which needs `frames`: exactly that many must be written.
    bool open(const std::string& path, int sampleRate, int channels, std::int64_t frames = kLengthUnknown);
    bool writeFrames(const std::int16_t* samples, int frames);
    // Writes the final sizes and closes; false when anything could not be written.
    bool close();

private:
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    int channels_ = 0;
    std::uint32_t dataBytes_ = 0;
    std::int64_t declaredDataBytes_ = kLengthUnknown;
    bool ok_ = true;
};
