/*
 * Runs an instrument's volume and panning envelopes, its fadeout and its auto-vibrato for one
 * channel, once per tick. An EnvelopeShape views the instrument's points and flags. An
 * EnvelopeState is built from the channel's own envelope fields, and stepEnvelope and
 * setEnvelopePosition write the channel's envelope progress through it. Values are kept as 16.16
 * fixed point, clamped to 0..64, and the output is their integer part.
 */
#include "music/envelopes.h"

#include "music/channel.h"
#include "music/instrument.h"
#include "music/waveforms.h"

#include <algorithm>

namespace {

// 16.16 fixed point, so a stored value of 32 << 16 outputs 32.
constexpr int kEnvelopeFractionBits = 16;
constexpr std::int32_t kEnvelopeOne = 1 << kEnvelopeFractionBits;
// Envelope values run 0-64; a point above that (a damaged file) is read as 64 so the running
// value can neither overflow nor push a voice past full volume.
constexpr std::int32_t kEnvelopeTop = 64;
constexpr std::int64_t kEnvelopeTopValue = std::int64_t{kEnvelopeTop} * kEnvelopeOne;

constexpr int kAutoVibratoPhases = 256;
constexpr int kAutoVibratoShift = 6;

std::int32_t pointY(const EnvelopeShape& shape, int index) {
    return std::min<std::int32_t>(shape.points[index].y, kEnvelopeTop);
}

std::int32_t clampedValue(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, kEnvelopeTopValue));
}

// The change per tick, in 16.16, from one point to the next. From (0,0) to (8,64) the slope is 64
// * 65536 / 8 = 524288, which is 8 per tick. Two points at the same tick give slope 0 instead of
// dividing by zero.
std::int32_t segmentSlope(const EnvelopeShape& shape, int from) {
    const std::int32_t dx = shape.points[from + 1].x - shape.points[from].x;
    if (dx == 0) return 0;
    return (pointY(shape, from + 1) - pointY(shape, from)) * kEnvelopeOne / dx;
}

EnvelopeShape shapeOf(const EnvelopePoint* points, int count, std::uint8_t flags, std::uint8_t sustain,
                      std::uint8_t loopStart, std::uint8_t loopEnd) {
    // The count is capped at the capacity, so a larger point count never indexes past the points.
    return {points, std::min(count, kEnvelopeCapacity), flags, sustain, loopStart, loopEnd};
}

}  // namespace

EnvelopeShape volumeEnvelopeShape(const Instrument& ins) {
    return shapeOf(ins.volumeEnvelope, ins.volumePointCount, ins.volumeEnvelopeFlags, ins.volumeSustainPoint,
                   ins.volumeLoopStart, ins.volumeLoopEnd);
}

EnvelopeShape panningEnvelopeShape(const Instrument& ins) {
    return shapeOf(ins.panningEnvelope, ins.panningPointCount, ins.panningEnvelopeFlags, ins.panningSustainPoint,
                   ins.panningLoopStart, ins.panningLoopEnd);
}

EnvelopeState volumeEnvelopeState(Channel& c) {
    return {c.volumeEnvelopeTick,   c.volumeEnvelopePoint, c.volumeEnvelopeValue,
            c.volumeEnvelopeOutput, c.volumeEnvelopeSlope, c.volumeEnvelopeDone};
}

EnvelopeState panningEnvelopeState(Channel& c) {
    return {c.panningEnvelopeTick,   c.panningEnvelopePoint, c.panningEnvelopeValue,
            c.panningEnvelopeOutput, c.panningEnvelopeSlope, c.panningEnvelopeDone};
}

