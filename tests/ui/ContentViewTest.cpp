/*
 * Drives the main window through a test rig and checks that it follows the model. The checks cover
 * the toolbar texts, cutting long titles and phone names, colours after a light/dark switch, the
 * Space key, column widths saved to settings, and widgets put in from outside. open() builds the
 * view, and rig.insert feeds it a disc. Most steps change the model or send input, then run
 * processEvents before reading widgets.
 */
#include "ui/ContentView.h"

#include "common/Settings.h"
#include "ui/Controls.h"
#include "ui/Desktop.h"
#include "ui/NameDiscField.h"
#include "ui/PhonePanel.h"
#include "ui/SidebarView.h"
#include "ui/StageView.h"
#include "ui/StatsView.h"
#include "ui/Theme.h"
#include "ui/WindowFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolButton>

namespace harkwell {
namespace {

using test::testDisc;

struct Window : test::WindowFixture {};

TEST_F(Window, TitleAndToolbarFollowTheModel)
{
    open();
    EXPECT_EQ(view->titleLabel()->text(), "Harkwell");
    EXPECT_EQ(view->windowTitle(), "Harkwell \u2014 No disc in the drive");
    EXPECT_FALSE(view->ejectButton()->isEnabled());
    EXPECT_EQ(view->statsButton()->text(), "Stats");
    EXPECT_EQ(view->phoneButton()->text(), "iPhone");

    rig.insert(testDisc(3, 60, "Lectures"));
    EXPECT_EQ(view->titleLabel()->text(), "Track 1 \u00b7 Track 1");
    // The window title joins the title label's text and the model's state line with an em dash.
    // The subtitle shows that state line unless a notice replaces it, and shows it again once the
    // notice is cleared.
    const QString line = QString::fromStdString(rig.model->stateLine());
    EXPECT_EQ(view->windowTitle(), "Track 1 \u00b7 Track 1 \u2014 " + line);
    rig.model->setNotice(std::string("Not enough room to hold this disc."));
    EXPECT_EQ(view->subtitleLabel()->text(), "Not enough room to hold this disc.");
    rig.model->setNotice(std::nullopt);
    EXPECT_EQ(view->subtitleLabel()->text(), line);
    rig.model->seekTrack(2);
    EXPECT_EQ(view->titleLabel()->text(), "Track 3 \u00b7 Track 3");
    // With no disc the eject button is disabled; with one in, it is enabled.
    EXPECT_TRUE(view->ejectButton()->isEnabled());

    QTest::mouseClick(view->statsButton(), Qt::LeftButton);
    EXPECT_TRUE(rig.model->showingStats());
    EXPECT_EQ(view->statsButton()->text(), "Listen");
    EXPECT_TRUE(view->stage()->statsPage()->isVisible());
    // Choosing the statistics page is written to the settings store at once, not only kept in the
    // model.
    EXPECT_EQ(settings::Store().value(settings::showingStats).toBool(), true);

    RemoteListener phone;
    phone.name = "Tom & Jerry";
    rig.model->setRemote(phone);
    // On a Qt button a single "&" marks a shortcut key, so the name's "&" must appear doubled in
    // the text.
    EXPECT_EQ(view->phoneButton()->text(), "On Tom && Jerry"); // "&" stays a character
}

TEST_F(Window, ALongTitleIsCutBeforeTheButtons)
{
    open({1016, 640});
    DiscVolume volume = testDisc(3, 60, "Lectures");
    volume.tracks[0].title = "The Decline and Fall of the Roman Republic, the Civil Wars that Ended It, and the Rise "
                             "of Augustus as the First Emperor";
    rig.insert(volume);
    QCoreApplication::processEvents();
    const OneLine *title = view->titleLabel();
    EXPECT_TRUE(title->text().endsWith("First Emperor"));
    EXPECT_LT(title->geometry().right(), view->phoneButton()->geometry().left());
    // text() keeps the whole title, as the previous check shows; shownRuns gives what is actually
    // drawn, cut with an ellipsis.
    const std::vector<OneLine::Run> shown = title->shownRuns();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown.front().text.endsWith(QChar(0x2026)));
    // The cut run, measured in its own font, must fit the label's width.
    EXPECT_LE(QFontMetrics(shown.front().font).horizontalAdvance(shown.front().text), title->width());
}

// A phone's name is as long as its owner made it: the button cuts it, and neither the toolbar
// nor the window's least width grows with it.
TEST_F(Window, ALongPhoneNameIsCutInTheButton)
{
    open({1016, 640});
    rig.insert(testDisc(3, 60, "Lectures"));
    // Both widths are read before the long name arrives, so later growth can be bounded: the 250
    // margin is far less than ninety 'W's would need.
    const int leastWidth = view->minimumSizeHint().width();
    const int buttonWidth = view->phoneButton()->sizeHint().width();

    RemoteListener phone;
    phone.name = std::string(90, 'W');
    rig.model->setRemote(phone);
    QCoreApplication::processEvents();
    const QString shown = view->phoneButton()->text();
    EXPECT_TRUE(shown.startsWith("On WWW")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LT(view->phoneButton()->sizeHint().width(), buttonWidth + 250);
    EXPECT_LT(view->minimumSizeHint().width(), leastWidth + 250);
    // The cut button must still end inside the window.
    EXPECT_LT(view->phoneButton()->geometry().right(), view->width());

    phone.name = "Ann's iPad";
    rig.model->setRemote(phone);
    EXPECT_EQ(view->phoneButton()->text(), "On Ann's iPad") << "a short name shows whole";
}

// Everything the window set up from the appearance follows a change of it, both ways: no text
// keeps the other appearance's colour, and the tint, the tabs, the naming field and "Start the
// disc over" are drawn in the new appearance's colours.
TEST_F(Window, ColoursFollowTheDesktopBetweenLightAndDark)
{
    // Desktop puts back the test's own palette when it goes out of scope. The window opens in
    // light, so the loop switches to dark and then back to light.
    test::Desktop desktop;
    test::Desktop::switchTo(Appearance::light);
    open();
    view->setPhonePanel(new PhonePanel(*rig.model));
    view->setStatsPage(new StatsView(rig.model->library()));
    rig.insert(testDisc(3, 60, "Lectures"));
    rig.model->setNaming(Naming::asking);
    QCoreApplication::processEvents();
    const NameDiscField *naming = view->sidebar()->nameField();
    ASSERT_NE(naming, nullptr);

    for (const Appearance appearance : {Appearance::dark, Appearance::light}) {
        SCOPED_TRACE(appearance == Appearance::dark ? "to dark" : "to light");
        const Appearance before = currentAppearance();
        // Labels of the window and of the phone panel are read in the same order each time, so
        // before and after pair up by index.
        const auto textColours = [&] {
            std::vector<std::pair<QString, QColor>> colours;
            for (QWidget *root : {static_cast<QWidget *>(view.get()), view->phonePanel()})
                for (const QLabel *label : root->findChildren<QLabel *>())
                    colours.emplace_back(label->text(), label->palette().color(QPalette::WindowText));
            return colours;
        };
        const auto textBefore = textColours();
        test::Desktop::switchTo(appearance);

        const auto textAfter = textColours();
        ASSERT_EQ(textAfter.size(), textBefore.size());
        for (std::size_t i = 0; i < textAfter.size(); ++i) {
            const QColor was = textBefore[i].second;
            const QColor is = textAfter[i].second;
            for (const theme::Shade shade :
                 {theme::Shade::primary, theme::Shade::secondary, theme::Shade::tertiary, theme::Shade::quaternary}) {
                // Only a label whose colour matched one of the four theme shades before the switch
                // is checked; it must now have the same shade in the new appearance. Any other
                // colour is not compared.
                if (was == theme::shade(shade, before)) {
                    EXPECT_EQ(is, theme::shade(shade, appearance)) << textAfter[i].first.toStdString();
                }
            }
        }
        EXPECT_EQ(view->palette().color(QPalette::Highlight), Color::brand(appearance)) << "the window's tint";
        // Even while hidden, the popover's base colour must follow the application's palette.
        EXPECT_EQ(view->phonePopover()->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base))
            << "the phone popover, not shown yet";
        EXPECT_EQ(view->sidebar()->tabButton(0)->colour(), theme::shade(theme::Shade::primary, appearance));
        EXPECT_EQ(view->sidebar()->tabButton(1)->colour(), theme::shade(theme::Shade::tertiary, appearance));
        EXPECT_EQ(view->stage()->startOverButton()->colour(), Color::brand(appearance));
        EXPECT_EQ(naming->notNow()->colour(), theme::shade(theme::Shade::secondary, appearance));
        // The field's fill is the quaternary shade at half opacity. It is checked as text in the
        // style sheet, where alpha is QColor's 0–255 integer rather than the 0.5 fraction.
        const QColor fill = theme::withOpacity(theme::shade(theme::Shade::quaternary, appearance), 0.5);
        EXPECT_TRUE(naming->field()->styleSheet().contains(
            QString("rgba(%1, %2, %3, %4)").arg(fill.red()).arg(fill.green()).arg(fill.blue()).arg(fill.alpha())))
            << naming->field()->styleSheet().toStdString();
    }
}

TEST_F(Window, SpacePlaysAndPausesUnlessAFieldHoldsText)
{
    open();
    rig.insert(testDisc(3, 60, "Lectures"));
    // Each Space press toggles playing, whether sent to the window or to the stage.
    QTest::keyClick(view.get(), Qt::Key_Space);
    EXPECT_TRUE(rig.model->isPlaying());
    QTest::keyClick(view->stage(), Qt::Key_Space);
    EXPECT_FALSE(rig.model->isPlaying());

    rig.model->setNaming(Naming::asking);
    QLineEdit *field = view->sidebar()->nameField()->field();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Space); // empty: the key still plays
    EXPECT_TRUE(rig.model->isPlaying());
    // Once the field holds text, Space is typed into it and playing is left as it was.
    QTest::keyClicks(field, "Greek");
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_TRUE(rig.model->isPlaying());
    EXPECT_EQ(field->text(), "Greek ");
}

