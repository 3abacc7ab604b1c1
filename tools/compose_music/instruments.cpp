/*
 * Synthesises each instrument offline and packs it as an xm::Instrument. Every builder fills a
 * Draft with a signal at its own native rate, a fundamental, loop bounds and mix settings, shapes
 * it with the synth helpers, then passes it to instrument(). That runs finish(), which normalises
 * to a peak of 1, rounds to 8 bits with optional dither, copies the loop and mix fields and sets
 * the tuning through tune(). buildInstruments calls the builders in a fixed order, which fixes
 * each instrument's place in the returned vector, and every builder seeds its own noise so each
 * run gives the same data.
 */
#include "instruments.h"

#include "dsp.h"
#include "mix.h"

#include <algorithm>
#include <cmath>
#include <string>

using synth::Signal;
using synth::Wave;

namespace {

constexpr double kMiddleC = 261.6255653005986;  // what the note C-4 should sound at
constexpr double kXmBaseRate = 8363.0;          // the rate a sample plays at on C-4 without tuning
constexpr int kNoteC2 = 25;
constexpr int kNoteC3 = 37;
constexpr int kNoteC4 = 49;
constexpr int kNoteC5 = 61;

// Rates chosen so that the fundamental has a whole number of samples per cycle: loops built from
// whole cycles then close without a seam.
const double kBassRate = synth::noteFrequency(kNoteC2) * 256;   // about 16744 Hz
// C-2 is two octaves below C-4, so 65.41 × 256 and 261.63 × 64 both give about 16744 Hz: kBassRate
// and kMidRate are equal.
const double kMidRate = synth::noteFrequency(kNoteC4) * 64;     // the same
const double kBrightRate = synth::noteFrequency(kNoteC5) * 64;  // about 33488 Hz
const double kBellRate = synth::noteFrequency(kNoteC5) * 48;    // about 25116 Hz
// For an unpitched draft tune() reduces to 12·log2(rate / 8363); for this rate that is exactly 24
// semitones, so relative note 24 and finetune 0.
constexpr double kDrumRate = kXmBaseRate * 4;                   // two octaves above the base rate
// Here the same formula gives about 19.02 semitones: relative note 19 and a finetune of 3.
constexpr double kCymbalRate = kXmBaseRate * 3;

std::size_t samplesFor(double seconds, double rate) { return static_cast<std::size_t>(std::lround(seconds * rate)); }
double timeAt(std::size_t n, double rate) { return static_cast<double>(n) / rate; }

// A sample before tuning and quantising.
struct Draft {
    Signal signal;
    double sampleRate = kMidRate;
    // tune() falls back to middle C when this is 0, so the sample then plays at its native rate on
    // note C-4.
    double baseFrequency = 0;  // the fundamental at the native rate; 0 for unpitched sounds
    xm::LoopType loop = xm::LoopType::None;
    // Loop start and length are counted in samples of the signal, not in seconds.
    std::size_t loopStart = 0;
    std::size_t loopLength = 0;
    bool dither = false;
    std::uint8_t volume = 64;
    std::uint8_t panning = 127;  // 0 full left, 255 full right; the mix is balanced a step left of 128
};

// Relative note and finetune that make note C-4 sound at middle C (pitched samples) or play an
// unpitched sample at its native rate.
void tune(xm::Sample& s, const Draft& d) {
    // Worked example: the pad at kMidRate with a fundamental at middle C gives 12·log2(16744 /
    // 8363) ≈ 12.019 semitones, so relative note 12 and finetune 2.
    const double heard = d.baseFrequency > 0 ? d.baseFrequency : kMiddleC;
    const double semitones = 12.0 * std::log2(kMiddleC * d.sampleRate / (kXmBaseRate * heard));
    // Rounding to the nearest semitone leaves a remainder of at most half a semitone, so the
    // finetune lands within -64..64.
    const double whole = std::nearbyint(semitones);
    s.relativeNote = static_cast<std::int8_t>(whole);
    s.finetune = static_cast<std::int8_t>(std::nearbyint((semitones - whole) * 128.0));
}

xm::Sample finish(Draft d, const char* name, std::uint32_t seed) {
    // Normalising to a peak of 1 before quantise8, which multiplies by 127, makes every sample use
    // the full 8-bit range.
    synth::normalise(d.signal, 1.0);
    xm::Sample s;
    s.name = name;
    s.data = synth::quantise8(d.signal, d.dither, seed);
    s.loop = d.loop;
    s.loopStart = static_cast<std::uint32_t>(d.loopStart);
    s.loopLength = static_cast<std::uint32_t>(d.loopLength);
    s.volume = static_cast<std::uint8_t>(mixed(d.volume));
    s.panning = d.panning;
    tune(s, d);
    return s;
}

xm::Envelope envelope(std::vector<xm::EnvelopePoint> points, int sustainPoint = -1) {
    xm::Envelope e;
    e.points = std::move(points);
    e.on = true;
    // A negative sustainPoint leaves sustain off; otherwise it is an index into points, cast to 8
    // bits.
    if (sustainPoint >= 0) {
        e.sustainOn = true;
        e.sustainPoint = static_cast<std::uint8_t>(sustainPoint);
    }
    return e;
}

xm::Instrument instrument(Draft d, const char* name, std::uint32_t seed, xm::Envelope volume = {}) {
    // The draft is moved into finish(), and the same name labels both the sample and the
    // instrument.
    xm::Instrument ins = xm::singleSampleInstrument(finish(std::move(d), name, seed), name);
    ins.volumeEnvelope = std::move(volume);
    return ins;
}

auto fixedLowPass(double cutoff, double q) {
    // The gain depends only on the harmonic's frequency and ignores the sample index, so it is
    // constant over time, which addOscillator needs for a seamless loop.
    return [=](double frequency, std::size_t) { return synth::lowPassGain(frequency, cutoff, q); };
}

// Detuned oscillators whose cycle counts over the loop are whole numbers: the loop of
// `loopLength` samples is seamless and the beating between them is the chorus.
Signal detunedLoop(std::size_t loopLength, double rate, std::initializer_list<double> cyclesPerLoop, double cutoff,
                   double q, double maxFrequency, std::uint32_t seed) {
    Signal s(loopLength, 0.0);
    synth::Noise phases(seed);
    for (double cycles : cyclesPerLoop) {
        // Whole cycles per loop give the frequency: for the stab, 128 cycles over 8192 samples at
        // about 16744 Hz is about 261.6 Hz, and its neighbours at 127 and 129 beat about 2.04
        // times a second.
        const double frequency = cycles * rate / static_cast<double>(loopLength);
        // Each start phase is drawn in [0, 1) cycles, so the voices do not line up at the start of
        // the loop.
        synth::addOscillator(s, Wave::Saw, frequency, rate, 1.0, 0.5 + 0.5 * phases.white(), maxFrequency,
                             fixedLowPass(cutoff, q));
    }
    return s;
}

// --- Tonal instruments -------------------------------------------------------------------

xm::Instrument pad() {
    Draft d;
    d.sampleRate = kMidRate;
    d.baseFrequency = synth::noteFrequency(kNoteC4);
    d.signal.assign(samplesFor(1.8, d.sampleRate), 0.0);
    synth::Noise phases(11);
    // Seven voices spread across about 35 cents; their cycle counts are not whole over the loop,
    // so the sample cannot use a forward loop.
    for (double cents : {-17.0, -11.0, -5.0, 0.0, 6.0, 12.0, 18.0}) {
        const double f = d.baseFrequency * std::pow(2.0, cents / 1200.0);
        synth::addOscillator(d.signal, Wave::Saw, f, d.sampleRate, 1.0, 0.5 + 0.5 * phases.white(), 7000.0,
                             fixedLowPass(1900.0, 0.8));
    }
    // A ping-pong loop: the chorus runs backwards and forwards, and the turn points are seamless
    // whatever the phases of the oscillators are there.
    d.loop = xm::LoopType::PingPong;
    d.loopStart = samplesFor(0.25, d.sampleRate);
    // The loop runs from 0.25 s to the end of the signal.
    d.loopLength = d.signal.size() - d.loopStart;
    d.dither = true;
    d.volume = 34;
    // Sustain holds at point 1, full volume at tick 14, until the note is released.
    return instrument(std::move(d), "pad", 101, envelope({{0, 0}, {14, 64}, {44, 0}}, 1));
}

xm::Instrument arp() {
    Draft d;
    d.sampleRate = kBrightRate;
    d.baseFrequency = synth::noteFrequency(kNoteC5);
    const std::size_t length = samplesFor(0.42, d.sampleRate);
    d.signal.assign(length, 0.0);
    std::vector<double> cutoff(length);
    // The cutoff starts at 7600 Hz and falls toward 600 Hz with a 50 ms time constant.
    for (std::size_t n = 0; n < length; ++n) cutoff[n] = 600.0 + 7000.0 * synth::decay(timeAt(n, d.sampleRate), 0.05);
    // The lambda captures cutoff by reference, so the vector must outlive both addOscillator calls
    // below.
    const auto sweep = [&](double frequency, std::size_t n) { return synth::lowPassGain(frequency, cutoff[n], 1.3); };
    synth::addOscillator(d.signal, Wave::Saw, d.baseFrequency, d.sampleRate, 1.0, 0.0, 15000.0, sweep);
    // A factor of 1.004 detunes the square by about 7 cents against the saw.
    synth::addOscillator(d.signal, Wave::Square, d.baseFrequency * 1.004, d.sampleRate, 0.5, 0.25, 15000.0, sweep);
    for (std::size_t n = 0; n < length; ++n) d.signal[n] *= synth::decay(timeAt(n, d.sampleRate), 0.11);
    synth::fadeEdges(d.signal, 24, 400);
    d.dither = true;
    d.volume = 32;
    d.panning = 143;
    return instrument(std::move(d), "arp pluck", 102);
}

xm::Instrument sub() {
    Draft d;
    d.sampleRate = kBassRate;
    d.baseFrequency = synth::noteFrequency(kNoteC2);
    // At kBassRate one cycle of C-2 is exactly 256 samples, so the whole buffer loops forward with
    // no seam and no loop start.
    d.signal.assign(1024, 0.0);  // four whole cycles
    for (std::size_t n = 0; n < d.signal.size(); ++n) {
        const double phase = synth::kTwoPi * static_cast<double>(n) / 256.0;
        d.signal[n] = std::sin(phase) + 0.12 * std::sin(2 * phase) + 0.04 * std::sin(3 * phase);
    }
    d.loop = xm::LoopType::Forward;
    d.loopLength = d.signal.size();
    d.volume = 50;
    return instrument(std::move(d), "sub", 103, envelope({{0, 0}, {1, 64}, {16, 0}}, 1));
}

xm::Instrument stab() {
    Draft d;
    d.sampleRate = kMidRate;
    d.baseFrequency = synth::noteFrequency(kNoteC4);
    d.signal = detunedLoop(8192, d.sampleRate, {127.0, 128.0, 129.0}, 2600.0, 1.1, 7000.0, 12);
    // At half the fundamental the square makes exactly 64 cycles in 8192 samples, so the loop
    // stays seamless.
    synth::addOscillator(d.signal, Wave::Square, d.baseFrequency / 2, d.sampleRate, 0.6, 0.0, 7000.0,
                         fixedLowPass(1200.0, 0.7));
    d.loop = xm::LoopType::Forward;
    d.loopLength = d.signal.size();
    d.volume = 30;
    return instrument(std::move(d), "stab", 106, envelope({{0, 64}, {3, 46}, {10, 18}, {24, 0}}));
}

xm::Instrument reese() {
    Draft d;
    d.sampleRate = kBassRate;
    d.baseFrequency = synth::noteFrequency(kNoteC2);
    d.signal = detunedLoop(16384, d.sampleRate, {63.0, 64.0, 65.0}, 650.0, 1.4, 6000.0, 13);
    // The sine's 256-sample period makes 64 whole cycles in 16384 samples, matching the loop
    // length.
    for (std::size_t n = 0; n < d.signal.size(); ++n)
        d.signal[n] += 1.2 * std::sin(synth::kTwoPi * static_cast<double>(n) / 256.0);
    d.loop = xm::LoopType::Forward;
    d.loopLength = d.signal.size();
    d.volume = 40;
    return instrument(std::move(d), "reese", 107, envelope({{0, 0}, {2, 64}, {12, 0}}, 1));
}

xm::Instrument bass() {
    Draft d;
    d.sampleRate = kBassRate;
    d.baseFrequency = synth::noteFrequency(kNoteC2);
    constexpr std::size_t kCycle = 256;
    constexpr std::size_t kAttackCycles = 12;
    const std::size_t attack = kAttackCycles * kCycle;
    // The buffer holds 12 attack cycles (3072 samples) and one more cycle that is looped.
    d.signal.assign(attack + kCycle, 0.0);
    // The filter closes during the attack and then stays put, so the last cycle loops cleanly.
    std::vector<double> cutoff(d.signal.size());
    for (std::size_t n = 0; n < cutoff.size(); ++n) {
        const double left = 1.0 - std::min(1.0, static_cast<double>(n) / static_cast<double>(attack));
        // The cubic keeps the cutoff high early on: halfway through the attack left is 0.5, so the
        // cutoff is 380 + 2600 × 0.125 = 705 Hz; after the attack it stays at 380 Hz.
        cutoff[n] = 380.0 + 2600.0 * left * left * left;
    }
    const auto sweep = [&](double frequency, std::size_t n) { return synth::lowPassGain(frequency, cutoff[n], 1.5); };
    // Both waves start a little after their peak: a note cut after a few cycles then leaves
    // almost no offset behind, so the short notes of the rolling bass add no DC to the mix.
    constexpr double kBalancedPhase = 0.13;
    synth::addOscillator(d.signal, Wave::Saw, d.baseFrequency, d.sampleRate, 1.0, kBalancedPhase, 7000.0, sweep);
    synth::addOscillator(d.signal, Wave::Square, d.baseFrequency, d.sampleRate, 0.4, kBalancedPhase, 7000.0, sweep);
    for (std::size_t n = 0; n < d.signal.size(); ++n) d.signal[n] = synth::saturate(d.signal[n], 1.2);
    // The mean is measured over the looped cycle only, so the part that repeats is centred on
    // zero; the attack shifts by the same amount.
    synth::removeMean(d.signal, attack, d.signal.size());
    // No fade-out is applied, because the last cycle is the loop and must keep its shape.
    synth::fadeEdges(d.signal, 12, 0);
    d.loop = xm::LoopType::Forward;
    d.loopStart = attack;
    d.loopLength = kCycle;
    d.volume = 34;
    return instrument(std::move(d), "bass", 108, envelope({{0, 64}, {6, 52}, {14, 46}, {18, 0}}, 2));
}

xm::Instrument lead() {
    Draft d;
    d.sampleRate = kMidRate;
    d.baseFrequency = synth::noteFrequency(kNoteC5);  // 32 samples a cycle
    // 256 cycles over 8192 samples at kMidRate is C-5; the extra voice at 257 beats against it
    // once per loop.
    d.signal = detunedLoop(8192, d.sampleRate, {256.0, 257.0}, 3600.0, 1.0, 7800.0, 17);
    // The square at C-4 completes 128 whole cycles over the 8192 samples, so it too closes the
    // loop.
    synth::addOscillator(d.signal, Wave::Square, d.baseFrequency / 2, d.sampleRate, 0.45, 0.0, 7800.0,
                         fixedLowPass(2500.0, 0.7));
    d.loop = xm::LoopType::Forward;
    d.loopLength = d.signal.size();
    d.volume = 60;
    xm::Instrument ins = instrument(std::move(d), "lead", 117, envelope({{0, 0}, {1, 64}, {8, 50}, {24, 0}}, 2));
    ins.vibratoType = 0;
    ins.vibratoSweep = 24;
    ins.vibratoDepth = 3;
    ins.vibratoRate = 10;
    ins.fadeout = 512;
    return ins;
}

xm::Instrument bell() {
    Draft d;
    d.sampleRate = kBellRate;
    d.baseFrequency = synth::noteFrequency(kNoteC5);
    d.signal.assign(samplesFor(1.4, d.sampleRate), 0.0);
    // w is in radians per second, since the loop below multiplies it by time in seconds.
    const double w = synth::kTwoPi * d.baseFrequency;
    for (std::size_t n = 0; n < d.signal.size(); ++n) {
        const double t = timeAt(n, d.sampleRate);
        // The modulation index falls from 2.5 to 0.3; with the modulator at 3.5 times the carrier
        // the overtones are inharmonic.
        const double index = 2.2 * synth::decay(t, 0.25) + 0.3;
        const double body = std::sin(w * t + index * std::sin(3.5 * w * t));
        const double shimmer = 0.25 * std::sin(4.0 * w * t) * synth::decay(t, 0.12);
        // The min term is a 1 ms linear attack, so the sample starts from zero without a fade-in.
        d.signal[n] = (body + shimmer) * synth::decay(t, 0.5) * std::min(1.0, t / 0.001);
    }
    synth::fadeEdges(d.signal, 0, 2000);
    d.dither = true;
    d.volume = 36;
    d.panning = 163;
    return instrument(std::move(d), "bell", 118);
}

xm::Instrument pluck() {
    Draft d;
    d.sampleRate = kBellRate;
    d.baseFrequency = synth::noteFrequency(kNoteC5);
    d.signal.assign(samplesFor(0.7, d.sampleRate), 0.0);
    const double w = synth::kTwoPi * d.baseFrequency;
    synth::Noise noise(19);
    synth::LowPass click(d.sampleRate, 4000.0);
    for (std::size_t n = 0; n < d.signal.size(); ++n) {
        const double t = timeAt(n, d.sampleRate);
        double v = std::sin(w * t) * synth::decay(t, 0.26);
        v += 0.3 * std::sin(2 * w * t) * synth::decay(t, 0.1);
        v += 0.18 * std::sin(3 * w * t) * synth::decay(t, 0.06);
        v += 0.3 * std::sin(5.43 * w * t) * synth::decay(t, 0.02);  // the tine's bright overtone
        // Noise through a 4 kHz low-pass, decaying within about 2 ms, gives the strike.
        v += 0.5 * click.process(noise.white()) * synth::decay(t, 0.002);
        d.signal[n] = v * std::min(1.0, t / 0.0008);
    }
    synth::fadeEdges(d.signal, 0, 1500);
    d.dither = true;
    d.volume = 56;
    d.panning = 95;
    return instrument(std::move(d), "pluck", 119);
}

// --- Drums and effects ------------------------------------------------------------------

Draft drum(double seconds, double rate = kDrumRate) {
    Draft d;
    d.sampleRate = rate;
    d.signal.assign(samplesFor(seconds, rate), 0.0);
    return d;
}

xm::Instrument kick() {
    Draft d = drum(0.34);
    synth::Noise noise(14);
    synth::LowPass clickTone(d.sampleRate, 5000.0);
    double phase = 0;
    for (std::size_t n = 0; n < d.signal.size(); ++n) {
        const double t = timeAt(n, d.sampleRate);
        // The pitch starts at 47 + 115 + 60 = 222 Hz and falls toward 47 Hz.
        const double f = 47.0 + 115.0 * synth::decay(t, 0.032) + 60.0 * synth::decay(t, 0.006);
        // Phase is summed sample by sample so that the instantaneous frequency follows f as it
        // falls.
        phase += synth::kTwoPi * f / d.sampleRate;
        const double body = std::sin(phase) * synth::decay(t, 0.17) * std::min(1.0, t / 0.0015);
        const double click = 0.35 * clickTone.process(noise.white()) * synth::decay(t, 0.003);
        d.signal[n] = synth::saturate(body + click, 1.6);
    }
    synth::fadeEdges(d.signal, 8, 600);
    d.dither = true;
    d.volume = 56;
    return instrument(std::move(d), "kick", 114);
}

xm::Instrument snare() {
    Draft d = drum(0.3);
    synth::Noise noise(9);
    synth::StateVariableFilter tone(d.sampleRate, 0.7);
    for (std::size_t n = 0; n < d.signal.size(); ++n) {
        const double t = timeAt(n, d.sampleRate);
        const double f = 190.0 * (1.0 + 0.25 * synth::decay(t, 0.01));
        const double body = 0.6 * std::sin(synth::kTwoPi * f * t) * synth::decay(t, 0.045) +
                            0.3 * std::sin(synth::kTwoPi * 330.0 * t) * synth::decay(t, 0.03);
        // The high-pass output at 1800 Hz keeps only the upper part of the noise for the rattle.
        const double rattle = tone.process(noise.white(), 1800.0).high * synth::decay(t, 0.085);
        d.signal[n] = synth::saturate((body + rattle) * std::min(1.0, t / 0.0008), 1.3);
    }
    synth::fadeEdges(d.signal, 0, 800);
    d.volume = 64;
    return instrument(std::move(d), "snare", 109);
}

xm::Instrument clap() {
    Draft d = drum(0.36);
    synth::Noise noise(10);
    synth::StateVariableFilter band(d.sampleRate, 1.6);
    for (std::size_t n = 0; n < d.signal.size(); ++n) {
        const double t = timeAt(n, d.sampleRate);
        double level = 0;
        // Three 4 ms bursts at 0, 9 and 18 ms, and a 100 ms tail from 27 ms; taking the maximum
        // lets each new burst cut in over the previous one's decay.
        for (double start : {0.0, 0.009, 0.018})
            if (t >= start) level = std::max(level, synth::decay(t - start, 0.004));
        if (t >= 0.027) level = std::max(level, synth::decay(t - 0.027, 0.1));
        d.signal[n] = band.process(noise.white(), 1250.0).band * level;
    }
    synth::fadeEdges(d.signal, 8, 800);
    d.volume = 60;
    return instrument(std::move(d), "clap", 110);
}

xm::Instrument rim() {
    Draft d = drum(0.09);
    synth::Noise noise(11);
    synth::StateVariableFilter band(d.sampleRate, 2.0);
    for (std::size_t n = 0; n < d.signal.size(); ++n) {
        const double t = timeAt(n, d.sampleRate);
        d.signal[n] = std::sin(synth::kTwoPi * 820.0 * t) * synth::decay(t, 0.012) +
                      0.4 * std::sin(synth::kTwoPi * 1640.0 * t) * synth::decay(t, 0.008) +
                      0.6 * band.process(noise.white(), 3200.0).band * synth::decay(t, 0.006);
    }
    synth::fadeEdges(d.signal, 4, 300);
    d.volume = 44;
    d.panning = 137;
    return instrument(std::move(d), "rim", 111);
}

xm::Instrument tom() {
    Draft d = drum(0.45);
    // Setting a fundamental makes tune() treat the tom as pitched at C-3; the sweep below starts
    // 45% higher and settles on it.
    d.baseFrequency = synth::noteFrequency(kNoteC3);
    synth::Noise noise(12);
    synth::LowPass thump(d.sampleRate, 2000.0);
    double phase = 0;
    for (std::size_t n = 0; n < d.signal.size(); ++n) {
        const double t = timeAt(n, d.sampleRate);
        const double f = d.baseFrequency * (1.0 + 0.45 * synth::decay(t, 0.035));
        phase += synth::kTwoPi * f / d.sampleRate;
        d.signal[n] = (std::sin(phase) + 0.2 * thump.process(noise.white()) * synth::decay(t, 0.01)) *
                      synth::decay(t, 0.16) * std::min(1.0, t / 0.001);
    }
    synth::fadeEdges(d.signal, 0, 800);
    d.dither = true;
    d.volume = 44;
    return instrument(std::move(d), "tom", 112);
}

xm::Instrument shaker() {
    Draft d = drum(0.14);
    synth::Noise noise(13);
    synth::StateVariableFilter tone(d.sampleRate, 0.8);
    for (std::size_t n = 0; n < d.signal.size(); ++n) {
        const double t = timeAt(n, d.sampleRate);
        // A 12 ms linear rise meets the decay at 1, so the envelope is continuous at the join.
        const double level = t < 0.012 ? t / 0.012 : synth::decay(t - 0.012, 0.03);
        d.signal[n] = tone.process(noise.white(), 5500.0).high * level;
    }
    synth::fadeEdges(d.signal, 0, 300);
    d.volume = 28;
    d.panning = 159;
    return instrument(std::move(d), "shaker", 113);
}

// Six square waves at unrelated pitches under a high-pass: the metal of hats and cymbals.
Signal metal(std::size_t length, double rate, double highPass, std::uint32_t seed) {
    static constexpr double kPartials[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    Signal s(length, 0.0);
    synth::Noise noise(seed);
    synth::StateVariableFilter filter(rate, 0.9);
    for (std::size_t n = 0; n < length; ++n) {
        const double t = timeAt(n, rate);
        double v = 0.6 * noise.white();
        // The sign of each sine makes a square wave; the partials are scaled by 1.7, so 205.3 Hz
        // becomes about 349 Hz.
        for (double f : kPartials) v += std::sin(synth::kTwoPi * 1.7 * f * t) > 0 ? 0.15 : -0.15;
        // Only the high-pass output of the filter is kept, with its cutoff set by the caller.
        s[n] = filter.process(v, highPass).high;
    }
    return s;
}

xm::Instrument hat(const char* name, double seconds, double decayTime, std::uint8_t volume, std::uint32_t seed) {
    Draft d = drum(seconds);
    d.signal = metal(d.signal.size(), d.sampleRate, 7000.0, seed);
    for (std::size_t n = 0; n < d.signal.size(); ++n)
        d.signal[n] *=
            synth::decay(timeAt(n, d.sampleRate), decayTime) * std::min(1.0, timeAt(n, d.sampleRate) / 0.0005);
    synth::fadeEdges(d.signal, 0, 200);
    d.volume = volume;
    d.panning = 105;
    // The seed is used for both the metal noise and the quantise seed.
    return instrument(std::move(d), name, seed);
}

Signal cymbal(double seconds, std::uint32_t seed) {
    // The draft only supplies the length and rate at kCymbalRate; its signal is discarded.
    Draft d = drum(seconds, kCymbalRate);
    Signal s = metal(d.signal.size(), d.sampleRate, 3500.0, seed);
    for (std::size_t n = 0; n < s.size(); ++n) s[n] *= synth::decay(timeAt(n, d.sampleRate), 0.42);
    return s;
}

xm::Instrument crash() {
    Draft d = drum(1.6, kCymbalRate);
    // cymbal() builds its signal from the same length and rate, so the sizes match.
    d.signal = cymbal(1.6, 5);
    for (std::size_t n = 0; n < d.signal.size(); ++n) d.signal[n] *= std::min(1.0, timeAt(n, d.sampleRate) / 0.001);
    synth::fadeEdges(d.signal, 0, 4000);
    d.volume = 24;
    d.panning = 115;
    return instrument(std::move(d), "crash", 105);
}

xm::Instrument reverseCymbal() {
    constexpr double kOneBar = 1.28;  // 16 rows at speed 4 and 125 BPM
    Draft d = drum(kOneBar, kCymbalRate);
    d.signal = cymbal(kOneBar, 20);
    // Reversed, the 0.42 s decay becomes a swell that ends at full level.
    synth::reverse(d.signal);
    // The long fade-in adds to an already quiet start; the short 120-sample fade-out makes the
    // peak end on zero.
    synth::fadeEdges(d.signal, 2000, 120);
    d.volume = 30;
    d.panning = 139;
    return instrument(std::move(d), "reverse cymbal", 120);
}

xm::Instrument riser() {
    Draft d = drum(2.56, kCymbalRate);
    synth::Noise noise(4);
    synth::StateVariableFilter band(d.sampleRate, 2.5);
    const double length = static_cast<double>(d.signal.size());
    for (std::size_t n = 0; n < d.signal.size(); ++n) {
        const double progress = static_cast<double>(n) / length;
        // The cutoff rises exponentially from 350 to 9000 Hz; halfway through it is about 350 ×
        // √25.7 ≈ 1775 Hz.
        const double cutoff = 350.0 * std::pow(9000.0 / 350.0, progress);
        // Raising progress to the power 1.4 makes the level grow slowly at first and faster toward
        // the end.
        d.signal[n] = band.process(noise.white(), cutoff).band * std::pow(progress, 1.4);
    }
    synth::fadeEdges(d.signal, 0, 200);
    d.volume = 24;
    return instrument(std::move(d), "riser", 104);
}

}  // namespace

std::vector<xm::Instrument> buildInstruments() {
    std::vector<xm::Instrument> all;
    all.reserve(kInstrumentCount);
    all.push_back(pad());
    all.push_back(arp());
    all.push_back(sub());
    all.push_back(riser());
    all.push_back(crash());
    all.push_back(stab());
    all.push_back(reese());
    all.push_back(bass());
    all.push_back(snare());
    all.push_back(clap());
    all.push_back(rim());
    all.push_back(tom());
    all.push_back(shaker());
    all.push_back(kick());
    all.push_back(hat("closed hat", 0.09, 0.022, 40, 115));
    all.push_back(hat("open hat", 0.5, 0.15, 36, 116));
    all.push_back(lead());
    all.push_back(bell());
    all.push_back(pluck());
    all.push_back(reverseCymbal());
    return all;
}
