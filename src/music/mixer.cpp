#include "music/mixer.h"

#include "music/sample.h"

void initMixer(Mixer& mixer, std::int32_t sampleRate) {
    mixer.sampleRate = sampleRate;
    mixer.rampLength = sampleRate * 128 / 44100;
    mixer.rampScale = 1.0f / static_cast<float>(mixer.rampLength);
    for (int i = 0; i < kVoiceCount; ++i) {
        mixer.voices[i] = Voice{};
        mixer.voices[i].index = i;
        mixer.voices[i].step = kInitialVoiceStep;
    }
}

void mixVoices(Mixer&, float*, int) {}

bool wrapVoicePosition(Voice&, std::int64_t&, const Sample&) { return false; }
