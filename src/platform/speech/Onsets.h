#pragma once

// Where the sound of an aligned word begins. The aligner's acoustic model gives the quiet gap
// before a word to the word itself about as often as to a silence, which puts its start up to a
// tenth of a second early; the gap is found by its loudness.

#include "platform/speech/WordAligner.h"

#include <cstdint>
#include <span>
#include <vector>

namespace harkwell::speech {

// Moves each range's start past the quiet 10 ms steps it begins with, as long as 30 ms of the
// word are left. A word that begins with a stop consonant (`stops[i]`) begins with the silence of
// its closure, about 50 ms before the burst is heard, so its start stays that far before the
// sound. Quiet is measured against the background of `audio` (16 kHz mono), the ranges' timeline.
void startAtOnsets(std::span<const std::int16_t> audio, std::vector<SampleRange> &ranges,
                   const std::vector<bool> &stops);

} // namespace harkwell::speech
