#include "common/Settings.h"

#include <QFile>

namespace harkwell::settings {

Store::Store() : settings_(QSettings::IniFormat, QSettings::UserScope, "Harkwell", "Harkwell") {}

Store::~Store() { sync(); }

QVariant Store::value(const char *key, const QVariant &fallback) const { return settings_.value(key, fallback); }

void Store::setValue(const char *key, const QVariant &value) { settings_.setValue(key, value); }

void Store::remove(const char *key) { settings_.remove(key); }

bool Store::contains(const char *key) const { return settings_.contains(key); }

void Store::sync()
{
    settings_.sync();
    QFile::setPermissions(settings_.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace harkwell::settings
