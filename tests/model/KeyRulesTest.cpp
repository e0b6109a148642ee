/*
 * Checks when the transport takes Space, Left and Backspace for play and step back, and when it
 * leaves them to the focused widget. keyAction is tested alone as a table of key, focus and
 * modifiers. KeyMonitor is then tested in a live window holding a text field, a button and a
 * widget standing in for a web page. Real key clicks are typed there, and the actions reaching its
 * callback are recorded.
 */
#include "model/KeyRules.h"
#include "model/KeyMonitor.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace harkwell {
namespace {

struct RuleCase {
    const char *name;
    // Going by the case names, the fields after key and focus are control, alt and meta.
    KeyPress press;
    KeyAction expected;
};
void PrintTo(const RuleCase &c, std::ostream *os) { *os << c.name; }

class KeyRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(KeyRules, TakeTransportKeysUnlessTheListenerTypes)
{
    EXPECT_EQ(keyAction(GetParam().press), GetParam().expected);
}

// These keys act only when no control, alt or meta is held, and focus is not on filled text, a web
// page or an open menu. Space in an empty field still plays, and every other key passes.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyRules,
    ::testing::Values(RuleCase{"spacePlays", {Key::space, Focus::otherWidget}, KeyAction::playPause},
                      RuleCase{"spaceWithoutFocus", {Key::space, Focus::nothing}, KeyAction::playPause},
                      RuleCase{"spaceInEmptyField", {Key::space, Focus::emptyText}, KeyAction::playPause},
                      RuleCase{"spaceInFilledField", {Key::space, Focus::filledText}, KeyAction::pass},
                      RuleCase{"leftInFilledField", {Key::leftArrow, Focus::filledText}, KeyAction::pass},
                      RuleCase{"backspaceInWebPage", {Key::backspace, Focus::webView}, KeyAction::pass},
                      RuleCase{"leftStepsBack", {Key::leftArrow, Focus::otherWidget}, KeyAction::stepBack},
                      RuleCase{"backspaceStepsBack", {Key::backspace, Focus::emptyText}, KeyAction::stepBack},
                      RuleCase{"controlLeftGoesToTheMenu", {Key::leftArrow, Focus::otherWidget, true}, KeyAction::pass},
                      RuleCase{"altSpace", {Key::space, Focus::otherWidget, false, true}, KeyAction::pass},
                      RuleCase{
                          "metaBackspace", {Key::backspace, Focus::otherWidget, false, false, true}, KeyAction::pass},
                      RuleCase{"otherKey", {Key::other, Focus::otherWidget}, KeyAction::pass},
                      RuleCase{"spaceInAnOpenMenu", {Key::space, Focus::menu}, KeyAction::pass},
                      RuleCase{"leftInAnOpenMenu", {Key::leftArrow, Focus::menu}, KeyAction::pass},
                      RuleCase{"backspaceInAPopup", {Key::backspace, Focus::menu}, KeyAction::pass}));

// A widget whose class name marks it as a web page's, as the web engine's own widgets are named.
class WebEngineStandIn : public QWidget {
    Q_OBJECT
};

class KeyMonitorTest : public ::testing::Test {
protected:
    KeyMonitorTest()
    {
        // The layout parents all three widgets to window, which deletes them; strong focus lets
        // setFocus reach each one.
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w :
             {static_cast<QWidget *>(field), static_cast<QWidget *>(button), static_cast<QWidget *>(web)}) {
            layout->addWidget(w);
            w->setFocusPolicy(Qt::StrongFocus);
        }
        window.show();
        window.activateWindow();
    }

    // Gives `target` the focus and types the key at it as the desktop would.
    void type(QWidget *target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        target->setFocus();
        // Focus can arrive later once the window is active, so it is awaited before the click.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == target; }, 10'000));
        QTest::keyClick(target, key, mods);
    }

    // actions is declared before monitor so that it exists before the callback can run and is
    // destroyed after the monitor.
    std::vector<KeyAction> actions;
    KeyMonitor monitor{[this](KeyAction a) { actions.push_back(a); }};
    QWidget window;
    QLineEdit *field = new QLineEdit;
    QPushButton *button = new QPushButton("Play");
    WebEngineStandIn *web = new WebEngineStandIn;
};

TEST_F(KeyMonitorTest, SpaceTypedIntoAFilledFieldIsTyped)
{
    field->setText("light");
    // With text in the field the space is typed into it and nothing reaches the callback.
    type(field, Qt::Key_Space);
    EXPECT_EQ(field->text(), "light ");
    EXPECT_TRUE(actions.empty());
}

TEST_F(KeyMonitorTest, SpaceInAnEmptyFieldPlays)
{
    type(field, Qt::Key_Space);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(actions, std::vector<KeyAction>{KeyAction::playPause});
}

TEST_F(KeyMonitorTest, TakesKeysFromOtherWidgetsAndLeavesShortcuts)
{
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, button, [&] { ++clicks; });
    type(button, Qt::Key_Space, Qt::ShiftModifier);
    type(button, Qt::Key_Left);
    type(button, Qt::Key_Backspace);
    type(button, Qt::Key_Left, Qt::ControlModifier);
    type(web, Qt::Key_Space);
    EXPECT_EQ(clicks, 0) << "the space key plays instead of pressing the focused button";
    EXPECT_EQ(actions, (std::vector<KeyAction>{KeyAction::playPause, KeyAction::stepBack, KeyAction::stepBack}));
}

TEST_F(KeyMonitorTest, KeysGoToAnOpenMenuOrPopup)
{
    button->setFocus();
    QMenu menu;
    int chosen = 0;
    QAction *play = menu.addAction("Play");
    QObject::connect(play, &QAction::triggered, [&] { ++chosen; });
    menu.addAction("Back 15 Seconds");
    menu.popup(window.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == &menu; }, 10'000));
    menu.setActiveAction(play);
    // While the menu is the active popup, Left, Backspace and Space pass to it, so nothing is
    // recorded and the menu stays open.
    QTest::keyClick(&menu, Qt::Key_Left);
    QTest::keyClick(&menu, Qt::Key_Backspace);
    QTest::keyClick(&menu, Qt::Key_Space);
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(QApplication::activePopupWidget(), &menu);
    // Return then triggers the active Play item, which also closes the menu.
    QTest::keyClick(&menu, Qt::Key_Return);
    EXPECT_EQ(chosen, 1);

    // Once it is closed the keys are the transport's again; a popup of any kind holds them.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 10'000));
    window.activateWindow();
    type(button, Qt::Key_Space);
    EXPECT_EQ(actions, std::vector<KeyAction>{KeyAction::playPause});
    // focusOf treats any Qt::Popup window as a menu, even a plain widget with a button inside.
    QWidget popup(&window, Qt::Popup);
    auto *inside = new QPushButton("Bring back", &popup);
    EXPECT_EQ(focusOf(inside), Focus::menu);
}

} // namespace
} // namespace harkwell

#include "KeyRulesTest.moc"
