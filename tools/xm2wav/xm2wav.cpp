// xm2wav [--seconds S] [--info] [--rows FILE] in.xm out.wav|-
// Renders an XM module through the show's own player to a 16-bit stereo 44100 Hz WAV file.
// Without --seconds it renders one pass of the song (at most 20 minutes).
#include "tool_cli.h"
#include "wav_file.h"

#include "music/music.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The ceiling on one pass, so a song that never reaches its end still stops: at 44100 Hz it is
// 52,920,000 frames.
constexpr std::int64_t kMaxPassFrames = std::int64_t{20} * 60 * kOutputSampleRate;
constexpr const char* kStandardOutput = "-";

// Filled by the command-line parser; inPath and outPath are required, the rest keep these defaults
// when absent.
struct Options {
    double seconds = -1.0;  // < 0: one pass of the song
    bool info = false;
    std::string rowsPath;
    std::string inPath;
    std::string outPath;
};

// Returns an empty string to accept and a message to reject: the whole text must parse as a finite
// number of at least 0, so "2.5" and "0" pass while "", "3s", "-1" and "inf" fail.
std::string checkSeconds(std::string& text) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    const bool ok = end != text.c_str() && *end == '\0' && std::isfinite(seconds) && seconds >= 0.0;
    return ok ? std::string() : "seconds must be a number, 0 or more: " + text;
}

void describeOptions(CLI::App& app, Options& options) {
    addVersionFlag(app);
    app.add_option("--seconds", options.seconds, "render S seconds instead of one pass of the song")
        ->type_name("S")
        ->check(CLI::Validator(checkSeconds, "", "seconds"));
    app.add_flag("--info", options.info, "print the module's header figures and the length of one pass");
    app.add_option("--rows", options.rowsPath, "write the frame at which each row starts, one 'frame order row' a line")
        ->type_name("FILE");
    app.add_option("in", options.inPath, "the XM module")->required();
    app.add_option("out", options.outPath, "the WAV file to write, - for standard output")->required();
}

// An empty file gives an empty vector and true, leaving loadSong to reject it.
bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// Renders `frameLimit` frames, or one pass when frameLimit < 0, into `wav` when there is one.
bool render(OfflineRender& song, std::int64_t frameLimit, WavFile& wav) {
    // In one-pass mode the 20-minute ceiling still bounds the loop, which also ends once the
    // player reports where the pass ends.
    const bool onePass = frameLimit < 0;
    const std::int64_t limit = onePass ? kMaxPassFrames : frameLimit;
    std::vector<std::int16_t> chunk(2 * kChunkFrames);
    while (framesRendered(song) < limit && !(onePass && passEndFrame(song))) {
        // Taken before rendering, so the last chunk is cut to what the limit leaves: with 99,000
        // frames rendered and a limit of 100,000, at most 1,000 are written.
        const std::int64_t start = framesRendered(song);
        int frames = renderNextChunk(song, chunk.data());
        if (!onePass) frames = kChunkFrames;
        frames = static_cast<int>(std::min<std::int64_t>(frames, limit - start));
        if (!wav.writeFrames(chunk.data(), frames)) return false;
    }
    return true;
}

// The pass end when the player found one, else what was rendered, no more than the ceiling.
std::int64_t framesOfOnePass(const OfflineRender& song) {
    return passEndFrame(song).value_or(std::min(framesRendered(song), kMaxPassFrames));
}

// The pass length of a render that stopped at --seconds, or of one not yet made.
std::int64_t measurePass(const std::vector<std::uint8_t>& bytes) {
    // With no pass end found within the ceiling, the full 20 minutes counts as the pass length.
    return onePassFrames(bytes.data(), bytes.size(), kMaxPassFrames).value_or(kMaxPassFrames);
}

