/*
 * Holds the application's model: a QObject whose state sits in grouped members, each setter
 * passing the member, the new value and its change signal to store. The constructor reads the
 * saved settings, wires the parts it is given and starts the phone link. start then begins the 100
 * ms tick and the day watch. The destructor stops the phone link and the eject thread while the
 * parts still exist. Disc records are found in the library by the current volume's id.
 */
#include "model/AppModel.h"

#include "common/Frames.h"

#include "common/Settings.h"
#include "disc/SystemVolume.h"
#include "library/Library.h"
#include "model/DayWatch.h"
#include "model/KeyMonitor.h"
#include "model/Observable.h"
#include "model/PairCode.h"
#include "model/Playback.h"
#include "model/PlaybackRules.h"
#include "model/StateLine.h"
#include "platform/desktop/MediaControls.h"
#include "platform/network/MetadataService.h"
#include "transcription/SentenceFollower.h"
#include <QCoreApplication>
#include <QTimer>

namespace harkwell {

std::string_view sidebarTabText(SidebarTab tab)
{
    switch (tab) {
    case SidebarTab::tracks:
        return "Tracks";
    case SidebarTab::library:
        return "Library";
    }
    // Reached only for a value outside the two enumerators, such as one cast from a stored number;
    // it falls back to the tracks tab.
    return "Tracks";
}

std::optional<SidebarTab> sidebarTabFromText(std::string_view text)
{
    // The inverse of sidebarTabText. Text matching neither name exactly, including "tracks" in
    // lower case, gives nothing.
    for (const SidebarTab tab : {SidebarTab::tracks, SidebarTab::library}) {
        if (sidebarTabText(tab) == text)
            return tab;
    }
    return std::nullopt;
}

AppModel::AppModel(AppModelParts parts, QObject *parent) : QObject(parent), parts_(std::move(parts))
{
    // Q_ASSERT_X is checked only in debug builds, so a release build does not catch a missing part
    // here.
    Q_ASSERT_X(parts_.library && parts_.player && parts_.phone && parts_.media && parts_.keepAwake && parts_.metadata &&
                   parts_.follower && parts_.openVolume && parts_.makeCache && parts_.present && parts_.define,
               "AppModel", "every part but the system volume and the eject is required");

    settings::Store store;
    lookup_.dictionaryName = store.value(settings::dictionaryName, QString()).toString().toStdString();
    const QVariant stats = store.value(settings::showingStats);
    // The INI file keeps a flag as the text "true" or "false"; anything else counts as absent.
    window_.showingStats = stats.typeId() == QMetaType::Bool ? stats.toBool() : stats.toString() != "false";
    link_.pairCode = harkwell::pairCode(store);
    // A missing or unreadable setting gives no custom websites.
    lookup_.customSources = WebSource::loadCustom();

    // The system volume part is optional. When it is present but cannot report a level, full
    // volume 1.0 is assumed.
    if (parts_.systemVolume) {
        window_.systemVolume = parts_.systemVolume->level().value_or(1.0);
        // Each change notice reads the level again, and a failed read leaves the shown value
        // unchanged.
        parts_.systemVolume->watch([this] {
            if (const auto level = parts_.systemVolume->level())
                setSystemVolume(*level);
        });
    }

    // The player reports from the audio thread: the model hears of it in its own.
    parts_.player->setOutputLostHandler(
        [this] { QMetaObject::invokeMethod(this, &AppModel::outputLost, Qt::QueuedConnection); });
    // The phone link receives the pair code loaded above, so that code must be read before this
    // call.
    parts_.phone->start(*this, link_.pairCode);
    claimMediaKeys();
    // The key monitor has the model as its parent, so Qt deletes it with the model.
    keyMonitor_ = new KeyMonitor([this](KeyAction action) { keyAction(action); }, this);
}

AppModel::~AppModel()
{
    // What the model started ends before the parts it uses go: the phone link's threads and
    // the eject attempts.
    parts_.phone->stop();
    // request_stop asks the eject thread to finish, and join waits for it, so no eject attempt
    // outlives the parts it uses.
    ejecting_.thread.request_stop();
    if (ejecting_.thread.joinable())
        ejecting_.thread.join();
}

void AppModel::start()
{
    // A second call returns here, so the timer, the day watch and the quit handler are set up only
    // once.
    if (timer_)
        return;
    timer_ = new QTimer(this);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &AppModel::tick);
    timer_->start();
    // The day watch is parented to the model, so it lives as long as the model without any other
    // pointer to it.
    connect(new DayWatch(parts_.now, this), &DayWatch::dayChanged, this, &AppModel::dayChanged);
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            // On quit the phone link stops and the disc is unloaded as stopped before the model is
            // destroyed, so the destructor calls stop once more.
            parts_.phone->stop();
            unload(Outcome::stopped);
        });
}

