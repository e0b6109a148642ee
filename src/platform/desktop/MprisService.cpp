/*
 * Implements the media controls as an MPRIS player. The service owns both adaptors as children,
 * registers them under one object path and a bus name, and answers their property reads from the
 * last published state. Each publish takes the announced properties before and after the change
 * and sends one PropertiesChanged signal holding only those that differ. Commands from the bus
 * pass through command(), which drops them while nothing is controllable.
 */
#include "platform/desktop/MprisService.h"

#include "common/Trace.h"
#include "platform/desktop/MprisAdaptors.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <cmath>

namespace harkwell {

namespace {

constexpr const char *kObjectPath = "/org/mpris/MediaPlayer2";
constexpr const char *kPlayerInterface = "org.mpris.MediaPlayer2.Player";
constexpr const char *kNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

// Rounds to the nearest microsecond: 2.5 s gives 2500000, and 0.0000004 s gives 0.
qlonglong microseconds(double seconds) { return std::llround(seconds * 1'000'000.0); }

} // namespace

// ---- the player interface

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService *service) : QDBusAbstractAdaptor(service), service_(service)
{
    // Seeked is driven only by the explicit connection from seekedTo, not by relaying the parent's
    // signals.
    setAutoRelaySignals(false);
    connect(service, &MprisService::seekedTo, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::playbackStatus() const { return service_->playbackStatus(); }
QVariantMap MprisPlayerAdaptor::metadata() const { return service_->metadata(); }
qlonglong MprisPlayerAdaptor::position() const { return service_->position(); }
bool MprisPlayerAdaptor::controllable() const { return service_->controllable(); }

void MprisPlayerAdaptor::Previous() { service_->command(MediaCommand::previousTrack); }
void MprisPlayerAdaptor::Pause() { service_->command(MediaCommand::pause); }
void MprisPlayerAdaptor::PlayPause() { service_->command(MediaCommand::togglePlayPause); }
void MprisPlayerAdaptor::Play() { service_->command(MediaCommand::play); }

// Offset is in microseconds; any negative value, whether -1 s or -60 s, becomes the same fixed
// step back.
void MprisPlayerAdaptor::Seek(qlonglong Offset)
{
    // Only the step back exists; a forward skip is not offered.
    if (Offset < 0)
        service_->command(MediaCommand::skipBackward);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &, qlonglong) {}
void MprisPlayerAdaptor::OpenUri(const QString &) {}

// ---- the service

MprisService::MprisService(QDBusConnection bus, QString busName, QObject *parent)
    : QObject(parent), bus_(std::move(bus)), busName_(std::move(busName))
{
    // The adaptors exist before registerObject so that the registration exports them; as children
    // of this object they go with it even when registration fails.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
    if (!bus_.isConnected()) {
        trace("media keys: no session bus");
        return;
    }
    if (!bus_.registerObject(kObjectPath, this)) {
        trace("media keys: cannot register the player object");
        return;
    }
    // The name is claimed only after the object is in place, and a failure here withdraws the
    // object so that no half registration stays behind.
    if (!bus_.registerService(busName_)) {
        trace("media keys: the bus name is taken: " + busName_.toStdString());
        bus_.unregisterObject(kObjectPath);
        return;
    }
    registered_ = true;
}

MprisService::~MprisService()
{
    if (!registered_)
        return;
    bus_.unregisterService(busName_);
    bus_.unregisterObject(kObjectPath);
}

void MprisService::claim(Handlers handlers) { handlers_ = std::move(handlers); }

void MprisService::publish(const std::optional<NowPlaying> &info, PlaybackState state)
{
    // The snapshot must be taken before info_ and state_ change, because playerProperties() reads
    // them.
    const QVariantMap before = playerProperties();
    info_ = info;
    state_ = state;
    announceChanges(before);
}

void MprisService::seeked(double elapsedSeconds) { emit seekedTo(microseconds(elapsedSeconds)); }

QString MprisService::playbackStatus() const
{
    switch (state_) {
    case PlaybackState::playing:
        return "Playing";
    case PlaybackState::paused:
        return "Paused";
    case PlaybackState::stopped:
        return "Stopped";
    }
    return "Stopped";
}

QVariantMap MprisService::metadata() const
{
    if (!info_)
        return {};
    // Track 3 gets the id /org/harkwell/track/3; track 0 gets the MPRIS no-track path.
    const QString track = info_->trackNumber > 0 ? QString("/org/harkwell/track/%1").arg(info_->trackNumber) : kNoTrack;
    return {
        {"mpris:trackid", QVariant::fromValue(QDBusObjectPath(track))},
        {"mpris:length", QVariant::fromValue(microseconds(info_->durationSeconds))},
        {"xesam:title", QString::fromStdString(info_->title)},
        {"xesam:album", QString::fromStdString(info_->album)},
    };
}

qlonglong MprisService::position() const
{
    if (!info_)
        return 0;
    // The live handler wins, and the published figure is used only when no handler is installed;
    // Position is not in playerProperties(), so its changes are never announced.
    return microseconds(handlers_.elapsedSeconds ? handlers_.elapsedSeconds() : info_->elapsedSeconds);
}

void MprisService::command(MediaCommand command)
{
    // A client may call without looking at CanPlay first; a refused command does nothing.
    if (!controllable() || !handlers_.command)
        return;
    handlers_.command(command);
}

QVariantMap MprisService::playerProperties() const
{
    return {
        {"PlaybackStatus", playbackStatus()}, {"Metadata", metadata()},          {"CanPlay", controllable()},
        {"CanPause", controllable()},         {"CanGoPrevious", controllable()}, {"CanSeek", controllable()},
    };
}

void MprisService::announceChanges(const QVariantMap &before)
{
    if (!registered_)
        return;
    QVariantMap changed;
    const QVariantMap after = playerProperties();
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // A key missing from before reads as an invalid QVariant and so counts as changed; pausing
        // the same disc, for example, sends PlaybackStatus alone.
        if (before.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    if (changed.isEmpty())
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
    // The arguments are the interface, the changed values and an empty list of invalidated names.
    signal << QString(kPlayerInterface) << changed << QStringList();
    bus_.send(signal);
}

} // namespace harkwell
