#include "library/Library.h"

#include "common/Frames.h"
#include "common/Paths.h"
#include "common/Trace.h"
#include "disc/Disc.h"
#include "library/AtomicFile.h"
#include "library/DayFormat.h"
#include "library/LibraryFile.h"

#include <chrono>
#include <ctime>

namespace harkwell {

Library::Library(QObject *parent) : Library(file(), parent) {}

Library::Library(std::filesystem::path path, QObject *parent)
    : QObject(parent), path_(std::move(path)), writer_("library-writer", [file = path_](const LibraryStore &store) {
          // A failure leaves the previous file whole; the next save holds everything again.
          replaceFileAtomically(file, encodeLibrary(store.discs, store.listened, store.lookupLog));
      })
{
    load();
}

Library::~Library() = default;

void Library::waitForSaves() { writer_.wait(); }

const std::filesystem::path &Library::file()
{
    static const std::filesystem::path path = paths::dataDir() / "library.json";
    return path;
}

void Library::load()
{
    // A save cut short by a crash or a kill leaves its temporary file behind; no save runs yet.
    removeLeftoverTemporaries(path_);
    std::error_code error;
    if (!std::filesystem::exists(path_, error) && !error)
        return; // first start
    auto store = readLibraryFile(path_);
    if (!store) {
        unreadableFile_ = true;
        return;
    }
    discs_ = std::move(store->discs);
    listened_ = std::move(store->listened);
    lookupLog_ = std::move(store->lookupLog);
    // A session still open in the file was cut short by a crash or a kill; it ends as stopped,
    // with its end and end frame as last saved.
    for (auto &[id, disc] : discs_) {
        for (auto &session : disc.sessions) {
            if (session.outcome == Outcome::listening)
                session.outcome = Outcome::stopped;
        }
    }
}

void Library::setDiscs(Discs discs)
{
    if (discs == discs_)
        return;
    discs_ = std::move(discs);
    emit discsChanged();
}

void Library::setListened(Listened listened)
{
    if (listened == listened_)
        return;
    listened_ = std::move(listened);
    emit listenedChanged();
}

void Library::setLookupLog(LookupLog log)
{
    if (log == lookupLog_)
        return;
    lookupLog_ = std::move(log);
    emit lookupLogChanged();
}

// Moves the unreadable file to "library.unreadable-YYYYMMDD-HHMMSS.json" (with a counter when
// that name is taken). False when it cannot be moved: the save must then not happen.
bool Library::setAsideUnreadable()
{
    std::error_code error;
    if (!std::filesystem::exists(path_, error)) {
        unreadableFile_ = error.operator bool();
        return !unreadableFile_;
    }
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = path_.stem().string() + ".unreadable-" + stamp;
    for (int n = 0; n < 100; ++n) {
        auto target = path_.parent_path() / (base + (n == 0 ? "" : "-" + std::to_string(n)) + ".json");
        if (std::filesystem::exists(target, error) || error)
            continue;
        std::filesystem::rename(path_, target, error);
        if (error)
            return false;
        trace("library: kept the unreadable library file as " + target.string());
        unreadableFile_ = false;
        return true;
    }
    return false;
}

void Library::save()
{
    if (unreadableFile_ && !setAsideUnreadable())
        return;
    writer_.hand(LibraryStore{discs_, listened_, lookupLog_});
}

void Library::upsert(const DiscVolume &volume)
{
    DiscRecord record;
    if (const auto known = discs_.find(volume.id); known != discs_.end()) {
        record = known->second;
    } else {
        record.id = volume.id;
        record.firstSeen = std::chrono::system_clock::now();
    }
    record.title = volume.title;
    record.trackTitles.clear();
    record.trackStarts.clear();
    for (const auto &track : volume.tracks) {
        record.trackTitles.push_back(track.title);
        record.trackStarts.push_back(track.startFrame());
    }
    record.totalFrames = volume.totalFrames();
    editDiscs([&](Discs &discs) { discs[volume.id] = std::move(record); });
    save();
}

void Library::addListening(std::int64_t seconds, const std::string &disc, TimePoint on)
{
    if (seconds <= 0)
        return;
    const std::string day = dayFormat::key(on);
    // No disc is heard longer than a day on one day, and the file holds no more: seconds
    // filed twice under one day (a clock set back) stop at a whole day.
    editListened([&](Listened &listened) {
        std::int64_t &heard = listened[day][disc];
        heard = std::min(heard + std::min(seconds, kSecondsPerDay), kSecondsPerDay);
    });
}

} // namespace harkwell
