#include "platform/speech/WhisperVocabulary.h"

#include "common/Utf8.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace harkwell::speech {

namespace {

// Byte-level BPE spells every byte as one printable character: the visible Latin-1 bytes as
// themselves, the other 68 (controls, space, DEL, the C1 range, no-break and soft hyphen) as
// U+0100 on, in byte order. Indexed by code point, the byte each character stands for.
constexpr char32_t kFirstStandIn = 0x100;
constexpr std::size_t kStandIns = 68;

constexpr bool visibleLatin1(unsigned byte)
{
    return (byte >= 0x21 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xAC) || (byte >= 0xAE && byte <= 0xFF);
}

constexpr std::array<int, kFirstStandIn + kStandIns> byteOfCharacter()
{
    std::array<int, kFirstStandIn + kStandIns> bytes{};
    std::fill(bytes.begin(), bytes.end(), -1);
    std::size_t standIn = kFirstStandIn;
    for (unsigned byte = 0; byte < 256; ++byte)
        bytes[visibleLatin1(byte) ? byte : standIn++] = static_cast<int>(byte);
    return bytes;
}

constexpr auto kByteOfCharacter = byteOfCharacter();

bool isControlToken(std::string_view token)
{
    return token.size() >= 4 && token.starts_with("<|") && token.ends_with("|>");
}

char32_t codePoint(std::string_view sequence)
{
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(sequence[i])); };
    switch (sequence.size()) {
    case 1:
        return byte(0);
    case 2:
        return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3:
        return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    default:
        return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
    }
}

// Appends the bytes a token's characters stand for. A character outside the byte alphabet (a
// vocabulary edited by hand) is kept as the text it is, so no word is lost.
void appendTokenBytes(std::string_view token, std::string &bytes)
{
    std::size_t i = 0;
    while (i < token.size()) {
        const std::size_t length = std::max<std::size_t>(1, utf8SequenceLength(token.substr(i)));
        const std::string_view character = token.substr(i, length);
        i += length;
        const char32_t point = codePoint(character);
        if (point < kByteOfCharacter.size() && kByteOfCharacter[point] >= 0)
            bytes += static_cast<char>(kByteOfCharacter[point]);
        else
            bytes += character;
    }
}

// How many bytes at the end begin a character that the next token would finish: a lead byte and
// the valid continuation bytes after it, fewer than the lead announces.
std::size_t unfinishedCharacterLength(std::string_view bytes)
{
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto lead = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((lead & 0xC0) == 0x80)
            continue;
        const std::size_t announced = lead >= 0xC2 && lead <= 0xDF   ? 2
                                      : lead >= 0xE0 && lead <= 0xEF ? 3
                                      : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                     : 0;
        if (announced <= back)
            return 0;
        // Filled up with the plainest continuation bytes, is it a character? (The second byte,
        // the only one with a narrower range, is already there when back > 1; alone, every lead
        // byte above can begin one.)
        std::string completed(bytes.substr(bytes.size() - back));
        completed.append(announced - back, '\x80');
        return back == 1 || utf8SequenceLength(completed) == announced ? back : 0;
    }
    return 0;
}

std::string textOfBytes(std::string_view bytes)
{
    return repairUtf8(bytes.substr(0, bytes.size() - unfinishedCharacterLength(bytes)));
}

} // namespace

std::optional<WhisperVocabulary> WhisperVocabulary::load(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    WhisperVocabulary vocabulary;
    std::string line;
    while (std::getline(in, line)) {
        if (line.ends_with('\r'))
            line.pop_back();
        vocabulary.ids_.emplace(line, vocabulary.tokens_.size());
        vocabulary.tokens_.push_back(std::move(line));
    }
    if (in.bad())
        return std::nullopt;
    const bool anyToken = std::any_of(vocabulary.tokens_.begin(), vocabulary.tokens_.end(),
                                      [](const std::string &token) { return !token.empty(); });
    if (!anyToken)
        return std::nullopt;
    return vocabulary;
}

std::optional<std::size_t> WhisperVocabulary::id(std::string_view token) const
{
    const auto found = ids_.find(token);
    if (found == ids_.end())
        return std::nullopt;
    return found->second;
}

std::string WhisperVocabulary::decode(const std::vector<std::string> &tokens) const
{
    std::string bytes;
    for (const std::string &token : tokens) {
        if (!isControlToken(token))
            appendTokenBytes(token, bytes);
    }
    return textOfBytes(bytes);
}

std::string WhisperVocabulary::decode(std::span<const std::size_t> ids) const
{
    std::string bytes;
    for (std::size_t tokenId : ids) {
        if (tokenId < tokens_.size() && !isControlToken(tokens_[tokenId]))
            appendTokenBytes(tokens_[tokenId], bytes);
    }
    return textOfBytes(bytes);
}

} // namespace harkwell::speech
