/*
 * Panning effects write the channel's panning in the range 0..255 and set the panning flag, so the
 * voice update picks up the change. Setting panning and coarse panning act once on the row; the
 * panning slide stores a nonzero parameter on the row, and then moves the panning on every effect
 * tick.
 */
#include "music/effects.h"

#include "music/channel.h"
#include "music/module.h"

#include <algorithm>

namespace {

constexpr std::int32_t kMaxPanning = 255;
constexpr std::int32_t kCoarsePanningStep = 16;

}  // namespace

namespace panning_effects {

void setPanningRow(ChannelTick& t) {
    t.channel.panning = t.cell.param;
    t.channel.flags |= kChannelPanning;
}

void panningSlideRow(ChannelTick& t) {
    if (t.cell.param == 0) return;
    t.channel.panningSlideMemory = t.cell.param;
    t.channel.flags |= kChannelPanning;
}

void panningSlideTick(ChannelTick& t) {
    Channel& c = t.channel;
    // The high nibble slides right and takes priority over the low nibble, which slides left.
    // Memory 0x30 moves right by 3 each tick, and 0x05 moves left by 5. Both directions stop at
    // the ends of 0..255.
    const int right = c.panningSlideMemory >> 4;
    const int left = c.panningSlideMemory & 0x0F;
    if (right != 0) c.panning = std::min(c.panning + right, kMaxPanning);
    else if (left != 0) c.panning = std::max(c.panning - left, 0);
    c.flags |= kChannelPanning;
}

void coarsePanningRow(ChannelTick& t) {
    // The low nibble 0..15 gives a panning of 0..240 in steps of 16.
    t.channel.panning = kCoarsePanningStep * t.paramLow();
    t.channel.flags |= kChannelPanning;
}

}  // namespace panning_effects
