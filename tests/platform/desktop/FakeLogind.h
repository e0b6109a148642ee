#pragma once

// A stand-in for systemd-logind's manager on the private session bus: Inhibit hands out the
// write end of a pipe, so a test can see from the read end when every copy of the lock is
// closed.

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QStringList>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace harkwell::test {

class FakeLogind : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    enum class Mode { grant, refuse, later };

    explicit FakeLogind(QString service) : service_(std::move(service))
    {
        auto bus = QDBusConnection::sessionBus();
        registered_ = bus.registerObject("/org/freedesktop/login1", this, QDBusConnection::ExportAllSlots) &&
                      bus.registerService(service_);
    }
    ~FakeLogind() override
    {
        QDBusConnection::sessionBus().unregisterService(service_);
        QDBusConnection::sessionBus().unregisterObject("/org/freedesktop/login1");
        if (readEnd_ >= 0)
            ::close(readEnd_);
    }

    bool registered() const { return registered_; }
    void setMode(Mode mode) { mode_ = mode; }
    const QStringList &lastCall() const { return lastCall_; }
    int calls() const { return calls_; }
    bool hasPendingCall() const { return pending_.type() == QDBusMessage::MethodCallMessage; }

    // Answers a call held back in `later` mode.
    void answerNow()
    {
        QDBusConnection::sessionBus().send(pending_.createReply(QVariant::fromValue(makeLock())));
        pending_ = {};
    }

    // Whether every copy of the last lock handed out is closed.
    bool lockReleased() const
    {
        pollfd p{readEnd_, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            return false;
        char byte;
        return ::read(readEnd_, &byte, 1) == 0;
    }

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode)
    {
        ++calls_;
        lastCall_ = {what, who, why, mode};
        switch (mode_) {
        case Mode::grant:
            return makeLock();
        case Mode::refuse:
            sendErrorReply(QDBusError::AccessDenied, "Permission denied");
            return {};
        case Mode::later:
            setDelayedReply(true);
            pending_ = message();
            return {};
        }
        return {};
    }

private:
    QDBusUnixFileDescriptor makeLock()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return {};
        if (readEnd_ >= 0)
            ::close(readEnd_);
        readEnd_ = ends[0];
        QDBusUnixFileDescriptor lock(ends[1]); // keeps a copy of its own
        ::close(ends[1]);
        return lock;
    }

    QString service_;
    bool registered_ = false;
    Mode mode_ = Mode::grant;
    QStringList lastCall_;
    int calls_ = 0;
    QDBusMessage pending_;
    int readEnd_ = -1;
};

} // namespace harkwell::test
