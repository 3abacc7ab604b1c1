// Effects on where the song goes next and how fast: Bxx, Dxx, Fxx, E6x and EEx.
#include "music/effects.h"

#include "music/channel.h"
#include "music/module.h"
#include "music/sequencer.h"

namespace {

constexpr int kLastBreakRow = 63;
constexpr int kFirstTempo = 32;  // Fxx below this sets the speed in ticks per row

}  // namespace

namespace song_effects {

void positionJumpRow(ChannelTick& t) {
    Module& m = t.module;
    m.nextOrder = t.cell.param < m.songLength ? t.cell.param : 0;
    m.nextRow = 0;
    if (t.positionJumpSeen != nullptr) *t.positionJumpSeen = true;
}

void patternBreakRow(ChannelTick& t) {
    Module& m = t.module;
    const int row = 10 * t.paramHigh() + t.paramLow();
    m.nextRow = row > kLastBreakRow ? 0 : row;
    if (t.positionJumpSeen == nullptr || !*t.positionJumpSeen) m.nextOrder = m.orderIndex + 1;
    if (m.nextOrder >= m.songLength) m.nextOrder = 0;
}

void speedRow(ChannelTick& t) {
    if (t.cell.param < kFirstTempo) t.module.speed = t.cell.param;
    else setBpm(t.player, t.cell.param);
}

void patternLoopRow(ChannelTick& t) {
    Channel& c = t.channel;
    const int count = t.paramLow();
    if (count == 0) {
        c.patternLoopRow = t.module.row;
        return;
    }
    c.patternLoopCount = c.patternLoopCount == 0 ? count : c.patternLoopCount - 1;
    if (c.patternLoopCount != 0) t.module.nextRow = c.patternLoopRow;
}

void patternDelayRow(ChannelTick& t) { t.module.patternDelayTicks = t.paramLow() * t.module.speed; }

}  // namespace song_effects
