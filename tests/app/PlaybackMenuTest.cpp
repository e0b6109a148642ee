/*
 * Drives the Playback menu that makePlaybackMenu builds over a ModelRig holding a three-track test
 * disc. Each test triggers menu actions, or sends key clicks to the window, and then checks the
 * model's frame, its playing state, the player fake and the rig's eject record. SetUp adds the
 * menu to a shown window's menu bar and waits until that window is exposed, so that key clicks
 * sent to the window can reach the Ctrl+Left and Ctrl+E shortcuts.
 */
#include "app/PlaybackMenu.h"
#include "model/ModelFakes.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

namespace harkwell {
namespace {

using test::ModelRig;
using test::testDisc;

class Menu : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The disc goes in before the menu is made. The shortcut test places track 2 at frame
        // 2'646'000, which is sixty seconds of 44'100 frames.
        rig.insert(testDisc(3, 60, "Lectures"));
        menu = makePlaybackMenu(*rig.model, &window);
        window.menuBar()->addMenu(menu);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Actions by position, separators included: 0 Play/Pause, 1 Back 15 Seconds, 2 Back to Start
    // of Sentence, 3 the separator, 4 Eject Disc.
    QAction *item(int index) const { return menu->actions().at(index); }

    ModelRig rig;
    QMainWindow window;
    QMenu *menu = nullptr;
};

TEST_F(Menu, ItemsInTheirOrderWithTheirKeys)
{
    std::vector<std::pair<QString, QString>> items;
    // Separators are recorded as "-" so the expected list shows where they sit; an action with no
    // shortcut gives an empty string.
    for (const QAction *action : menu->actions())
        items.emplace_back(action->isSeparator() ? "-" : action->text(), action->shortcut().toString());
    EXPECT_EQ(menu->title(), "Playback");
    EXPECT_EQ(items, (std::vector<std::pair<QString, QString>>{{"Play", ""},
                                                               {"Back 15 Seconds", ""},
                                                               {"Back to Start of Sentence", "Ctrl+Left"},
                                                               {"-", ""},
                                                               {"Eject Disc", "Ctrl+E"}}));
}

TEST_F(Menu, ThePlayItemFollowsAndFlipsThePlaying)
{
    // Play starts both the model and the player fake, and the item renames itself to Pause; a
    // second trigger pauses again.
    item(0)->trigger();
    EXPECT_TRUE(rig.model->isPlaying());
    EXPECT_TRUE(rig.player->playing);
    EXPECT_EQ(item(0)->text(), "Pause");
    item(0)->trigger();
    EXPECT_FALSE(rig.model->isPlaying());
    EXPECT_EQ(item(0)->text(), "Play");
    // A change from elsewhere (the media keys, a lost output) renames it too.
    rig.model->send(Handover::MacPlay{});
    EXPECT_EQ(item(0)->text(), "Pause");
}

TEST_F(Menu, StepsBackAndEjectsFromTheKeyboard)
{
    // From twenty seconds in, one step back lands at 5 s (220'500 frames); the next step stops at
    // frame 0 rather than going below it.
    rig.model->seek(20 * 44'100, false);
    item(1)->trigger();
    EXPECT_EQ(rig.model->frame(), 5 * 44'100);
    item(1)->trigger(); // within the first 15 seconds: the start of the disc
    EXPECT_EQ(rig.model->frame(), 0);

    // No sentence has been heard yet, so the test only asks that Ctrl+Left moves to some earlier
    // frame.
    rig.model->seek(2'646'000 + 44'100, false); // a second into track 2, no sentences heard
    QTest::keyClick(&window, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_LT(rig.model->frame(), 2'646'000 + 44'100);

    QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
    // Eject is checked by polling: the rig's attempt counter must rise within ten seconds, and the
    // ejected URL must then be the loaded volume's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.ejectAttempts.load() > 0; }, 10'000));
    EXPECT_EQ(rig.ejectedUrl, rig.model->volume()->url.string());
}

} // namespace
} // namespace harkwell
