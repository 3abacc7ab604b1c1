/*
 * Writes a 16-bit PCM WAV as frames arrive. open builds the 44-byte header, writeFrames appends
 * samples and counts data bytes, and close either seeks back to patch the two size fields or, when
 * a length was declared at open, checks that exactly that many bytes came. A failed write clears
 * ok_, which later calls carry through to close's result.
 */
#include "wav_file.h"

#include <vector>

namespace {

constexpr std::uint32_t kHeaderBytes = 44;
constexpr long kRiffSizeOffset = 4;
constexpr long kDataSizeOffset = 40;
constexpr std::uint16_t kPcmFormat = 1;
constexpr std::uint16_t kBitsPerSample = 16;

// Least significant byte first, as WAV requires, whatever the host's byte order.
void putU16(std::uint8_t* at, std::uint16_t v) {
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}

void putU32(std::uint8_t* at, std::uint32_t v) {
    putU16(at, static_cast<std::uint16_t>(v));
    putU16(at + 2, static_cast<std::uint16_t>(v >> 16));
}

bool writeAt(std::FILE* file, long offset, const std::uint8_t* fourBytes) {
    return std::fseek(file, offset, SEEK_SET) == 0 && std::fwrite(fourBytes, 1, 4, file) == 4;
}

// The RIFF size counts everything after its own eight-byte chunk head: for 1000 stereo frames the
// data is 4000 bytes and the RIFF size 4036.
void putSizes(std::uint8_t* header, std::uint32_t dataBytes) {
    putU32(header + kRiffSizeOffset, kHeaderBytes - 8 + dataBytes);
    putU32(header + kDataSizeOffset, dataBytes);
}

}  // namespace

// Standard output is only flushed by close, never closed; after close file_ is null and nothing is
// done here.
WavFile::~WavFile() {
    if (file_ != nullptr && ownsFile_) std::fclose(file_);
}

bool WavFile::open(const std::string& path, int sampleRate, int channels, std::int64_t frames) {
    const bool toStandardOutput = path == "-";
    // Refused before anything is opened, since a pipe's header has to be final from the start.
    if (toStandardOutput && frames == kLengthUnknown) return false;
    file_ = toStandardOutput ? stdout : std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) return false;
    ownsFile_ = !toStandardOutput;
    channels_ = channels;
    // Stereo gives 4 bytes a frame, so at 44100 Hz the byte rate below is 176400.
    const std::uint16_t blockAlign = static_cast<std::uint16_t>(channels * kBitsPerSample / 8);
    std::uint8_t header[kHeaderBytes] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    putU32(header + 16, 16);
    putU16(header + 20, kPcmFormat);
    putU16(header + 22, static_cast<std::uint16_t>(channels));
    putU32(header + 24, static_cast<std::uint32_t>(sampleRate));
    putU32(header + 28, static_cast<std::uint32_t>(sampleRate) * blockAlign);
    putU16(header + 32, blockAlign);
    putU16(header + 34, kBitsPerSample);
    header[36] = 'd';
    header[37] = 'a';
    header[38] = 't';
    header[39] = 'a';
    // With an unknown length both size fields stay zero until close patches them.
    if (frames != kLengthUnknown) {
        declaredDataBytes_ = frames * blockAlign;
        putSizes(header, static_cast<std::uint32_t>(declaredDataBytes_));
    }
    ok_ = std::fwrite(header, 1, kHeaderBytes, file_) == kHeaderBytes;
    return ok_;
}

bool WavFile::writeFrames(const std::int16_t* samples, int frames) {
    const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_);
    if (count == 0) return ok_;
    std::vector<std::uint8_t> bytes(2 * count);
    for (std::size_t i = 0; i < count; ++i) putU16(&bytes[2 * i], static_cast<std::uint16_t>(samples[i]));
    ok_ = ok_ && std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    dataBytes_ += static_cast<std::uint32_t>(bytes.size());
    return ok_;
}

bool WavFile::close() {
    if (file_ == nullptr) return false;
    // The sizes go into a scratch header so the same offsets pick out the bytes to patch in place.
    if (declaredDataBytes_ == kLengthUnknown) {
        std::uint8_t sizes[kHeaderBytes] = {};
        putSizes(sizes, dataBytes_);
        ok_ = ok_ && writeAt(file_, kRiffSizeOffset, sizes + kRiffSizeOffset) &&
              writeAt(file_, kDataSizeOffset, sizes + kDataSizeOffset);
    } else {
        // A declared length that was not met exactly makes the file fail.
        ok_ = ok_ && declaredDataBytes_ == dataBytes_;
    }
    // The close or flush is evaluated first, so it runs even when ok_ is already false.
    ok_ = (ownsFile_ ? std::fclose(file_) == 0 : std::fflush(file_) == 0) && ok_;
    file_ = nullptr;
    return ok_;
}
