// Writes small modules into the XM fuzzer's seed folder, each built to reach what the show's own
// module does not within the fuzzer's second of play: envelopes that loop, sustain and end, every
// effect and volume-column command, looped 8- and 16-bit samples, Amiga periods, jumps and loops in
// the song. Small samples and few channels keep each run short, so the fuzzer tries many of them.
//
//   make_xm_seeds <folder>
#include "xm_writer/xm_writer.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr int kSeedSampleLength = 64;

// One cycle of a sine, as 8-bit or 16-bit values.
xm::Sample sineSample(bool sixteenBit, xm::LoopType loop) {
    xm::Sample s;
    s.sixteenBit = sixteenBit;
    const double amplitude = sixteenBit ? 30000.0 : 120.0;
    for (int i = 0; i < kSeedSampleLength; ++i) {
        s.data.push_back(static_cast<std::int16_t>(amplitude * std::sin(2.0 * M_PI * i / kSeedSampleLength)));
    }
    s.loop = loop;
    s.loopStart = 8;
    s.loopLength = 40;
    return s;
}

// A cell and where it goes in its pattern.
struct PlacedCell {
    int row;
    int channel;
    xm::Cell cell;
};

void place(xm::Pattern& pattern, std::initializer_list<PlacedCell> cells) {
    for (const PlacedCell& placed : cells) pattern.at(placed.row, placed.channel) = placed.cell;
}

xm::Envelope envelope(std::vector<xm::EnvelopePoint> points, int sustain, int loopStart, int loopEnd) {
    xm::Envelope e;
    e.points = std::move(points);
    e.on = true;
    e.sustainOn = sustain >= 0;
    e.sustainPoint = static_cast<std::uint8_t>(sustain < 0 ? 0 : sustain);
    e.loopOn = loopStart >= 0;
    e.loopStart = static_cast<std::uint8_t>(loopStart < 0 ? 0 : loopStart);
    e.loopEnd = static_cast<std::uint8_t>(loopEnd < 0 ? 0 : loopEnd);
    return e;
}

// Short envelopes (a few ticks per point) that reach their loops, sustain point and end within
// a second at speed 1; auto-vibrato and a fade-out on the first instrument.
xm::Module envelopesSeed() {
    xm::Module m;
    m.channelCount = 2;
    m.defaultSpeed = 1;
    xm::Instrument a = xm::singleSampleInstrument(sineSample(false, xm::LoopType::Forward));
    a.volumeEnvelope = envelope({{0, 64}, {2, 20}, {4, 50}, {6, 0}}, 1, 2, 3);
    a.panningEnvelope = envelope({{0, 0}, {3, 64}, {5, 32}}, -1, 0, 2);
    a.vibratoType = 1;
    a.vibratoSweep = 4;
    a.vibratoDepth = 8;
    a.vibratoRate = 20;
    a.fadeout = 0x0800;
    xm::Instrument b = xm::singleSampleInstrument(sineSample(true, xm::LoopType::PingPong));
    b.volumeEnvelope = envelope({{0, 10}, {1, 64}, {3, 0}}, -1, -1, -1);
    m.instruments = {a, b};
    const auto note = static_cast<std::uint8_t>(xm::noteNumber(4, 0));
    place(m.addPattern(32), {
                                {0, 0, {note, 1, 0, 0, 0}},
                                {0, 1, {static_cast<std::uint8_t>(note + 7), 2, 0, 0, 0}},
                                {8, 0, {xm::kKeyOff, 0, 0, 0, 0}},
                                {10, 1, {0, 0, 0, xm::kEnvelopePosition, 2}},
                                {12, 0, {note, 1, 0, xm::kEnvelopePosition, 3}},
                                {16, 0, {0, 0, 0, xm::kKeyOffEffect, 0}},
                                {20, 1, {xm::kKeyOff, 0, 0, 0, 0}},
                            });
    m.orders = {0};
    return m;
}

// Every effect with a parameter on a sounding note, one per row, then every Exy command.
xm::Module effectsSeed() {
    xm::Module m;
    m.channelCount = 2;
    m.defaultSpeed = 2;
    m.defaultBpm = 255;
    m.instruments = {xm::singleSampleInstrument(sineSample(false, xm::LoopType::Forward))};
    // clang-format off
    const std::vector<std::pair<std::uint8_t, std::uint8_t>> effects = {
        {xm::kArpeggio, 0x37},           {xm::kPortaUp, 0x20},           {xm::kPortaDown, 0x20},
        {xm::kTonePorta, 0x10},          {xm::kVibrato, 0x48},           {xm::kTonePortaVolumeSlide, 0x02},
        {xm::kVibratoVolumeSlide, 0x20}, {xm::kTremolo, 0x6A},           {xm::kSetPanning, 0x30},
        {xm::kSampleOffset, 0x01},       {xm::kVolumeSlide, 0x0F},       {xm::kSetVolume, 0x30},
        {xm::kSetGlobalVolume, 0x20},    {xm::kGlobalVolumeSlide, 0x20}, {xm::kPanningSlide, 0x0F},
        {xm::kRetrigger, 0x52},          {xm::kTremor, 0x21},            {xm::kExtraFinePorta, 0x15},
        {xm::kExtraFinePorta, 0x25},     {xm::kSetSpeed, 0xFF},          {xm::kSetSpeed, 0x02},
        {xm::kKeyOffEffect, 0x01},
    };
    // Values that act at speed 2: delays and cuts on tick 1, the waveform commands on other waves.
    const std::vector<std::pair<xm::ExtendedCommand, int>> extendedCommands = {
        {xm::kFinePortaUp, 2},         {xm::kFinePortaDown, 2},   {xm::kGlissando, 1},     {xm::kVibratoWaveform, 1},
        {xm::kSetFinetune, 3},         {xm::kTremoloWaveform, 3}, {xm::kRetriggerNote, 1}, {xm::kFineVolumeSlideUp, 4},
        {xm::kFineVolumeSlideDown, 4}, {xm::kNoteCut, 1},         {xm::kNoteDelay, 1},     {xm::kPatternDelay, 1},
    };
    // clang-format on
    xm::Pattern& p = m.addPattern(static_cast<int>(effects.size() + extendedCommands.size()));
    int row = 0;
    for (const auto& [effect, param] : effects) {
        const int note = xm::noteNumber(3 + row % 3, row % 12);
        p.at(row, 0) = {static_cast<std::uint8_t>(note), 1, 0, effect, param};
        // The same effect from its memory; not F00, which would make every tick a row.
        if (effect != xm::kSetSpeed) p.at(row, 1) = {0, 0, 0, effect, 0};
        ++row;
    }
    for (const auto& [command, value] : extendedCommands) {
        const std::uint8_t param = xm::extended(command, value);
        p.at(row, 0) = {static_cast<std::uint8_t>(xm::noteNumber(4, 0)), 1, 0, xm::kExtended, param};
        ++row;
    }
    m.orders = {0};
    return m;
}

