#pragma once
// The mixer's inner loops: one voice's frames between two events (a loop boundary, the end of a
// volume ramp or of the tick), added into the stereo float buffer. Included by mixer.cpp only.
//
// Every frame computes, in this order and in float:
//   s = d0 + (d1 - d0) * f,  out.left += s * left,  out.right += s * right
// with d0, d1 the two samples around the position and f the upper 16 bits of its fraction / 65536.
// The loops below keep that arithmetic per frame exactly; they only arrange it so that the compiler
// can work on four frames at once. The loops over the frames of a block are marked not to be
// unrolled: kept as loops, they are vectorised whole (one vector operation per step), while
// unrolled early they are pieced together less well and run about a third slower.
#include "music/sample_position.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace mixer_frames {

inline constexpr int kInterpolationShift = 16;  // interpolation uses the upper half of the fraction
inline constexpr float kInterpolationScale = 1.0f / 65536.0f;
inline constexpr int kBlockFrames = 4;  // frames per iteration of the inner loops

// Volumes and ramp of one voice for the frames of one pass; volume 255 is 1.0.
struct Gains {
    float left, right;
    float deltaLeft, deltaRight;
};

inline float interpolate(std::int32_t d0, std::int32_t d1, std::uint32_t fraction16) {
    const float f = static_cast<float>(fraction16) * kInterpolationScale;
    const float a = static_cast<float>(d0);
    const float b = static_cast<float>(d1);
    return a + (b - a) * f;
}

// One frame on its own, for the frames after the last whole block.
inline void mixFrame(const std::int16_t* data, float*& out, std::int64_t& position, std::int64_t step, Gains& g) {
    const std::int64_t i = position >> kFractionBits;
    const std::uint32_t fraction16 = static_cast<std::uint32_t>(position) >> kInterpolationShift;
    const float s = interpolate(data[i], data[i + 1], fraction16);
    out[0] += s * g.left;
    out[1] += s * g.right;
    out += 2;
    position += step;
    g.left += g.deltaLeft;
    g.right += g.deltaRight;
}

// Reads a voice's sample a block of frames at a time.
// The two samples of a frame are adjacent, so one 32-bit load fetches both and shifts split them.
// Only the whole-sample index needs the 64-bit position; the fraction is its low half, which
// steps on by itself modulo 2^32, so the block's fractions live in a small array that the
// compiler keeps in one vector register and advances with one addition.
class BlockReader {
public:
    BlockReader(const std::int16_t* data, std::int64_t position, std::int64_t step)
        : data_(data),
          position_(position),
          step_(step),
          fractionStep_(static_cast<std::uint32_t>(step) * kBlockFrames) {
        const std::uint32_t fraction = static_cast<std::uint32_t>(position);
        for (int k = 0; k < kBlockFrames; ++k)
            fractions_[k] = fraction + static_cast<std::uint32_t>(k) * static_cast<std::uint32_t>(step);
    }

    // The interpolated source of the next kBlockFrames frames.
    void next(float (&s)[kBlockFrames]) {
        // A braced list is evaluated left to right: the pairs of frames 0, 1, 2, 3.
        const std::uint32_t pairs[kBlockFrames] = {nextPair(), nextPair(), nextPair(), nextPair()};
#pragma GCC unroll 1
        for (int k = 0; k < kBlockFrames; ++k) {
            s[k] = interpolate(first(pairs[k]), second(pairs[k]), fractions_[k] >> kInterpolationShift);
            fractions_[k] += fractionStep_;
        }
    }

    std::int64_t position() const { return position_; }

private:
    std::uint32_t nextPair() {
        std::uint32_t pair;
        std::memcpy(&pair, data_ + (position_ >> kFractionBits), sizeof pair);
        position_ += step_;
        return pair;
    }
    // The sample at the index, and the one after it, whichever half of the load each is in.
    static constexpr int kFirstShift = std::endian::native == std::endian::little ? 16 : 0;
    static constexpr int kSecondShift = 16 - kFirstShift;
    static std::int32_t first(std::uint32_t pair) { return static_cast<std::int32_t>(pair << kFirstShift) >> 16; }
    static std::int32_t second(std::uint32_t pair) { return static_cast<std::int32_t>(pair << kSecondShift) >> 16; }

    const std::int16_t* data_;
    std::int64_t position_;
    std::int64_t step_;
    std::uint32_t fractionStep_;
    std::uint32_t fractions_[kBlockFrames];
};

// Constant volumes, the common case: the gains stay in registers and are not stepped.
inline void mixSteadyFrames(const std::int16_t* data, float* out, int frames, std::int64_t& position, std::int64_t step,
                            Gains g) {
    BlockReader reader(data, position, step);
    int n = frames;
    for (; n >= kBlockFrames; n -= kBlockFrames) {
        float s[kBlockFrames];
        reader.next(s);
#pragma GCC unroll 1
        for (int k = 0; k < kBlockFrames; ++k) {
            out[2 * k] += s[k] * g.left;
            out[2 * k + 1] += s[k] * g.right;
        }
        out += 2 * kBlockFrames;
    }
    position = reader.position();
    for (; n > 0; --n) mixFrame(data, out, position, step, g);
}

// During a volume ramp the gains step once per frame, in frame order.
inline void mixRampFrames(const std::int16_t* data, float* out, int frames, std::int64_t& position, std::int64_t step,
                          Gains& g) {
    BlockReader reader(data, position, step);
    Gains ramp = g;
    int n = frames;
    for (; n >= kBlockFrames; n -= kBlockFrames) {
        float s[kBlockFrames];
        reader.next(s);
#pragma GCC unroll 1
        for (int k = 0; k < kBlockFrames; ++k) {
            out[2 * k] += s[k] * ramp.left;
            out[2 * k + 1] += s[k] * ramp.right;
            ramp.left += ramp.deltaLeft;
            ramp.right += ramp.deltaRight;
        }
        out += 2 * kBlockFrames;
    }
    position = reader.position();
    for (; n > 0; --n) mixFrame(data, out, position, step, ramp);
    g = ramp;
}

}  // namespace mixer_frames
