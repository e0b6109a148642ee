#include "model/AppModel.h"

#include "common/Frames.h"

#include "common/Settings.h"
#include "disc/DiscAudio.h"
#include "disc/SystemVolume.h"
#include "library/Library.h"
#include "lookup/MacDictionary.h"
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
    return "Tracks";
}

std::optional<SidebarTab> sidebarTabFromText(std::string_view text)
{
    for (const SidebarTab tab : {SidebarTab::tracks, SidebarTab::library}) {
        if (sidebarTabText(tab) == text)
            return tab;
    }
    return std::nullopt;
}

AppModel::AppModel(AppModelParts parts, QObject *parent)
    : QObject(parent), library_(std::move(parts.library)), player_(std::move(parts.player)),
      phone_(std::move(parts.phone)), media_(std::move(parts.media)), keepAwake_(std::move(parts.keepAwake)),
      metadata_(std::move(parts.metadata)), follower_(std::move(parts.follower)),
      systemVolumeControl_(std::move(parts.systemVolume)), now_(std::move(parts.now)),
      openVolume_(std::move(parts.openVolume)), makeCache_(std::move(parts.makeCache)),
      present_(std::move(parts.present)), ejectDisc_(std::move(parts.ejectDisc)), define_(std::move(parts.define)),
      ejectFirstWait_(parts.ejectFirstWait), ejectRetryWait_(parts.ejectRetryWait)
{
    if (!define_)
        define_ = &MacDictionary::define;
    if (!library_)
        library_ = std::make_unique<Library>();
    if (!follower_)
        follower_ = std::make_unique<SentenceFollower>();
    if (!makeCache_)
        makeCache_ = [](const DiscVolume &volume, std::int64_t start) { return DiscAudio::create(volume, start); };
    if (!present_) {
        present_ = [](const DiscVolume &volume) {
            std::error_code error;
            return std::filesystem::exists(volume.url, error);
        };
    }

    settings::Store store;
    dictionaryName_ = store.value(settings::dictionaryName, QString()).toString().toStdString();
    const QVariant stats = store.value(settings::showingStats);
    // The INI file keeps a flag as the text "true" or "false"; anything else counts as absent.
    showingStats_ = stats.typeId() == QMetaType::Bool ? stats.toBool() : stats.toString() != "false";
    pairCode_ = harkwell::pairCode(store);
    customSources_ = WebSource::loadCustom();

    if (systemVolumeControl_) {
        systemVolume_ = systemVolumeControl_->level().value_or(1.0);
        systemVolumeControl_->watch([this] {
            if (const auto level = systemVolumeControl_->level())
                setSystemVolume(*level);
        });
    }

    // The player reports from the audio thread: the model hears of it in its own.
    player_->setOutputLostHandler(
        [this] { QMetaObject::invokeMethod(this, &AppModel::outputLost, Qt::QueuedConnection); });
    phone_->start(*this);
    claimMediaKeys();
    keyMonitor_ = new KeyMonitor([this](KeyAction action) { keyAction(action); }, this);
}

AppModel::~AppModel() = default;

void AppModel::start()
{
    if (timer_)
        return;
    timer_ = new QTimer(this);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &AppModel::tick);
    timer_->start();
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { unload(Outcome::stopped); });
}

void AppModel::setFrame(std::int64_t frame) { store(this, frame_, frame, &AppModel::frameChanged); }
void AppModel::setPlaying(bool playing) { store(this, isPlaying_, playing, &AppModel::isPlayingChanged); }
void AppModel::setEnded(bool ended) { store(this, ended_, ended, &AppModel::endedChanged); }
void AppModel::setSpeechStatus(std::optional<std::string> status)
{
    store(this, speechStatus_, std::move(status), &AppModel::speechStatusChanged);
}
void AppModel::setResume(std::optional<ResumeNote> resume)
{
    store(this, resume_, std::move(resume), &AppModel::resumeChanged);
}
void AppModel::setNotice(std::optional<std::string> notice)
{
    store(this, notice_, std::move(notice), &AppModel::noticeChanged);
}
void AppModel::setReadFraction(double fraction)
{
    store(this, readFraction_, fraction, &AppModel::readFractionChanged);
}
void AppModel::setSecondsAhead(std::int64_t seconds)
{
    store(this, secondsAhead_, seconds, &AppModel::secondsAheadChanged);
}
void AppModel::setStarving(bool starving) { store(this, starving_, starving, &AppModel::starvingChanged); }
void AppModel::setTrouble(bool trouble) { store(this, trouble_, trouble, &AppModel::troubleChanged); }
void AppModel::setPicked(std::optional<std::string> word)
{
    store(this, picked_, std::move(word), &AppModel::pickedChanged);
}
void AppModel::setSourceID(std::string id) { store(this, sourceID_, std::move(id), &AppModel::sourceIDChanged); }

