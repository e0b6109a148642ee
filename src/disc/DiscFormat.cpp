/*
 * Reads disc facts from bytes and names. parseAiff walks an AIFF or AIFF-C header to find where
 * sample data in CD format lies; trackNumber and trackTitle split a file stem into its leading
 * number and a cleaned title using ICU character properties. tocParts turns a table-of-contents
 * property list into start and lead-out block strings, which discIdOf hashes into a short hex id,
 * and lastComponent names a volume from its path. None of these functions keeps state, so they can
 * be called in any order.
 */
#include "disc/DiscFormat.h"

#include "platform/cdda/PropertyList.h"
#include "platform/crypto/Sha256.h"

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace harkwell::disc {

namespace {

std::int64_t be32(std::span<const std::uint8_t> b, std::size_t at)
{
    // Widened to 64 bits, so a size up to 2^32 − 1 stays positive; the caller keeps at + 3 within
    // the span.
    return (std::int64_t{b[at]} << 24) | (std::int64_t{b[at + 1]} << 16) | (std::int64_t{b[at + 2]} << 8) |
           std::int64_t{b[at + 3]};
}

int be16(std::span<const std::uint8_t> b, std::size_t at) { return (b[at] << 8) | b[at + 1]; }

bool tagIs(std::span<const std::uint8_t> b, std::size_t at, const char (&tag)[5])
{
    // Compares four bytes only, leaving out the literal's closing NUL.
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

// Whether an 80-bit extended float (sign and exponent, then a 64-bit mantissa with its integer
// bit) is exactly 44,100.
bool isCdSampleRate(std::span<const std::uint8_t> extended)
{
    constexpr std::uint64_t kRate = 44'100;
    // The top bit is the sign and the other 15 are the biased exponent.
    const int signAndExponent = be16(extended, 0);
    std::uint64_t mantissa = 0;
    for (std::size_t i = 2; i < 10; ++i)
        mantissa = (mantissa << 8) | extended[i];
    // value = mantissa × 2^(exponent − 16383 − 63); a whole number below 2^63 needs a shift of
    // 0 to 63 to the right with nothing lost.
    const int shift = 16383 + 63 - signAndExponent;
    // A negative value is refused, as is any shift outside 0 to 63, which the whole number 44,100
    // could not need.
    if (signAndExponent & 0x8000 || shift < 0 || shift > 63)
        return false;
    // Example: 44,100 fits in 16 bits, so its normalised mantissa is 44,100 × 2^48 with exponent
    // 16,398; shift is 16,446 − 16,398 = 48, mantissa >> 48 is 44,100 and the bits below are zero.
    // The left shift is split in two so that shift 0 never shifts by 64.
    return mantissa >> shift == kRate && mantissa << (63 - shift) << 1 == 0;
}

// Any numeric type counts, including other scripts' digits and numerals.
bool isNumeric(UChar32 c) { return u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE; }

// Tab or a Unicode space separator; line breaks are not blank.
bool isBlank(UChar32 c) { return c == u'\t' || u_charType(c) == U_SPACE_SEPARATOR; }

// Length in UTF-16 units of the leading run of numeric characters.
int32_t numericPrefix(const icu::UnicodeString &text)
{
    int32_t i = 0;
    while (i < text.length()) {
        const UChar32 c = text.char32At(i);
        if (!isNumeric(c))
            break;
        // moveIndex32 steps over a surrogate pair as one character.
        i = text.moveIndex32(i, 1);
    }
    return i;
}

icu::UnicodeString trimmedBlanks(const icu::UnicodeString &text)
{
    int32_t start = 0;
    int32_t end = text.length();
    while (start < end && isBlank(text.char32At(start)))
        start = text.moveIndex32(start, 1);
    while (end > start) {
        // Steps back one code point, not one UTF-16 unit.
        const int32_t before = text.moveIndex32(end, -1);
        if (!isBlank(text.char32At(before)))
            break;
        end = before;
    }
    return icu::UnicodeString(text, start, end - start);
}

} // namespace

std::optional<AiffData> parseAiff(std::span<const std::uint8_t> head, std::int64_t fileSize)
{
    const std::size_t n = std::min(head.size(), kHeaderBytes);
    if (n < 54 || !tagIs(head, 0, "FORM"))
        return std::nullopt;
    const bool aifc = tagIs(head, 8, "AIFC");

    // p and every size stay 64-bit: a 32-bit size near 4 GiB moves p past the end instead of
    // wrapping it back into the header.
    std::int64_t p = 12;
    const auto end = static_cast<std::int64_t>(n);
    bool cdAudio = false;
    bool little = false;
    std::optional<std::int64_t> ssnd;
    // Each step needs 16 readable bytes, enough for an SSND header; a chunk cut off by the
    // header's end ends the walk.
    while (p + 16 <= end) {
        const auto at = static_cast<std::size_t>(p);
        const std::int64_t size = be32(head, at + 4);
        // p + 30 keeps the AIFF-C compression type at +26 to +30 readable.
        if (tagIs(head, at, "COMM") && p + 30 <= end) {
            // Only what a CD holds plays as CD audio: 2 channels of 16-bit samples at 44,100 Hz,
            // stored as they are (AIFF-C "NONE" and "twos" big-endian, "sowt" little-endian).
            const bool uncompressed =
                !aifc || tagIs(head, at + 26, "NONE") || tagIs(head, at + 26, "twos") || tagIs(head, at + 26, "sowt");
            // Channel count at +8, sample size at +14, and the 10-byte rate at +16.
            cdAudio = be16(head, at + 8) == 2 && be16(head, at + 14) == 16 &&
                      isCdSampleRate(head.subspan(at + 16, 10)) && uncompressed;
            little = aifc && tagIs(head, at + 26, "sowt");
        } else if (tagIs(head, at, "SSND")) {
            ssnd = p;
            break;
        }
        // Chunks are padded to even length; e.g. size 9 moves p by 8 + 9 + 1 = 18.
        p += 8 + size + (size & 1);
    }
    if (!ssnd || !cdAudio)
        return std::nullopt;

    const auto at = static_cast<std::size_t>(*ssnd);
    const std::int64_t size = be32(head, at + 4);
    const std::int64_t offset = be32(head, at + 8);
    // The data starts after SSND's 8-byte chunk header and its offset and block-size fields, plus
    // the offset.
    const std::int64_t dataOffset = *ssnd + 16 + offset;
    // Clamped to what the file holds, so a header that claims more than the file still yields only
    // real bytes.
    const std::int64_t bytes = std::min(size - 8 - offset, fileSize - dataOffset);
    if (bytes < 4)
        return std::nullopt;
    // Rounded down to whole 4-byte stereo frames; e.g. 1,001 bytes give 1,000.
    return AiffData{dataOffset, bytes - bytes % 4, little};
}

std::optional<int> trackNumber(std::string_view fileName)
{
    const auto text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(fileName.data(), static_cast<int32_t>(fileName.size())));
    const int32_t run = numericPrefix(text);
    if (run == 0)
        return std::nullopt;
    std::string digits;
    icu::UnicodeString(text, 0, run).toUTF8String(digits);
    // Other scripts' digits and numerals count towards the run but are not read as a number.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int value = 0;
    const auto [ptr, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars fails on overflow, so a very long run of digits returns nothing.
    if (error != std::errc() || ptr != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::string trackTitle(std::string_view stem, int number)
{
    auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(stem.data(), static_cast<int32_t>(stem.size())));
    // Drops the leading number, then blanks at both ends; e.g. "03  Intro " becomes "Intro".
    text = trimmedBlanks(icu::UnicodeString(text, numericPrefix(text)));

    // A leading "Track 03 - " or "Chapter 2 - " that repeats the track's own number.
    UErrorCode status = U_ZERO_ERROR;
    // With number 3 this matches "Track 003 - " but not "Track 13 - ": one word of letters, one
    // space, the number with any leading zeros.
    const auto pattern = icu::UnicodeString::fromUTF8("^\\p{L}+ 0*" + std::to_string(number) + " - ");
    icu::RegexMatcher matcher(pattern, text, 0, status);
    if (U_SUCCESS(status) && matcher.find(status) && U_SUCCESS(status)) {
        const int32_t start = matcher.start(status);
        const int32_t end = matcher.end(status);
        if (U_SUCCESS(status))
            text.remove(start, end - start);
    }

    std::string title;
    text.toUTF8String(title);
    // An empty rest, or the generic "Audio Track", falls back to "Track <number>".
    if (title.empty() || title == "Audio Track")
        return "Track " + std::to_string(number);
    return title;
}

namespace {

// An array made only of dictionaries, or nullptr.
const std::vector<cdda::Plist> *dictionaries(const cdda::Plist *value)
{
    if (!value || value->kind != cdda::Plist::Kind::Array)
        return nullptr;
    // One item of another kind rejects the whole array.
    for (const auto &item : value->items) {
        if (item.kind != cdda::Plist::Kind::Dictionary)
            return nullptr;
    }
    return &value->items;
}

} // namespace

std::vector<std::string> tocParts(const cdda::Plist &toc)
{
    std::vector<std::string> parts;
    const auto *sessions = dictionaries(toc.find("Sessions"));
    if (!sessions)
        return parts;
    for (const auto &session : *sessions) {
        // A session whose track array is missing or mixed gives only its lead-out.
        if (const auto *tracks = dictionaries(session.find("Track Array"))) {
            for (const auto &track : *tracks) {
                const auto *start = track.find("Start Block");
                if (start && start->kind == cdda::Plist::Kind::Integer)
                    parts.push_back(std::to_string(start->integer));
            }
        }
        const auto *leadout = session.find("Leadout Block");
        if (leadout && leadout->kind == cdda::Plist::Kind::Integer)
            parts.push_back("L" + std::to_string(leadout->integer));
    }
    return parts;
}

std::string discIdOf(const std::vector<std::string> &parts)
{
    std::string joined;
    for (const auto &part : parts) {
        if (!joined.empty())
            joined += ',';
        joined += part;
    }
    // The parts are hashed joined by commas, e.g. "0,15000,L200000".
    const auto digest = crypto::sha256(joined);
    std::string id;
    // The id is the first 10 digest bytes as 20 lowercase hex characters.
    for (std::size_t i = 0; i < 10; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", digest[i]);
        id += hex;
    }
    return id;
}

std::string lastComponent(const std::filesystem::path &url)
{
    auto path = url;
    // A path ending in a separator has no filename, so its parent's is used: "/media/disc/" gives
    // "disc".
    if (!path.has_filename())
        path = path.parent_path();
    return path.filename().string();
}

} // namespace harkwell::disc
