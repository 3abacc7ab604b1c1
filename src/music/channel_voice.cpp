#include "music/channel_voice.h"

#include "music/channel.h"
#include "music/mixer.h"
#include "music/module.h"
#include "music/periods.h"
#include "music/player_state.h"
#include "music/sample.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::int32_t kMaxPanning = 255;
constexpr std::int32_t kPanningCentre = 128;
constexpr std::int32_t kPanningEnvelopeCentre = 32;
constexpr std::int32_t kPanningEnvelopeScaleDivisor = 32;
constexpr std::int32_t kTargetScale = 255;
// volume (64) x envelope (64) x fade-out (65536) x global volume (64) = 2^34 is half of full scale.
constexpr double kVolumeProductScale = 255.0 / 34359738368.0;  // 255 / 2^35

// A new note on a sounding voice moves to its partner, so the old note can fade out over one
// ramp instead of being cut off with a click.
Voice& moveToPartnerVoice(Mixer& mixer, Channel& c) {
    Voice& old = *c.voice;
    const std::ptrdiff_t index = &old - mixer.voices;
    const std::ptrdiff_t partnerIndex =
        index < kPartnerVoiceOffset ? index + kPartnerVoiceOffset : index - kPartnerVoiceOffset;
    Voice& partner = mixer.voices[partnerIndex];
    partner = old;
    partner.index = static_cast<std::int32_t>(partnerIndex);
    old.volume = 0;
    old.targetLeft = 0;
    old.targetRight = 0;
    c.voice = &partner;
    return partner;
}

void startNote(Mixer& mixer, Channel& c, const Sample& s) {
    Voice& voice = c.voice->sample != nullptr ? moveToPartnerVoice(mixer, c) : *c.voice;
    voice.sample = &s;
    if (voice.startOffset < 0 || static_cast<std::uint32_t>(voice.startOffset) >= s.playableEnd())
        voice.startOffset = 0;
    voice.position = std::int64_t{voice.startOffset} << kFractionBits;
    voice.direction = kForward;
    voice.startOffset = 0;
    voice.currentLeft = 0;
    voice.currentRight = 0;
    voice.rampFramesLeft = 0;
}

// Every source of panning (sample, envelope, 8xx, Pxy, the volume column) ends in the voice's one
// final panning, and only here does it become the two outputs: 0 is full left, 255 full right.
void setOutputTargets(Voice& voice) {
    voice.targetLeft = (kTargetScale - voice.panning) * voice.volume / kTargetScale;
    voice.targetRight = voice.panning * voice.volume / kTargetScale;
}

void updateVolume(const Module& m, const Channel& c, Voice& voice) {
    const double product =
        static_cast<double>(c.volume + c.volumeOffset) * c.volumeEnvelopeOutput * c.fadeoutVolume * m.globalVolume;
    voice.volume = static_cast<std::int32_t>(std::lround(product * kVolumeProductScale));
    setOutputTargets(voice);
}

// The panning envelope swings the panning less the nearer it already sits to an edge.
void updatePanning(const Channel& c, Voice& voice) {
    const std::int32_t room = (kPanningCentre - std::abs(c.panning - kPanningCentre)) / kPanningEnvelopeScaleDivisor;
    const std::int32_t panning =
        std::clamp(c.panning + room * (c.panningEnvelopeOutput - kPanningEnvelopeCentre), 0, kMaxPanning);
    voice.panning = panning;
    setOutputTargets(voice);
}

void updateFrequency(const Module& m, const Mixer& mixer, const Channel& c, Voice& voice) {
    const bool linear = (m.flags & kLinearFrequencyTable) != 0;
    const std::int32_t frequency = periodFrequency(linear, c.period + c.periodOffset);
    voice.step = frequencyStep(frequency, mixer.sampleRate);
}

}  // namespace

void applyChannelToVoice(ModulePlayer& player, Channel& c, Sample& s) {
    if (c.voice == nullptr) return;
    Mixer& mixer = *player.mixer;
    const Module& m = *player.module;
    if (c.period + c.periodOffset == 0) c.flags = static_cast<std::uint8_t>(c.flags & ~kChannelFrequency);
    if (c.flags & kChannelStartNote) startNote(mixer, c, s);
    Voice& voice = *c.voice;
    if (c.flags & kChannelVolume) updateVolume(m, c, voice);
    if (c.flags & kChannelPanning) updatePanning(c, voice);
    if (c.flags & kChannelFrequency) updateFrequency(m, mixer, c, voice);
    if (c.flags & kChannelRestartVoice) {
        voice.position = 0;
        voice.startOffset = 0;
    }
}