void AppModel::setDictionaryName(std::string name)
{
    store(this, dictionaryName_, std::move(name), &AppModel::dictionaryNameChanged);
    settings::Store().setValue(settings::dictionaryName, QString::fromStdString(dictionaryName_));
    definePicked();
}

void AppModel::setEntry(std::optional<DictEntry> entry)
{
    store(this, entry_, std::move(entry), &AppModel::entryChanged);
}

void AppModel::setCustomSources(std::vector<WebSource> sources)
{
    store(this, customSources_, std::move(sources), &AppModel::customSourcesChanged);
}

void AppModel::setTab(SidebarTab tab) { store(this, tab_, tab, &AppModel::tabChanged); }
void AppModel::setNaming(Naming naming) { store(this, naming_, naming, &AppModel::namingChanged); }
void AppModel::setSystemVolume(double volume) { store(this, systemVolume_, volume, &AppModel::systemVolumeChanged); }

void AppModel::setShowingStats(bool showing)
{
    store(this, showingStats_, showing, &AppModel::showingStatsChanged);
    settings::Store().setValue(settings::showingStats, showingStats_);
}

void AppModel::setRemote(std::optional<RemoteListener> remote)
{
    store(this, remote_, std::move(remote), &AppModel::remoteChanged);
}

void AppModel::setVolume(std::optional<DiscVolume> volume)
{
    // A new volume counts as a change even when it equals the old one.
    volume_ = std::move(volume);
    emit volumeChanged();
}

void AppModel::editVolume(const std::function<void(DiscVolume &)> &edit)
{
    if (!volume_)
        return;
    edit(*volume_);
    emit volumeChanged();
}

void AppModel::setSentences(std::vector<Word> previous, std::vector<Word> upcoming, std::vector<Word> current)
{
    store(this, previous_, std::move(previous), &AppModel::previousChanged);
    store(this, upcoming_, std::move(upcoming), &AppModel::upcomingChanged);
    store(this, current_, std::move(current), &AppModel::currentChanged);
}

void AppModel::setFollowedFrom(std::int64_t frame)
{
    store(this, followedFrom_, frame, &AppModel::followedFromChanged);
}

void AppModel::editRecord(const std::function<void(DiscRecord &)> &edit)
{
    if (!volume_ || !library_->discs().contains(volume_->id))
        return;
    library_->editDiscs([&](Discs &discs) { edit(discs.at(volume_->id)); });
}

const DiscRecord *AppModel::record() const
{
    if (!volume_)
        return nullptr;
    const auto it = library_->discs().find(volume_->id);
    return it == library_->discs().end() ? nullptr : &it->second;
}

std::size_t AppModel::trackIndex() const
{
    if (!volume_)
        return 0;
    for (std::size_t i = volume_->tracks.size(); i-- > 0;) {
        if (volume_->tracks[i].byteStart / kBytesPerFrame <= frame_)
            return i;
    }
    return 0;
}

const TrackInfo *AppModel::track() const
{
    if (!volume_ || volume_->tracks.empty())
        return nullptr;
    return &volume_->tracks[trackIndex()];
}

std::string AppModel::stateLine() const
{
    return harkwell::stateLine({volume_.has_value(), remote_ ? std::optional<std::string>(remote_->name) : std::nullopt,
                                starving_, trouble_, secondsAhead_, readFraction_});
}

void AppModel::editRemote(const std::function<void(RemoteListener &)> &edit)
{
    if (!remote_)
        return;
    edit(*remote_);
    emit remoteChanged();
}

} // namespace harkwell