// Between points, the value moves by the slope each tick. On reaching a point's tick, the step
// first takes the loop back to loopStart. It then stops at the last point and marks the envelope
// done, or holds at the sustain point until key-off, or starts the next segment from this point's
// value. A sustain hold leaves the tick unchanged, so the envelope resumes from that point after
// release.
void stepEnvelope(const EnvelopeShape& shape, EnvelopeState s, bool keyOff) {
    constexpr int kOutputShift = kEnvelopeFractionBits;
    if (s.point >= shape.pointCount || s.point < 0) {
        s.output = s.value >> kOutputShift;
        ++s.tick;
        return;
    }
    if (s.tick != shape.points[s.point].x) {
        s.value = clampedValue(std::int64_t{s.value} + s.slope);
        s.output = s.value >> kOutputShift;
        ++s.tick;
        return;
    }
    // The jump sets the tick to the loop start's x, so the segment after loopStart begins in this
    // same call.
    if ((shape.flags & kEnvelopeLoop) && s.point == shape.loopEnd && shape.loopStart < shape.pointCount) {
        s.point = shape.loopStart;
        s.tick = shape.points[s.point].x;
    }
    if (s.point == shape.pointCount - 1) {
        s.output = pointY(shape, s.point);
        s.done = 1;
        return;
    }
    if ((shape.flags & kEnvelopeSustain) && s.point == shape.sustainPoint && !keyOff) {
        s.output = pointY(shape, s.point);
        return;
    }
    s.slope = segmentSlope(shape, s.point);
    s.value = pointY(shape, s.point) * kEnvelopeOne;
    ++s.point;
    s.output = s.value >> kOutputShift;
    ++s.tick;
}

// Finds the segment that holds the tick and interpolates within it. With points at x 0, 10, 20, y
// 0, 40, 20 and tick 15, segment 1 is chosen, with slope -2 << 16, giving value 40 - 10 = 30. A
// tick past the last point ends the envelope at its last value.
void setEnvelopePosition(const EnvelopeShape& shape, EnvelopeState s, int tick) {
    if (shape.pointCount <= 0) return;
    int segment = 0;
    while (segment + 1 < shape.pointCount && tick > shape.points[segment + 1].x) ++segment;
    if (segment + 1 >= shape.pointCount) {
        s.output = pointY(shape, shape.pointCount - 1);
        s.done = 1;
        return;
    }
    s.done = 0;
    s.tick = tick;
    s.slope = segmentSlope(shape, segment);
    s.value = clampedValue(std::int64_t{pointY(shape, segment)} * kEnvelopeOne +
                           std::int64_t{tick - shape.points[segment].x} * s.slope);
    s.output = s.value >> kEnvelopeFractionBits;
    s.point = segment + 1;
}

// The volume flag is set only while the envelope is running. A finished envelope keeps its last
// output, and no further update is asked for.
void stepChannelEnvelopes(Channel& c, const Instrument& ins, bool rowTick) {
    if (ins.volumeEnvelopeFlags & kEnvelopeOn) {
        if (!c.volumeEnvelopeDone) {
            stepEnvelope(volumeEnvelopeShape(ins), volumeEnvelopeState(c), c.keyOff);
            c.flags |= kChannelVolume;
        }
    } else if (rowTick && c.keyOff) {
        // A release without volume envelope silences the note at once.
        c.volumeEnvelopeOutput = 0;
    }
    if ((ins.panningEnvelopeFlags & kEnvelopeOn) && !c.panningEnvelopeDone) {
        stepEnvelope(panningEnvelopeShape(ins), panningEnvelopeState(c), c.keyOff);
        c.flags |= kChannelPanning;
    }
}

// Fadeout acts only after key-off, taking the instrument's fadeout off each tick and stopping at
// 0.
void stepFadeout(Channel& c, const Instrument& ins) {
    if (!c.keyOff) return;
    c.fadeoutVolume = std::max(c.fadeoutVolume - ins.fadeout, 0);
    c.flags |= kChannelVolume;
}

// Adds on top of whatever periodOffset the effects left this tick. During the sweep the depth is
// scaled by the counter over the sweep: with sweep 4 and the counter at 1, it is a quarter. The
// counter stops at the sweep value, so full depth holds from then on. The phase wraps at 256.
void autoVibratoStep(Channel& c, const Instrument& ins) {
    std::int32_t depth = autoVibratoWave(ins.autoVibratoType, c.autoVibratoPosition) * ins.autoVibratoDepth;
    if (ins.autoVibratoSweep != 0) depth = depth * c.autoVibratoSweepTicks / ins.autoVibratoSweep;
    c.periodOffset += depth >> kAutoVibratoShift;
    c.autoVibratoSweepTicks = std::min<std::int32_t>(c.autoVibratoSweepTicks + 1, ins.autoVibratoSweep);
    c.autoVibratoPosition += ins.autoVibratoRate;
    if (c.autoVibratoPosition >= kAutoVibratoPhases) c.autoVibratoPosition -= kAutoVibratoPhases;
    c.flags |= kChannelFrequency;
}
