#pragma once

struct Channel;
struct ModulePlayer;
struct Sample;

// Turns the channel's update flags of this tick into changes of its voice.
void applyChannelToVoice(ModulePlayer& player, Channel& channel, Sample& sample);
