#pragma once

// The window's "Playback" menu: play or pause, back 15 seconds, back to the start of the
// sentence, eject. Its items are never disabled: each operation decides itself what to do
// without a disc.

class QMenu;
class QWidget;

namespace harkwell {

class AppModel;

// A menu owned by `parent`; the play item's title follows the model's playing flag.
QMenu *makePlaybackMenu(AppModel &model, QWidget *parent);

} // namespace harkwell