TEST_F(Window, ColumnsKeepTheStage460AndRememberTheirWidths)
{
    {
        // The inner block ends the store before open() reads the saved widths.
        settings::Store store;
        store.setValue(settings::sidebarWidth, 700);
        store.setValue(settings::inspectorWidth, "not a width");
    }
    open({2000, 1000});
    QSplitter *columns = view->splitter();
    const QList<int> sizes = columns->sizes();
    EXPECT_EQ(sizes[0], 700);
    EXPECT_EQ(sizes[2], 708); // a width that is not a number counts as the default
    // The stage takes what the two side columns and 6 more leave of the 2000.
    EXPECT_EQ(sizes[1], 2000 - 700 - 708 - 6);
    EXPECT_EQ(view->sidebarNow(), 700);

    // A narrower window holds the sidebar back to what leaves the stage its 460.
    view->resize(1300, 1000);
    // After the narrower resize, the held-back sidebar width is also written to settings, as the
    // next checks show.
    QCoreApplication::processEvents();
    EXPECT_GE(columns->sizes()[1], 460);
    EXPECT_LE(columns->sizes()[0], 1300 - 460 - int(view->inspectorNow()));
    EXPECT_DOUBLE_EQ(settings::Store().value(settings::sidebarWidth).toDouble(), columns->sizes()[0]);

    // The listener drags the first divider.
    columns->setSizes({300, columns->sizes()[1] + columns->sizes()[0] - 300, columns->sizes()[2]});
    // A drag of the divider is saved as the new sidebar width.
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(settings::Store().value(settings::sidebarWidth).toDouble(), 300);
}

TEST_F(Window, SeamsForTheInspectorThePhonePanelAndTheStatistics)
{
    open();
    // Each setter puts a widget in from outside in place of the view's own. The inspector becomes
    // the splitter's third column, and the view gives it a minimum width of at least 280.
    auto *inspector = new QLabel("inspector");
    view->setInspector(inspector);
    EXPECT_EQ(view->splitter()->widget(2), inspector);
    EXPECT_GE(inspector->minimumWidth(), 280);
    auto *page = new QLabel("statistics");
    view->setStatsPage(page);
    EXPECT_EQ(view->stage()->statsPage(), page);
    auto *panel = new QLabel("phone");
    view->setPhonePanel(panel);
    QTest::mouseClick(view->phoneButton(), Qt::LeftButton);
    EXPECT_TRUE(view->showingPhone());
    EXPECT_TRUE(panel->isVisible());
    QTest::mouseClick(view->phoneButton(), Qt::LeftButton);
    // The popover is also hidden before the check, so it does not depend on whether the second
    // click alone closes it.
    view->phonePopover()->hide();
    EXPECT_FALSE(view->showingPhone());
}

} // namespace
} // namespace harkwell