void AppModel::setFrame(std::int64_t frame) { store(this, transport_.frame, frame, &AppModel::frameChanged); }
void AppModel::setPlaying(bool playing) { store(this, transport_.isPlaying, playing, &AppModel::isPlayingChanged); }
void AppModel::setEnded(bool ended) { store(this, transport_.ended, ended, &AppModel::endedChanged); }
void AppModel::setSpeechStatus(std::optional<std::string> status)
{
    store(this, transcript_.speechStatus, std::move(status), &AppModel::speechStatusChanged);
}
void AppModel::setResume(std::optional<ResumeNote> resume)
{
    store(this, transport_.resume, std::move(resume), &AppModel::resumeChanged);
}
void AppModel::setNotice(std::optional<std::string> notice)
{
    store(this, window_.notice, std::move(notice), &AppModel::noticeChanged);
}
void AppModel::setReadFraction(double fraction)
{
    store(this, cacheFigures_.readFraction, fraction, &AppModel::readFractionChanged);
}
void AppModel::setSecondsAhead(std::int64_t seconds)
{
    store(this, cacheFigures_.secondsAhead, seconds, &AppModel::secondsAheadChanged);
}
void AppModel::setStarving(bool starving) { store(this, cacheFigures_.starving, starving, &AppModel::starvingChanged); }
void AppModel::setTrouble(bool trouble) { store(this, cacheFigures_.trouble, trouble, &AppModel::troubleChanged); }
void AppModel::setPicked(std::optional<std::string> word)
{
    store(this, lookup_.picked, std::move(word), &AppModel::pickedChanged);
}
void AppModel::setSourceID(std::string id) { store(this, lookup_.sourceID, std::move(id), &AppModel::sourceIDChanged); }

void AppModel::setDictionaryName(std::string name)
{
    store(this, lookup_.dictionaryName, std::move(name), &AppModel::dictionaryNameChanged);
    // The name is saved at once. definePicked runs only after the member is stored, so it sees the
    // new name.
    settings::Store().setValue(settings::dictionaryName, QString::fromStdString(lookup_.dictionaryName));
    definePicked();
}

void AppModel::setEntry(std::optional<DictEntry> entry)
{
    store(this, lookup_.entry, std::move(entry), &AppModel::entryChanged);
}

void AppModel::setCustomSources(std::vector<WebSource> sources)
{
    store(this, lookup_.customSources, std::move(sources), &AppModel::customSourcesChanged);
}

void AppModel::setTab(SidebarTab tab) { store(this, window_.tab, tab, &AppModel::tabChanged); }
void AppModel::setNaming(Naming naming) { store(this, disc_.naming, naming, &AppModel::namingChanged); }
void AppModel::setSystemVolume(double volume)
{
    store(this, window_.systemVolume, volume, &AppModel::systemVolumeChanged);
}

void AppModel::setShowingStats(bool showing)
{
    store(this, window_.showingStats, showing, &AppModel::showingStatsChanged);
    // Saved on every call, whether or not the value changed.
    settings::Store().setValue(settings::showingStats, window_.showingStats);
}

void AppModel::setRemote(std::optional<RemoteListener> remote)
{
    store(this, link_.remote, std::move(remote), &AppModel::remoteChanged);
}

void AppModel::setVolume(std::optional<DiscVolume> volume)
{
    // A new volume counts as a change even when it equals the old one.
    disc_.volume = std::move(volume);
    emit volumeChanged();
}

void AppModel::editVolume(const std::function<void(DiscVolume &)> &edit)
{
    // With no disc loaded the edit is not called and no signal is sent.
    if (!disc_.volume)
        return;
    edit(*disc_.volume);
    // The signal is sent whether or not edit changed anything.
    emit volumeChanged();
}

void AppModel::setSentences(std::vector<Word> previous, std::vector<Word> upcoming, std::vector<Word> current)
{
    store(this, transcript_.previous, std::move(previous), &AppModel::previousChanged);
    store(this, transcript_.upcoming, std::move(upcoming), &AppModel::upcomingChanged);
    store(this, transcript_.current, std::move(current), &AppModel::currentChanged);
}

void AppModel::setFollowedFrom(std::int64_t frame)
{
    store(this, transcript_.followedFrom, frame, &AppModel::followedFromChanged);
}

void AppModel::editRecord(const std::function<void(DiscRecord &)> &edit)
{
    // Nothing happens when no disc is loaded or the library has no record for its id, so at()
    // below always finds the record.
    if (!disc_.volume || !parts_.library->discs().contains(disc_.volume->id))
        return;
    parts_.library->editDiscs([&](Discs &discs) { edit(discs.at(disc_.volume->id)); });
}

const DiscRecord *AppModel::record() const
{
    if (!disc_.volume)
        return nullptr;
    const auto it = parts_.library->discs().find(disc_.volume->id);
    // Null when no disc is loaded or the library has no record for it.
    return it == parts_.library->discs().end() ? nullptr : &it->second;
}

// With no disc loaded the index is 0.
std::size_t AppModel::trackIndex() const { return disc_.volume ? disc_.volume->trackIndexAt(transport_.frame) : 0; }

const TrackInfo *AppModel::track() const
{
    // Null when there is no disc or the disc has no tracks, so trackIndex is used only when there
    // is at least one track.
    if (!disc_.volume || disc_.volume->tracks.empty())
        return nullptr;
    return &disc_.volume->tracks[trackIndex()];
}

std::string AppModel::stateLine() const
{
    // The figures go in the order stateLine takes them: whether a disc is loaded, the remote's
    // name if any, then the four cache figures.
    return harkwell::stateLine(
        {disc_.volume.has_value(), link_.remote ? std::optional<std::string>(link_.remote->name) : std::nullopt,
         cacheFigures_.starving, cacheFigures_.trouble, cacheFigures_.secondsAhead, cacheFigures_.readFraction});
}

void AppModel::editRemote(const std::function<void(RemoteListener &)> &edit)
{
    // With no remote the edit is skipped. Otherwise remoteChanged is sent after the edit, whether
    // or not anything changed.
    if (!link_.remote)
        return;
    edit(*link_.remote);
    emit remoteChanged();
}

} // namespace harkwell
