#pragma once
// A dense 16-channel module for the render benchmark: every channel starts a note every row, on
// looping and ping-pong samples, with vibrato and volume slides, so every channel sounds all the time.
#include <cstdint>
#include <vector>

std::vector<std::uint8_t> busySong();
