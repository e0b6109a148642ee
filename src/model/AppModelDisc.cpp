// The disc lifecycle: loading the audio CD of a mounted volume into the model, and unloading it.

#include "model/AppModel.h"

#include "disc/DiscAudio.h"
#include "disc/DiscMonitor.h"
#include "library/Library.h"
#include "model/Playback.h"
#include "model/PlaybackRules.h"
#include "transcription/SentenceFollower.h"

namespace harkwell {

namespace {

// The notice shown when makeCache gives no cache; a later successful load clears it again.
constexpr const char *kNoRoom = "Not enough room to hold this disc.";

} // namespace

void AppModel::load(const std::filesystem::path &url)
{
    // One disc at a time: an arrival while a disc is loaded is dropped, not queued, so it loads
    // only if it is announced again.
    if (disc_.volume)
        return;
    std::optional<DiscVolume> opened = parts_.openVolume(url);
    if (!opened)
        return;
    DiscVolume volume = std::move(*opened);

    const auto known = parts_.library->discs().find(volume.id);
    // Null for a disc the library has never seen, which then has neither a given title nor a
    // refusal.
    const DiscRecord *existing = known == parts_.library->discs().end() ? nullptr : &known->second;
    const bool generic = hasGenericTitle(volume.title);
    const std::optional<std::string> given = existing ? existing->givenTitle : std::nullopt;
    const bool declined = existing && existing->nameDeclined.value_or(false);
    // A stored title replaces the volume's own only when that one is generic; a disc with a real
    // title keeps it and its track names even if the listener named it before.
    if (generic && given) {
        volume.title = *given;
        applyTrackNames(volume.tracks, existing->givenTracks.value_or(std::vector<std::string>{}));
    }
    // The disc is stored before it is read back below, so the at() call on the record always finds
    // it, new or not.
    parts_.library->upsert(volume);

    setTab(SidebarTab::tracks);
    setNaming(Naming::no);
    if (shouldFindName(volume.title, given, declined))
        findName(volume);

    const DiscRecord &record = parts_.library->discs().at(volume.id);
    // The stored position decides both the resume note and the frame where the cache starts
    // reading and the player starts.
    const StartPoint start = resumeStart(record.position, volume.totalFrames());
    if (start.resumes) {
        std::optional<TimePoint> stoppedOn;
        // A disc without past sessions resumes with no stop time, only its position.
        if (!record.sessions.empty())
            stoppedOn = record.sessions.back().end;
        setResume(ResumeNote{stoppedOn, record.position});
    } else {
        setResume(std::nullopt);
    }

    // The cache is made before the volume is set, so a failure leaves no disc loaded; the library
    // has still stored it and a name search may already be asked for.
    std::shared_ptr<DiscAudio> cache = parts_.makeCache(volume, start.frame);
    if (!cache) {
        setNotice(std::string(kNoRoom));
        // No disc is loaded after all: a request for its name has nothing left to name.
        setNaming(Naming::no);
        return;
    }
    // Volume and cache are set before the player loads and DiscIn is sent, so send() sees a loaded
    // disc when it opens a session or persists.
    setVolume(std::move(volume));
    disc_.audio = std::move(cache);
    setFrame(start.frame);
    setNotice(std::nullopt);
    parts_.player->load(disc_.audio, start.frame);
    startFollowing(start.frame);
    send(Handover::DiscIn{});
    updateNowPlaying();
}

void AppModel::watchDiscs(DiscMonitor &monitor)
{
    // Both handlers defer their work to a later turn of the event loop rather than acting inside
    // the monitor's signal.
    connect(&monitor, &DiscMonitor::arrived, this,
            [this](const QString &url) { QTimer::singleShot(0, this, [this, url] { load(url.toStdString()); }); });
    connect(&monitor, &DiscMonitor::removed, this, [this](const QString &url) {
        QTimer::singleShot(0, this, [this, url] {
            // Only the loaded disc's own volume, matched by its address, unloads; the removal of
            // any other volume is ignored.
            if (disc_.volume && disc_.volume->url.string() == url.toStdString())
                unload(Outcome::ejected);
        });
    });
}

void AppModel::unload(Outcome outcome)
{
    if (!disc_.volume)
        return;
    // DiscOut goes in while the volume and cache are still set, so the handover's effects and
    // liveFrame() still see the disc.
    send(Handover::DiscOut{});
    parts_.player->unload();
    parts_.follower->stop();
    if (disc_.audio)
        disc_.audio->stopReading();
    // The session closes before the cache and volume go, while the disc's record can still be
    // found.
    closeSession(outcome);
    // What was heard of this disc is credited to it now; the part of a second left over is
    // dropped rather than counted for the next disc.
    flushListening();
    listening_.heardFrames = 0;
    disc_.audio.reset();
    setVolume(std::nullopt);

    // Every figure returns to its no-disc value; each setter announces only the ones that really
    // change.
    setPlaying(false);
    setEnded(false);
    setSentences({}, {}, {});
    setResume(std::nullopt);
    setFrame(0);
    setReadFraction(0);
    setStarving(false);
    setTrouble(false);
    setNaming(Naming::no);
    updateNowPlaying();
}

} // namespace harkwell
