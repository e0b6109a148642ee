#pragma once

// Media keys and now playing over MPRIS 2 on the D-Bus session bus: the object
// /org/mpris/MediaPlayer2 under the bus name org.mpris.MediaPlayer2.harkwell. Refusals show as
// CanPlay, CanPause and CanGoPrevious being false; there is no forward skip.

#include "platform/desktop/MediaControls.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

namespace harkwell {

class MprisService final : public QObject, public MediaControls {
    Q_OBJECT
public:
    static constexpr const char *kBusName = "org.mpris.MediaPlayer2.harkwell";

    // Registers on `bus` under `busName`. Without a bus, or when the name is taken, the service
    // logs it and stays silent; the program works on without media keys.
    explicit MprisService(QDBusConnection bus = QDBusConnection::sessionBus(), QString busName = kBusName,
                          QObject *parent = nullptr);
    ~MprisService() override;

    bool registered() const { return registered_; }

    void claim(Handlers handlers) override;
    void publish(const std::optional<NowPlaying> &info, PlaybackState state) override;
    void seeked(double elapsedSeconds) override;

    // What the adaptors read and call.
    QString playbackStatus() const;
    QVariantMap metadata() const;
    qlonglong position() const;
    bool controllable() const { return info_.has_value(); }
    void command(MediaCommand command);

signals:
    void seekedTo(qlonglong microseconds);

private:
    void announceChanges(const QVariantMap &before);
    QVariantMap playerProperties() const;

    QDBusConnection bus_;
    QString busName_;
    bool registered_ = false;
    Handlers handlers_;
    std::optional<NowPlaying> info_;
    PlaybackState state_ = PlaybackState::stopped;
};

} // namespace harkwell
