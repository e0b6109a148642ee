/*
 * Validates, repairs and cuts UTF-8 byte strings. utf8SequenceLength judges one sequence at the
 * start of a view. repairUtf8 walks the text with it, copying valid sequences and replacing bad
 * bytes. cutUtf8 only looks at continuation bytes to find a character boundary.
 */
#include "common/Utf8.h"

namespace harkwell {

std::size_t utf8SequenceLength(std::string_view text)
{
    if (text.empty())
        return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The check is bounds-guarded, so a sequence cut off by the end of the text counts as invalid
    // instead of reading past it.
    const auto continuation = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    // Leads 0x80 to 0xC1 never reach a valid branch: lone continuation bytes and overlong two-byte
    // forms return 0.
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2))
            return 0;
        // These are E0 followed by a byte below A0, an overlong three-byte form, and ED followed
        // by a byte above 9F, a UTF-16 surrogate.
        if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        // These are F0 followed by a byte below 90, an overlong form, and F4 followed by a byte
        // above 8F, beyond U+10FFFF. Leads F5 and up fall to the final 0.
        if ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

std::string repairUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = utf8SequenceLength(text.substr(i));
        // Only one byte is replaced per step. For example, a truncated E2 82 at the end gives two
        // U+FFFD: E2 fails for lack of a third byte, then 82 fails as a lone continuation byte.
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        out.append(text.data() + i, length);
        i += length;
    }
    return out;
}

std::string_view cutUtf8(std::string_view text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    // text[bytes] exists here because the text is longer than `bytes`. For example, "é" (C3 A9)
    // cut at 1 sees A9 as a continuation byte, steps back to 0 and returns "".
    std::size_t end = bytes;
    // Step back over continuation bytes to the start of the character that would be cut.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace harkwell
