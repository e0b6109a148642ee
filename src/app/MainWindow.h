#pragma once

// The application's one window: the main view under its "Playback" menu, at least 1000 by 640
// and 1800 by 1130 at first, with the word inspector as its trailing column and the statistics
// page on its stage.

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace harkwell {

class AppModel;
class ContentView;

// `setOutputVolume` sets the system's output volume for the deck's knob; `dictionaryNames` gives
// the names of the active dictionaries for the inspector's menu once they are known, without
// waiting for them (none when not given).
std::unique_ptr<QMainWindow> makeMainWindow(AppModel &model, std::function<void(double)> setOutputVolume,
                                            std::function<std::optional<QStringList>()> dictionaryNames = {});

// The main view of a window made by makeMainWindow.
ContentView *contentOf(QMainWindow &window);

} // namespace harkwell
