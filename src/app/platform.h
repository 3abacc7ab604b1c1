#pragma once
#include <memory>

class AudioStream;
class GLDevice;
class ThreadService;
struct DisplaySettings;

// What the show asks of the system it runs on. The backend the build chose provides it as
// SystemPlatform below; its entry point makes one and hands it to runProgram.
class Platform {
public:
    virtual ~Platform() = default;

    // The configuration dialog, run modally; true only when Start was pressed.
    virtual bool runConfigDialog(DisplaySettings& settings) = 0;
    // A device with every field cleared.
    virtual std::unique_ptr<GLDevice> createDevice() = 0;
    // The sound output, not yet open.
    virtual std::unique_ptr<AudioStream> createAudioStream() = 0;
    // The thread the music is rendered on.
    virtual ThreadService& audioThreads() = 0;

protected:
    Platform() = default;
};

// The platform of the build: its members are defined by the backend (src/platform/<name>/
// <name>_platform.cpp), and only one backend is linked into a program.
class SystemPlatform final : public Platform {
public:
    SystemPlatform();
    ~SystemPlatform() override;

    bool runConfigDialog(DisplaySettings& settings) override;
    std::unique_ptr<GLDevice> createDevice() override;
    std::unique_ptr<AudioStream> createAudioStream() override;
    ThreadService& audioThreads() override { return *threads_; }

private:
    std::unique_ptr<ThreadService> threads_;
};
