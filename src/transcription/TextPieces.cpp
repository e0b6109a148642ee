/*
 * Reads UTF-8 text with ICU's U8_NEXT and tests each code point's general category or white space
 * property. It splits recognised text into pieces at Unicode white space and tells whether a piece
 * holds a letter or digit.
 */
#include "transcription/TextPieces.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace harkwell {

bool isLetterOrNumber(UChar32 c)
{
    switch (u_charType(c)) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
        return true;
    default:
        return false;
    }
}

std::vector<std::string> whiteSpacePieces(const std::string &text)
{
    std::vector<std::string> out;
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    std::int32_t pieceStart = 0;
    while (i < length) {
        const std::int32_t at = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // Ill-formed bytes decode to a negative value and stay inside the current piece instead of
        // splitting it.
        if (c >= 0 && u_isUWhiteSpace(c)) {
            if (at > pieceStart)
                out.emplace_back(text, pieceStart, at - pieceStart);
            // The next piece starts after the space, so a run of spaces such as "a  b" gives "a"
            // and "b" with no empty piece.
            pieceStart = i;
        }
    }
    if (length > pieceStart)
        out.emplace_back(text, pieceStart, length - pieceStart);
    return out;
}

bool hasLetterOrNumber(const std::string &text)
{
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && isLetterOrNumber(c))
            return true;
    }
    return false;
}

} // namespace harkwell