void printInfo(const SongFacts& facts, std::int64_t passFrames) {
    std::printf("channels: %d\n", facts.channels);
    std::printf("patterns: %d\n", facts.patterns);
    std::printf("instruments: %d\n", facts.instruments);
    std::printf("song length: %d\n", facts.songLength);
    std::printf("restart position: %d\n", facts.restartPosition);
    std::printf("speed: %d\n", facts.speed);
    std::printf("tempo: %d\n", facts.tempo);
    std::printf("frequency table: %s\n", facts.linearFrequencies ? "linear" : "amiga");
    std::printf("one pass: %.3f s\n", static_cast<double>(passFrames) / kOutputSampleRate);
}

// Rows from frameLimit on are dropped, so the list covers only the sound in the WAV; the cast
// keeps %lld right on any width of int64_t.
bool writeRows(const std::string& path, const OfflineRender& song, std::int64_t frameLimit) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    for (const RowStart& r : rowStarts(song)) {
        if (r.frame >= frameLimit) break;
        std::fprintf(file, "%lld %d %d\n", static_cast<long long>(r.frame), r.order, r.row);
    }
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app{
        "Renders an XM module through the show's own player to a 16-bit stereo 44100 Hz WAV file, "
        "one pass of the song unless --seconds is given.",
        "xm2wav"};
    describeOptions(app, options);
    if (const std::optional<int> exit = parseToolCli(app, argc, argv)) return *exit;
    const bool toStandardOutput = options.outPath == kStandardOutput;
    // Refused before anything is read, since the figures would be mixed into the WAV bytes.
    if (toStandardOutput && options.info) {
        std::fprintf(stderr, "xm2wav: --info prints on standard output, where the WAV goes\n");
        return kExitUsage;
    }

    std::vector<std::uint8_t> bytes;
    if (!readFile(options.inPath, bytes)) {
        std::fprintf(stderr, "xm2wav: cannot read %s\n", options.inPath.c_str());
        return kExitFailure;
    }
    // A module that does not load stops here, before any output file is created.
    const Song module = loadSong(bytes.data(), bytes.size());
    if (!module) {
        std::fprintf(stderr, "xm2wav: %s is not a loadable XM module\n", options.inPath.c_str());
        return kExitFailure;
    }

    // -1 asks for one pass; otherwise seconds become frames by rounding, so 2.5 s is 110,250
    // frames at 44100 Hz.
    std::int64_t frameLimit =
        options.seconds < 0 ? -1 : static_cast<std::int64_t>(std::llround(options.seconds * kOutputSampleRate));
    // A pipe cannot seek back to the header, so its length is known before the first frame.
    if (toStandardOutput && frameLimit < 0) frameLimit = measurePass(bytes);
    WavFile wav;
    // frameLimit is negative here only for a real file, whose header sizes are then patched at
    // close.
    if (!wav.open(options.outPath, kOutputSampleRate, 2, frameLimit < 0 ? WavFile::kLengthUnknown : frameLimit)) {
        std::fprintf(stderr, "xm2wav: cannot write %s\n", options.outPath.c_str());
        return kExitFailure;
    }
    const OfflinePlayer song = createOfflinePlayer(*module);
    // close runs only after a successful render, and its result counts too, since an unmet
    // declared length fails there.
    if (!render(*song, frameLimit, wav) || !wav.close()) {
        std::fprintf(stderr, "xm2wav: cannot write %s\n", options.outPath.c_str());
        return kExitFailure;
    }
    // The frames in the WAV, which also bound the row list.
    const std::int64_t written = frameLimit < 0 ? framesOfOnePass(*song) : frameLimit;
    if (!options.rowsPath.empty() && !writeRows(options.rowsPath, *song, written)) {
        std::fprintf(stderr, "xm2wav: cannot write %s\n", options.rowsPath.c_str());
        return kExitFailure;
    }
    // Printed after the WAV is complete; whenever a frame limit was set, including the one
    // measurePass gave standard output, the pass length is measured separately.
    if (options.info) printInfo(songFacts(*module), frameLimit < 0 ? written : measurePass(bytes));
    return kExitOk;
}
