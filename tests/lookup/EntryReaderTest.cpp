/*
 * Tests the dictionary-record reader. readRecord parses one record's XML into an EntryReader
 * holding lines and an element stack, or gives nothing when the markup does not parse. finish then
 * turns the reader into a Candidate of head, optional pronunciation and lines, or gives nothing.
 * The table runs each case's markup through both steps. The other tests look at the lines before
 * finish, at markup that fails, at entity handling, and at events that arrive with no open
 * element.
 */
#include "lookup/EntryReader.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

using S = DictEntry::Style;
using Runs = DictEntry::Runs;

// One-letter builders for a run in each style, taking UTF-8 text.
DictEntry::Run P(const char *t) { return {QString::fromUtf8(t), S::plain}; }
DictEntry::Run B(const char *t) { return {QString::fromUtf8(t), S::bold}; }
DictEntry::Run E(const char *t) { return {QString::fromUtf8(t), S::example}; }
DictEntry::Run L(const char *t) { return {QString::fromUtf8(t), S::label}; }

// A record with the head "run" around the given body markup.
QByteArray record(const char *body)
{
    // The root element carries a namespace prefix. The head is always "run" with no pronunciation,
    // so each case's expected Candidate differs only in its lines.
    return QByteArray(R"(<d:entry xmlns:d="urn:x"><span class="hg"><span class="hw">run</span></span>)") + body +
           "</d:entry>";
}

struct Case {
    const char *name;
    QByteArray xml;
    // No expected Candidate means finish must give nothing for this markup.
    std::optional<Candidate> expected;
};

// Lets gtest print a failing case by its name rather than by its bytes.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class ReaderCases : public ::testing::TestWithParam<Case> {};

TEST_P(ReaderCases, FinishedRecord)
{
    const auto reader = readRecord(GetParam().xml);
    // A parse failure stops the case here, before finish is reached.
    ASSERT_TRUE(reader);
    EXPECT_EQ(finish(*reader), GetParam().expected);
}

