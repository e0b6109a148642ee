/*
 * Exposes the two MPRIS 2 interfaces on D-Bus: Qt publishes each Q_PROPERTY and public slot under
 * the interface named in the class info. The root adaptor answers with fixed values. The player
 * adaptor forwards every live property and command to the MprisService it was built on, and that
 * service decides what is allowed.
 */
#pragma once

// The two D-Bus interfaces of an MPRIS 2 player, as thin adaptors over MprisService.

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

namespace harkwell {

class MprisService;

class MprisRootAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    // The parent is the object whose D-Bus registration carries this interface; Raise and Quit do
    // nothing, which matches CanRaise and CanQuit being false.
    explicit MprisRootAdaptor(QObject *parent) : QDBusAbstractAdaptor(parent) {}
    bool canQuit() const { return false; }
    bool canRaise() const { return false; }
    bool hasTrackList() const { return false; }
    QString identity() const { return "Harkwell"; }
    // The installed desktop entry, harkwell.desktop.
    QString desktopEntry() const { return "harkwell"; }
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public slots:
    void Raise() {}
    void Quit() {}
};

class MprisPlayerAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ controllable)
    Q_PROPERTY(bool CanPlay READ controllable)
    Q_PROPERTY(bool CanPause READ controllable)
    Q_PROPERTY(bool CanSeek READ controllable)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    // Rate, MinimumRate and MaximumRate all read rate(), which is fixed at 1, so no client can
    // offer a speed change; CanGoPrevious, CanPlay, CanPause and CanSeek all follow
    // controllable().
    explicit MprisPlayerAdaptor(MprisService *service);

    QString playbackStatus() const;
    double rate() const { return 1.0; }
    QVariantMap metadata() const;
    qlonglong position() const;
    bool canGoNext() const { return false; }
    bool controllable() const;
    bool canControl() const { return true; }

public slots:
    // Next and Stop are accepted but do nothing; CanGoNext is false.
    void Next() {}
    void Previous();
    void Pause();
    void PlayPause();
    void Stop() {}
    void Play();
    void Seek(qlonglong Offset);
    void SetPosition(const QDBusObjectPath &TrackId, qlonglong Position);
    void OpenUri(const QString &Uri);

signals:
    // Emitted only through the connection made in the constructor, in microseconds into the
    // current track.
    void Seeked(qlonglong Position);

private:
    MprisService *service_;
};

} // namespace harkwell
