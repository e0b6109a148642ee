#pragma once

// The user's settings: an INI file under $XDG_CONFIG_HOME/Harkwell, readable only by the user.
// Every key the program reads or writes is named here.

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

// A view of the settings. The file is read once, when the process first uses the settings; from
// then on every view sees every change at once, and the changes go to the file on a thread of its
// own, so that no click waits for the disk. Changes made in quick succession are written together;
// those still on their way when the process ends are written before it ends. The file is kept at
// mode 0600.
class Store {
public:
    Store() = default;
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    QVariant value(const char *key, const QVariant &fallback = {}) const;
    void setValue(const char *key, const QVariant &value);
    void remove(const char *key);
    bool contains(const char *key) const;
    // Waits until every change made so far is in the file.
    void sync();
};

// Waits until every change made so far is in the file.
void flush();

} // namespace harkwell::settings
