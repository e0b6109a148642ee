/*
 * Drives a real main window over a ModelRig's fake model. It checks the window's size limits, that
 * the inspector sits in the trailing column and the statistics on the stage, and that the
 * statistics' dates follow the model's clock and its dayChanged signal. It also checks that the
 * phone button opens the pairing panel. Finally, closing the window must end the event loop and
 * record the session as stopped, both in memory and once saved. Each test builds its own rig and
 * window.
 */
#include "app/MainWindow.h"

#include "model/ModelFakes.h"
#include "ui/ContentView.h"
#include "ui/EntryView.h"
#include "ui/LookupPane.h"
#include "ui/PhonePanel.h"
#include "ui/RowList.h"
#include "ui/StatsView.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace harkwell {
namespace {

using test::ModelRig;
using test::testDisc;

TEST(MainWindow, OneWindowAtItsSizesWithTheMainView)
{
    ModelRig rig;
    const auto window = makeMainWindow(*rig.model, {});
    EXPECT_EQ(window->size(), QSize(1800, 1130));
    EXPECT_GE(window->minimumWidth(), 1000);
    EXPECT_EQ(window->minimumHeight(), 640);
    ASSERT_NE(contentOf(*window), nullptr);
}

TEST(MainWindow, TheInspectorIsTheTrailingColumnAndTheStatisticsShowOnTheStage)
{
    ModelRig rig;
    rig.model->setShowingStats(false);
    const auto window = makeMainWindow(*rig.model, {}, [] { return QStringList{"GCIDE", "WordNet"}; });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ContentView *content = contentOf(*window);
    auto *inspector = qobject_cast<InspectorView *>(content->inspector());
    ASSERT_NE(inspector, nullptr);
    // The inspector's rectangle in the content's coordinates; its right edge must meet the
    // content's last pixel column.
    const QRect column(inspector->mapTo(content, QPoint(0, 0)), inspector->size());
    EXPECT_EQ(column.right(), content->width() - 1);
    EXPECT_EQ(column.width(), 708); // the remembered width's default, which the window has room for
    rig.model->lookUp("tea", true, std::nullopt, false);
    EXPECT_TRUE(inspector->entryView()->isVisible());
    EXPECT_TRUE(inspector->dictionaryMenu()->isVisible());

    auto *stats = window->findChild<StatsView *>();
    ASSERT_NE(stats, nullptr);
    EXPECT_FALSE(stats->isVisible());
    rig.model->setShowingStats(true);
    EXPECT_TRUE(stats->isVisible());
    // The statistics lie left of the inspector's column, so they take the stage, not the trailing
    // column.
    EXPECT_LT(stats->mapTo(content, QPoint(0, 0)).x(), column.left());
}

TEST(MainWindow, TheStatisticsReckonWithTheModelsClockAndFollowItsDays)
{
    ModelRig rig;
    rig.clock += std::chrono::hours(20);
    Discs discs;
    discs["a"].id = "a";
    discs["a"].lastHeard = rig.clock - std::chrono::hours(1);
    rig.library->setDiscs(discs);
    rig.model->setShowingStats(true);
    const auto window = makeMainWindow(*rig.model, {});
    window->show();
    auto *stats = window->findChild<StatsView *>();
    ASSERT_NE(stats, nullptr);
    // The actual detail text is streamed out on failure.
    EXPECT_TRUE(stats->discs()->detail(0).contains("last Today, ")) << stats->discs()->detail(0).toStdString();
    rig.clock += std::chrono::hours(5);
    // The view is expected to recompute on dayChanged; the zero wait lets queued events run before
    // the second check.
    emit rig.model->dayChanged();
    QTest::qWait(0);
    EXPECT_TRUE(stats->discs()->detail(0).contains("last Yesterday, ")) << stats->discs()->detail(0).toStdString();
}

TEST(MainWindow, ThePhoneButtonShowsThePairingPanel)
{
    ModelRig rig;
    const auto window = makeMainWindow(*rig.model, {});
    window->show();
    ContentView *content = contentOf(*window);
    auto *panel = dynamic_cast<PhonePanel *>(content->phonePanel());
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(content->phoneButton(), Qt::LeftButton);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->pairingCode()->isVisible());
    // The popover must be at least as tall as the panel wants, or the panel would be cut off.
    EXPECT_GE(content->phonePopover()->height(), panel->sizeHint().height());
    // Hidden before the window goes, so the popup does not outlive the test.
    content->phonePopover()->hide();
}

TEST(MainWindow, ClosingItQuitsAndStoresTheSessionAsStopped)
{
    ModelRig rig;
    rig.insert(testDisc(3, 60, "Lectures"));
    rig.model->send(Handover::MacPlay{});
    const auto window = makeMainWindow(*rig.model, {});
    rig.model->start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Closing is queued to run inside exec, which returns only once the last window has closed;
    // quitting on the last window must be switched on for that.
    QApplication::setQuitOnLastWindowClosed(true);
    QTimer::singleShot(0, window.get(), [&] { window->close(); });
    QApplication::exec(); // returns once the last window has closed

    EXPECT_FALSE(rig.model->volume().has_value());
    const DiscRecord &record = rig.library->discs().begin()->second;
    ASSERT_FALSE(record.sessions.empty());
    EXPECT_EQ(record.sessions.back().outcome, Outcome::stopped);
    rig.library->waitForSaves();
    // A fresh Library reads what was saved, so the stopped outcome must have reached storage, not
    // only memory.
    Library stored;
    ASSERT_EQ(stored.discs().size(), 1u);
    EXPECT_EQ(stored.discs().begin()->second.sessions.back().outcome, Outcome::stopped);
}

} // namespace
} // namespace harkwell
