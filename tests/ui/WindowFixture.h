#pragma once

// The window's views over a model of fakes, shown on the offscreen platform.

#include "model/ModelFakes.h"
#include "ui/ContentView.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace harkwell::test {

struct WindowFixture : ::testing::Test {
    ModelRig rig;
    std::unique_ptr<ContentView> view;

    // Shows the window at a size; the model's statistics are off unless a test turns them on.
    void open(QSize size = {1800, 1130})
    {
        rig.model->setShowingStats(false);
        view = std::make_unique<ContentView>(*rig.model);
        view->resize(size);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // Loads a disc and waits until the sentences around the playhead are there.
    void insertWithSentences(const DiscVolume &volume, std::vector<Word> words, std::int64_t playhead)
    {
        rig.spokenWords = std::move(words);
        rig.insert(volume);
        rig.player->playhead = playhead;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                rig.model->tick();
                return !rig.model->current().empty();
            },
            10'000));
        QCoreApplication::processEvents(); // let the flows lay their words out
    }
};

// The centre of a widget in the coordinates of `within`.
inline QPoint centreIn(const QWidget *widget, const QWidget *within)
{
    return widget->mapTo(within, widget->rect().center());
}

} // namespace harkwell::test
