#include "app/Application.h"

#include "app/NoPhoneLink.h"
#include "app/PlaybackMenu.h"
#include "app/QuitOnSignal.h"
#include "app/WindowTitle.h"
#include "disc/DiscAudio.h"
#include "disc/DiscMonitor.h"
#include "disc/Player.h"
#include "disc/SystemVolume.h"
#include "library/Library.h"
#include "lookup/MacDictionary.h"
#include "model/AppModel.h"
#include "model/PlayerPlayback.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/OutputVolume.h"
#include "platform/desktop/LogindKeepAwake.h"
#include "platform/desktop/MprisService.h"
#include "platform/network/WebMetadataService.h"
#include "transcription/SentenceFollower.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

namespace harkwell {

namespace {

// The model over the real parts; the monitor's eject is the model's, so the monitor outlives it.
std::unique_ptr<AppModel> makeModel(DiscMonitor &monitor)
{
    AppModelParts parts;
    parts.library = std::make_unique<Library>();
    parts.player = std::make_unique<PlayerPlayback>(std::make_unique<Player>(audio::makeDefaultOutput()));
    parts.phone = std::make_unique<NoPhoneLink>();
    parts.media = std::make_unique<MprisService>();
    parts.keepAwake = std::make_unique<LogindKeepAwake>();
    parts.metadata = std::make_unique<WebMetadataService>();
    parts.follower = std::make_unique<SentenceFollower>();
    parts.systemVolume = std::make_unique<SystemVolume>(audio::makePulseVolume());
    parts.openVolume = &DiscVolume::open;
    parts.makeCache = [](const DiscVolume &volume, std::int64_t start) { return DiscAudio::create(volume, start); };
    // A mounted volume's folder goes with the disc; looking at it does not touch the drive.
    parts.present = [](const DiscVolume &volume) {
        std::error_code error;
        return std::filesystem::exists(volume.url, error);
    };
    parts.ejectDisc = [&monitor](const std::filesystem::path &url) { return monitor.eject(url); };
    parts.define = &MacDictionary::define;
    return std::make_unique<AppModel>(std::move(parts));
}

} // namespace

int runApplication(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Harkwell");
    // No display name of its own: Qt would add it after every window title, and the status
    // follows the name in ours (the name is the display name all the same).
    QApplication::setQuitOnLastWindowClosed(true);
    quitOnSignals(&app);

    DiscMonitor monitor;
    const std::unique_ptr<AppModel> model = makeModel(monitor);

    QMainWindow window;
    window.setObjectName("main");
    window.setMinimumSize(1000, 640);
    window.resize(1800, 1130);
    window.menuBar()->addMenu(makePlaybackMenu(*model, &window));
    showStatusInTitle(window, *model);

    model->start();
    model->watchDiscs(monitor);
    monitor.start();
    window.show();
    return QApplication::exec();
}

} // namespace harkwell
