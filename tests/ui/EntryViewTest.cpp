/*
 * Tests EntryView the way a reader uses it. The fixture lays out one entry that has a line of each
 * kind, at a width of 500 and the height that width needs. Each test reads word rectangles back
 * through wordRect and clicks them with QTest. It watches wordClicked through a signal spy, sends
 * the dict scheme to a recorder, and grabs pixels after switching the desktop between dark and
 * light.
 */
#include "ui/EntryView.h"

#include "ui/Controls.h"
#include "ui/Desktop.h"

#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace harkwell {
namespace {

using Style = DictEntry::Style;

// The Sense's runs change style at "dessert" with no space before the comma, and the Phrase's
// single run holds a line break; both facts are used below.
DictEntry sample()
{
    DictEntry entry;
    entry.head = "ice cream";
    entry.pronunciation = "ice cream";
    entry.lines = {
        DictEntry::Pos{{{"n.", Style::label}}},
        DictEntry::Sense{"1", {{"frozen ", Style::plain}, {"dessert", Style::bold}, {", sweet", Style::plain}}},
        DictEntry::Bullet{{{"bulleted", Style::plain}}},
        DictEntry::Text{{{"indented", Style::plain}}, true},
        DictEntry::Text{{{"flush", Style::example}}, false},
        DictEntry::Head{"ice", std::nullopt},
        DictEntry::Phrase{{{"phrase\nbroken", Style::plain}}},
    };
    return entry;
}

class Entry : public ::testing::Test {
protected:
    Entry()
    {
        view.setEntry(sample());
        // Sizing to heightForWidth(500) gives every line room, so each word has a rectangle to
        // look up.
        view.resize(500, view.heightForWidth(500));
        view.show();
    }
    // A word with no rectangle falls back to the centre of an empty QRect, in the corner, so the
    // click lands on no word instead of stopping the test.
    QPoint centreOf(const QString &word) const { return view.wordRect(word).value_or(QRect()).center(); }

    EntryView view;
};

TEST_F(Entry, EachKindOfLineStartsWhereItsMarkOrIndentLeavesRoom)
{
    const struct {
        const char *word;
        int left;
    } cases[] = {{"n.", 0}, {"frozen", 24}, {"bulleted", 36}, {"indented", 24}, {"flush", 0}, {"phrase", 0}};
    for (const auto &c : cases) {
        const auto rect = view.wordRect(c.word);
        ASSERT_TRUE(rect) << c.word;
        EXPECT_EQ(rect->left(), c.left) << c.word;
    }
    // A line break inside a run splits the words onto their own tokens.
    EXPECT_TRUE(view.wordRect("broken"));
    EXPECT_FALSE(view.wordRect("phrase\nbroken"));
}

TEST_F(Entry, AClickOnAWordSaysItsWholeToken)
{
    QSignalSpy clicked(&view, &EntryView::wordClicked);
    // Tokens break at spaces, not at style changes, so the bold "dessert" and the plain comma
    // after it make one token.
    QTest::mouseClick(&view, Qt::LeftButton, {}, centreOf("dessert,"));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toString(), "dessert,");

    // Pressed on one word and released on another, or away from every word: nothing.
    QTest::mousePress(&view, Qt::LeftButton, {}, centreOf("frozen"));
    // A release over a different word cancels the press, so this pair must emit nothing.
    QTest::mouseRelease(&view, Qt::LeftButton, {}, centreOf("flush"));
    // At x 490 on the row of "frozen", the point lies past the end of that short line.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(490, view.wordRect("frozen")->center().y()));
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(5, 5)); // the head word is not clickable
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(Entry, WordsWrapWithinTheWidth)
{
    DictEntry entry;
    entry.head = "long";
    DictEntry::Runs runs;
    for (int i = 0; i < 60; ++i)
        runs.push_back({QString("word%1 ").arg(i), Style::plain});
    entry.lines = {DictEntry::Text{runs, false}};
    EntryView narrow;
    narrow.setEntry(entry);
    // Sixty words cannot share one line at 200 pixels, so the narrow layout takes more lines and
    // therefore more height.
    EXPECT_GT(narrow.heightForWidth(200), narrow.heightForWidth(600));
    narrow.resize(200, narrow.heightForWidth(200));
    for (int i = 0; i < 60; ++i)
        EXPECT_LE(narrow.wordRect(QString("word%1").arg(i))->right(), 200) << i;
}

// Receives the addresses the desktop is asked to open.
class Opened : public QObject {
    Q_OBJECT
public:
    // Each URL the handler received, in the order it arrived.
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

TEST_F(Entry, OpenInDictionaryHandsTheHeadWordToTheDesktop)
{
    Opened opened;
    // Every dict URL goes to opened.open instead of the desktop. The handler is removed straight
    // after the click so it cannot outlive the stack object it points to.
    QDesktopServices::setUrlHandler("dict", &opened, "open");
    QTest::mouseClick(view.openButton(), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("dict");
    ASSERT_EQ(opened.urls.size(), 1);
    // The head word's space is percent-encoded in the path after "d:".
    EXPECT_EQ(opened.urls[0].toString(QUrl::FullyEncoded), "dict://localhost/d:ice%20cream");
}

// The entry's colours are chosen as its lines are made; a change between light and dark while
// it shows makes them again: its words are drawn light on dark, then dark on light.
TEST_F(Entry, ItsTextFollowsTheAppearance)
{
    test::Desktop desktop;
    // Measured once, before any switch, because the word's place does not depend on colours.
    const QRect word = view.wordRect("frozen").value();
    for (const Appearance appearance : {Appearance::dark, Appearance::light}) {
        SCOPED_TRACE(appearance == Appearance::dark ? "dark" : "light");
        test::Desktop::switchTo(appearance);
        const QImage shot = view.grab().toImage();
        // Beside the word, where nothing is written, is the background.
        const int background = shot.pixelColor(view.width() - 2, word.center().y()).lightness();
        // Lightness runs from 0 to 255, so the extremes start at the opposite ends.
        int lightest = 0;
        int darkest = 255;
        for (int y = word.top(); y <= word.bottom(); ++y) {
            for (int x = word.left(); x <= word.right(); ++x) {
                const int lightness = shot.pixelColor(x, y).lightness();
                lightest = std::max(lightest, lightness);
                darkest = std::min(darkest, lightness);
            }
        }
        if (appearance == Appearance::dark) {
            // A margin of 100 asks for real contrast, more than an anti-aliased edge alone would
            // give.
            EXPECT_GT(lightest, background + 100) << "light ink on the dark background";
        } else {
            EXPECT_LT(darkest, background - 100) << "dark ink on the light background";
        }
    }
}

} // namespace
} // namespace harkwell

#include "EntryViewTest.moc"
