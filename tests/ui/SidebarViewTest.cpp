#include "ui/SidebarView.h"

#include "deck/TapeDeck.h"
#include "ui/Controls.h"
#include "ui/LibraryList.h"
#include "ui/NameDiscField.h"
#include "ui/Row.h"
#include "ui/TrackList.h"
#include "ui/WindowFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QSplitter>

namespace harkwell {
namespace {

using test::testDisc;

struct Sidebar : test::WindowFixture {
    void SetUp() override { open(); }
    SidebarView *sidebar() const { return view->sidebar(); }
};

TEST_F(Sidebar, HeaderNamesTheDiscOrAsksForOne)
{
    EXPECT_EQ(sidebar()->discTitle()->text(), "No disc");
    EXPECT_EQ(sidebar()->countsLine()->text(), "Place an audio CD in the drive.");
    EXPECT_EQ(sidebar()->trackList()->rows().size(), 0u);

    rig.insert(testDisc(3, 60, "<i>Lectures</i> & more"));
    EXPECT_EQ(sidebar()->discTitle()->text(), "<i>Lectures</i> & more"); // a title is never markup
    EXPECT_EQ(sidebar()->discTitle()->textFormat(), Qt::PlainText);
    EXPECT_EQ(sidebar()->countsLine()->text(), "3 tracks \u00b7 3:00");
    rig.library->editDiscs([&](Discs &discs) { discs.begin()->second.completions = 2; });
    EXPECT_EQ(sidebar()->countsLine()->text(), "3 tracks \u00b7 3:00 \u00b7 heard in full 2 times");

    rig.model->setNaming(Naming::searching);
    EXPECT_TRUE(sidebar()->searchingLine()->isVisible());
    rig.model->setNaming(Naming::asking);
    EXPECT_FALSE(sidebar()->searchingLine()->isVisible());
    NameDiscField *field = sidebar()->nameField();
    ASSERT_NE(field, nullptr);
    field->field()->setText("   ");
    QTest::keyClick(field->field(), Qt::Key_Return); // only spaces: nothing changes
    ASSERT_EQ(sidebar()->nameField(), field);
    EXPECT_EQ(field->field()->text(), "   ");
    field->field()->setText("  Greek   Myths ");
    const QPointer<QLineEdit> typedIn = field->field();
    QTest::keyClick(field->field(), Qt::Key_Return);
    EXPECT_EQ(rig.model->volume()->title, "Greek   Myths");
    EXPECT_EQ(sidebar()->nameField(), nullptr);
    // The field was still handling its Return when the disc was named: it goes only after.
    EXPECT_TRUE(typedIn);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(typedIn);
}

// A folder name as the title is one long word. It breaks inside the word, every line centred,
// and the column keeps its width: the deck, the counts line and the track lengths stay whole.
// At the narrowest sidebar the naming field's row wraps its text beside the button.
TEST_F(Sidebar, ATitleWithoutBlanksWrapsInsideTheColumn)
{
    const QString title = "Introduction_to_Macroeconomics_and_Public_Finance_Disc_01";
    rig.insert(testDisc(3, 60, title.toStdString()));
    rig.model->setNaming(Naming::asking);
    for (const int width : {270, 360}) {
        SCOPED_TRACE(width);
        const QList<int> sizes = view->splitter()->sizes();
        view->splitter()->setSizes({width, sizes[0] + sizes[1] - width, sizes[2]});
        QCoreApplication::processEvents();
        ASSERT_EQ(sidebar()->width(), width);
        const QWidget *viewport = sidebar()->viewport();
        const auto leftAndRight = [&](const QWidget *widget) {
            const QPoint at = widget->mapTo(viewport, QPoint(0, 0));
            return std::pair{at.x(), at.x() + widget->width()};
        };
        const auto whole = [&](const QWidget *widget) {
            const auto [left, right] = leftAndRight(widget);
            return left >= 0 && right <= viewport->width();
        };
        EXPECT_LE(sidebar()->widget()->width(), viewport->width());
        EXPECT_TRUE(whole(sidebar()->deck()));
        EXPECT_TRUE(whole(sidebar()->trackList()->rows().at(0)));

        WrappingLabel *shown = sidebar()->discTitle();
        EXPECT_TRUE(whole(shown));
        const QStringList lines = shown->lines();
        EXPECT_GE(lines.size(), 2);
        EXPECT_EQ(lines.join(QString()), title);
        EXPECT_GE(shown->height(), int(lines.size()) * shown->fontMetrics().height()) << "every line shows";
        // Each line centred: the label spans the column and centres its text.
        const auto [left, right] = leftAndRight(shown);
        EXPECT_NEAR(left + right, viewport->width(), 2);
        EXPECT_TRUE(shown->alignment() & Qt::AlignHCenter);
        const auto [countsLeft, countsRight] = leftAndRight(sidebar()->countsLine());
        EXPECT_NEAR(countsLeft + countsRight, viewport->width(), 2) << "the counts line is centred";

        NameDiscField *field = sidebar()->nameField();
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(whole(field));
        EXPECT_TRUE(whole(field->notNow()));
        EXPECT_GE(field->notNow()->width(), field->notNow()->sizeHint().width()) << "\"Not now\" is not cut";
        const WrappingLabel *unknown = field->unknownLine();
        EXPECT_EQ(unknown->lines().join(QString()), "No catalogue knows this disc.");
        EXPECT_LE(leftAndRight(unknown).second, leftAndRight(field->notNow()).first);
    }
}

TEST_F(Sidebar, ATrackRowClickSeeksToItsStart)
{
    rig.insert(testDisc(3, 60, "Lectures"));
    const std::vector<Row *> &rows = sidebar()->trackList()->rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0]->content().highlighted);
    QTest::mouseClick(rows[2], Qt::LeftButton);
    EXPECT_EQ(rig.model->frame(), 2 * 60 * 44'100);
    EXPECT_EQ(rows[2]->content().glyph, "\u25b8");
    EXPECT_TRUE(rows[0]->content().dimmed && rows[1]->content().dimmed);
    EXPECT_FALSE(rows[0]->content().highlighted);
}

TEST_F(Sidebar, TabsSwitchTheListAndWriteOnlyAChange)
{
    QSignalSpy tabChanges(rig.model.get(), &AppModel::tabChanged);
    QTest::mouseClick(sidebar()->tabButton(0), Qt::LeftButton); // already the tracks
    EXPECT_EQ(tabChanges.count(), 0);
    QTest::mouseClick(sidebar()->tabButton(1), Qt::LeftButton);
    EXPECT_EQ(tabChanges.count(), 1);
    EXPECT_EQ(rig.model->tab(), SidebarTab::library);
    EXPECT_NE(sidebar()->libraryList(), nullptr);
    EXPECT_EQ(sidebar()->trackList(), nullptr);
}

TEST_F(Sidebar, TheLibraryListOpensAndClosesAnEntry)
{
    rig.insert(testDisc(2, 600, "First", "11111111111111111111"));
    rig.model->unload(Outcome::stopped);
    rig.clock += std::chrono::hours(1);
    rig.insert(testDisc(2, 600, "Second", "22222222222222222222"));
    rig.model->setTab(SidebarTab::library);
    LibraryList *list = sidebar()->libraryList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->headers().size(), 2u);
    EXPECT_EQ(list->headers()[0]->title(), "Second"); // newest first
    EXPECT_EQ(list->headers()[1]->status(), "Not started");
    const auto click = [&](QPoint at) { QTest::mouseClick(list, Qt::LeftButton, {}, at); };
    const auto header = [&](std::size_t index) { return list->headerRect(index).center(); };

