#pragma once

// The pairing link as a QR code image, one pixel per module, black on white, at error
// correction level M. The panel scales it up without smoothing.

#include <QImage>

#include <optional>
#include <string_view>

namespace harkwell {

// Nothing when the text cannot be made into a code.
std::optional<QImage> pairingImage(std::string_view text);

} // namespace harkwell
