#include "video_writer.h"

#include "music/music.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <vector>

namespace {

constexpr int kSoundRate = kOutputSampleRate;
constexpr int kOpusRate = 48000;  // Opus knows no 44.1 kHz
constexpr int kChannels = 2;
constexpr std::int64_t kAacBitRate = 192000;
constexpr std::int64_t kOpusBitRate = 160000;
constexpr int kBytesPerPixel = 4;

struct Codecs {
    AVCodecID video, audio;
    const char* muxer;
    int soundRate;
    std::int64_t soundBitRate;
    bool dropPriming;  // see keepsPacket
    // The muxer's options: an MP4 carries its index before the pictures, so a page's player
    // starts while the file still downloads.
    const char* muxerOptions;
};

Codecs codecsFor(VideoFormat format) {
    switch (format) {
        case VideoFormat::WebM: return {AV_CODEC_ID_VP9, AV_CODEC_ID_OPUS, "webm", kOpusRate, kOpusBitRate, false, ""};
        case VideoFormat::Matroska:
            return {AV_CODEC_ID_H264, AV_CODEC_ID_AAC, "matroska", kSoundRate, kAacBitRate, true, ""};
        default:
            return {AV_CODEC_ID_H264, AV_CODEC_ID_AAC, "mp4", kSoundRate, kAacBitRate, false, "movflags=+faststart"};
    }
}

// The AAC encoder puts 1024 samples of priming before the first sample it was given: its first
// packet ends at time 0 and decodes to near silence. An MP4 tells the player to skip it (an edit
// list), and WebM's Opus carries its own delay, but a Matroska file written by this FFmpeg has no
// such mark for AAC: players and decoders play the priming, and the sound comes 1024 samples after
// its pictures. There the packets that end by time 0 are left out; the first one decoded is then
// the sound of the first picture. Decoded without a predecessor, its first 10 ms come out silent
// and then fade in: the price of a track that starts on time.
bool keepsPacket(const AVPacket& packet, bool dropPriming) {
    return !dropPriming || packet.pts == AV_NOPTS_VALUE || packet.pts + packet.duration > 0;
}

std::string describe(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

struct VideoWriter::Streams {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    Codecs codecs{};
    AVAudioFifo* fifo = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    std::int64_t picturesWritten = 0;
    std::int64_t soundWritten = 0;  // in the encoder's samples
    int width = 0, height = 0;
    bool fileOpen = false;

    ~Streams() {
        av_packet_free(&packet);
        av_frame_free(&sound);
        av_frame_free(&picture);
        if (fifo != nullptr) av_audio_fifo_free(fifo);
        swr_free(&resampler);
        sws_freeContext(scaler);
        avcodec_free_context(&audio);
        avcodec_free_context(&video);
        if (format != nullptr) {
            if (fileOpen) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

VideoWriter::VideoWriter() = default;
VideoWriter::~VideoWriter() = default;

bool VideoWriter::fail(const std::string& what, int code) {
    error_ = code < 0 ? what + ": " + describe(code) : what;
    return false;
}

namespace {

// Options that keep the encoders quick beside the drawing and their output the same every run.
void tuneVideo(AVCodecContext* video, AVCodecID codec) {
    video->flags |= AV_CODEC_FLAG_BITEXACT;
    video->thread_count = 1;
    if (codec == AV_CODEC_ID_H264) {
        av_opt_set(video->priv_data, "preset", "veryfast", 0);
        av_opt_set(video->priv_data, "crf", "20", 0);
    } else {
        av_opt_set(video->priv_data, "deadline", "realtime", 0);
        av_opt_set(video->priv_data, "cpu-used", "8", 0);
        av_opt_set(video->priv_data, "crf", "32", 0);
        video->bit_rate = 0;
    }
}

}  // namespace

bool VideoWriter::open(const std::string& path, VideoFormat format, int width, int height, int framesPerSecond) {
    // The encoders' own reports would bury the progress line; their errors still come back here.
    av_log_set_level(AV_LOG_ERROR);
    streams_ = std::make_unique<Streams>();
    streams_->width = width;
    streams_->height = height;
    streams_->codecs = codecsFor(format);
    if (!openMuxer(path) || !openEncoders(framesPerSecond)) return false;
    addStreams();
    return openConverters() && openFile(path);
}

bool VideoWriter::openMuxer(const std::string& path) {
    Streams& s = *streams_;
    const Codecs& codecs = s.codecs;
    const int code = avformat_alloc_output_context2(&s.format, nullptr, codecs.muxer, path.c_str());
    if (code < 0) return fail("no muxer for " + path, code);
    s.format->flags |= AVFMT_FLAG_BITEXACT;
    return true;
}

bool VideoWriter::openEncoders(int framesPerSecond) {
    Streams& s = *streams_;
    const Codecs& codecs = s.codecs;
    const AVCodec* videoCodec = avcodec_find_encoder(codecs.video);
    const AVCodec* audioCodec = avcodec_find_encoder(codecs.audio);
    if (videoCodec == nullptr || audioCodec == nullptr) return fail("FFmpeg lacks an encoder this format needs", 0);
    // A container that keeps the codecs' set-up in its header wants it there, not in the stream.
    const bool globalHeader = (s.format->oformat->flags & AVFMT_GLOBALHEADER) != 0;

    s.video = avcodec_alloc_context3(videoCodec);
    s.video->width = s.width;
    s.video->height = s.height;
    s.video->pix_fmt = AV_PIX_FMT_YUV420P;
    s.video->time_base = {1, framesPerSecond};
    s.video->framerate = {framesPerSecond, 1};
    s.video->gop_size = 2 * framesPerSecond;
    if (globalHeader) s.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    tuneVideo(s.video, codecs.video);
    int code = avcodec_open2(s.video, videoCodec, nullptr);
    if (code < 0) return fail("cannot start the video encoder", code);

    s.audio = avcodec_alloc_context3(audioCodec);
    s.audio->sample_rate = codecs.soundRate;
    s.audio->sample_fmt = audioCodec->sample_fmts != nullptr ? audioCodec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&s.audio->ch_layout, kChannels);
    s.audio->bit_rate = codecs.soundBitRate;
    s.audio->time_base = {1, codecs.soundRate};
    s.audio->flags |= AV_CODEC_FLAG_BITEXACT;
    if (globalHeader) s.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((code = avcodec_open2(s.audio, audioCodec, nullptr)) < 0) return fail("cannot start the sound encoder", code);
    return true;
}

void VideoWriter::addStreams() {
    Streams& s = *streams_;
    s.videoStream = avformat_new_stream(s.format, nullptr);
    s.audioStream = avformat_new_stream(s.format, nullptr);
    avcodec_parameters_from_context(s.videoStream->codecpar, s.video);
    avcodec_parameters_from_context(s.audioStream->codecpar, s.audio);
    s.videoStream->time_base = s.video->time_base;
    s.audioStream->time_base = s.audio->time_base;
    // Without its priming the track has no delay for the muxer to declare.
    if (s.codecs.dropPriming) s.audioStream->codecpar->initial_padding = 0;
}

// The player's 16-bit stereo into the sound encoder's format and frames, RGBA into the video's
// YUV, and the frames and packet they are handed over in.
bool VideoWriter::openConverters() {
    Streams& s = *streams_;
    AVChannelLayout stereo{};
    av_channel_layout_default(&stereo, kChannels);
    int code = 0;
    if ((code = swr_alloc_set_opts2(&s.resampler, &s.audio->ch_layout, s.audio->sample_fmt, s.audio->sample_rate,
                                    &stereo, AV_SAMPLE_FMT_S16, kSoundRate, 0, nullptr)) < 0 ||
        (code = swr_init(s.resampler)) < 0)
        return fail("cannot convert the sound for its encoder", code);
    s.fifo = av_audio_fifo_alloc(s.audio->sample_fmt, kChannels, s.audio->frame_size > 0 ? s.audio->frame_size : 1024);
    s.scaler = sws_getContext(s.width, s.height, AV_PIX_FMT_RGBA, s.width, s.height, AV_PIX_FMT_YUV420P,
                              SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    s.picture = av_frame_alloc();
    s.sound = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (s.scaler == nullptr || s.fifo == nullptr || s.picture == nullptr || s.sound == nullptr || s.packet == nullptr)
        return fail("out of memory", 0);
    s.picture->format = AV_PIX_FMT_YUV420P;
    s.picture->width = s.width;
    s.picture->height = s.height;
    if ((code = av_frame_get_buffer(s.picture, 0)) < 0) return fail("out of memory", code);
    return true;
}

bool VideoWriter::openFile(const std::string& path) {
    Streams& s = *streams_;
    int code = avio_open(&s.format->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (code < 0) return fail("cannot write '" + path + "'", code);
    s.fileOpen = true;
    AVDictionary* options = nullptr;
    av_dict_parse_string(&options, s.codecs.muxerOptions, "=", ",", 0);
    code = avformat_write_header(s.format, &options);
    av_dict_free(&options);
    if (code < 0) return fail("cannot write '" + path + "'", code);
    return true;
}

namespace {

// Sends one frame (or, with none, the end) and writes every packet the encoder has ready.
int encode(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, AVFrame* frame, AVPacket* packet,
           bool dropPriming = false) {
    int code = avcodec_send_frame(codec, frame);
    while (code >= 0) {
        code = avcodec_receive_packet(codec, packet);
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return 0;
        if (code < 0) return code;
        if (!keepsPacket(*packet, dropPriming)) {
            av_packet_unref(packet);
            continue;
        }
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        code = av_interleaved_write_frame(format, packet);
    }
    return code;
}

}  // namespace

bool VideoWriter::writePicture(const std::uint8_t* rgbaBottomUp) {
    Streams& s = *streams_;
    int code = av_frame_make_writable(s.picture);
    if (code < 0) return fail("out of memory", code);
    // The rows come bottom first: start at the last and step backwards.
    const int stride = s.width * kBytesPerPixel;
    const std::uint8_t* top = rgbaBottomUp + static_cast<std::size_t>(s.height - 1) * stride;
    const int strides[1] = {-stride};
    sws_scale(s.scaler, &top, strides, 0, s.height, s.picture->data, s.picture->linesize);
    s.picture->pts = s.picturesWritten++;
    if ((code = encode(s.format, s.video, s.videoStream, s.picture, s.packet)) < 0)
        return fail("cannot encode the pictures", code);
    return true;
}

bool VideoWriter::writeSound(const std::int16_t* samples, int frames) {
    Streams& s = *streams_;
    if (frames <= 0) return true;
    const int capacity = swr_get_out_samples(s.resampler, frames);
    std::vector<std::uint8_t*> planes(kChannels, nullptr);
    int code = av_samples_alloc(planes.data(), nullptr, kChannels, capacity, s.audio->sample_fmt, 0);
    if (code < 0) return fail("out of memory", code);
    const auto* in = reinterpret_cast<const std::uint8_t*>(samples);
    const int converted = swr_convert(s.resampler, planes.data(), capacity, &in, frames);
    if (converted > 0) av_audio_fifo_write(s.fifo, reinterpret_cast<void**>(planes.data()), converted);
    av_freep(&planes[0]);
    if (converted < 0) return fail("cannot convert the sound", converted);
    if ((code = encodeQueuedSound(false)) < 0) return fail("cannot encode the sound", code);
    return true;
}

int VideoWriter::encodeQueuedSound(bool last) {
    Streams& s = *streams_;
    const int frameSize = s.audio->frame_size > 0 ? s.audio->frame_size : av_audio_fifo_size(s.fifo);
    while (av_audio_fifo_size(s.fifo) >= frameSize || (last && av_audio_fifo_size(s.fifo) > 0)) {
        int samples = std::min(frameSize, av_audio_fifo_size(s.fifo));
        const bool padded = samples < frameSize && !(s.audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) &&
                            !(s.audio->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
        av_frame_unref(s.sound);
        s.sound->nb_samples = padded ? frameSize : samples;
        s.sound->format = s.audio->sample_fmt;
        s.sound->sample_rate = s.audio->sample_rate;
        av_channel_layout_copy(&s.sound->ch_layout, &s.audio->ch_layout);
        int code = av_frame_get_buffer(s.sound, 0);
        if (code < 0) return code;
        // An encoder that takes only whole frames gets the end padded with silence.
        if (padded) av_samples_set_silence(s.sound->data, 0, frameSize, kChannels, s.audio->sample_fmt);
        av_audio_fifo_read(s.fifo, reinterpret_cast<void**>(s.sound->data), samples);
        s.sound->pts = s.soundWritten;
        s.soundWritten += s.sound->nb_samples;
        if ((code = encode(s.format, s.audio, s.audioStream, s.sound, s.packet, s.codecs.dropPriming)) < 0) return code;
    }
    return 0;
}

bool VideoWriter::finish() {
    Streams& s = *streams_;
    // What the resampler still holds, then the partial last frame, then the encoders' own delay.
    const int capacity = swr_get_out_samples(s.resampler, 0);
    if (capacity > 0) {
        std::vector<std::uint8_t*> planes(kChannels, nullptr);
        if (av_samples_alloc(planes.data(), nullptr, kChannels, capacity, s.audio->sample_fmt, 0) >= 0) {
            const int converted = swr_convert(s.resampler, planes.data(), capacity, nullptr, 0);
            if (converted > 0) av_audio_fifo_write(s.fifo, reinterpret_cast<void**>(planes.data()), converted);
            av_freep(&planes[0]);
        }
    }
    int code = encodeQueuedSound(true);
    if (code < 0) return fail("cannot encode the sound", code);
    if ((code = encode(s.format, s.video, s.videoStream, nullptr, s.packet)) < 0)
        return fail("cannot encode the pictures", code);
    if ((code = encode(s.format, s.audio, s.audioStream, nullptr, s.packet, s.codecs.dropPriming)) < 0)
        return fail("cannot encode the sound", code);
    if ((code = av_write_trailer(s.format)) < 0) return fail("cannot finish the file", code);
    s.fileOpen = false;
    if ((code = avio_closep(&s.format->pb)) < 0) return fail("cannot finish the file", code);
    return true;
}
