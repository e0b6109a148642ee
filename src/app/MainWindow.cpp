/*
 * Builds the application's window, handing the menu and content view the window as their parent,
 * and returns it to the caller to own; contentOf later recovers that content view by casting the
 * central widget.
 */
#include "app/MainWindow.h"

#include "app/PlaybackMenu.h"
#include "model/AppModel.h"
#include "ui/ContentView.h"
#include "ui/LookupPane.h"
#include "ui/PhonePanel.h"
#include "ui/StatsView.h"

#include <QMenuBar>

namespace harkwell {

std::unique_ptr<QMainWindow> makeMainWindow(AppModel &model, std::function<void(double)> setOutputVolume,
                                            std::function<std::optional<QStringList>()> dictionaryNames)
{
    auto window = std::make_unique<QMainWindow>();
    window->setObjectName("main");
    window->menuBar()->addMenu(makePlaybackMenu(model, window.get()));
    auto *content = new ContentView(model, std::move(setOutputVolume), window.get());
    content->setInspector(new InspectorView(model, std::move(dictionaryNames)));
    // The clock lambda holds the model by reference, so the model must outlive the statistics
    // page.
    auto *stats = new StatsView(model.library(), [&model] { return model.now(); });
    QObject::connect(&model, &AppModel::dayChanged, stats, &StatsView::newDay);
    content->setStatsPage(stats);
    content->setPhonePanel(new PhonePanel(model));
    window->setCentralWidget(content);
    // The columns' own minimums (270 + 460 + 280 and the dividers) may ask for a little more
    // width than this; the larger of the two holds.
    window->setMinimumSize(window->minimumSizeHint().expandedTo(QSize(1000, 640)));
    window->resize(1800, 1130);
    return window;
}

// qobject_cast gives null when the central widget is missing or not a ContentView.
ContentView *contentOf(QMainWindow &window) { return qobject_cast<ContentView *>(window.centralWidget()); }

} // namespace harkwell
