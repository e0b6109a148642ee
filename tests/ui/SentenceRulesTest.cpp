#include "ui/SentenceRules.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

// Two lines of words 40 wide and 20 high with a 4-point gap between the lines:
// line one holds words 0 to 2 (x 0 to 120), line two words 3 and 4 (x 0 to 80, y 24 to 44).
struct Flow {
    std::vector<Word> words;
    WordFrames frames;

    explicit Flow(std::vector<std::string> texts = {"The", "river,", "well,", "then...", "rose"})
    {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            words.push_back(Word::make(texts[i], 0, 0));
            const double x = i < 3 ? 40.0 * double(i) : 40.0 * double(i - 3);
            const double y = i < 3 ? 0 : 24;
            frames.emplace_back(words.back().id, QRectF(x, y, 40, 20));
        }
    }
    std::optional<std::size_t> at(QPointF p) const
    {
        const auto id = wordAt(frames, p);
        for (std::size_t i = 0; id && i < words.size(); ++i) {
            if (words[i].id == *id)
                return i;
        }
        return std::nullopt;
    }
};

TEST(SentenceRules, HitTestOnLevelAndBetweenLines)
{
    const Flow flow;
    const std::pair<QPointF, std::optional<std::size_t>> cases[] = {
        {{10, 10}, 0},
        {{40, 0}, 1},             // a word's minimum edges are its own
        {{119.9, 19.9}, 2},       //
        {{-30, 10}, 0},           // left of a line: its first word
        {{500, 30}, 4},           // right of a line: its last word
        {{500, 20}, 2},           // the bottom edge still counts as level
        {{60, 22}, std::nullopt}, // in the gap between the lines
        {{10, -1}, std::nullopt}, // above every line
        {{10, 45}, std::nullopt}, // below every line
    };
    for (const auto &[point, word] : cases)
        EXPECT_EQ(flow.at(point), word) << point.x() << "," << point.y();
}

// Presses and drags over the flow: where the press starts, where the pointer goes, and what the
// release looks up.
TEST(SentenceRules, PressDragAndRelease)
{
    struct Case {
        const char *name;
        QPointF start;
        std::vector<QPointF> moves;
        std::optional<WordLookup> lookup;
    };
    const std::vector<Case> cases = {
        {"a click looks the word up as it stands", {50, 10}, {}, WordLookup{"river,", false}},
        {"a drag over three words looks the phrase up",
         {10, 10},
         {{50, 10}, {90, 10}},
         WordLookup{"The river well", true}},
        {"dragging back selects the same words", {20, 30}, {{50, 10}}, WordLookup{"river well then", true}},
        {"moving off the words keeps the last word reached",
         {90, 10},
         {{20, 30}, {60, 22}},
         WordLookup{"well then", true}},
        {"a press right of a line anchors on its last word", {300, 10}, {}, WordLookup{"well,", false}},
        {"a press in the gap between lines selects nothing", {60, 22}, {{10, 10}, {90, 10}}, std::nullopt},
        {"a press above the words selects nothing", {60, -5}, {{10, 10}}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Flow flow;
        WordDrag drag;
        drag.moved(flow.frames, c.start, c.start); // the press itself is the first change
        for (const QPointF now : c.moves)
            drag.moved(flow.frames, c.start, now);
        EXPECT_EQ(releaseLookup(flow.words, drag), c.lookup);
    }
}

TEST(SentenceRules, ASelectionWhoseEndLeftTheSentenceLooksUpNothing)
{
    const Flow flow;
    WordDrag drag;
    drag.moved(flow.frames, {10, 10}, {90, 10});
    const Flow changed; // the sentence moved on: new words, new identities
    EXPECT_EQ(draggedRange(changed.words, drag), std::nullopt);
    EXPECT_EQ(releaseLookup(changed.words, drag), std::nullopt);
}

TEST(SentenceRules, PhrasesKeepInnerPunctuationAndDropEmptyWords)
{
    EXPECT_EQ(trimmedToAlphanumeric("\u201cwell,\u201d"), "well");
    EXPECT_EQ(trimmedToAlphanumeric("rock-'n'-roll!"), "rock-'n'-roll");
    EXPECT_EQ(trimmedToAlphanumeric("caf\u00e9."), "caf\u00e9");
    EXPECT_EQ(trimmedToAlphanumeric("na\u0308"), "na\u0308"); // a combining mark counts
    EXPECT_EQ(trimmedToAlphanumeric("(1984)"), "1984");
    EXPECT_EQ(trimmedToAlphanumeric("\U0001D400!"), "\U0001D400"); // beyond the basic plane
    EXPECT_EQ(trimmedToAlphanumeric("..."), "");

    const Flow dashes({"\u2014", "...", "x"});
    WordDrag drag;
    drag.moved(dashes.frames, {10, 10}, {50, 10});
    EXPECT_EQ(releaseLookup(dashes.words, drag), (WordLookup{"", true})); // the model ignores it
}

TEST(SentenceRules, PickedWordIgnoresCase)
{
    const std::optional<std::string> picked = "river";
    EXPECT_TRUE(isPickedWord("River", picked));
    EXPECT_TRUE(isPickedWord("RIVER", picked));
    EXPECT_FALSE(isPickedWord("rivers", picked));
    EXPECT_FALSE(isPickedWord("river", std::nullopt));
    EXPECT_FALSE(isPickedWord("river", std::string("river bank"))); // a phrase is never one word
}

} // namespace
} // namespace harkwell
