/*
 * Encodes the text with libqrencode and copies the symbol's module grid into a square grayscale
 * image, one byte per module; the unique_ptr frees the symbol on every return. Version 0 lets the
 * library pick the smallest symbol that holds the bytes.
 */
#include "phone/PairingImage.h"

#include <memory>
#include <qrencode.h>
#include <string>

namespace harkwell {

std::optional<QImage> pairingImage(std::string_view text)
{
    const std::string bytes(text);
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.data()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return std::nullopt;
    const int width = code->width;
    QImage image(width, width, QImage::Format_Grayscale8);
    for (int y = 0; y < width; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            line[x] = (code->data[y * width + x] & 1) ? 0 : 255; // bit 0: a dark module
    }
    return image;
}

} // namespace harkwell
