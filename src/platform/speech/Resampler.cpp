#include "platform/speech/Resampler.h"

#include <soxr.h>

namespace harkwell::speech {

void Resampler::Release::operator()(soxr *handle) const { soxr_delete(handle); }

Resampler::Resampler()
{
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
    // Medium quality: the recogniser's filter bank stops at 6.8 kHz, so a steeper filter buys
    // nothing but time.
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_MQ, 0);
    soxr_t handle = soxr_create(44'100.0, kRecognizerRate, 1, &error, &io, &quality, nullptr);
    if (error == nullptr)
        handle_.reset(handle);
}

void Resampler::process(std::span<const std::int16_t> interleaved, std::vector<std::int16_t> &out)
{
    const std::size_t frames = interleaved.size() / 2;
    mono_.resize(frames);
    for (std::size_t i = 0; i < frames; ++i)
        mono_[i] = static_cast<std::int16_t>((interleaved[2 * i] + interleaved[2 * i + 1]) / 2);
    run(mono_.data(), frames, out);
}

void Resampler::flush(std::vector<std::int16_t> &out)
{
    run(nullptr, 0, out);
    if (handle_)
        soxr_clear(handle_.get());
}

void Resampler::run(const std::int16_t *mono, std::size_t count, std::vector<std::int16_t> &out)
{
    if (!handle_)
        return;
    const std::size_t before = out.size();
    const std::size_t room = resampledCapacity(count);
    out.resize(before + room);
    std::size_t done = 0;
    // A null input tells soxr that the stream ends here and it may empty its filter.
    soxr_process(handle_.get(), mono, count, nullptr, out.data() + before, room, &done);
    out.resize(before + done);
}

} // namespace harkwell::speech
