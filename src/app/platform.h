#pragma once

class AudioStream;
class GLDevice;
class ThreadService;
struct DisplaySettings;

// What the show asks of the system it runs on. Each backend (src/platform/<name>/) provides one,
// and its entry point hands it to runProgram.
class Platform {
public:
    // The configuration dialog, run modally; true only when Start was pressed.
    virtual bool runConfigDialog(DisplaySettings& settings) = 0;
    // A device with every field cleared, and its release as its concrete type.
    virtual GLDevice* createDevice() = 0;
    virtual void destroyDevice(GLDevice* device) = 0;
    // The sound output, not yet open, and its release as its concrete type.
    virtual AudioStream* createAudioStream() = 0;
    virtual void destroyAudioStream(AudioStream* stream) = 0;
    // The thread the music is rendered on.
    virtual ThreadService& audioThreads() = 0;

protected:
    Platform() = default;
    ~Platform() = default;
};
