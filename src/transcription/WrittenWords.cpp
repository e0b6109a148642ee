/*
 * Turns the recogniser's text into written words with the lower-case parts the aligner matches,
 * then gives every word a sample range. writtenWords splits at white space; spokenParts decodes
 * each piece's UTF-8 and cuts it at hyphens, dashes and slashes; spokenPart cleans each part.
 * placeWords takes the aligner's optional ranges and fills the unplaced runs by length.
 */
#include "transcription/WrittenWords.h"

#include "transcription/TextPieces.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace harkwell {
namespace {

// The breaking marks are hyphen-minus, slash, U+2010 hyphen, U+2011 non-breaking hyphen, U+2013 en
// dash and U+2014 em dash, so "well-known" gives "well" and "known".
bool splitsParts(UChar32 c) { return c == '-' || c == '/' || c == 0x2010 || c == 0x2011 || c == 0x2013 || c == 0x2014; }

// Apostrophes and full stops survive inside a part, so "don't" and "u.s." stay whole; any other
// mark is dropped.
bool keptInPart(UChar32 c) { return isLetterOrNumber(c) || c == '\'' || c == '.'; }

// One part: lower case, straight apostrophes, without the marks at either end.
std::string spokenPart(const std::vector<UChar32> &chars)
{
    std::size_t first = 0;
    std::size_t last = chars.size();
    // Trims from both ends up to a letter or digit; a part with none ends with first == last and
    // yields an empty string.
    while (first < last && !isLetterOrNumber(chars[first]))
        ++first;
    while (last > first && !isLetterOrNumber(chars[last - 1]))
        --last;
    std::string out;
    for (std::size_t i = first; i < last; ++i) {
        UChar32 c = chars[i] == 0x2019 ? UChar32{'\''} : u_tolower(chars[i]);
        if (!keptInPart(c))
            continue;
        char bytes[4];
        std::int32_t length = 0;
        UBool error = false;
        U8_APPEND(reinterpret_cast<std::uint8_t *>(bytes), length, 4, c, error);
        if (!error)
            out.append(bytes, static_cast<std::size_t>(length));
    }
    return out;
}

std::vector<std::string> spokenParts(const std::string &word)
{
    std::vector<std::string> parts;
    std::vector<UChar32> part;
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(word.data());
    const auto length = static_cast<std::int32_t>(word.size());
    const auto close = [&] {
        std::string spoken = spokenPart(part);
        if (!spoken.empty())
            parts.push_back(std::move(spoken));
        part.clear();
    };
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // U8_NEXT gives a negative value for an ill-formed byte sequence; that character is
        // skipped, and i has already moved past it.
        if (c < 0)
            continue;
        if (splitsParts(c))
            close();
        else
            part.push_back(c);
    }
    close();
    return parts;
}

} // namespace

std::vector<WrittenWord> writtenWords(std::string_view text)
{
    std::vector<WrittenWord> words;
    for (std::string &piece : whiteSpacePieces(std::string(text))) {
        // Only when a word exists: punctuation at the very start becomes a word of its own with no
        // spoken parts.
        if (!words.empty() && !hasLetterOrNumber(piece)) {
            words.back().text += piece;
            continue;
        }
        std::vector<std::string> spoken = spokenParts(piece);
        words.push_back({std::move(piece), std::move(spoken)});
    }
    return words;
}

std::vector<speech::SampleRange> placeWords(const std::vector<std::optional<speech::SampleRange>> &aligned,
                                            const std::vector<std::size_t> &lengths, std::int64_t utteranceEnd)
{
    const std::size_t count = aligned.size();
    std::vector<speech::SampleRange> placed(count);
    std::int64_t previousEnd = 0;
    for (std::size_t i = 0; i < count;) {
        if (aligned[i]) {
            // Clamping to the previous end keeps the ranges in order and non-overlapping, even
            // when the aligner gives a start before the last end or past the utterance.
            const std::int64_t start = std::clamp(aligned[i]->start, previousEnd, utteranceEnd);
            placed[i] = {start, std::clamp(aligned[i]->end, start, utteranceEnd)};
            previousEnd = placed[i].end;
            ++i;
            continue;
        }
        // A run of unplaced words, up to the next placed one.
        std::size_t next = i;
        std::size_t total = 0;
        while (next < count && !aligned[next]) {
            // Each word weighs its length, at least 1, and 1 when lengths has no entry for it.
            total += std::max<std::size_t>(1, next < lengths.size() ? lengths[next] : 1);
            ++next;
        }
        const std::int64_t gapEnd =
            std::clamp(next < count ? aligned[next]->start : utteranceEnd, previousEnd, utteranceEnd);
        const double span = static_cast<double>(gapEnd - previousEnd);
        std::size_t before = 0;
        for (std::size_t k = i; k < next; ++k) {
            const std::size_t weight = std::max<std::size_t>(1, k < lengths.size() ? lengths[k] : 1);
            // The boundaries come from running shares, so neighbours meet exactly. Example:
            // previousEnd 100, gapEnd 400, lengths 1 and 2 give total 3 and span 300, so the
            // ranges are [100,200] and [200,400].
            const auto at = [&](std::size_t share) {
                return previousEnd +
                       static_cast<std::int64_t>(span * static_cast<double>(share) / static_cast<double>(total));
            };
            placed[k] = {at(before), at(before + weight)};
            before += weight;
        }
        previousEnd = gapEnd;
        i = next;
    }
    return placed;
}

} // namespace harkwell