// Among the rules the cases pin down: a sense number is its ty_label trimmed, with the rest of sn
// dropped. Homograph numbers and text around the head word are left out. A label takes the place
// of an empty text line, and a label of blanks adds nothing. Capitals become a label as one long
// word or as two words, while three capitals, a capitalised word or a trailing colon stay text.
// Lines of blanks and tabs vanish, but a lone line break is kept. The last argument names each
// test after its case.
INSTANTIATE_TEST_SUITE_P(
    EntryReader, ReaderCases,
    ::testing::Values(
        Case{"senseNumberFromItsLabelWithoutBlanks",
             record(R"(<span class="se2"><span class="sn"><span class="ty_label"> 2 </span>x</span>move fast</span>)"),
             Candidate{"run", {}, {DictEntry::Sense{"2", {P("move fast")}}}}},
        Case{
            "homographNumberAndTextAroundTheHeadWordAreLeftOut",
            R"(<e><span class="hg">the <span class="hw">bank<span class="ty_hom">2</span></span> | <span class="prx">| baNGk |</span></span><span class="posg"><span class="pos">noun</span></span></e>)",
            Candidate{"bank", QString::fromUtf8("baNGk"), {DictEntry::Pos{{L("noun")}}}}},
        Case{
            "partOfSpeechInsideAPhraseStartsNoLine",
            record(
                R"(<span class="subEntry"><span class="l">run out</span> <span class="posg"><span class="pos">verb</span></span></span>)"),
            Candidate{"run", {}, {DictEntry::Phrase{{B("run out"), P(" "), L("verb")}}}}},
        Case{"labelReplacesAnEmptyTextLine",
             record(R"(<span class="etym"> </span><span class="ty_label"> informal </span>a try)"),
             Candidate{"run", {}, {DictEntry::Label{"informal"}, DictEntry::Text{{P("a try")}, false}}}},
        Case{"labelOfBlanksAddsNothing",
             record(R"(<span class="etym">from Old English</span><span class="ty_label">  </span>)"),
             Candidate{"run", {}, {DictEntry::Text{{P("from Old English")}, false}}}},
        Case{"exampleInsideBoldIsAnExample",
             record(R"(<span class="msDict t_core"><span class="l">run <span class="ex">a race</span></span></span>)"),
             Candidate{"run", {}, {DictEntry::Text{{B("run "), E("a race")}, true}}}},
        Case{
            "styles",
            record(
                R"(<span class="etym">plain <span class="reg">dated</span> <span class="bold">b</span> <span class="lg">lg</span></span>)"),
            Candidate{"run", {}, {DictEntry::Text{{P("plain "), L("dated"), P(" "), B("b"), P(" "), L("lg")}, false}}}},
        Case{"headingInCapitalsBecomesALabel",
             record(R"(<span class="etym">PHRASES <span class="l">run wild</span></span>)"),
             Candidate{"run", {}, {DictEntry::Label{"PHRASES"}, DictEntry::Text{{B("run wild")}, false}}}},
        Case{"headingOfTwoWords", record(R"(<span class="etym">PHRASAL VERBS</span>)"),
             Candidate{"run", {}, {DictEntry::Label{"PHRASAL VERBS"}, DictEntry::Text{{}, false}}}},
        Case{"threeCapitalsStayText", record(R"(<span class="etym">USA <span class="l">x</span></span>)"),
             Candidate{"run", {}, {DictEntry::Text{{P("USA "), B("x")}, false}}}},
        Case{"capitalisedWordStaysText", record(R"(<span class="etym">Phrases</span>)"),
             Candidate{"run", {}, {DictEntry::Text{{P("Phrases")}, false}}}},
        Case{"capitalsWithColonStayText", record(R"(<span class="etym">PHRASES:</span>)"),
             Candidate{"run", {}, {DictEntry::Text{{P("PHRASES:")}, false}}}},
        Case{"emptyHeadGivesNothing",
             R"(<e><span class="hg"><span class="hw"> </span></span><span class="etym">text</span></e>)", std::nullopt},
        Case{"onlyEmptyLinesGiveNothing", record(R"(<span class="se2"> <span class="etym">	</span></span>)"),
             std::nullopt},
        Case{"aLineBreakIsContent", record("<span class=\"etym\">\n</span>"),
             Candidate{"run", {}, {DictEntry::Text{{P("\n")}, false}}}},
        Case{
            "bulletsAndIndentedCore",
            record(
                R"(<span class="se2"><span class="sn ty_label">1</span>go<span class="msDict t_subsense">flee</span><span class="msDict t_core">core</span></span>)"),
            Candidate{"run",
                      {},
                      {DictEntry::Sense{"1", {P("go")}}, DictEntry::Bullet{{P("flee")}},
                       DictEntry::Text{{P("core")}, true}}}},
        Case{
            "textAfterASenseInsideAPhraseIsIndented",
            record(R"(<span class="subEntry"><span class="l">run up</span><span class="se2">amass</span>later</span>)"),
            Candidate{"run",
                      {},
                      {DictEntry::Phrase{{B("run up")}}, DictEntry::Sense{"", {P("amass")}},
                       DictEntry::Text{{P("later")}, true}}}},
        Case{"runAfterALabelOpensAFlushTextLine",
             record(R"(<span class="ty_label">archaic</span><span class="x">old</span>)"),
             Candidate{"run", {}, {DictEntry::Label{"archaic"}, DictEntry::Text{{P("old")}, false}}}}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(EntryReader, ALabelClosingAfterAnEmptyLineLeavesAFreshTextLine)
{
    // Checked before finish: the empty etym line has become the label, and a new empty text line
    // follows it.
    const auto reader = readRecord(record(R"(<span class="etym"></span><span class="ty_label">informal</span>)"));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->lines, (std::vector<DictEntry::Line>{DictEntry::Label{"informal"}, DictEntry::Text{{}, false}}));
}

TEST(EntryReader, MarkupThatDoesNotParseGivesNothing)
{
    // An unclosed element and an undefined entity both make readRecord fail.
    EXPECT_FALSE(readRecord("<e><span class=\"hw\">run</e>"));
    EXPECT_FALSE(readRecord("<e>&undefined;</e>"));
}

TEST(EntryReader, ExternalEntitiesAreNotResolved)
{
    // The DOCTYPE declares an external entity. Parsing succeeds, but the entity adds no text, so
    // only the head is left and finish gives nothing.
    const auto reader = readRecord(
        R"(<!DOCTYPE e [<!ENTITY x SYSTEM "file:///etc/hostname">]><e><span class="hg"><span class="hw">run</span></span><span class="etym">&x;</span></e>)");
    ASSERT_TRUE(reader);
    EXPECT_EQ(finish(*reader), std::nullopt) << "the entity's text would have made a line";
}

TEST(EntryReader, EventsOutsideElementsAreIgnored)
{
    // A fresh reader has an empty stack. A stray end tag or text must change nothing, rather than
    // touching an element that is not there.
    EntryReader reader;
    reader.endElement();
    reader.characters("stray");
    EXPECT_TRUE(reader.lines.empty());
    EXPECT_TRUE(reader.stack.empty());
}

} // namespace
} // namespace harkwell
