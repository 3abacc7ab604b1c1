/*
 * Builds small XM songs in memory, writes them to bytes with the XM writer, loads those bytes back
 * and steps the sequencer one tick at a time with a mixer but no output device. oneInstrumentSong
 * gives the base song, and note and effect build pattern cells. PlayedSong owns the loaded module
 * and the player, so tests can read channels and voices after each tick. Tests check loaded()
 * before ticking, because the sequencer is started only when loading succeeded.
 */
#pragma once
// A small module written with the XM writer, loaded, and played tick by tick without an output
// device: what the sequencer tests inspect after every tick.
#include "module_bytes.h"
#include "music/mixer.h"
#include "music/module.h"
#include "music/module_player.h"
#include "music/sequencer.h"
#include "xm_writer/xm_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace testing_song {

inline constexpr std::int32_t kSampleRate = 44100;

// A song of one pattern of `rows` rows on `channels` channels, one looping instrument.
inline xm::Module oneInstrumentSong(int channels = 2, int rows = 16, int speed = 6) {
    xm::Module song;
    song.channelCount = channels;
    song.defaultSpeed = static_cast<std::uint16_t>(speed);
    song.defaultBpm = 125;
    song.orders = {0};
    song.addPattern(rows);
    xm::Sample sample;
    sample.data.assign(2000, 0);
    // The values climb from 0 to 49 and repeat, so the sample is not all zeros.
    for (std::size_t i = 0; i < sample.data.size(); ++i) sample.data[i] = static_cast<std::int16_t>(i % 50);
    sample.loop = xm::LoopType::Forward;
    sample.loopStart = 0;
    sample.loopLength = 2000;
    song.instruments.push_back(xm::singleSampleInstrument(sample));
    return song;
}

inline xm::Cell note(std::uint8_t noteNumber, std::uint8_t instrument = 1, std::uint8_t effect = 0,
                     std::uint8_t param = 0, std::uint8_t volume = 0) {
    // The arguments run note, instrument, effect, param, volume, but the cell stores the volume
    // byte third, ahead of effect and param.
    return {noteNumber, instrument, volume, effect, param};
}

inline xm::Cell effect(std::uint8_t effectNumber, std::uint8_t param, std::uint8_t volume = 0) {
    // Note 0 and instrument 0 leave the channel's note and instrument as they are, so only the
    // effect and the volume column act.
    return {0, 0, volume, effectNumber, param};
}

class PlayedSong {
public:
    explicit PlayedSong(const xm::Module& song) : PlayedSong(xm::writeModule(song)) {}

    // The module lives on the heap, so the pointer handed to the player below keeps pointing at it
    // even if the PlayedSong is moved.
    explicit PlayedSong(const std::vector<std::uint8_t>& bytes) : module_(std::make_unique<Module>()) {
        loaded_ = testing_bytes::loadBytes(bytes, *module_).ok;
        player_.mixer = std::make_unique<Mixer>();
        initMixer(*player_.mixer, kSampleRate);
        player_.module = module_.get();
        // A failed load leaves the sequencer unstarted, and loaded() reports it.
        if (loaded_) startSequencer(player_);
    }

    bool loaded() const { return loaded_; }
    void tick() { playTick(player_); }
    void ticks(int count) {
        for (int i = 0; i < count; ++i) tick();
    }

    Module& module() { return *module_; }
    ModulePlayer& player() { return player_; }
    Channel& channel(int c) { return module_->channels[c]; }
    Voice& voice(int c) { return *module_->channels[c].voice; }
    // Indexes the mixer's pool directly, so a voice the channel has already left can still be
    // read, which voice() cannot do.
    Voice& voiceNumber(int index) { return player_.mixer->voices[index]; }
    // This is the pitch being heard: the base period plus the per-tick offset that arpeggio and
    // vibrato add.
    std::int32_t effectivePeriod(int c) { return channel(c).period + channel(c).periodOffset; }

private:
    std::unique_ptr<Module> module_;
    ModulePlayer player_;
    bool loaded_ = false;
};

}  // namespace testing_song
