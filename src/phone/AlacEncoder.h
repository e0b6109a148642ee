#pragma once

// Apple Lossless encoding of 16-bit stereo samples at 44,100 Hz, in memory, with libavcodec.

#include "phone/Caf.h"

#include <cstdint>
#include <optional>
#include <string>

namespace harkwell {

// The packets of `frames` interleaved stereo frames; nothing, with the reason in `error`, when
// the encoder cannot be opened or refuses the audio.
std::optional<AlacPackets> encodeAlac(const std::int16_t *interleaved, std::int64_t frames, std::string &error);

} // namespace harkwell
