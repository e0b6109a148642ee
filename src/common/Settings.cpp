#include "common/Settings.h"

#include "common/LatestWriter.h"
#include "common/Trace.h"

#include <QFile>
#include <QSettings>

#include <map>
#include <mutex>
#include <optional>

namespace harkwell::settings {

namespace {

// Changes not yet in the file: the new value of each key set, nothing for each key removed.
using Changes = std::map<QString, std::optional<QVariant>>;

// The settings of this process, and the thread that writes their changes. One for the process,
// made when the settings are first used: its end, when the process ends, waits for the last
// changes to reach the file.
class SettingsFile {
public:
    static SettingsFile &instance()
    {
        static SettingsFile file;
        return file;
    }

    QVariant value(const QString &key, const QVariant &fallback) const
    {
        const std::lock_guard lock(mutex_);
        const auto found = values_.constFind(key);
        return found == values_.constEnd() ? fallback : *found;
    }

    bool contains(const QString &key) const
    {
        const std::lock_guard lock(mutex_);
        return values_.contains(key);
    }

    // Nothing removes the key.
    void change(const QString &key, std::optional<QVariant> value)
    {
        // Handed to the writer under the lock, so that the file ends with the value kept here when
        // two threads change one key at once.
        const std::lock_guard lock(mutex_);
        if (value)
            values_.insert(key, *value);
        else
            values_.remove(key);
        writer_.hand(Changes{{key, std::move(value)}});
    }

    void flush() { writer_.wait(); }

private:
    SettingsFile()
    {
        const QSettings file(QSettings::IniFormat, QSettings::UserScope, "Harkwell", "Harkwell");
        path_ = file.fileName();
        for (const QString &key : file.allKeys())
            values_.insert(key, file.value(key));
    }

    // On the writer's thread. The file is read again first: the keys this process did not change
    // keep what is in the file.
    void write(const Changes &changes) const
    {
        QSettings file(path_, QSettings::IniFormat);
        for (const auto &[key, value] : changes) {
            if (value)
                file.setValue(key, *value);
            else
                file.remove(key);
        }
        file.sync();
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (file.status() != QSettings::NoError)
            trace("settings: the file could not be written: " + path_.toStdString());
    }

    QString path_;
    mutable std::mutex mutex_;
    QVariantMap values_; // guarded by mutex_
    // The changes a write has not taken yet build on each other: the newer value of a key wins.
    LatestWriter<Changes> writer_{"settings", [this](const Changes &changes) { write(changes); },
                                  [](const Changes &waiting, Changes &newer) {
                                      for (const auto &[key, value] : waiting)
                                          newer.try_emplace(key, value);
                                  }};
};

} // namespace

QVariant Store::value(const char *key, const QVariant &fallback) const
{
    return SettingsFile::instance().value(QString::fromLatin1(key), fallback);
}

void Store::setValue(const char *key, const QVariant &value)
{
    SettingsFile::instance().change(QString::fromLatin1(key), value);
}

void Store::remove(const char *key) { SettingsFile::instance().change(QString::fromLatin1(key), std::nullopt); }

bool Store::contains(const char *key) const { return SettingsFile::instance().contains(QString::fromLatin1(key)); }

void Store::sync() { flush(); }

void flush() { SettingsFile::instance().flush(); }

} // namespace harkwell::settings
