#pragma once

// The user's settings: an INI file under $XDG_CONFIG_HOME/Harkwell, readable only by the user.
// Every key the program reads or writes is named here.

#include <QSettings>
#include <QVariant>

namespace harkwell::settings {

inline constexpr const char *dictionaryName = "dictionaryName"; // text, empty = all dictionaries
inline constexpr const char *showingStats = "showingStats";     // flag, default on
inline constexpr const char *pairCode = "pairCode";             // six digits
inline constexpr const char *webSources = "webSources";         // JSON list of {name, template}
inline constexpr const char *statsWeekly = "statsWeekly";       // flag, default off
inline constexpr const char *sidebarWidth = "sidebarWidth";     // number, default 360
inline constexpr const char *inspectorWidth = "inspectorWidth"; // number, default 708
inline constexpr const char *speechLocale = "speechLocale";     // text, default "en_US"
inline constexpr const char *olderSpeech = "olderSpeech";       // flag, default off
inline constexpr const char *dictServer = "dictServer";         // "host:port" of a dictd on loopback
inline constexpr const char *musicBrainzBase = "musicBrainzBase";

inline constexpr const char *defaultMusicBrainzBase = "https://musicbrainz.org";

// One open view of the settings file. Writes reach the file when the object goes away (or on
// sync()), and the file is then restricted to mode 0600.
class Store {
public:
    Store();
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    QVariant value(const char *key, const QVariant &fallback = {}) const;
    void setValue(const char *key, const QVariant &value);
    void remove(const char *key);
    bool contains(const char *key) const;
    void sync();

private:
    QSettings settings_;
};

} // namespace harkwell::settings