// Every command of the volume column, on a second channel beside a plain note.
xm::Module volumeColumnSeed() {
    xm::Module m;
    m.channelCount = 2;
    m.defaultSpeed = 2;
    m.defaultBpm = 200;
    m.instruments = {xm::singleSampleInstrument(sineSample(true, xm::LoopType::Forward))};
    xm::Pattern& p = m.addPattern(16);
    for (int row = 0; row < 16; ++row) {
        const auto note = static_cast<std::uint8_t>(xm::noteNumber(4, row % 12));
        const auto command = static_cast<std::uint8_t>(row << 4 | 0x05);  // 0x05 ... 0xF5: every high nibble
        p.at(row, 0) = {note, 1, xm::kVolumeColumnSet + 40, 0, 0};
        p.at(row, 1) = {row % 4 == 0 ? note : std::uint8_t{0}, 1, command, 0, 0};
    }
    m.orders = {0};
    return m;
}

// Several samples under one instrument, picked by note; Amiga periods; finetune and relative notes.
xm::Module samplesSeed() {
    xm::Module m;
    m.channelCount = 3;
    m.defaultSpeed = 2;
    m.linearFrequencies = false;
    xm::Instrument ins;
    ins.samples = {sineSample(false, xm::LoopType::None), sineSample(true, xm::LoopType::PingPong),
                   sineSample(false, xm::LoopType::PingPong)};
    ins.samples[1].finetune = -40;
    ins.samples[2].relativeNote = 12;
    ins.samples[2].panning = 20;
    for (int n = 0; n < 96; ++n) ins.sampleMap[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(n / 32);
    m.instruments = {ins, xm::singleSampleInstrument(sineSample(true, xm::LoopType::None))};
    xm::Pattern& p = m.addPattern(16);
    for (int row = 0; row < 16; ++row) {
        const auto note = static_cast<std::uint8_t>(xm::noteNumber(1 + row % 7, row % 12));
        p.at(row, row % 3) = {note, static_cast<std::uint8_t>(1 + row % 2), 0, xm::kPortaUp, 0x08};
    }
    m.orders = {0};
    return m;
}

// A song that jumps: pattern breaks, a position jump, a pattern loop, a pattern delay, patterns of
// other lengths, an order naming a pattern the file does not hold, and a restart position.
xm::Module songSeed() {
    xm::Module m;
    m.channelCount = 1;
    m.defaultSpeed = 1;
    m.defaultBpm = 255;
    m.restartPosition = 1;
    m.instruments = {xm::singleSampleInstrument(sineSample(false, xm::LoopType::Forward))};
    const auto note = static_cast<std::uint8_t>(xm::noteNumber(4, 0));
    place(m.addPattern(8), {
                               {0, 0, {note, 1, 0, xm::kExtended, xm::extended(xm::kPatternLoop, 0)}},
                               {2, 0, {0, 0, 0, xm::kExtended, xm::extended(xm::kPatternLoop, 2)}},
                               {3, 0, {0, 0, 0, xm::kExtended, xm::extended(xm::kPatternDelay, 2)}},
                               {4, 0, {0, 0, 0, xm::kPatternBreak, 0x02}},
                           });
    place(m.addPattern(4), {{3, 0, {note, 1, 0, xm::kPositionJump, 2}}});
    place(m.addPattern(1), {{0, 0, {note, 1, 0, xm::kPatternBreak, 0x99}}});
    m.orders = {0, 1, 2, 0, 7, 2};
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_xm_seeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<std::pair<const char*, xm::Module>> seeds = {
        {"envelopes.xm", envelopesSeed()}, {"effects.xm", effectsSeed()}, {"volume_column.xm", volumeColumnSeed()},
        {"samples.xm", samplesSeed()},     {"song.xm", songSeed()},
    };
    for (const auto& [name, module] : seeds) {
        if (!xm::saveModule(module, folder + "/" + name)) {
            std::fprintf(stderr, "make_xm_seeds: cannot write %s/%s\n", folder.c_str(), name);
            return 1;
        }
    }
    return 0;
}
