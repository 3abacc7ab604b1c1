/*
 * Composes the whole module. Each composer function fills one pattern grid through the notation
 * helpers and the kit tables, kPatterns lists those functions by pattern number, and kOrder
 * strings the patterns into the song. composeSong sets the header, builds every pattern in
 * kPatterns order and attaches the instruments. Inside a composer, later writes replace earlier
 * cells, so call order decides what survives, as with a flutter over the lead line or the outro
 * clearing its last bar. An Arpeggiator keeps its channel and contour step only within one
 * instance, and each composer makes its own.
 */
#include "song.h"

#include "instruments.h"
#include "notation.h"

#include <array>
#include <string_view>

using score::Hit;
using score::line;
using score::note;
using score::volume;

namespace {

constexpr int kRowsPerBar = 16;
// Bar loops treat bar 3 as the last bar, and drum lines of 64 characters are written from row 0,
// so the code relies on this being four.
constexpr int kBarsPerPattern = kSongRows / kRowsPerBar;

enum Channel : int {
    kBassChannel = 0,
    kFxChannel = 1,
    kDrumChannel = 2,
    kHatChannel = 3,
    kChordChannel = 4,  // and the next two
    // Chords take channels 4-6 and arpeggios 7-11, so the named channels resume at 12; patterns
    // must be at least sixteen channels wide for kExtraChannel.
    kArpChannel = 7,    // the first of five, played round robin so notes ring into each other
    kBellChannel = 12,
    kLeadChannel = 13,
    kHookChannel = 14,
    kExtraChannel = 15,
};
constexpr int kArpChannels = 5;
// An echo sits three rows behind a hook note at volume(18), which the master level turns into 9
// plus the set command.
constexpr int kHookEchoDelay = 3;
constexpr int kHookEchoVolume = 18;

// ------------------------------------------------------------------ harmony

struct Chord {
    const char* bass;                    // the bass note's name
    std::array<const char*, 3> voicing;  // the chord on channels 4-6, around F-4
};

// Every voicing stays between G3 and A4; bass names sit far below, and bassBar adds 7 or 12
// semitones to them.
constexpr Chord kAm{"A1", {"C4", "E4", "A4"}};
constexpr Chord kF{"F1", {"C4", "F4", "A4"}};
constexpr Chord kC{"C2", {"C4", "E4", "G4"}};
constexpr Chord kG{"G1", {"B3", "D4", "G4"}};
constexpr Chord kEm{"E2", {"B3", "E4", "G4"}};
constexpr Chord kFmaj7{"F2", {"A3", "C4", "E4"}};
constexpr Chord kEm7{"E2", {"G3", "B3", "D4"}};
constexpr Chord kDm7{"D2", {"F3", "A3", "C4"}};
constexpr Chord kE{"E2", {"G#3", "B3", "E4"}};

using Progression = std::array<Chord, kBarsPerPattern>;
// Pads, stabs, bass lines, arpeggios and bells index a progression by bar number, one chord per
// bar.
constexpr Progression kVerse{kAm, kF, kC, kG};         // i VI III VII
constexpr Progression kLift{kF, kG, kAm, kEm};         // VI VII i v
constexpr Progression kBreak{kFmaj7, kEm7, kDm7, kE};  // falls to the dominant
constexpr Progression kReturn{kFmaj7, kG, kEm7, kE};

int barRow(int bar) { return bar * kRowsPerBar; }

// Adds semitones to the file note number, so transposed("A1", 12) is one octave above A1; the name
// must be a valid note name.
std::uint8_t transposed(const char* name, int semitones) { return static_cast<std::uint8_t>(note(name) + semitones); }

// ------------------------------------------------------------------ kits

constexpr std::uint8_t kDrumNote = 49;     // C-4: every drum plays at its own rate
// The tom pitches step down five semitones at a time from kDrumNote: 49, 44, 39, 34.
constexpr std::uint8_t kTomHigh = 44;      // G-3
constexpr std::uint8_t kTomMid = 39;       // D-3
constexpr std::uint8_t kTomLow = 34;
constexpr std::uint8_t kRollTwice = 0x02;  // Rxy: retrigger every 2 ticks, volume unchanged
constexpr std::uint8_t kRollFourTimes = 0x01;

// clang-format off
constexpr Hit kDrumKit[] = {
    {'K', kKick, kDrumNote, -1},  {'k', kKick, kDrumNote, 40},  {'S', kSnare, kDrumNote, -1},
    {'s', kSnare, kDrumNote, 18}, {'C', kClap, kDrumNote, -1},  {'R', kRim, kDrumNote, -1},
    {'P', kShaker, kDrumNote, 30}, {'T', kTom, kTomHigh, -1},   {'t', kTom, kTomMid, -1},
    {'u', kTom, kTomLow, -1},
    {'Z', kSnare, kDrumNote, 50, xm::kRetrigger, kRollTwice},
    {'Q', kSnare, kDrumNote, 50, xm::kRetrigger, kRollFourTimes},
};
// clang-format on

// clang-format off
constexpr Hit kHatKit[] = {
    {'H', kClosedHat, kDrumNote, -1},
    {'h', kClosedHat, kDrumNote, 22},
    {'O', kOpenHat, kDrumNote, -1},
    {'P', kShaker, kDrumNote, -1},
    {'p', kShaker, kDrumNote, 12},
};
// clang-format on

// clang-format off
constexpr Hit kFxKit[] = {
    {'X', kCrash, kDrumNote, -1},
    {'V', kReverseCymbal, kDrumNote, -1},
    {'Y', kRiser, kDrumNote, -1},
};
// clang-format on

void drums(xm::Pattern& p, int channel, std::string_view hits, score::Ramp ramp = {}) {
    // Lines written through these wrappers start at row 0 and span the whole pattern. Both the
    // drum kit and the hat kit map 'P' to the shaker, at volume 30 in the first and at its sample
    // default in the second, so the same letter sounds different depending on the line it is in.
    score::drums(p, channel, 0, hits, kDrumKit, ramp);
}
void hats(xm::Pattern& p, std::string_view hits, score::Ramp ramp = {}) {
    score::drums(p, kHatChannel, 0, hits, kHatKit, ramp);
}
void effect(xm::Pattern& p, int channel, int row, char symbol) {
    // The trailing zero lets the array convert to a string_view of length one. Every fx hit has
    // volume -1 and no ramp is applied, so the sound plays at its sample default.
    const char hit[2] = {symbol, 0};
    score::drums(p, channel, row, hit, kFxKit);
}

// Main-part grooves, one bar each: kick on one and three, snare on two and four.
constexpr std::string_view kGrooveA = "K...S.R.K.K.S..P";
constexpr std::string_view kGrooveB = "K...S.RPK..KS.R.";
constexpr std::string_view kClapA = "K...C.R.K.K.C..P";
constexpr std::string_view kClapB = "K...C.RPK..KC.R.";
// The fill ends on the high, mid and low toms at rows 12, 14 and 15 of the bar; mainDriveFill
// bends the last of them.
constexpr std::string_view kFill = "K...S.R.S.SST.tu";
constexpr std::string_view kHats = "h.H.h.H.h.H.h.H.";
constexpr std::string_view kHatsOpen = "h.H.h.H.h.H.h.O.";
// Busy hats add quieter closed hats between the beats and open on the bar's second-to-last row.
constexpr std::string_view kHatsBusy = "h.HhhhH.h.HhhhO.";

// ------------------------------------------------------------------ parts

void pads(xm::Pattern& p, const Progression& chords, int volumePercent, int bars = kBarsPerPattern) {
    // Strikes each voice once at the first row of every bar and never releases it; the next bar's
    // note replaces it on the same channel.
    for (int bar = 0; bar < bars; ++bar)
        for (int voice = 0; voice < 3; ++voice)
            p.at(barRow(bar), kChordChannel + voice) = {note(chords[bar].voicing[voice]), kPad, volume(volumePercent),
                                                        0, 0};
}

// Chord stabs: 'x' strikes the chord, '^' cuts it.
void stabs(xm::Pattern& p, const Progression& chords, std::string_view rhythm, int volumePercent) {
    // The rhythm is read by row within the bar and needs sixteen characters. Any character other
    // than 'x' or '^' leaves the chord channels as they were, so "x.^...x.^...x.^." sounds each
    // chord for two rows, three times a bar.
    for (int bar = 0; bar < kBarsPerPattern; ++bar)
        for (int i = 0; i < kRowsPerBar; ++i)
            for (int voice = 0; voice < 3; ++voice) {
                xm::Cell& c = p.at(barRow(bar) + i, kChordChannel + voice);
                if (rhythm[i] == 'x') c = {note(chords[bar].voicing[voice]), kStab, volume(volumePercent), 0, 0};
                if (rhythm[i] == '^') c = score::noteCut();
            }
}

// Bass figure over one bar: R root, O octave, F fifth, '=' release.
void bassBar(xm::Pattern& p, int bar, std::uint8_t instrument, const Chord& chord, std::string_view figure,
             std::uint8_t volumeByte = 0) {
    // A '.' leaves the cell untouched, so a note rings until the next figure letter or release.
    // Intervals are semitones above the chord's bass: over kAm, 'O' gives A1 plus 12.
    for (int i = 0; i < kRowsPerBar; ++i) {
        xm::Cell& c = p.at(barRow(bar) + i, kBassChannel);
        const char f = figure[i];
        if (f == '=') c = {xm::kKeyOff, 0, 0, 0, 0};
        const int interval = f == 'R' ? 0 : f == 'O' ? 12 : f == 'F' ? 7 : -1;
        // With volumeByte 0 the note carries no volume byte and plays at its sample default.
        if (interval >= 0) c = {transposed(chord.bass, interval), instrument, volumeByte, 0, 0};
    }
}

void bassLine(xm::Pattern& p, std::uint8_t instrument, const Progression& chords,
              std::array<std::string_view, kBarsPerPattern> figures, std::uint8_t volumeByte = 0) {
    for (int bar = 0; bar < kBarsPerPattern; ++bar) bassBar(p, bar, instrument, chords[bar], figures[bar], volumeByte);
}

constexpr std::string_view kRolling = "R..R..O.R.R.O.R.";
constexpr std::string_view kRollingTurn = "R..R..O.R..RO.F.";
constexpr std::string_view kHeld = "R...............";

// Arpeggios over the chord tones an octave above the chords, spread round robin over channels
// 7-11 so each note rings on while the next one sounds.
class Arpeggiator {
public:
    void bar(xm::Pattern& p, int bar, const Chord& chord, std::string_view rhythm, std::string_view contour,
             int volumePercent) {
        // Tones 0-2 are the voicing an octave up, and tone 3 is its lowest note two octaves up;
        // over kAm that gives C5, E5, A5 and C6. Contour digits must lie in 0-3.
        const std::uint8_t tones[4] = {transposed(chord.voicing[0], 12), transposed(chord.voicing[1], 12),
                                       transposed(chord.voicing[2], 12), transposed(chord.voicing[0], 24)};
        for (int i = 0; i < kRowsPerBar; ++i) {
            if (rhythm[i] != 'x') continue;
            // step_ keeps counting across bars and calls, so a contour that does not divide the
            // hits per bar drifts over the bar lines. kSyncopated has ten hits a bar, so "0123210"
            // resumes at its fourth digit in the second bar.
            const int tone = contour[step_++ % contour.size()] - '0';
            p.at(barRow(bar) + i, kArpChannel + channel_) = {tones[tone], kArp, volume(volumePercent), 0, 0};
            // With five channels and ten syncopated hits a bar, each channel sounds twice per bar,
            // and a note rings until its channel comes round again.
            channel_ = (channel_ + 1) % kArpChannels;
        }
    }
    void pattern(xm::Pattern& p, const Progression& chords, std::string_view rhythm, std::string_view contour,
                 int volumePercent, int bars = kBarsPerPattern) {
        for (int b = 0; b < bars; ++b) bar(p, b, chords[b], rhythm, contour, volumePercent);
    }

private:
    // Both counters start at zero in a new Arpeggiator, so each pattern's arpeggio begins on
    // channel 7 with the contour's first digit.
    int channel_ = 0;
    std::size_t step_ = 0;
};

constexpr std::string_view kEighths = "x.x.x.x.x.x.x.x.";
constexpr std::string_view kEighthsPickup = "x.x.x.xxx.x.x.xx";
constexpr std::string_view kSyncopated = "x.xx.xx.x.xx.xx.";

// The hook on channel 14. Its own notes carry no volume byte; an echo three rows later, quieter,
// fills every gap long enough for it.
void hook(xm::Pattern& p, int firstRow, std::string_view tokens) {
    // line() gets no volume byte here, so the hook's own notes have volume 0; echoes always carry
    // one, and this is how the scan below tells the two apart.
    line(p, kHookChannel, kPluck, firstRow, tokens);
    for (int row = firstRow; row < kSongRows; ++row) {
        const xm::Cell source = p.at(row, kHookChannel);
        if (source.instrument != kPluck || source.volume != 0) continue;
        bool gap = row + kHookEchoDelay < kSongRows;
        // An echo needs the three rows after the note empty and its target row inside the pattern;
        // a key-off is not empty. In kHookCall the C5 at row 8 has rows 9-11 free before the D5 at
        // row 12, so its echo lands on row 11, while the E5 at row 0 gets none because row 3 holds
        // E5. An echo written ahead is skipped when the scan reaches it, since it has a volume.
        for (int r = row + 1; gap && r <= row + kHookEchoDelay; ++r) gap = p.at(r, kHookChannel).empty();
        if (gap) p.at(row + kHookEchoDelay, kHookChannel) = {source.note, kPluck, volume(kHookEchoVolume), 0, 0};
    }
}

// Bell on the three-three-two of each bar, falling through the chord.
void bells(xm::Pattern& p, const Progression& chords, int volumePercent) {
    for (int bar = 0; bar < kBarsPerPattern; ++bar) {
        const Chord& c = chords[bar];
        // Rows 0, 6 and 12 split the sixteen-row bar into six, six and four rows, a
        // three-three-two in eighths of two rows each; the tones run from the top voice down, an
        // octave above the chords.
        const int rows[3] = {0, 6, 12};
        const char* tones[3] = {c.voicing[2], c.voicing[1], c.voicing[0]};
        for (int i = 0; i < 3; ++i)
            p.at(barRow(bar) + rows[i], kBellChannel) = {transposed(tones[i], 12), kBell, volume(volumePercent), 0, 0};
    }
}

// ------------------------------------------------------------------ melodies

constexpr std::string_view kHookCall =
    "E5 . . E5 . . D5 . C5 . . . D5 . E5 . | F5 . . . . . E5 . C5 . . . . . A4 . | "
    "G4 . . C5 . . E5 . G5 . . . . . E5 . | D5 . . . . . B4 . D5 . . . = . . .";
constexpr std::string_view kHookAnswer =
    "E5 . . E5 . . D5 . C5 . . . D5 . E5 . | A5 . . . . . G5~ . F5 . . . E5 . . . | "
    "E5 . . G5 . . E5 . D5 . . . C5 . . . | B4 . . . . . C5 . D5 . . . . . = .";
constexpr std::string_view kLiftCall =
    "C5 . . . . . A4 . . . G4 . A4 . . . | B4 . . . . . G4 . . . D4 . G4 . . . | "
    "C5 . . . . . E5 . . . D5 . C5 . . . | B4 . . . . . . . G4 . . . E4 . . .";
constexpr std::string_view kLiftAnswer =
    "C5 . . . . . A4 . . . G4 . A4 . . . | B4 . . . . . D5 . . . B4 . G4 . . . | "
    "A4 . . . . . C5 . . . E5 . D5 . . . | E5 . . . . . . . . . . . . . . .";
constexpr std::string_view kBreakCall =
    "E5 . . . . . E5 . . . . . D5 . . . | B4 . . . . . . . . . . . G4 . . . | "
    "A4 . . . . . C5 . . . . . D5 . . . | B4 . . . . . . . G#4 . . . . . . .";
constexpr std::string_view kBreakAnswer =
    "E5 . . . . . E5 . . . . . G5 . . . | D5 . . . . . B4 . . . . . G4 . . . | "
    "F5 . . . . . E5 . . . . . D5 . . . | E5 . . . . . . . . . . . . . . .";
constexpr std::string_view kReturnHook =
    "E5 . . E5 . . D5 . C5 . . . D5 . E5 . | D5 . . . . . B4 . G4 . . . B4 . D5 . | "
    "E5 . . . B4 . . . E5 . . . B4 . . . | E5 . . . G#4 . . . B4 . . . E5 . . .";

// The first `count` bars of a melody.
std::string_view firstBars(std::string_view melody, int count) {
    std::size_t end = 0;
    // Each pass finds the next '|' after the previous one, so the result stops just before the
    // count-th bar line: count 2 keeps the first two bars and the line between them. With fewer
    // bar lines, find returns npos and substr keeps the whole melody.
    for (int bar = 0; bar < count && end != std::string_view::npos; ++bar) end = melody.find('|', end + 1);
    return melody.substr(0, end);
}

// Chip-style chord flutters on the held notes of the lift melody.
void flutter(xm::Pattern& p, int row, std::uint8_t param) {
    // Rows row+1 to row+7 get whole cells holding only the arpeggio effect, which replaces any
    // note that line() put there.
    for (int r = row + 1; r < row + 8; ++r) p.at(r, kLeadChannel) = {0, 0, 0, xm::kArpeggio, param};
}

// ------------------------------------------------------------------ patterns

// Positions 0-3: the intro grows from pads and arpeggios into a drum build.
void introDawn(xm::Pattern& p) {
    pads(p, kVerse, 40);
    Arpeggiator arps;
    // The arpeggio volume climbs by four per bar, from 24 to 36, over plain eighths.
    for (int bar = 0; bar < kBarsPerPattern; ++bar) arps.bar(p, bar, kVerse[bar], kEighths, "0123", 24 + 4 * bar);
    line(p, kBellChannel, kBell, 0, "A5", volume(26));
    line(p, kBellChannel, kBell, 32, "E5", volume(22));
}

void introGlow(xm::Pattern& p) {
    pads(p, kVerse, 46);
    Arpeggiator arps;
    arps.pattern(p, kVerse, kEighthsPickup, "01232101", 38);
    bassLine(p, kSub, kVerse, {kHeld, kHeld, kHeld, kHeld}, volume(30));
    hats(p, "..p...p...p...p...p...p...p...p...p...p...p...p...p...p...p.p.p.");
    line(p, kHookChannel, kPluck, 0, firstBars(kHookCall, 2), volume(26));
}

void introBuild(xm::Pattern& p) {
    pads(p, kVerse, 48);
    Arpeggiator arps;
    arps.pattern(p, kVerse, kSyncopated, "0123210", 38);
    bassLine(p, kReese, kVerse, {kHeld, kHeld, kHeld, kHeld}, volume(34));
    drums(p, kDrumChannel, "K...K...K...K...K...K...K...K...K...K...K...K...K...K...K...K...", {55, 85});
    hats(p, "..h...h...h...h...h...h...h...h.h.H.h.H.h.H.h.H.h.H.h.H.h.H.h.H.");
    line(p, kHookChannel, kPluck, 0, firstBars(kHookAnswer, 2), volume(30));
}

void introRise(xm::Pattern& p) {
    pads(p, kVerse, 50);
    Arpeggiator arps;
    arps.pattern(p, kVerse, kSyncopated, "0123210", 40, 3);
    // The last bar's arpeggio stops after row 6 of the bar, leaving the rest of the bar to the
    // snare roll.
    arps.bar(p, 3, kG, "x.xx.xx.........", "0123210", 40);
    bassLine(p, kReese, kVerse, {kHeld, kHeld, kHeld, "R.......R......."}, volume(38));
    drums(p, kDrumChannel, "K...K...K...K...K...K...K...K...K...K...K...K...K...K...K.......");
    // The roll swells from 35 to 85 percent across the pattern and ends in the retriggered Z and Q
    // hits. The last two rows stay silent before the next pattern's crash.
    drums(p, kExtraChannel, "....S.......S...S.S.S.S.S.S.S.S.SSSSSSSSSSSSSSSSZZZZZZZZQQQQQQ..", {35, 85});
    hats(p, "h.H.h.H.h.H.h.H.h.H.h.H.h.H.h.H.hhHhhhHhhhHhhhHhhhHhhhHhhhHh....");
    effect(p, kFxChannel, 32, 'Y');
    // The one-bar reverse cymbal goes on the bell channel, which this pattern leaves empty, so the
    // riser on the fx channel is not cut; it swells into the next pattern's downbeat.
    effect(p, kBellChannel, 48, 'V');
}

// Positions 4-15: the main part.
void mainGroove(xm::Pattern& p, bool crash, std::string_view lastBar, std::string_view contour) {
    if (crash) effect(p, kFxChannel, 0, 'X');
    for (int bar = 0; bar < kBarsPerPattern; ++bar) {
        // Bars 0 and 2 play groove A, bar 1 plays groove B, and the last bar plays whatever the
        // caller passes.
        const std::string_view groove = bar == 3 ? lastBar : (bar % 2 == 0 ? kGrooveA : kGrooveB);
        score::drums(p, kDrumChannel, barRow(bar), groove, kDrumKit);
        score::drums(p, kHatChannel, barRow(bar), bar == 3 ? kHatsOpen : kHats, kHatKit);
    }
    // The bass carries no volume byte and plays at its sample default.
    bassLine(p, kBass, kVerse, {kRolling, kRolling, kRolling, kRollingTurn});
    Arpeggiator arps;
    arps.pattern(p, kVerse, kSyncopated, contour, 38);
}

void mainDrive(xm::Pattern& p) {
    mainGroove(p, true, kGrooveB, "0123210");
    stabs(p, kVerse, "x.^...x.^...x.^.", 44);
}

void mainDriveTurn(xm::Pattern& p) {
    mainGroove(p, false, kGrooveB, "3210123");
    stabs(p, kVerse, "x.^...x.^...x.^.", 44);
}

void mainDriveFill(xm::Pattern& p) {
    mainGroove(p, false, kFill, "3210123");
    stabs(p, kVerse, "x.^...x.^...x.^.", 44);
    // This is set after mainGroove has written the fill, so it lands on the low tom in the
    // pattern's last row; only the effect and its parameter change, while the note and instrument
    // stay.
    p.at(barRow(3) + 15, kDrumChannel).effect = xm::kPortaDown;  // the last tom falls
    p.at(barRow(3) + 15, kDrumChannel).param = 0x20;
    effect(p, kFxChannel, 48, 'V');
}

void mainHook(xm::Pattern& p, std::string_view melody, bool crash, bool fill) {
    // A hook pattern with a fill ends on kFill and a reverse cymbal into the next pattern;
    // otherwise the last bar keeps groove B.
    mainGroove(p, crash, fill ? kFill : kGrooveB, "02130213");
    pads(p, kVerse, 30);
    line(p, kLeadChannel, kLead, 0, melody);
    if (fill) effect(p, kFxChannel, 48, 'V');
}

void mainLift(xm::Pattern& p, std::string_view melody, bool crash, std::uint8_t flutterChord) {
    if (crash) effect(p, kFxChannel, 0, 'X');
    for (int bar = 0; bar < kBarsPerPattern; ++bar) {
        score::drums(p, kDrumChannel, barRow(bar), bar % 2 == 0 ? kClapA : kClapB, kDrumKit);
        score::drums(p, kHatChannel, barRow(bar), kHatsBusy, kHatKit);
    }
    bassLine(p, kBass, kLift, {kRolling, kRolling, kRolling, kRollingTurn});
    stabs(p, kLift, "x.^...x.^...x.^.", 28);
    Arpeggiator arps;
    arps.pattern(p, kLift, kSyncopated, "0123210", 30);
    line(p, kLeadChannel, kLead, 0, melody);
    // Written through line() and not hook(), so the doubling gets no echoes.
    line(p, kHookChannel, kPluck, 0, melody, volume(16));  // the pluck doubles the lead, in the background
    // The flutter comes last so it replaces the lead's rows 49-55, where both lift melodies hold
    // their final note.
    flutter(p, barRow(3), flutterChord);
}

// The last bar of the main part empties out: one kick, a held chord, and the bass sinking into
// the break while a reverse cymbal swells towards it.
void mainOutro(xm::Pattern& p) {
    // The outro starts as a full lift pattern and then clears bar 3 on every channel except the
    // lead, which keeps its last note and flutter until the key-off.
    mainLift(p, kLiftAnswer, false, 0x37);
    for (int row = barRow(3); row < kSongRows; ++row)
        for (int channel = 0; channel < kSongChannels; ++channel)
            if (channel != kLeadChannel) p.at(row, channel) = {};
    const int last = barRow(3);
    for (int voice = 0; voice < 3; ++voice)
        p.at(last, kChordChannel + voice) = {note(kEm.voicing[voice]), kPad, volume(40), 0, 0};
    // Volume 0 means no volume byte, so the kick, the crash and the bass play at their sample
    // defaults; the crash sits on the extra channel, which leaves the fx channel free for the
    // reverse cymbal.
    p.at(last, kDrumChannel) = {kDrumNote, kKick, 0, 0, 0};
    p.at(last, kExtraChannel) = {kDrumNote, kCrash, 0, 0, 0};
    p.at(last, kBassChannel) = {note("E2"), kBass, 0, 0, 0};
    // From row 52 to 59 the bass bends down without a new note, and the key-off at row 60 ends it
    // together with the lead.
    for (int row = last + 4; row < last + 12; ++row) p.at(row, kBassChannel) = {0, 0, 0, xm::kPortaDown, 0x06};
    p.at(last + 12, kBassChannel) = {xm::kKeyOff, 0, 0, 0, 0};
    p.at(last + 12, kLeadChannel) = {xm::kKeyOff, 0, 0, 0, 0};
    // The reverse cymbal lasts one bar, so it swells into the break's first downbeat.
    effect(p, kFxChannel, last, 'V');
}

// Positions 16-19: the break. No snare, no hats: pads, bells, the hook alone and a heartbeat.
void breakPart(xm::Pattern& p, std::string_view melody, std::string_view heartbeat, bool shaker) {
    pads(p, kBreak, 26);
    bassLine(p, kSub, kBreak, {kHeld, kHeld, kHeld, kHeld}, volume(22));
    drums(p, kDrumChannel, heartbeat);
    bells(p, kBreak, 18);
    // hook() gives the break melody its echoes, and the long held notes leave room for them: in
    // kBreakCall the E5 at row 0 echoes on row 3.
    hook(p, 0, melody);
    if (shaker) hats(p, "..p...p...p...p...p...p...p...p...p...p...p...p...p...p...p...p.");
}

void breakReturn(xm::Pattern& p) {
    pads(p, kReturn, 38);
    bassLine(p, kSub, kReturn, {kHeld, kHeld, kHeld, kHeld}, volume(30));
    // At row 56 the held E2 of the last chord glides up towards A2 without restarting, because the
    // cell names no instrument.
    p.at(barRow(3) + 8, kBassChannel) = {note("A2"), 0, 0, xm::kTonePorta, 0x04};  // slides up towards the loop
    // The kick changes from 'k' (40) to 'K' (full) at row 32 while the ramp rises from 70 to 88
    // percent: row 0 plays 40*70/100 = 28, and row 60 plays 64*87/100 = 55.
    drums(p, kDrumChannel, "k.......k.......k...k...k...k...K...K...K...K...K...K...K...K...", {70, 88});
    drums(p, kExtraChannel, "................................S...S...S...S...S.S.S.S.ZZZZQQQQ", {30, 85});
    hats(p, "..p...p...p...p...p...p...p...p.h.H.h.H.h.H.h.H.hhHhhhHhhhHhhhHh");
    bells(p, kReturn, 26);
    hook(p, 0, kReturnHook);
    effect(p, kFxChannel, 32, 'Y');
    // The lead channel is empty in this pattern, so the reverse cymbal can swell into the loop's
    // downbeat there while the riser keeps the fx channel.
    effect(p, kLeadChannel, 48, 'V');
}

// Positions 20-23: the loop, everything together. Its last bar leads back into its first.
void loopPart(xm::Pattern& p, std::string_view melody, bool crash, bool fill) {
    if (crash) effect(p, kFxChannel, 0, 'X');
    for (int bar = 0; bar < kBarsPerPattern; ++bar) {
        // The fill replaces groove B in the last bar only when the caller asks for it.
        const std::string_view groove = bar == 3 && fill ? kFill : (bar % 2 == 0 ? kGrooveA : kGrooveB);
        score::drums(p, kDrumChannel, barRow(bar), groove, kDrumKit);
        score::drums(p, kHatChannel, barRow(bar), bar == 3 ? kHatsOpen : kHatsBusy, kHatKit);
    }
    bassLine(p, kBass, kVerse, {kRolling, kRolling, kRolling, kRollingTurn});
    pads(p, kVerse, 30);
    Arpeggiator arps;
    arps.pattern(p, kVerse, kSyncopated, "0123210", 22);
    bells(p, kVerse, 22);
    line(p, kLeadChannel, kLead, 0, melody);
    hook(p, 0, melody);
    // The shaker line stops after 48 rows, which leaves bar 3 of the extra channel free for the
    // fill's reverse cymbal at row 48.
    score::drums(p, kExtraChannel, 0, "..p...p...p...p...p...p...p...p...p...p...p...p.", kHatKit);
    if (fill) effect(p, kExtraChannel, 48, 'V');
}

// ------------------------------------------------------------------ the song

using Composer = void (*)(xm::Pattern&);

// clang-format off
constexpr Composer kPatterns[] = {
    introDawn,                                                            // 0
    introGlow,                                                            // 1
    introBuild,                                                           // 2
    introRise,                                                            // 3
    mainDrive,                                                            // 4
    mainDriveTurn,                                                        // 5
    mainDriveFill,                                                        // 6
    [](xm::Pattern& p) { mainHook(p, kHookCall, true, false); },          // 7
    [](xm::Pattern& p) { mainHook(p, kHookAnswer, false, false); },       // 8
    [](xm::Pattern& p) { mainHook(p, kHookAnswer, false, true); },        // 9
    [](xm::Pattern& p) { mainLift(p, kLiftCall, true, 0x58); },              // 10
    [](xm::Pattern& p) { mainLift(p, kLiftAnswer, false, 0x37); },              // 11
    mainOutro,                                                            // 12
    [](xm::Pattern& p) { breakPart(p, kBreakCall, "k...............k...............k...............k...............", false); },  // 13
    [](xm::Pattern& p) { breakPart(p, kBreakAnswer, "k...............k...............k...............k...............", true); },  // 14
    [](xm::Pattern& p) { breakPart(p, kBreakCall, "k.......k.......k.......k.......k.......k.......k.......k.......", true); },  // 15
    breakReturn,                                                          // 16
    [](xm::Pattern& p) { loopPart(p, kHookCall, true, false); },          // 17
    [](xm::Pattern& p) { loopPart(p, kHookAnswer, false, true); },        // 18
};
// clang-format on

// clang-format off
constexpr std::uint8_t kOrder[kSongLength] = {
    0, 1, 2, 3,                          // intro and build
    4, 5, 4, 6, 7, 8, 7, 9, 10, 11, 10, 12,  // main part
    13, 14, 15, 16,                      // break
    17, 18, 17, 18,                      // the loop
};
// clang-format on

}  // namespace

// Everything comes from constant tables with no randomness, so each call builds the same module.
xm::Module composeSong() {
    xm::Module m;
    m.name = "Glasshouse";
    m.trackerName = "velqorn compose_music";
    m.channelCount = kSongChannels;
    m.restartPosition = kSongRestart;
    m.linearFrequencies = true;
    // Under the standard 2.5/BPM seconds per tick, speed 4 at 125 BPM gives 0.08 s a row, so a
    // sixteen-row bar lasts 1.28 s.
    m.defaultSpeed = 4;
    m.defaultBpm = 125;
    // Order entries are pattern numbers into kPatterns, so the run 7, 8, 7, 9 plays the hook call
    // again between its answers.
    m.orders.assign(std::begin(kOrder), std::end(kOrder));
    // Patterns are added in kPatterns order, so pattern n in the file is the one kPatterns[n]
    // composes and the numbers in kOrder match it.
    for (Composer compose : kPatterns) compose(m.addPattern(kSongRows));
    m.instruments = buildInstruments();
    return m;
}
