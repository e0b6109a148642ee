#include "app/Application.h"

#include "app/MainWindow.h"
#include "app/QuitOnSignal.h"
#include "disc/DiscAudio.h"
#include "disc/DiscMonitor.h"
#include "disc/Player.h"
#include "disc/SystemVolume.h"
#include "library/Library.h"
#include "lookup/MacDictionary.h"
#include "model/AppModel.h"
#include "model/PlayerPlayback.h"
#include "phone/Server.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/OutputVolume.h"
#include "platform/desktop/LogindKeepAwake.h"
#include "platform/desktop/MprisService.h"
#include "platform/network/WebMetadataService.h"
#include "transcription/SentenceFollower.h"
#include "ui/ContentView.h"
#include "ui/LookupPane.h"
#include "ui/WebView.h"

#include <QApplication>

namespace harkwell {

AppModelParts realParts()
{
    AppModelParts parts;
    parts.library = std::make_unique<Library>();
    parts.player = std::make_unique<PlayerPlayback>(std::make_unique<Player>(audio::makeDefaultOutput()));
    parts.phone = std::make_unique<PhoneServer>();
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
    parts.define = &MacDictionary::define;
    return parts;
}

namespace {

// The model over the real parts; the monitor's eject is the model's, so the monitor outlives it.
// `output` is left pointing at the system volume the model owns.
std::unique_ptr<AppModel> makeModel(DiscMonitor &monitor, SystemVolume *&output)
{
    AppModelParts parts = realParts();
    output = parts.systemVolume.get();
    parts.ejectDisc = [&monitor](const std::filesystem::path &url) { return monitor.eject(url); };
    return std::make_unique<AppModel>(std::move(parts));
}

} // namespace

int runApplication(int argc, char **argv)
{
    std::vector<char *> arguments = prepareWebEngine(argc, argv);
    int count = static_cast<int>(arguments.size()) - 1;
    QApplication app(count, arguments.data());
    QApplication::setApplicationName("Harkwell");
    // No display name of its own: Qt would add it after every window title, and the status
    // follows the name in ours (the name is the display name all the same).
    QApplication::setQuitOnLastWindowClosed(true);
    quitOnSignals(&app);
    // The dictionary servers load their databases while the rest starts.
    MacDictionary::prepare();

    DiscMonitor monitor;
    SystemVolume *output = nullptr;
    const std::unique_ptr<AppModel> model = makeModel(monitor, output);
    // The deck's knob turns the system volume itself; the window goes before the model that owns it.
    const std::unique_ptr<QMainWindow> window = makeMainWindow(
        *model, [output](double value) { output->set(value); }, &MacDictionary::settledNames);
    // Servers that answer late still bring their dictionaries into the inspector's menu.
    if (auto *inspector = qobject_cast<InspectorView *>(contentOf(*window)->inspector()))
        MacDictionary::whenSettled(inspector, [inspector] { inspector->refreshDictionaries(); });

    model->start();
    model->watchDiscs(monitor);
    monitor.start();
    window->show();
    return QApplication::exec();
}

} // namespace harkwell
