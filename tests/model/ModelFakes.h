#pragma once

// Stand-ins for the parts the model is built from, so that tests drive the model without a
// sound card, a bus, a network or a phone.

#include "disc/DiscAudio.h"
#include "disc/SystemVolume.h"
#include "library/Library.h"
#include "model/AppModel.h"
#include "model/Playback.h"
#include "platform/cdda/ByteReader.h"
#include "platform/desktop/KeepAwake.h"
#include "platform/desktop/MediaControls.h"
#include "platform/network/MetadataService.h"
#include "transcription/SentenceFollower.h"

#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace harkwell::test {

struct FakePlayback final : Playback {
    std::int64_t frame() const override { return playhead; }
    bool ended() const override { return hasEnded; }
    bool starving() const override { return isStarving; }
    void load(std::shared_ptr<DiscAudio> a, std::int64_t at) override
    {
        audio = std::move(a);
        playhead = at;
    }
    void unload() override
    {
        audio.reset();
        playing = false;
    }
    void moveTo(std::int64_t f) override
    {
        playhead = f;
        hasEnded = false;
    }
    bool play() override
    {
        ++plays;
        playing = canStart;
        return canStart;
    }
    void pause() override
    {
        ++pauses;
        playing = false;
    }
    void setOutputLostHandler(std::function<void()> handler) override { outputLost = std::move(handler); }

    std::shared_ptr<DiscAudio> audio;
    std::int64_t playhead = 0;
    bool hasEnded = false;
    bool isStarving = false;
    bool canStart = true;
    bool playing = false;
    int plays = 0;
    int pauses = 0;
    std::function<void()> outputLost;
};

struct FakePhoneLink final : PhoneLink {
    void start(PhoneRequests &r, std::string code) override
    {
        ++starts;
        requests = &r;
        pairCode = std::move(code);
    }
    void stop() override
    {
        ++stops;
        if (stopped)
            ++*stopped;
    }
    PhoneStreams &streams() override { return phoneStreams; }
    std::optional<std::string> failure() const override { return linkFailure; }

    PhoneStreams phoneStreams;
    PhoneRequests *requests = nullptr;
    std::string pairCode;
    std::optional<std::string> linkFailure;
    int starts = 0;
    int stops = 0;
    int *stopped = nullptr; // also counted here, where it outlives the link
};

struct FakeMediaControls final : MediaControls {
    void claim(Handlers h) override { handlers = std::move(h); }
    void publish(const std::optional<NowPlaying> &i, PlaybackState s) override
    {
        info = i;
        state = s;
        ++publishes;
    }
    void seeked(double elapsed) override { seeks.push_back(elapsed); }

    Handlers handlers;
    std::optional<NowPlaying> info;
    PlaybackState state = PlaybackState::stopped;
    int publishes = 0;
    std::vector<double> seeks;
};

struct FakeKeepAwake final : KeepAwake {
    struct FakeHold final : Hold {
        explicit FakeHold(int &held) : held_(held) { ++held_; }
        ~FakeHold() override { --held_; }
        int &held_;
    };
    std::unique_ptr<Hold> hold(const std::string &reason) override
    {
        reasons.push_back(reason);
        return std::make_unique<FakeHold>(held);
    }
    int held = 0;
    std::vector<std::string> reasons;
};

// Answers each request in a later turn with the body set for that table of contents.
struct FakeMetadata final : MetadataService {
    void lookUpDisc(const std::string &toc, Done done) override
    {
        asked.push_back(toc);
        if (holdBack) {
            pending.push_back(std::move(done));
            return;
        }
        QTimer::singleShot(0, [body = bodies[toc], done = std::move(done)] { done(body); });
    }
    std::map<std::string, std::optional<std::string>> bodies;
    std::vector<std::string> asked;
    bool holdBack = false;
    std::vector<Done> pending;
};

// A disc of `tracks` tracks of `seconds` each, at a made-up address.
inline DiscVolume testDisc(int tracks = 3, std::int64_t seconds = 600, std::string title = "Audio CD",
                           std::string id = "0123456789abcdef0123")
{
    DiscVolume volume;
    volume.url = "/media/cdrom-" + id;
    volume.id = std::move(id);
    volume.title = std::move(title);
    for (int i = 0; i < tracks; ++i) {
        TrackInfo track;
        track.number = i + 1;
        track.title = "Track " + std::to_string(i + 1);
        track.url = volume.url / ("Track " + std::to_string(i + 1) + ".aiff");
        track.byteCount = seconds * 44'100 * 4;
        track.byteStart = i * track.byteCount;
        volume.tracks.push_back(track);
    }
    return volume;
}

