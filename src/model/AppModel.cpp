#include "model/AppModel.h"

#include "common/Settings.h"
#include "model/Observable.h"
#include "model/PairCode.h"
#include "model/Playback.h"
#include "platform/desktop/MediaControls.h"
#include "platform/network/MetadataService.h"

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
    : QObject(parent), player_(std::move(parts.player)), phone_(std::move(parts.phone)),
      media_(std::move(parts.media)), keepAwake_(std::move(parts.keepAwake)), metadata_(std::move(parts.metadata)),
      now_(std::move(parts.now))
{
    settings::Store store;
    dictionaryName_ = store.value(settings::dictionaryName, QString()).toString().toStdString();
    const QVariant stats = store.value(settings::showingStats);
    // The INI file keeps a flag as the text "true" or "false"; anything else counts as absent.
    showingStats_ = stats.typeId() == QMetaType::Bool ? stats.toBool() : stats.toString() != "false";
    pairCode_ = harkwell::pairCode(store);

    phone_->start(*this);
}

AppModel::~AppModel() = default;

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
}

void AppModel::setTab(SidebarTab tab) { store(this, tab_, tab, &AppModel::tabChanged); }
void AppModel::setNaming(Naming naming) { store(this, naming_, naming, &AppModel::namingChanged); }
void AppModel::setSystemVolume(double volume)
{
    store(this, systemVolume_, volume, &AppModel::systemVolumeChanged);
}

void AppModel::setShowingStats(bool showing)
{
    store(this, showingStats_, showing, &AppModel::showingStatsChanged);
    settings::Store().setValue(settings::showingStats, showingStats_);
}

void AppModel::setRemote(std::optional<RemoteListener> remote)
{
    store(this, remote_, std::move(remote), &AppModel::remoteChanged);
}

void AppModel::editRemote(const std::function<void(RemoteListener &)> &edit)
{
    if (!remote_)
        return;
    edit(*remote_);
    emit remoteChanged();
}

} // namespace harkwell
