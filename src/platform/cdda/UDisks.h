#pragma once

// UDisks2 over D-Bus: news of drives whose media changed, and ejecting a drive's disc. The
// application talks to the system bus; tests hand in a private bus with a stand-in service.

#include <QDBusConnection>
#include <QObject>

#include <filesystem>

class QDBusMessage;

namespace harkwell::cdda {

class UDisks : public QObject {
    Q_OBJECT
public:
    explicit UDisks(const QDBusConnection &bus, QObject *parent = nullptr);

    // UDisks2 has an owner on the bus.
    bool available() const;
    // Ejects the disc of the drive behind a block device such as /dev/sr0. Blocks for the
    // D-Bus round trip (the drive may take seconds): call it away from the window's thread.
    // False when UDisks2 is absent, knows no such drive, or refuses.
    bool eject(const std::filesystem::path &device) const;

signals:
    // A drive appeared or went away, or a drive's properties (its media) changed.
    void drivesChanged();

private slots:
    // D-Bus signals matched on every object path can only be subscribed by slot name.
    void onBusSignal(const QDBusMessage &message);

private:
    QDBusConnection bus_;
};

} // namespace harkwell::cdda
