/*
 * Tests converting dictionary records from GCIDE and WordNet into a printout and into plain text.
 * gcideCharacters replaces bracketed character codes with letters. gcideMarkup and wordNetMarkup
 * produce markup that printed renders as tagged lines (HEAD, POS, TEXT, PHRASE, numbered senses,
 * bullets), compared either whole or, for long entries, with linesInOrder, which checks only that
 * the given lines appear in that order. gcidePlain and wordNetPlain produce text that
 * parsePlainDefinition splits into head, pronunciation and items, so those tests check the two
 * functions together.
 */
#include "Printed.h"
#include "lookup/PlainDefinition.h"
#include "platform/dictionary/GcideText.h"
#include "platform/dictionary/WordNetText.h"

#include <gtest/gtest.h>
#include <sstream>

namespace harkwell {
namespace {

using dictionary::gcideCharacters;
using dictionary::gcideMarkup;
using dictionary::gcidePlain;
using dictionary::wordNetMarkup;
using dictionary::wordNetPlain;
using test::fixture;
using test::printed;

// True when every expected line is a line of `text`, in the given order.
::testing::AssertionResult linesInOrder(const std::string &text, const std::vector<std::string> &expected)
{
    // The text is read once: each expected line must equal a whole line after the previous match,
    // and other lines are skipped. For example, text "a\nx\nb" passes for {"a","b"} but fails for
    // {"b","a"}, stopping with next at 1 and reporting "a".
    std::istringstream in(text);
    std::string line;
    std::size_t next = 0;
    while (next < expected.size() && std::getline(in, line)) {
        if (line == expected[next])
            ++next;
    }
    if (next == expected.size())
        return ::testing::AssertionSuccess();
    // This is reached only when next is below expected.size(), so expected[next] is the first line
    // not found.
    return ::testing::AssertionFailure() << "missing or out of order: \"" << expected[next] << "\" in\n" << text;
}

TEST(GcideCharacters, CodesBecomeLettersAndLabelsStay)
{
    // Bracketed codes that name a letter become that letter (r[u^]n gives rŭn), while labels such
    // as [Obs.] and unknown codes such as [xyzzy] pass through unchanged, and the empty string
    // stays empty.
    const std::pair<const char *, const char *> cases[] = {
        {"r[u^]n", "rŭn"},        {"g[=a]n", "gān"},         {"[aum]rd", "ärd"},
        {"sw[\"o]mme", "swömme"}, {"[ae]on", "æon"},         {"k[~e]r", "kẽr"},
        {"[acir]me", "âme"},      {"fa[cced]ade", "façade"}, {"[root]47a", "√47a"},
        {"[Obs.]", "[Obs.]"},     {"[R.]", "[R.]"},          {"[xyzzy]", "[xyzzy]"},
        {"r[.a]n", "rạn"},        {"[imac]", "ī"},           {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(gcideCharacters(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(GcideMarkup, Apposition)
{
    // The whole printout must match exactly, including the indentation of senses and quotations
    // and the final newline.
    EXPECT_EQ(
        printed(gcideMarkup(fixture("gcide-apposition.txt"))),
        "HEAD Apposition | Apˋpo·si´tion\n"
        "POS  _n._\n"
        "TEXT L. appositio, fr. apponere: cf. F. apposition. See Apposite.\n"
        " 1.  The act of adding; application; accretion.\n"
        "      _It grows . . . by the apposition of new matter._ _—Arbuthnot._\n"
        " 2.  The putting of things in juxtaposition, or side by side; also, the condition of being so placed.\n"
        " 3.  _(Gram.)_ The state of two nouns or pronouns, put in the same case, without a connecting word "
        "between them; as, I admire Cicero, the orator. Here, the second noun explains or characterizes the first.\n"
        "PHRASE *Growth by apposition* (Physiol.), a mode of growth characteristic of non vascular tissues, in "
        "which nutritive matter from the blood is transformed on the surface of an organ into solid unorganized "
        "substance.\n");
}

TEST(GcideMarkup, APronunciationOnlyWhereTheEntryGivesOne)
{
    // Each case pairs a record with the printout's first line and the start of its plain text, for
    // entries with and without a separate respelling.
    const struct {
        const char *record;
        const char *head;  // the printout's head line
        const char *plain; // the start of the plain text
    } cases[] = {
        // A further record of a word of one syllable: the syllable spelling is the head again.
        {"Tea \\Tea\\, v. i.\n   To take or drink tea. [Colloq.]\n   [1913 Webster]", "HEAD Tea | -", "v. i. To take"},
        {"Go \\Go\\, n.\n   A game.", "HEAD Go | -", "n. A game."},
        // The respelling that follows it is the pronunciation.
        {"Tea \\Tea\\ (t[=e]), n.\n   The leaves of a shrub.", "HEAD Tea | tē", "Tea | tē | n. The leaves"},
        // Stress and syllable marks tell how the word sounds.
        {"Teaberry \\Tea\"ber`ry\\, n. (Bot.)\n   The checkerberry.", "HEAD Teaberry | Tea´berˋry",
         "Teaberry | Tea´berˋry | n."},
    };
    for (const auto &c : cases) {
        const QString record = QString::fromUtf8(c.record);
        const std::string printout = printed(gcideMarkup(record));
        // The head line runs up to the first newline; a printout with no newline is compared
        // whole, because substr with npos takes the rest.
        EXPECT_EQ(printout.substr(0, printout.find('\n')), c.head) << c.record;
        // On failure, the whole plain text is printed, not just the record.
        EXPECT_TRUE(gcidePlain(record).startsWith(QString::fromUtf8(c.plain))) << qPrintable(gcidePlain(record));
    }
}

TEST(GcideMarkup, LeadDefinitionWithLabelAndSynonyms)
{
    // A leading label such as (Zool.) stays on the definition's TEXT line rather than becoming a
    // numbered sense, and synonyms get a TEXT line of their own.
    EXPECT_EQ(
        printed(gcideMarkup(fixture("gcide-aardvark.txt"))),
        "HEAD aardvark | ärd´värkˋ\n"
        "POS  _n._\n"
        "TEXT D., earth-pig.\n"
        "      _(Zool.)_ An edentate mammal, of the genus Orycteropus (Orycteropus afer), somewhat resembling a "
        "pig, common in some parts of Southern Africa. It is a nocturnal ungulate, burrows in the ground with its "
        "powerful claws, and feeds entirely on ants and termites, which it catches with its long, extensile, slimy "
        "tongue. It is the sole extant representative of the order Tubulidentata. [Spelled also Aard-vark.]\n"
        "TEXT Syn: Syn. --ant bear, anteater, Orycteropus afer, oryctere, orycterope\n");
}

TEST(GcideMarkup, InflectionsQuotationsAndSubSenses)
{
    // Only the listed lines are checked, in order, so senses left out between them, such as 2 to
    // 4, may print anything.
    EXPECT_TRUE(linesInOrder(
        printed(gcideMarkup(fixture("gcide-bring.txt"))),
        {
            "HEAD Bring | -",
            "POS  _v. t._",
            "TEXT imp. & p. p. Brought; p. pr. & vb. n. Bringing.",
            "TEXT OE. bringen, AS. bringan; akin to OS. brengian, D. brengen, Fries. brenga, OHG. bringan, G. "
            "bringen, Goth. briggan.",
            " 1.  To convey to the place where the speaker is or is to be; to bear from a more distant to a nearer "
            "place; to fetch.",
            // A quotation whose reference runs over two lines.
            "      _And as she was going to fetch it, he called to her, and said, Bring me, I pray thee, a morsel of "
            "bread._ _—1 Kings xvii. 11._",
            "      _To France shall we convey you safe, And bring you back._ _—Shak._",
            " 5.  To produce in exchange; to sell for; to fetch; as, what does coal bring per ton?",
            "PHRASE *To bring back*.",
            "    • To recall.",
            "    • To restore, as something borrowed, to its owner.",
            "    • _(Naut.)_ To lift of its place, as an anchor.",
            // "(c)" with nothing after it leaves no line.
            "    • To cause to stop suddenly.",
            "TEXT Note: [v. i. by dropping the reflexive pronoun] To stop suddenly; to come to a standstill. "
            "_[Colloq.]_",
            "PHRASE *To be brought to bed*. See under Bed.",
            "TEXT Syn: To fetch; bear; carry; convey; transport; import; procure; produce; cause; adduce; induce.",
        }));
}

TEST(GcideMarkup, NotesPhrasesAndPhraseSubSenses)
{
    // The printout is kept so it can be checked twice, once for its lines and once for a string
    // that must be absent.
    const std::string text = printed(gcideMarkup(fixture("gcide-went.txt")));
    EXPECT_TRUE(linesInOrder(
        text, {
                  "HEAD Go | -",
                  "POS  _v. i._",
                  " 2.  To move upon the feet, or step by step; to walk; also, to walk step by step, or leisurely.",
                  "TEXT Note: In old writers go is much used as opposed to run, or ride. \"Whereso I go or ride.\" "
                  "--Chaucer.",
                  // A note's quotations belong to the note.
                  "      _You know that love Will creep in service where it can not go._ _—Shak._",
                  "      _Thou must run to him; for thou hast staid so long that going will scarce serve the turn._ "
                  "_—Shak._",
                  " 12.  To have recourse; to resort; as, to go to law.",
                  "PHRASE *Go to*, come; move; go away; -- a phrase of exclamation, serious or ironical.",
                  "PHRASE *To go about*.",
                  "    • To set about; to enter upon a scheme of action; to undertake. \"They went about to slay "
                  "him.\" --Acts ix. 29.",
                  "      _They never go about . . . to hide or palliate their vices._ _—Swift._",
                  "    • _(Naut.)_ To tack; to turn the head of a ship; to wear.",
                  "PHRASE *To let go*, to allow to depart; to quit one's hold; to release.",
              }));
    // The search covers the whole printout, so no source tag may survive anywhere in it.
    EXPECT_EQ(text.find("1913 Webster"), std::string::npos) << "source tags are dropped";
}

TEST(WordNetMarkup, Apposition)
{
    // WordNet entries give no pronunciation, so the head shows "-" after the word, and a domain in
    // parentheses is shown as an italic label.
    EXPECT_EQ(
        printed(wordNetMarkup(fixture("wn-apposition.txt"))),
        "HEAD apposition | -\n"
        "POS  _noun_\n"
        " 1.  a grammatical relation between a word and a noun phrase that follows: _`Rudolph the red-nosed "
        "reindeer' is an example of apposition_\n"
        " 2.  _(biology)_ growth in the thickness of a cell wall by the deposit of successive layers of material\n"
        " 3.  the act of positioning close together (or side by side): _it is the result of the juxtaposition of "
        "contrasting colors_\n"
        "      _synonyms:_ juxtaposition, apposition, collocation\n");
}

TEST(WordNetMarkup, PartsOfSpeechAndAntonyms)
{
    // Each part of speech opens with its own POS line, and sense numbers restart under it, so
    // sense 10 belongs to the adjective.
    EXPECT_TRUE(linesInOrder(
        printed(wordNetMarkup(fixture("wn-fast.txt"))),
        {
            "HEAD fast | -",
            "POS  _adverb_",
            " 2.  firmly or closely: _held fast to the rope_; _her foot was stuck fast_; _held tight_",
            "      _synonyms:_ fast, tight",
            "POS  _adjective_",
            "      _antonyms:_ slow",
            " 10.  _(of a photographic lens or emulsion)_ causing a shortening of exposure time: _a fast lens_",
            "POS  _noun_",
            " 1.  abstaining from food",
            "POS  _verb_",
            " 2.  abstain from eating: _Before the medical exam, you must fast_",
        }));
}

TEST(PlainText, GcideKeepsHeadPronunciationAndNumberedSenses)
{
    const QString plain = gcidePlain(fixture("gcide-apposition.txt"));
    // The word is passed along with the plain text that parsePlainDefinition reads.
    const PlainDefinition parsed = parsePlainDefinition(plain, "apposition");
    EXPECT_EQ(parsed.head, "Apposition");
    EXPECT_EQ(parsed.pron, QString::fromUtf8("Apˋpo·si´tion"));
    // Four items are expected: a part-of-speech item with kind " " and no number, then the three
    // numbered senses, of which items[3] is sense 3.
    ASSERT_EQ(parsed.items.size(), 4u);
    EXPECT_EQ(parsed.items[0], (PlainDefinition::Item{" ", "", "n."}));
    EXPECT_EQ(parsed.items[3].kind, "#");
    EXPECT_EQ(parsed.items[3].n, "3");
    EXPECT_TRUE(parsed.items[3].text.startsWith("(Gram.) The state of two nouns"));
}

TEST(PlainText, WordNetNumbersEverySense)
{
    const PlainDefinition parsed = parsePlainDefinition(wordNetPlain(fixture("wn-fast.txt")), "fast");
    EXPECT_EQ(parsed.head, "fast");
    // The WordNet plain text carries no pronunciation, so the parsed pronunciation is empty.
    EXPECT_FALSE(parsed.pron);
    std::vector<QString> numbers;
    for (const auto &item : parsed.items) {
        // Only numbered senses, of kind "#", are collected, which leaves part-of-speech items out
        // of the list.
        if (item.kind == "#")
            numbers.push_back(item.n);
    }
    // adverb 1-2, adjective 1-10, noun 1, verb 1-2: every sense is told apart, also after an example.
    EXPECT_EQ(numbers,
              (std::vector<QString>{"1", "2", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "1", "1", "2"}));
}

} // namespace
} // namespace harkwell