    // A press on one header and a release on another is no click.
    QTest::mousePress(list, Qt::LeftButton, {}, header(0));
    QTest::mouseRelease(list, Qt::LeftButton, {}, header(1));
    EXPECT_EQ(list->open(), std::nullopt);
    click(header(1));
    EXPECT_EQ(list->open(), "11111111111111111111");
    ASSERT_FALSE(list->detailLines().isEmpty());
    EXPECT_EQ(list->detailLines().front(), "0 sittings"); // loaded, never played
    click(header(0));                                     // opening another closes the first
    EXPECT_EQ(list->open(), "22222222222222222222");
    // The second header lies under the open detail; a click on the detail opens nothing.
    EXPECT_GT(list->headerRect(1).top(), list->headerRect(0).bottom() + 1);
    click(list->headerRect(0).bottomLeft() + QPoint(20, 4));
    EXPECT_EQ(list->open(), "22222222222222222222");
    click(header(1));
    EXPECT_EQ(list->open(), "11111111111111111111");
    click(header(1));
    EXPECT_EQ(list->open(), std::nullopt);
    EXPECT_TRUE(list->detailLines().isEmpty());

    // The disc in the drive follows the playhead.
    rig.model->seek(rig.model->volume()->totalFrames() - 3 * 2'646'000 - 10, false);
    EXPECT_EQ(list->headers()[0]->status(), "3 min left");

