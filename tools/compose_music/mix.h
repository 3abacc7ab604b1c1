#pragma once
// Every volume in the song, sample defaults and volume-column values alike, is written scaled by
// this master level: sixteen channels at full volume would clip the player's output, and this
// keeps the loudest moment of the song below full scale.
inline constexpr int kMixPercent = 54;

constexpr int mixed(int volume) { return volume * kMixPercent / 100; }
