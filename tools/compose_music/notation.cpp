/*
 * Turns the hand-written text notation into pattern cells: note names become file note numbers,
 * token lines become one cell per row on a channel, and drum strings become kit hits with an
 * optional volume ramp. Every volume byte written here goes through volume(), so the master level
 * from mix.h applies throughout.
 */
#include "notation.h"

#include "mix.h"

#include <algorithm>
#include <cctype>

namespace score {
namespace {

constexpr std::uint8_t kGlideSpeed = 0x18;      // three quarters of a semitone per tick
constexpr std::uint8_t kCutOnFirstTick = 0xC1;  // ECx with x = 1

// The semitone of a note letter within its octave.
int letterSemitone(char letter) {
    static constexpr int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    return letter >= 'A' && letter <= 'G' ? kSemitones[letter - 'A'] : -1;
}

// Calls `visit(row offset, token)` for each space-separated token.
template <class Visit>
void forEachToken(std::string_view tokens, Visit visit) {
    int row = 0;
    std::size_t i = 0;
    while (i < tokens.size()) {
        while (i < tokens.size() && tokens[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < tokens.size() && tokens[i] != ' ') ++i;
        const std::string_view token = tokens.substr(start, i - start);
        // Runs of spaces collapse into one separator, and a bar line takes no row, so only real
        // tokens advance the row offset.
        if (!token.empty() && token != "|") visit(row++, token);
    }
}

}  // namespace

xm::Cell noteCut() { return {0, 0, 0, xm::kExtended, kCutOnFirstTick}; }

// Clamping comes first, so out-of-range input cannot overflow the byte: volume(64) gives the set
// command plus 64*54/100 = 34, and volume(30) gives it plus 16.
std::uint8_t volume(int v) { return static_cast<std::uint8_t>(xm::kVolumeColumnSet + mixed(std::clamp(v, 0, 64))); }

std::uint8_t note(std::string_view name) {
    if (name.size() < 2) return 0;
    const int letter = letterSemitone(name[0]);
    const bool sharp = name[1] == '#';
    const std::size_t octaveAt = sharp ? 2 : 1;
    // The octave is a single digit and flats are not read; "C#5" gives letter 0, sharp, octave at
    // index 2, octave 5, semitone 1.
    if (letter < 0 || octaveAt >= name.size() || !std::isdigit(static_cast<unsigned char>(name[octaveAt]))) return 0;
    const int octave = name[octaveAt] - '0';
    return xm::noteNumber(octave, letter + (sharp ? 1 : 0));
}

void line(xm::Pattern& p, int channel, std::uint8_t instrument, int firstRow, std::string_view tokens,
          std::uint8_t volumeByte) {
    forEachToken(tokens, [&](int offset, std::string_view token) {
        xm::Cell& c = p.at(firstRow + offset, channel);
        if (token == ".") return;
        if (token == "=") {
            c = {xm::kKeyOff, 0, 0, 0, 0};
        } else if (token == "^") {
            c = noteCut();
        } else if (token.back() == '~') {
            // A glide names no instrument, so the playing note is bent instead of restarted.
            c = {note(token.substr(0, token.size() - 1)), 0, 0, xm::kTonePorta, kGlideSpeed};
        } else {
            c = {note(token), instrument, volumeByte, 0, 0};
        }
    });
}

void drums(xm::Pattern& p, int channel, int firstRow, std::string_view hits, std::span<const Hit> kit, Ramp ramp) {
    const int last = std::max<int>(1, static_cast<int>(hits.size()) - 1);
    for (int i = 0; i < static_cast<int>(hits.size()); ++i) {
        const auto hit = std::find_if(kit.begin(), kit.end(), [&](const Hit& h) { return h.symbol == hits[i]; });
        if (hit == kit.end()) continue;
        // The ramp is linear over character positions: with from 55, to 85 and 64 characters, row
        // 0 gets 55%, row 32 gets 55+30*32/63 = 70% and row 63 gets 85%. A single character has
        // last = 1 and gets `from`.
        const int percent = ramp.from + (ramp.to - ramp.from) * i / last;
        const bool ramped = percent != 100;
        const int v =
            hit->volume < 0 && !ramped ? -1 : std::min(64, (hit->volume < 0 ? 64 : hit->volume) * percent / 100);
        p.at(firstRow + i, channel) = {hit->note, hit->instrument, v < 0 ? std::uint8_t{0} : volume(v), hit->effect,
                                       hit->param};
    }
}

}  // namespace score
