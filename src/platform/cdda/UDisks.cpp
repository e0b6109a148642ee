/*
 * Watches UDisks2 on a given D-Bus connection and ejects discs through it. The constructor
 * subscribes to PropertiesChanged on every UDisks2 object and to objects added or removed under
 * its root; onBusSignal turns each of these into drivesChanged, except property changes of
 * interfaces other than Drive. eject maps a device file to its block object, asks that object for
 * its drive, and calls Eject on the drive, waiting for the reply.
 */
#include "platform/cdda/UDisks.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QVariantMap>

namespace harkwell::cdda {

namespace {

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kRoot = QStringLiteral("/org/freedesktop/UDisks2");
const QString kDrive = QStringLiteral("org.freedesktop.UDisks2.Drive");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int kEjectTimeoutMs = 30'000;

// UDisks2 names a block device's object after its kernel name, with every byte outside
// [A-Za-z0-9] written as _xx.
QString blockObjectPath(const std::filesystem::path &device)
{
    QString name;
    // For example "sr0" stays "sr0", while "sr-0" becomes "sr_2d0", the hex written in lower case
    // and padded to two digits.
    for (const char c : device.filename().string()) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u))
            name += QChar(u);
        else
            name += QStringLiteral("_%1").arg(u, 2, 16, QChar('0'));
    }
    return kRoot + QStringLiteral("/block_devices/") + name;
}

} // namespace

UDisks::UDisks(const QDBusConnection &bus, QObject *parent) : QObject(parent), bus_(bus)
{
    // Without a connection nothing is subscribed, and available and eject both return false.
    if (!bus_.isConnected())
        return;
    bus_.connect(kService, QString(), kProperties, QStringLiteral("PropertiesChanged"), this,
                 SLOT(onBusSignal(QDBusMessage)));
    for (const char *change : {"InterfacesAdded", "InterfacesRemoved"})
        bus_.connect(kService, kRoot, QStringLiteral("org.freedesktop.DBus.ObjectManager"), QString::fromLatin1(change),
                     this, SLOT(onBusSignal(QDBusMessage)));
}

bool UDisks::available() const
{
    return bus_.isConnected() && bus_.interface() && bus_.interface()->isServiceRegistered(kService).value();
}

void UDisks::onBusSignal(const QDBusMessage &message)
{
    if (message.member() == QLatin1String("PropertiesChanged")) {
        const auto arguments = message.arguments();
        // The first argument of PropertiesChanged names the interface whose properties changed.
        if (arguments.isEmpty() || arguments.first().toString() != kDrive)
            return;
    }
    emit drivesChanged();
}

bool UDisks::eject(const std::filesystem::path &device) const
{
    if (!bus_.isConnected())
        return false;
    auto get = QDBusMessage::createMethodCall(kService, blockObjectPath(device), kProperties, QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.UDisks2.Block") << QStringLiteral("Drive");
    const QDBusReply<QDBusVariant> drive = bus_.call(get);
    if (!drive.isValid())
        return false;
    const auto drivePath = qvariant_cast<QDBusObjectPath>(drive.value().variant()).path();
    // An empty path (the value was no object path) or "/" means the block device has no drive to
    // eject.
    if (drivePath.isEmpty() || drivePath == QLatin1String("/"))
        return false;
    auto eject = QDBusMessage::createMethodCall(kService, drivePath, kDrive, QStringLiteral("Eject"));
    eject << QVariantMap();
    // Waits up to 30 seconds; only a method reply counts as success, and an error reply or a
    // timeout gives false.
    const auto reply = bus_.call(eject, QDBus::Block, kEjectTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace harkwell::cdda
