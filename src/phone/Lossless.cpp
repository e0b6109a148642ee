/*
 * Serves a disc's audio in fixed-length pieces as CAF files. pieceSpan maps a piece number to its
 * frame range. piece then checks that the range is fully cached, encodes it with encodeAlac and
 * wraps the packets with cafFile.
 */
#include "phone/Lossless.h"

#include "common/Trace.h"
#include "disc/DiscAudio.h"
#include "phone/AlacEncoder.h"

namespace harkwell {

std::optional<Lossless::PieceSpan> Lossless::pieceSpan(std::int64_t n, std::int64_t totalFrames)
{
    // Checked before multiplying, so no piece number can overflow the first frame.
    if (n < 0 || totalFrames <= 0 || n > (totalFrames - 1) / kPieceFrames)
        return std::nullopt;
    const std::int64_t start = n * kPieceFrames;
    // For 2,700,000 frames, (2,699,999 / 1,323,000) is 2, so pieces 0 to 2 exist, and piece 2
    // starts at 2,646,000 and holds 54,000 frames.
    return PieceSpan{start, std::min(totalFrames - start, kPieceFrames)};
}

std::optional<std::string> Lossless::piece(std::int64_t n, const DiscAudio &audio)
{
    const std::optional<PieceSpan> span = pieceSpan(n, audio.totalFrames());
    if (!span || !audio.isFilled(span->start, span->count))
        return std::nullopt;
    std::string error;
    // Samples are interleaved stereo, so the piece's first sample sits at 2*start.
    const std::optional<AlacPackets> packets = encodeAlac(audio.samples() + 2 * span->start, span->count, error);
    if (!packets) {
        trace("lossless: piece " + std::to_string(n) + " failed: " + error);
        return std::nullopt;
    }
    return cafFile(*packets);
}

} // namespace harkwell
