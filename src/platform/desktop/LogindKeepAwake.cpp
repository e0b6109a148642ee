/*
 * Asks systemd-logind over D-Bus for an idle inhibitor lock and keeps the descriptor it returns
 * inside a hold. The call goes out asynchronously: the hold owns the pending call's watcher, and
 * when logind answers, the hold stores the descriptor, so destroying the hold closes whatever lock
 * it took.
 */
#include "platform/desktop/LogindKeepAwake.h"

#include "common/Trace.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

namespace harkwell {

namespace {

constexpr int kCallTimeoutMs = 10'000;

// Owns the pending call and then the lock's descriptor; both go away with it.
class LogindHold final : public KeepAwake::Hold {
public:
    explicit LogindHold(const QDBusPendingCall &call) : watcher_(call)
    {
        // The watcher is the connection's context, so the slot goes away with the hold and never
        // runs on a destroyed object.
        QObject::connect(&watcher_, &QDBusPendingCallWatcher::finished, &watcher_, [this] { take(); });
    }

private:
    void take()
    {
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = watcher_;
        // On a refusal lock_ stays empty; the caller still gets a hold, but it keeps nothing
        // awake.
        if (reply.isError()) {
            trace("keep awake: logind refused the idle lock: " + reply.error().message().toStdString());
            return;
        }
        lock_ = reply.value();
    }

    QDBusPendingCallWatcher watcher_;
    QDBusUnixFileDescriptor lock_; // closed when the hold goes
};

} // namespace

LogindKeepAwake::LogindKeepAwake(QDBusConnection bus, QString service)
    : bus_(std::move(bus)), service_(std::move(service))
{
}

std::unique_ptr<KeepAwake::Hold> LogindKeepAwake::hold(const std::string &reason)
{
    if (!bus_.isConnected()) {
        trace("keep awake: no system bus, the computer may go idle while a phone plays");
        return nullptr;
    }
    QDBusMessage inhibit = QDBusMessage::createMethodCall(service_, "/org/freedesktop/login1",
                                                          "org.freedesktop.login1.Manager", "Inhibit");
    // Inhibit takes what, who, why and mode: here the idle lock, in blocking mode rather than
    // delaying.
    inhibit << QString("idle") << QString("Harkwell") << QString::fromStdString(reason) << QString("block");
    return std::make_unique<LogindHold>(bus_.asyncCall(inhibit, kCallTimeoutMs));
}

} // namespace harkwell
