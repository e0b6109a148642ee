/*
 * Builds the Playback menu and wires each item to the model: play/pause sends a handover message,
 * the back item seeks 15 seconds earlier, and the sentence and eject items call model slots
 * directly.
 */
#include "app/PlaybackMenu.h"

#include "common/Frames.h"
#include "model/AppModel.h"

#include <QAction>
#include <QMenu>

namespace harkwell {

namespace {
// Fifteen seconds in frames: 15 × 44,100 = 661,500.
constexpr std::int64_t kStepBack = 15 * kFramesPerSecond;
} // namespace

QMenu *makePlaybackMenu(AppModel &model, QWidget *parent)
{
    auto *menu = new QMenu("Playback", parent);

    QAction *play = menu->addAction(model.isPlaying() ? "Pause" : "Play");
    // The action is the context object, so this connection ends when the action is destroyed.
    QObject::connect(&model, &AppModel::isPlayingChanged, play,
                     [play, &model] { play->setText(model.isPlaying() ? "Pause" : "Play"); });
    // The flag is read again when chosen: the title may lag behind a change in the same turn.
    QObject::connect(play, &QAction::triggered, &model, [&model] {
        if (model.isPlaying())
            model.send(Handover::MacPause{});
        else
            model.send(Handover::MacPlay{});
    });

    QAction *back = menu->addAction("Back 15 Seconds");
    // Near the start, e.g. at frame 100,000, the target is negative (-561,500) and is passed to
    // seek as it is.
    QObject::connect(back, &QAction::triggered, &model, [&model] { model.seek(model.frame() - kStepBack, false); });

    QAction *sentence = menu->addAction("Back to Start of Sentence");
    sentence->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left));
    QObject::connect(sentence, &QAction::triggered, &model, &AppModel::backSentence);

    menu->addSeparator();

    QAction *eject = menu->addAction("Eject Disc");
    eject->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    QObject::connect(eject, &QAction::triggered, &model, &AppModel::eject);
    return menu;
}

} // namespace harkwell
