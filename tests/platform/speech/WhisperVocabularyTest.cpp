/*
 * Checks WhisperVocabulary. load reads one token per line, gives each token its line index as id,
 * and refuses a missing, empty, blank or folder path. decode joins tokens or ids into UTF-8 text,
 * leaving out control tokens, dropping an unfinished character at the end and writing U+FFFD for
 * stray bytes. A small vocabulary in the temporary home serves most cases; the last test reads the
 * installed model's file.
 */
#include "platform/speech/WhisperVocabulary.h"

#include "platform/speech/SpeechModels.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>

namespace harkwell::speech {
namespace {

// Written in binary mode so line ends reach the file unchanged, which the CRLF case relies on.
std::filesystem::path writeVocabulary(const std::string &name, std::string_view content)
{
    const auto file = test::tempHome() / "vocabulary" / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    return file;
}

// Real tokens of the model's vocabulary, at ids of their own; the last line has no line end.
constexpr std::string_view kVocabulary = "<|endoftext|>\n"         // 0
                                         "ĠHello\n"                // 1
                                         ",\n"                     // 2
                                         "Ġworld\n"                // 3
                                         ".\n"                     // 4
                                         "Ġcaf\n"                  // 5
                                         "Ã\n"                     // 6  first byte of é
                                         "©\n"                     // 7  second byte of é
                                         "âĢ\n"                    // 8  first two bytes of ’
                                         "Ļ\n"                     // 9  last byte of ’
                                         "<|startoftranscript|>\n" // 10
                                         "<|0.00|>\n"              // 11
                                         "Ċ\n"                     // 12 line feed
                                         "ĠIt\n"                   // 13
                                         "s";                      // 14

const WhisperVocabulary &vocabulary()
{
    // Loaded once and shared by the decode tests; value() throws if load returned nothing, which
    // fails those tests.
    static const auto loaded = WhisperVocabulary::load(writeVocabulary("small.txt", kVocabulary));
    return loaded.value();
}

TEST(WhisperVocabulary, GivesTheLineIndexAsTheId)
{
    const auto loaded = WhisperVocabulary::load(writeVocabulary("small.txt", kVocabulary));
    ASSERT_TRUE(loaded);
    // Fifteen lines, so the ids run from 0 to 14.
    EXPECT_EQ(loaded->size(), 15U);
    EXPECT_EQ(loaded->id("<|endoftext|>"), 0U);
    EXPECT_EQ(loaded->id("<|startoftranscript|>"), 10U);
    EXPECT_EQ(loaded->id("s"), 14U) << "the last line counts without a line end";
    // Lookup is by exact token text, so the word without its leading marker is not a token.
    EXPECT_EQ(loaded->id("Hello"), std::nullopt);

    // Lines ended as on Windows name the same tokens.
    const auto windows = WhisperVocabulary::load(writeVocabulary("crlf.txt", "<|endoftext|>\r\nĠHello\r\n"));
    ASSERT_TRUE(windows);
    EXPECT_EQ(windows->size(), 2U);
    EXPECT_EQ(windows->id("ĠHello"), 1U);
}

TEST(WhisperVocabulary, RefusesAMissingOrEmptyFile)
{
    EXPECT_FALSE(WhisperVocabulary::load(test::tempHome() / "vocabulary" / "absent.txt"));
    EXPECT_FALSE(WhisperVocabulary::load(writeVocabulary("empty.txt", "")));
    // Lines with nothing on them are no vocabulary.
    EXPECT_FALSE(WhisperVocabulary::load(writeVocabulary("blank.txt", "\n\n")));
    EXPECT_FALSE(WhisperVocabulary::load(test::tempHome() / "vocabulary")) << "a folder is no vocabulary";
}

TEST(WhisperVocabulary, DecodesGeneratedTokensIntoText)
{
    // As the cases show, Ġ gives a leading space and Ċ a line feed. Split characters are joined
    // before the bytes are read as UTF-8. Whole <|...|> tokens are dropped, even ones such as
    // <|en|> that are absent from the vocabulary, while "<" and "|" in separate tokens stay as
    // text. A byte that neither starts nor continues a character becomes U+FFFD.
    const struct {
        const char *what;
        std::vector<std::string> tokens;
        std::string text;
    } cases[] = {
        {"words and punctuation", {"ĠHello", ",", "Ġworld", "."}, " Hello, world."},
        {"a character in one token", {"ĠcafÃ©"}, " café"},
        {"a character split between tokens", {"Ġcaf", "Ã", "©"}, " café"},
        {"a three-byte character split", {"ĠIt", "âĢ", "Ļ", "s"}, " It\u2019s"},
        {"control tokens left out",
         {"<|startoftranscript|>", "<|en|>", "<|notimestamps|>", "<|0.00|>", "ĠHello", "<|1.20|>", "<|endoftext|>"},
         " Hello"},
        {"a line feed", {"ĠHello", "Ċ", "Ġworld"}, " Hello\n world"},
        {"nothing", {}, ""},
        {"only control tokens", {"<|startoftranscript|>", "<|endoftext|>"}, ""},
        {"an unfinished character at the end is dropped", {"Ġcaf", "Ã"}, " caf"},
        {"an unfinished three-byte character at the end is dropped", {"ĠIt", "âĢ"}, " It"},
        {"a lead byte before a space is no character", {"Ã", "Ġworld"}, "\uFFFD world"},
        {"a lone continuation byte is no character", {"©", "."}, "\uFFFD."},
        {"a lone continuation byte at the end is no unfinished character", {".", "©"}, ".\uFFFD"},
        {"text that only looks like a control token stays", {"Ġ<", "|", "Ġ"}, " <| "},
    };
    // Every case uses the shared vocabulary and decodes token strings; the next test decodes ids.
    for (const auto &c : cases)
        EXPECT_EQ(vocabulary().decode(c.tokens), c.text) << c.what;
}

TEST(WhisperVocabulary, DecodesIdsLeavingOutControlTokensAndUnknownIds)
{
    // Ids 10, 11 and 0 are control tokens and give no text; 15 is one past the last line and
    // 999,999 far beyond it, and both are skipped.
    const struct {
        std::vector<std::size_t> ids;
        std::string text;
    } cases[] = {
        {{10, 11, 1, 2, 3, 4, 0}, " Hello, world."},
        {{5, 6, 7}, " café"},
        {{1, 15, 999'999, 3}, " Hello world"},
        {{}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vocabulary().decode(std::span<const std::size_t>(c.ids)), c.text);
}

// The vocabulary that scripts/setup installs with the recogniser's weights.
TEST(WhisperVocabulary, ReadsTheInstalledModelsVocabulary)
{
    // Depends on the weights installed by scripts/setup; when they are absent the test fails
    // rather than being skipped.
    const auto folder = whisperFolder("en_US");
    ASSERT_TRUE(folder.has_value()) << "scripts/setup installs the weights";
    const auto installed = WhisperVocabulary::load(*folder / "vocabulary.txt");
    ASSERT_TRUE(installed.has_value());
    EXPECT_EQ(installed->size(), 51'864U);
    EXPECT_EQ(installed->id("<|startoftranscript|>"), 50'257U);
    EXPECT_EQ(installed->id("<|notimestamps|>"), 50'362U);
    // The two leading control ids add no text; the ids as a whole must decode to exactly " Hello,
    // world.".
    const std::vector<std::size_t> ids = {50'257, 50'362, 18'435, 11, 995, 13, 50'256};
    EXPECT_EQ(installed->decode(std::span<const std::size_t>(ids)), " Hello, world.");
}

} // namespace
} // namespace harkwell::speech
