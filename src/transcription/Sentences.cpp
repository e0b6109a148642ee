/*
 * Cuts a run of words into sentences and finds the three around a frame. A word ends a sentence by
 * its closing punctuation, read with ICU from its last code point and, behind a closing mark, the
 * one before that; a run of kLongestSentence words without such an end is cut anyway.
 * sentencesAround builds the list of sentence starts once, then picks the sentence under the frame
 * and its neighbours. It also names a frame below which old words may be dropped.
 */
#include "transcription/Sentences.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace harkwell {
namespace {

// The last code point of `text` and the length of text before it; U_SENTINEL when empty.
UChar32 lastCodePoint(std::string_view text, std::size_t &before)
{
    if (text.empty()) {
        before = 0;
        return U_SENTINEL;
    }
    auto offset = static_cast<std::int32_t>(text.size());
    UChar32 c = 0;
    // U8_PREV moves `offset` back to the first byte of the last code point, so `before` is the
    // byte length of the text ahead of it.
    U8_PREV(reinterpret_cast<const std::uint8_t *>(text.data()), 0, offset, c);
    before = static_cast<std::size_t>(offset);
    return c;
}

// A code point that joins the one before it into one user-perceived character.
bool extendsCharacter(UChar32 c)
{
    const auto kind = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
    return kind == U_GCB_EXTEND || kind == U_GCB_ZWJ || kind == U_GCB_SPACING_MARK;
}

bool isFinalMark(UChar32 c) { return c == '.' || c == '?' || c == '!' || c == 0x2026; }
bool isClosing(UChar32 c) { return c == '"' || c == 0x201D || c == 0x2019 || c == ')'; }

// Titles and Latin abbreviations that the recogniser writes with a full stop in the middle of a
// sentence ("And Mr. Dashwood had ...").
bool isAbbreviation(std::string_view text)
{
    static constexpr std::string_view kAbbreviations[] = {"Mr.", "Mrs.", "Ms.", "Dr.",  "Prof.", "St.", "Mt.",
                                                          "Jr.", "Sr.",  "vs.", "e.g.", "i.e.",  "cf."};
    for (std::string_view abbreviation : kAbbreviations)
        if (text == abbreviation)
            return true;
    return false;
}

} // namespace

bool endsSentence(std::string_view text)
{
    std::size_t before = 0;
    const UChar32 last = lastCodePoint(text, before);
    // The abbreviation test matches the whole word and is case sensitive: "Mr." never ends a
    // sentence, but "mr." does.
    if (last == U_SENTINEL || extendsCharacter(last) || isAbbreviation(text))
        return false;
    if (isFinalMark(last))
        return true;
    if (!isClosing(last))
        return false;
    // Only one closing mark is looked through: in `end.)` the ')' follows '.' and ends the
    // sentence, but in `end.")` the code point before ')' is '"', so it does not. An ellipsis
    // before a closing mark ends nothing.
    std::size_t rest = 0;
    const UChar32 mark = lastCodePoint(text.substr(0, before), rest);
    return mark == '.' || mark == '?' || mark == '!';
}

SentenceWindow sentencesAround(const std::vector<Word> &words, std::int64_t frame)
{
    SentenceWindow window;
    if (words.empty())
        return window;

    // Sentence k spans words [starts[k], starts[k + 1]).
    std::vector<std::size_t> starts{0};
    std::size_t length = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        ++length;
        // The length cap forces an end after 45 words without a mark, and the count restarts from
        // the next word.
        if (endsSentence(words[i].text) || length == kLongestSentence) {
            length = 0;
            // No start is added after the last word, so every sentence in `starts` holds at least
            // one word.
            if (i + 1 < words.size())
                starts.push_back(i + 1);
        }
    }
    const std::size_t count = starts.size();
    auto sentence = [&](std::size_t k) {
        const std::size_t end = k + 1 < count ? starts[k + 1] : words.size();
        return std::vector<Word>(words.begin() + static_cast<std::ptrdiff_t>(starts[k]),
                                 words.begin() + static_cast<std::ptrdiff_t>(end));
    };

    std::optional<std::size_t> found;
    // Searching from the last sentence backwards picks the latest one whose first word starts at
    // or before the frame. A frame before every sentence leaves `found` empty and shows sentence
    // 0.
    for (std::size_t k = count; k-- > 0;) {
        if (words[starts[k]].start <= frame) {
            found = k;
            break;
        }
    }
    const std::size_t current = found.value_or(0);
    window.sentences.current = sentence(current);
    if (current > 0)
        window.sentences.previous = sentence(current - 1);
    if (current + 1 < count)
        window.sentences.next = sentence(current + 1);
    // Sentences current - 2 and current - 1 are kept. For example, with current 3 the limit is the
    // start of sentence 1, so only sentence 0 may go.
    if (found && current >= 3)
        window.forgetBelow = words[starts[current - 2]].start;
    return window;
}

} // namespace harkwell
