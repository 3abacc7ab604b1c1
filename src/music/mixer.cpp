#include "music/mixer.h"

#include "music/mixer_frames.h"
#include "music/sample.h"

#include <algorithm>
#include <cmath>

namespace {

using mixer_frames::Gains;
using mixer_frames::mixRampFrames;
using mixer_frames::mixSteadyFrames;

constexpr std::int32_t kReferenceRate = 44100;
constexpr std::int32_t kRampFramesAtReferenceRate = 128;
constexpr std::uint64_t kFractionMask = 0xFFFFFFFFu;
constexpr float kInverseTargetScale = 1.0f / 255.0f;

std::int64_t wholePart(std::int64_t position) { return position >> kFractionBits; }
std::uint32_t fractionPart(std::int64_t position) { return static_cast<std::uint32_t>(position & kFractionMask); }
std::int64_t makePosition(std::int64_t whole, std::uint32_t fraction) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(whole) << kFractionBits) | fraction;
}

// Frames until the position leaves the region in the current direction: forward it leaves on
// reaching the end, backward on going below the loop start. A backward voice exactly on its loop
// start therefore still plays that frame and then turns, instead of standing still.
std::uint64_t framesToBoundary(std::uint64_t distance, std::uint64_t step, bool backward) {
    return backward ? distance / step + 1 : (distance + step - 1) / step;
}

// The whole-sample index taken unsigned, so that a ping-pong voice below index 0 is outside too.
bool isOutsideRegion(const Sample& sample, std::int64_t position) {
    return static_cast<std::uint32_t>(wholePart(position)) >= sample.playableEnd();
}

// Sets up or continues the voice's volume ramp; returns the frames left in it (0 = no ramp).
int setUpRamp(const Mixer& mixer, Voice& voice) {
    if (voice.rampFramesLeft != 0 && voice.targetLeft == voice.lastTargetLeft &&
        voice.targetRight == voice.lastTargetRight)
        return voice.rampFramesLeft;
    int frames = 0;
    const auto side = [&](std::int32_t target, std::uint32_t current, std::int32_t& lastTarget, float& delta) {
        const std::int32_t diff = target - static_cast<std::int32_t>(current >> 8);
        lastTarget = target;
        delta = 0.0f;
        if (diff != 0) {
            delta = static_cast<float>(diff) * mixer.rampScale * kInverseTargetScale;
            frames = mixer.rampLength;
        }
    };
    side(voice.targetLeft, voice.currentLeft, voice.lastTargetLeft, voice.rampDeltaLeft);
    side(voice.targetRight, voice.currentRight, voice.lastTargetRight, voice.rampDeltaRight);
    return frames;
}

std::uint32_t toCurrentVolume(float gain) {
    return static_cast<std::uint32_t>(std::max(0.0f, std::nearbyint(gain * kFullScaleVolume)));
}

void finishRampPass(Voice& voice, const Gains& g, int& rampFrames, int frames) {
    voice.currentLeft = toCurrentVolume(g.left);
    voice.currentRight = toCurrentVolume(g.right);
    rampFrames -= frames;
    voice.rampFramesLeft = rampFrames;
    if (rampFrames == 0) {
        voice.rampDeltaLeft = voice.rampDeltaRight = 0.0f;
        voice.currentLeft = static_cast<std::uint32_t>(voice.targetLeft) * kCurrentVolumeScale;
        voice.currentRight = static_cast<std::uint32_t>(voice.targetRight) * kCurrentVolumeScale;
    }
}

// One stretch of a voice's frames that nothing interrupts: it ends at a loop boundary, at the end
// of the volume ramp, or with the frames asked for.
struct Pass {
    int frames;
    bool backward;      // a ping-pong voice on its way back
    bool atBoundary;    // the pass ends where the position leaves the region
    int rampFrames;     // frames left of the volume ramp; 0 = steady volumes
    bool rampEndsPass;  // the pass ends with the ramp
};

// False when the voice has nothing to play: past the end of a sample without loop, or outside a
// loop that cannot bring it back.
bool enterRegion(Voice& voice, std::int64_t& position, const Sample& sample) {
    if (!isOutsideRegion(sample, position)) return true;
    if (sample.loopKind == kLoopNone || !wrapVoicePosition(voice, position, sample)) return false;
    // Only a loop that cannot bring the position back leaves it outside; such a voice is not played.
    return !isOutsideRegion(sample, position);
}

// How far the voice plays from `position` before the next event, at most `remaining` frames.
Pass planPass(const Mixer& mixer, Voice& voice, std::int64_t& position, const Sample& sample, int remaining) {
    Pass pass{remaining, voice.direction == kBackward, false, 0, false};
    const std::uint32_t end = sample.playableEnd();
    std::int64_t distance =
        pass.backward ? position - makePosition(sample.loopStart, 0) : makePosition(end, 0) - position;
    if (distance < 0) {
        wrapVoicePosition(voice, position, sample);
        pass.backward = voice.direction == kBackward;
        distance = 0;
    }
    const std::uint64_t toBoundary =
        framesToBoundary(static_cast<std::uint64_t>(distance), static_cast<std::uint64_t>(voice.step), pass.backward);
    if (toBoundary < static_cast<std::uint64_t>(remaining)) {
        pass.frames = static_cast<int>(toBoundary);
        pass.atBoundary = true;
    }

    pass.rampFrames = setUpRamp(mixer, voice);
    if (pass.rampFrames > 0) {
        voice.rampFramesLeft = pass.rampFrames;
        if (pass.rampFrames < pass.frames) {
            pass.frames = pass.rampFrames;
            pass.atBoundary = false;
            pass.rampEndsPass = true;
        }
    }
    return pass;
}

