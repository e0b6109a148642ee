/*
 * Encodes interleaved 16-bit stereo samples into Apple Lossless packets in memory with libavcodec.
 * It also returns the decoder configuration that the CAF writer stores as its cookie. The encoder
 * takes planar samples, so each packet-length run of frames is split into left and right planes
 * before it is sent. After each send, and again after the final flush, all ready packets are
 * collected. Any libav failure ends the call, with its text in error.
 */
#include "phone/AlacEncoder.h"

#include "common/Frames.h"

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
}

namespace harkwell {

namespace {

// Deleters for unique_ptr: the libav free functions take a pointer to the pointer, so they cannot
// serve as deleters directly.
struct CodecContextFree {
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};

std::string errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The ALAC decoder configuration follows the 12-byte atom header of the encoder's extradata.
constexpr int kAtomHeader = 12;
// Together with kAtomHeader, this requires at least 36 bytes of extradata, of which the 24 after
// the header are copied.
constexpr int kConfigBytes = 24;

} // namespace

std::optional<AlacPackets> encodeAlac(const std::int16_t *interleaved, std::int64_t frames, std::string &error)
{
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_ALAC);
    if (!codec) {
        error = "no Apple Lossless encoder";
        return std::nullopt;
    }
    const std::unique_ptr<AVCodecContext, CodecContextFree> context(avcodec_alloc_context3(codec));
    const std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    const std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!context || !frame || !packet) {
        error = "out of memory";
        return std::nullopt;
    }
    context->sample_rate = static_cast<int>(kFramesPerSecond);
    // Planar 16-bit is the format the encoder is opened with, which is why the loop below
    // de-interleaves the samples.
    context->sample_fmt = AV_SAMPLE_FMT_S16P;
    av_channel_layout_default(&context->ch_layout, static_cast<int>(kChannels));
    context->time_base = AVRational{1, static_cast<int>(kFramesPerSecond)};
    if (const int status = avcodec_open2(context.get(), codec, nullptr); status < 0) {
        error = errorText(status);
        return std::nullopt;
    }
    // frame_size is the encoder's packet length in frames, and a value of zero would keep the loop
    // below from advancing.
    if (context->extradata_size < kAtomHeader + kConfigBytes || context->frame_size <= 0) {
        error = "the encoder gave no decoder configuration";
        return std::nullopt;
    }

    AlacPackets out;
    out.framesPerPacket = context->frame_size;
    out.cookie.assign(reinterpret_cast<const char *>(context->extradata) + kAtomHeader, kConfigBytes);
    out.frames = frames;

    // Pulls every packet the encoder has ready. EAGAIN (more input needed) and EOF (fully flushed)
    // both end the pull with 0, and any other negative status is passed back to the caller.
    const auto collect = [&]() -> int {
        while (true) {
            const int status = avcodec_receive_packet(context.get(), packet.get());
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
                return 0;
            if (status < 0)
                return status;
            out.packetSizes.push_back(static_cast<std::uint32_t>(packet->size));
            out.data.append(reinterpret_cast<const char *>(packet->data), static_cast<std::size_t>(packet->size));
            // Unreferencing after the copy lets the same packet be reused for the next receive.
            av_packet_unref(packet.get());
        }
    };

    const std::int64_t perPacket = context->frame_size;
    for (std::int64_t at = 0; at < frames; at += perPacket) {
        // The last run may be short: with packets of 4,096 frames and 10,000 frames in all, the
        // runs are 4,096, 4,096 and 1,808 frames.
        const std::int64_t count = std::min(perPacket, frames - at);
        // av_frame_get_buffer needs a frame without buffers, so the previous run's buffers are
        // released first.
        av_frame_unref(frame.get());
        frame->format = AV_SAMPLE_FMT_S16P;
        frame->nb_samples = static_cast<int>(count);
        // pts counts frames, which matches the time base of one over the sample rate.
        frame->pts = at;
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        if (const int status = av_frame_get_buffer(frame.get(), 0); status < 0) {
            error = errorText(status);
            return std::nullopt;
        }
        auto *left = reinterpret_cast<std::int16_t *>(frame->data[0]);
        auto *right = reinterpret_cast<std::int16_t *>(frame->data[1]);
        // Each interleaved frame holds two samples, left then right, so frame `at` begins at
        // sample 2*at.
        const std::int16_t *from = interleaved + 2 * at;
        for (std::int64_t i = 0; i < count; ++i) {
            left[i] = from[2 * i];
            right[i] = from[2 * i + 1];
        }
        int status = avcodec_send_frame(context.get(), frame.get());
        if (status >= 0)
            status = collect();
        if (status < 0) {
            error = errorText(status);
            return std::nullopt;
        }
    }
    // A null frame puts the encoder into draining mode, and the following collect gathers the
    // remaining packets until EOF.
    int status = avcodec_send_frame(context.get(), nullptr);
    if (status >= 0)
        status = collect();
    if (status < 0) {
        error = errorText(status);
        return std::nullopt;
    }
    return out;
}

} // namespace harkwell
