/*
 * Adds full stops and capitals to decoded words from the gaps between them. capitalNext_ carries
 * across calls, so a pause ending one utterance capitalises the next call's first word.
 */
#include "platform/speech/Punctuation.h"

#include <cctype>

namespace harkwell::speech {
namespace {

// The pronoun alone or with a contraction: "i", "i'm", "i'll", "i've", "i'd".
bool isPronounI(const std::string &text) { return text == "i" || text.starts_with("i'"); }

void capitalise(std::string &text)
{
    if (!text.empty())
        text.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(text.front())));
}

} // namespace

void Punctuator::apply(std::vector<DecodedWord> &words, std::int64_t audioEnd)
{
    for (std::size_t i = 0; i < words.size(); ++i) {
        DecodedWord &word = words[i];
        if (capitalNext_ || isPronounI(word.text))
            capitalise(word.text);
        capitalNext_ = false;
        // With the default 9,600, a word ending at 16,000 followed by one starting at 25,600 gets
        // a full stop.
        const std::int64_t following = i + 1 < words.size() ? words[i + 1].startSample : audioEnd;
        if (following - word.endSample >= pause_) {
            word.text += '.';
            capitalNext_ = true;
        }
    }
}

} // namespace harkwell::speech
