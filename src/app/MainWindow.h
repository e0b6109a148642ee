#pragma once

// The application's one window: the main view under its "Playback" menu, at least 1000 by 640
// and 1800 by 1130 at first.

#include <QMainWindow>

#include <functional>
#include <memory>

namespace harkwell {

class AppModel;
class ContentView;

// `setOutputVolume` sets the system's output volume for the deck's knob.
std::unique_ptr<QMainWindow> makeMainWindow(AppModel &model, std::function<void(double)> setOutputVolume);

// The main view of a window made by makeMainWindow.
ContentView *contentOf(QMainWindow &window);

} // namespace harkwell