    // Leaving the view forgets the open entry.
    click(header(1));
    rig.model->setTab(SidebarTab::tracks);
    rig.model->setTab(SidebarTab::library);
    EXPECT_EQ(sidebar()->libraryList()->open(), std::nullopt);
}

TEST_F(Sidebar, TheLibraryListFollowsEachChangeOfTheLibrary)
{
    const std::string first = "11111111111111111111";
    rig.insert(testDisc(2, 600, "First", first));
    rig.model->unload(Outcome::stopped);
    rig.clock += std::chrono::hours(1);
    rig.insert(testDisc(2, 600, "Second", "22222222222222222222"));
    rig.model->setTab(SidebarTab::library);
    LibraryList *list = sidebar()->libraryList();
    list->toggle(first);
    const auto titles = [&] {
        QStringList shown;
        for (const LibraryHeader *header : list->headers())
            shown << header->title();
        return shown;
    };

    // Listening reaches the open detail.
    rig.library->addListening(90, first, rig.clock);
    ASSERT_EQ(list->detailLines().size(), 2);
    EXPECT_TRUE(list->detailLines()[1].endsWith(" \u00b7 1 min")) << list->detailLines()[1].toStdString();
    rig.library->addListening(40, first, rig.clock);
    EXPECT_TRUE(list->detailLines()[1].endsWith(" \u00b7 2 min")) << list->detailLines()[1].toStdString();

    // Heard again and renamed, the first disc comes to the top with its detail still open, and
    // its status follows its stored position.
    rig.library->editDiscs([&](Discs &discs) {
        DiscRecord &record = discs.at(first);
        record.lastHeard = rig.clock + std::chrono::hours(1);
        record.title = "First, again";
        record.position = record.totalFrames - 5 * 2'646'000;
    });
    EXPECT_EQ(titles(), (QStringList{"First, again", "Second"}));
    EXPECT_EQ(list->headers()[0]->status(), "5 min left");
    EXPECT_EQ(list->open(), first);
    EXPECT_EQ(list->detailLines().size(), 2);
    EXPECT_GT(list->headerRect(1).top(), list->headerRect(0).bottom() + 1);

    // A disc that leaves the library leaves the list with its detail; a new one joins it.
    rig.library->editDiscs([&](Discs &discs) {
        discs.erase(first);
        DiscRecord third;
        third.id = "33333333333333333333";
        third.title = "Third";
        third.totalFrames = 100 * 2'646'000;
        third.firstSeen = rig.clock + std::chrono::hours(2);
        discs.insert_or_assign(third.id, third);
    });
    EXPECT_EQ(titles(), (QStringList{"Third", "Second"}));
    EXPECT_EQ(list->headers()[0]->status(), "Not started");
    EXPECT_TRUE(list->detailLines().isEmpty());
    EXPECT_EQ(list->headerRect(1).top(), list->headerRect(0).bottom() + 1);
}

} // namespace
} // namespace harkwell
