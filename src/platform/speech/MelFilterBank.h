#pragma once

// The triangular filters that fold a power spectrum into mel bins, as the recogniser's
// features were trained with: Slaney's mel scale (linear below 1 kHz, logarithmic above) and
// filters normalised to equal area, so a broad high filter does not outweigh a narrow low one.

#include <vector>

namespace harkwell::speech {

// `melBins` rows of `fftSize / 2 + 1` weights each (row-major), spanning 0 Hz to half of
// `sampleRate`.
std::vector<float> melFilterBank(double sampleRate, int fftSize, int melBins);

} // namespace harkwell::speech
