#pragma once

// Staying awake through systemd-logind: an "idle" inhibitor lock taken over the system bus and
// held as a file descriptor; closing it releases the lock.

#include "platform/desktop/KeepAwake.h"

#include <QDBusConnection>
#include <QString>

namespace harkwell {

class LogindKeepAwake final : public KeepAwake {
public:
    static constexpr const char *kService = "org.freedesktop.login1";

    explicit LogindKeepAwake(QDBusConnection bus = QDBusConnection::systemBus(), QString service = kService);

    // Asks without waiting: the lock is taken when logind answers, and a hold dropped before
    // then releases it as soon as it arrives.
    std::unique_ptr<Hold> hold(const std::string &reason) override;

private:
    QDBusConnection bus_;
    QString service_;
};

} // namespace harkwell
