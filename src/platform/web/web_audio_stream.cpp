#include "platform/web/web_audio_stream.h"

#include "platform/web/audio_schedule.h"

#include <emscripten.h>

// The context lives on the page's side as Module.velqornAudio. Every buffer handed over is also
// summed into a digest of the first seconds of sound, so a test can compare what Web Audio was
// given with the song rendered offline.
// clang-format off
// The page makes and resumes the context in Start's click, before anything else there (a request
// for fullscreen) can spend the click's permission: WebKit lets one request per click start
// something, and a context resumed after that one, or after a download that ends later, stays
// suspended. The show then takes the context already made (webMakeAudioContextNow).
EM_JS(void, webAudioMakeContext, (int sampleRate), {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return;
    if (!Module.velqornNextAudio)
        Module.velqornNextAudio = new AudioContextClass({sampleRate: sampleRate, latencyHint: "interactive"});
    if (Module.velqornNextAudio.state !== "running") Module.velqornNextAudio.resume().catch(() => {});
});

EM_JS(int, webAudioOpen, (), {
    const context = Module.velqornNextAudio;
    if (!context) return 0;
    Module.velqornNextAudio = null;
    const sampleRate = context.sampleRate;
    // Firefox answers a latency question with a blocking call to its sound server, which can
    // deadlock the page for good while the sound starts (seen with PulseAudio: the page thread
    // waits on the server, the server on the page's audio callback); there it is never asked.
    const asksLatency = !navigator.userAgent.includes("Firefox/");
    Module.velqornAudio = {context: context, sources: new Set(), asksLatency: asksLatency};
    Module.velqornSound = {frames: 0, digest: 0x811c9dc5, digestFrames: 5 * sampleRate, late: 0};
    return 1;
});

EM_JS(double, webAudioContextTime, (), {
    return Module.velqornAudio.context.currentTime;
});

// The context time now being heard: the output timestamp moved on by the time since it was taken;
// without one, the context's time less its output latency. A stamp taken "after now" is on a clock
// other than performance.now() (WebKit's runs ahead and faster), so it is not used. Where the
// latency may not be asked (Firefox), the context's time itself: the picture then leads the sound
// by the output latency.
EM_JS(double, webAudioHeardTime, (), {
    const audio = Module.velqornAudio;
    const context = audio.context;
    if (!audio.asksLatency) return context.currentTime;
    if (context.getOutputTimestamp) {
        const stamp = context.getOutputTimestamp();
        const now = performance.now();
        if (stamp.contextTime !== undefined && stamp.performanceTime > 0 && stamp.performanceTime <= now)
            return stamp.contextTime + (now - stamp.performanceTime) / 1000;
    }
    return context.currentTime - (context.outputLatency || context.baseLatency || 0);
});

EM_JS(void, webAudioResume, (), {
    const context = Module.velqornAudio.context;
    if (context.state !== "running") context.resume();
});

EM_JS(void, webAudioPlayChunk, (const short* samples, int frames, double when), {
    const audio = Module.velqornAudio;
    const buffer = audio.context.createBuffer(2, frames, audio.context.sampleRate);
    const left = buffer.getChannelData(0);
    const right = buffer.getChannelData(1);
    const first = samples >> 1;
    for (let i = 0; i < frames; ++i) {
        left[i] = HEAP16[first + 2 * i] / 32768;
        right[i] = HEAP16[first + 2 * i + 1] / 32768;
    }
    const sound = Module.velqornSound;
    if (sound.frames < sound.digestFrames) {
        // FNV-1a over the 16-bit little-endian samples as the buffer holds them, left then right.
        const count = Math.min(frames, sound.digestFrames - sound.frames);
        let digest = sound.digest;
        for (let i = 0; i < count; ++i) {
            for (const channel of [left, right]) {
                const value = Math.round(channel[i] * 32768) & 0xffff;
                digest = Math.imul(digest ^ (value & 0xff), 0x01000193) >>> 0;
                digest = Math.imul(digest ^ (value >> 8), 0x01000193) >>> 0;
            }
        }
        sound.digest = digest;
        sound.frames += count;
    }
    const source = audio.context.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.context.destination);
    // Each chunk that ends pumps the music: the ending comes from the sound's own clock, which
    // runs on in a hidden page whose timers are held to one a second and whose frames stop.
    source.onended = () => {
        audio.sources.delete(source);
        if (audio.chunkEnded) audio.chunkEnded();
    };
    audio.sources.add(source);
    source.start(when);
});

EM_JS(void, webAudioCountLate, (double late), {
    Module.velqornSound.late = late;
});

// The context time of chunk 0, so that a test can tell what is heard from the context alone.
EM_JS(void, webAudioNoteStart, (double startTime), {
    Module.velqornSound.startTime = startTime;
});

EM_JS(void, webAudioClose, (), {
    const audio = Module.velqornAudio;
    if (!audio) return;
    for (const source of audio.sources) source.stop();
    audio.sources.clear();
    audio.chunkEnded = null;
    audio.context.close();
});
// clang-format on

bool WebAudioStream::open() {
    allocateRing();
    webAudioMakeContext(kOutputSampleRate);
    opened_ = webAudioOpen() != 0;
    return opened_;
}

bool WebAudioStream::start() {
    webAudioResume();
    started_ = true;
    return true;
}

std::uint64_t WebAudioStream::heardNow() {
    if (!clockRunning_) return 0;
    heard_ = heardFrames(webAudioHeardTime(), startTime_, heard_);
    return heard_;
}

std::uint32_t WebAudioStream::playPositionBytes() {
    // A 32-bit count wraps after a whole number of rings, as the waveOut position does.
    return static_cast<std::uint32_t>(heardNow() * kBytesPerFrame);
}

void WebAudioStream::handOver() {
    if (!started_) return;
    if (!clockRunning_) {
        // Chunk 0 a little after now, so that it is handed over in time.
        startTime_ = webAudioContextTime() + kFirstChunkDelaySeconds;
        clockRunning_ = true;
        webAudioNoteStart(startTime_);
    }
    const HandOver chunks = chunksToHandOver(nextChunk_, heardNow(), webAudioContextTime(), startTime_);
    for (std::uint64_t n = chunks.first; n < chunks.end; ++n) {
        const auto slot = static_cast<std::int32_t>(n % static_cast<std::uint64_t>(chunkCount));
        webAudioPlayChunk(chunk(slot), chunkFrames, chunkStartTime(startTime_, n));
    }
    nextChunk_ = chunks.end;
    if (chunks.late > 0) {
        late_ += chunks.late;
        webAudioCountLate(static_cast<double>(late_));
    }
}

void WebAudioStream::close() {
    if (opened_) webAudioClose();
    opened_ = false;
    started_ = false;
    clockRunning_ = false;
    releaseRing();
}

extern "C" EMSCRIPTEN_KEEPALIVE void webMakeAudioContextNow() { webAudioMakeContext(kOutputSampleRate); }