// Where a cache's reader finds a drive that fails every read and is still there, so that the
// reader runs, backing off briefly, until it is stopped.
inline DiscAudioEnvironment failingDrive(std::size_t serial)
{
    struct NoBytes final : cdda::ByteReader {
        bool readAt(std::int64_t, std::span<std::byte>) override { return false; }
    };
    DiscAudioEnvironment environment;
    environment.cacheDir = std::filesystem::path(std::getenv("XDG_CACHE_HOME")) / ("caches-" + std::to_string(serial));
    environment.open = [](const DiscVolume &, const TrackInfo &) { return std::make_unique<NoBytes>(); };
    environment.present = [](const DiscVolume &) { return true; };
    environment.sleep = [](std::chrono::seconds, const std::atomic<bool> &stop) {
        for (int i = 0; i < 10 && !stop.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    return environment;
}

// A model over fakes, with a clock the test moves, a fresh library, volumes the test puts at
// addresses, and caches in memory; with the output volume given, or none, and the phone link
// given (the real server, say), or a fake.
struct ModelRig {
    explicit ModelRig(std::unique_ptr<SystemVolume> systemVolume = nullptr, std::unique_ptr<PhoneLink> link = nullptr)
    {
        std::filesystem::remove(Library::file());
        AppModelParts parts;
        parts.systemVolume = std::move(systemVolume);
        parts.library = std::make_unique<Library>();
        // The transcription "hears" the words the test sets, all at once.
        parts.follower = std::make_unique<SentenceFollower>([this](const SessionRequest &request) {
            std::vector<Word> words;
            {
                const std::lock_guard lock(wordsMutex);
                words = spokenWords;
            }
            request.onWords(std::move(words));
            request.onStatus(std::optional<std::string>("Listening ahead"));
        });
        parts.openVolume = [this](const std::filesystem::path &url) -> std::optional<DiscVolume> {
            const auto it = volumes.find(url.string());
            if (it == volumes.end())
                return std::nullopt;
            return it->second;
        };
        parts.makeCache = [this](const DiscVolume &volume, std::int64_t start) -> std::shared_ptr<DiscAudio> {
            cacheStarts.push_back(start);
            if (!roomForCache)
                return nullptr;
            if (!realReaders)
                return DiscAudio::inMemory(volume);
            return DiscAudio::create(volume, start, failingDrive(cacheStarts.size()));
        };
        parts.present = [this](const DiscVolume &) { return discPresent; };
        parts.ejectDisc = [this, inUse = ejectInUse](const std::filesystem::path &url) {
            ejectedUrl = url.string();
            ejectAttempts.fetch_add(1);
            return !driveBusy.load();
        };
        parts.ejectFirstWait = std::chrono::milliseconds(30);
        parts.ejectRetryWait = std::chrono::milliseconds(150);
        auto p = std::make_unique<FakePlayback>();
        auto ph = std::make_unique<FakePhoneLink>();
        auto m = std::make_unique<FakeMediaControls>();
        auto k = std::make_unique<FakeKeepAwake>();
        auto md = std::make_unique<FakeMetadata>();
        player = p.get();
        phone = ph.get();
        media = m.get();
        keepAwake = k.get();
        metadata = md.get();
        parts.player = std::move(p);
        parts.phone = link ? std::move(link) : std::move(ph);
        if (parts.phone.get() != phone)
            phone = nullptr;
        parts.media = std::move(m);
        parts.keepAwake = std::move(k);
        parts.metadata = std::move(md);
        parts.now = [this] { return clock; };
        parts.define = [this](const QString &word, const QString &dictionary) -> std::optional<DictEntry> {
            definitions.emplace_back(word, dictionary);
            if (!dictionary.isEmpty() && dictionary != knownDictionary)
                return std::nullopt;
            if (const auto set = entries.find(word); set != entries.end())
                return set->second;
            if (unknownWords.contains(word))
                return std::nullopt;
            DictEntry entry;
            entry.head = word;
            entry.pronunciation = dictionary;
            return entry;
        };
        model = std::make_unique<AppModel>(std::move(parts));
        library = &model->library();
    }

    // Puts a disc at its address and loads it.
    void insert(const DiscVolume &volume)
    {
        volumes[volume.url.string()] = volume;
        model->load(volume.url);
    }

    std::map<std::string, DiscVolume> volumes;
    std::mutex wordsMutex;
    std::vector<Word> spokenWords; // under wordsMutex
    bool roomForCache = true;
    bool realReaders = false; // caches with a reader thread on a drive that never gives a byte
    bool discPresent = true;
    std::vector<std::int64_t> cacheStarts;
    std::atomic<bool> driveBusy{false};
    std::atomic<int> ejectAttempts{0};
    std::string ejectedUrl; // written by the eject thread before it counts the attempt
    // Held by every copy of the eject call: the model's and those of attempts still running.
    std::shared_ptr<const int> ejectInUse = std::make_shared<const int>(0);
    Library *library = nullptr;
    // Every word has an entry (its head, with the dictionary's name as pronunciation) in all
    // dictionaries and in the one named here; no other dictionary has any word.
    QString knownDictionary = "Oxford";
    std::map<QString, DictEntry> entries;                 // what the dictionaries say of these words instead
    std::set<QString> unknownWords;                       // words no dictionary has
    std::vector<std::pair<QString, QString>> definitions; // word, dictionary, of every call

    TimePoint clock = TimePoint{} + std::chrono::hours(24 * 365 * 50);
    FakePlayback *player = nullptr;
    FakePhoneLink *phone = nullptr; // none when the rig was given a link
    FakeMediaControls *media = nullptr;
    FakeKeepAwake *keepAwake = nullptr;
    FakeMetadata *metadata = nullptr;
    std::unique_ptr<AppModel> model;
};

} // namespace harkwell::test
