#pragma once

// The listening library in memory and in library.json. Lives on the main thread; its three
// properties notify only on a real change when assigned, and always after an in-place edit.

#include "common/LatestWriter.h"
#include "common/Time.h"
#include "library/LibraryFile.h"
#include "library/Records.h"

#include <QObject>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace harkwell {

struct DiscVolume;

// One day of listening, as the statistics list it.
struct DayStat {
    struct Disc {
        std::string title;
        std::int64_t seconds = 0;
    };
    std::string id;           // the day key
    TimePoint date;           // start of that local day
    std::int64_t seconds = 0; // all discs together
    std::vector<Disc> discs;  // most seconds first
    std::int64_t words = 0;   // lookups dated that day
};

// Per-day figures by day key.
using DayValues = std::map<std::string, double>;

class Library : public QObject {
    Q_OBJECT

public:
    // Reads the library from `path` (the default file when none is given). A file that exists
    // but cannot be read or decoded gives an empty library; it is moved aside under a dated
    // name by the first save, never overwritten.
    explicit Library(QObject *parent = nullptr);
    explicit Library(std::filesystem::path path, QObject *parent = nullptr);
    ~Library() override; // waits for the last save to reach the disk

    // $XDG_DATA_HOME/Harkwell/library.json, its folder created on first use.
    static const std::filesystem::path &file();
    const std::filesystem::path &path() const { return path_; }

    const Discs &discs() const { return discs_; }
    const Listened &listened() const { return listened_; }
    const LookupLog &lookupLog() const { return lookupLog_; }

    void setDiscs(Discs discs);
    void setListened(Listened listened);
    void setLookupLog(LookupLog log);

    // In-place edits: `edit` gets the stored value to change; observers hear of it afterwards
    // whether or not anything changed.
    template <class Edit> void editDiscs(Edit &&edit)
    {
        std::forward<Edit>(edit)(discs_);
        emit discsChanged();
    }
    template <class Edit> void editListened(Edit &&edit)
    {
        std::forward<Edit>(edit)(listened_);
        emit listenedChanged();
    }
    template <class Edit> void editLookupLog(Edit &&edit)
    {
        std::forward<Edit>(edit)(lookupLog_);
        emit lookupLogChanged();
    }

    // Writes the whole library: a copy of it is taken here (a few pointers: the records are
    // held copy-on-write), the text is made and the file replaced on a writer thread (see
    // LatestWriter.h), so the caller never waits for either. Failures leave the previous file
    // whole and are not reported.
    void save();
    // Waits until every save so far has reached the disk.
    void waitForSaves();

    // Finds or creates the record of the volume's disc, refreshes its title, track titles, track
    // starts and length from the volume, stores it and saves. Nothing else of a known disc
    // changes.
    void upsert(const DiscVolume &volume);

    // Adds whole seconds to the disc on the local day of `on`; no save.
    void addListening(std::int64_t seconds, const std::string &disc, TimePoint on);

    // Statistics, computed afresh on every call.
    std::vector<DayStat> days() const;
    DayValues minutesByDay() const;
    DayValues completionsByDay() const;
    DayValues wordsByDay() const;
    std::int64_t secondsForDisc(const std::string &disc) const;

signals:
    void discsChanged();
    void listenedChanged();
    void lookupLogChanged();

private:
    void load();
    bool setAsideUnreadable();

    std::filesystem::path path_;
    Discs discs_;
    Listened listened_;
    LookupLog lookupLog_;
    // The file at path_ exists but could not be read; it must be moved aside before a save.
    bool unreadableFile_ = false;
    LatestWriter<LibraryStore> writer_; // last: its thread may run once the rest exists
};

} // namespace harkwell