bool isSilent(const Voice& voice, const Pass& pass) {
    return pass.rampFrames == 0 && voice.currentLeft == 0 && voice.currentRight == 0;
}

// A silent pass is moved over, not rendered. The move uses the step without its lowest 16 bits.
void skipSilentPass(Voice& voice, std::int64_t& position, const Sample& sample, const Pass& pass) {
    const std::int64_t coarseStep = (voice.step >> 16) * (std::int64_t{pass.frames} << 16);
    position += pass.backward ? -coarseStep : coarseStep;
    if (pass.atBoundary) wrapVoicePosition(voice, position, sample);
}

void renderPass(Voice& voice, const Sample& sample, float* out, std::int64_t& position, Pass& pass) {
    const std::int64_t step = pass.backward ? -voice.step : voice.step;
    Gains g{static_cast<float>(voice.currentLeft) / kFullScaleVolume,
            static_cast<float>(voice.currentRight) / kFullScaleVolume, voice.rampDeltaLeft, voice.rampDeltaRight};
    if (pass.rampFrames > 0) {
        mixRampFrames(sample.data, out, pass.frames, position, step, g);
        finishRampPass(voice, g, pass.rampFrames, pass.frames);
    } else {
        mixSteadyFrames(sample.data, out, pass.frames, position, step, g);
    }
}

// After a loop boundary the voice plays on if its loop brings it back, after the end of a ramp at
// its steady volume; otherwise the frames asked for are done.
bool playsOn(Voice& voice, std::int64_t& position, const Sample& sample, const Pass& pass) {
    if (pass.atBoundary) return wrapVoicePosition(voice, position, sample);
    return pass.rampEndsPass;
}

void mixVoice(const Mixer& mixer, Voice& voice, float* out, int frames) {
    const Sample& sample = *voice.sample;
    std::int64_t position = voice.position;
    int remaining = frames;
    while (remaining > 0 && enterRegion(voice, position, sample)) {
        Pass pass = planPass(mixer, voice, position, sample, remaining);
        if (isSilent(voice, pass)) {
            skipSilentPass(voice, position, sample, pass);
            break;
        }
        renderPass(voice, sample, out, position, pass);
        out += 2 * pass.frames;
        remaining -= pass.frames;
        if (!playsOn(voice, position, sample, pass)) break;
    }
    voice.position = position;
}

bool wrapForward(std::int64_t& position, const Sample& sample) {
    const std::int64_t end = sample.playableEnd();
    const std::int64_t length = sample.loopLength;
    std::int64_t i = wholePart(position);
    if (i >= end) i = sample.loopStart + (i - end) % length;
    if (i < sample.loopStart) i = sample.loopStart;
    position = makePosition(i, fractionPart(position));
    return true;
}

// Ping-pong reflections: at the end the new position is 2 * end - old (less one unit of the
// fraction), at the loop start 2 * loopStart + 1 - old (less one unit).
bool wrapPingPong(Voice& voice, std::int64_t& position, const Sample& sample) {
    const std::int64_t start = sample.loopStart;
    const std::int64_t end = sample.playableEnd();
    // One bounce off both ends moves the position by 2 * loopLength - 1 and keeps direction and
    // fraction; far overshoots from very high steps take them all at once.
    const std::int64_t cycle = 2 * static_cast<std::int64_t>(sample.loopLength) - 1;
    std::int64_t i = wholePart(position);
    std::uint32_t fraction = fractionPart(position);
    if (voice.direction != kBackward && i >= end + sample.loopLength)
        i -= ((i - end - sample.loopLength) / cycle + 1) * cycle;
    else if (voice.direction == kBackward && i <= start - sample.loopLength)
        i += ((start - sample.loopLength - i) / cycle + 1) * cycle;
    for (;;) {
        if (voice.direction != kBackward) {
            if (i < end) break;
            i = 2 * end - i - 1;
            fraction = ~fraction;
            voice.direction = kBackward;
        }
        if (i >= start) break;
        i = 2 * start - i;
        fraction = ~fraction;
        voice.direction = kForward;
    }
    position = makePosition(i, fraction);
    return true;
}

}  // namespace

void initMixer(Mixer& mixer, std::int32_t sampleRate) {
    mixer.sampleRate = sampleRate;
    mixer.rampLength = sampleRate * kRampFramesAtReferenceRate / kReferenceRate;
    mixer.rampScale = 1.0f / static_cast<float>(mixer.rampLength);
    for (int i = 0; i < kVoiceCount; ++i) {
        mixer.voices[i] = Voice{};
        mixer.voices[i].index = i;
        mixer.voices[i].step = kInitialVoiceStep;
    }
}

void mixVoices(Mixer& mixer, float* out, int frames) {
    if (frames <= 0) return;
    for (int v = 0; v < kMixedVoiceCount; ++v) {
        Voice& voice = mixer.voices[v];
        if (voice.sample == nullptr || voice.step == 0) continue;
        mixVoice(mixer, voice, out, frames);
    }
}

bool wrapVoicePosition(Voice& voice, std::int64_t& position, const Sample& sample) {
    switch (sample.loopKind) {
        case kLoopForward: return wrapForward(position, sample);
        case kLoopPingPong: return wrapPingPong(voice, position, sample);
        default: return false;
    }
}
