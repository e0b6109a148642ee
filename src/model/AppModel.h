#pragma once

// The one application model: the state the views show and the operations every part of the
// program calls. A QObject on the main thread; every observable field has a getter, a setter
// that announces only a real change, and a notify signal. In-place edits (the handover machine,
// the phone record) always announce.
//
// The operations live in sibling files by concern, listed under the same headings below.

#include "common/Time.h"
#include "disc/Disc.h"
#include "disc/SystemVolume.h"
#include "library/Records.h"
#include "lookup/DictEntry.h"
#include "lookup/WebSource.h"
#include "model/DiscNaming.h"
#include "model/Handover.h"
#include "model/RemoteListener.h"
#include "phone/PhoneLink.h"
#include "phone/Wire.h"
#include "platform/desktop/KeepAwake.h"
#include "transcription/Word.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace harkwell {

class DiscAudio;
class KeyMonitor;
class Library;
class MediaControls;
class MetadataService;
class DiscMonitor;
class Playback;
class SentenceFollower;
enum class KeyAction;
enum class MediaCommand;

// The list the sidebar shows.
enum class SidebarTab { tracks, library };
std::string_view sidebarTabText(SidebarTab tab);
std::optional<SidebarTab> sidebarTabFromText(std::string_view text);

// Where the listener stopped last time, shown after a resume.
struct ResumeNote {
    std::optional<TimePoint> stoppedOn; // the end of the disc's last listening session
    std::int64_t stoppedAt = 0;         // the disc's stored position
    bool operator==(const ResumeNote &) const = default;
};

// What the model is built from. Every part is owned by the model for its whole life and every
// one is required but the system volume and the eject; the application wires the real ones,
// tests hand in fakes.
struct AppModelParts {
    std::unique_ptr<Library> library;
    std::unique_ptr<Playback> player;
    std::unique_ptr<PhoneLink> phone;
    std::unique_ptr<MediaControls> media;
    std::unique_ptr<KeepAwake> keepAwake;
    std::unique_ptr<MetadataService> metadata;
    std::unique_ptr<SentenceFollower> follower;
    std::unique_ptr<SystemVolume> systemVolume; // none: no output volume to mirror (1.0)
    std::function<TimePoint()> now = [] { return std::chrono::system_clock::now(); };
    // The disc at a mounted volume's address; nothing when it holds no audio CD.
    std::function<std::optional<DiscVolume>(const std::filesystem::path &)> openVolume;
    // The whole-disc cache, reading from the start frame; nothing when there is no room.
    std::function<std::shared_ptr<DiscAudio>(const DiscVolume &, std::int64_t)> makeCache;
    // Whether the loaded disc is still there; must not wait for a drive.
    std::function<bool(const DiscVolume &)> present;
    // Unmounts and ejects the disc at a volume's address; may block, so it runs off the main
    // thread. False when the system refused (the drive is busy). None: eject does nothing.
    std::function<bool(const std::filesystem::path &)> ejectDisc;
    // The waits of an eject: before the first attempt and between attempts.
    std::chrono::milliseconds ejectFirstWait{300};
    std::chrono::milliseconds ejectRetryWait{1500};
    // The dictionary entry of a word in the dictionary of a name ("" for all); none when no
    // dictionary has it.
    std::function<std::optional<DictEntry>(const QString &word, const QString &dictionary)> define;
};

class AppModel final : public QObject, public PhoneRequests {
    Q_OBJECT
public:
    using Naming = harkwell::Naming;

    // Reads the settings, reads or draws the pairing code, starts the phone server, claims the
    // media keys and installs the key monitor. Start-up's disc watch and timer are the shell's.
    explicit AppModel(AppModelParts parts, QObject *parent = nullptr);
    ~AppModel() override;

    // ---- observable state (AppModel.cpp)
    std::int64_t frame() const { return transport_.frame; }
    void setFrame(std::int64_t frame);
    bool isPlaying() const { return transport_.isPlaying; }
    void setPlaying(bool playing);
    bool ended() const { return transport_.ended; }
    void setEnded(bool ended);
    const std::vector<Word> &previous() const { return transcript_.previous; }
    const std::vector<Word> &upcoming() const { return transcript_.upcoming; }
    const std::vector<Word> &current() const { return transcript_.current; }
    const std::optional<std::string> &speechStatus() const { return transcript_.speechStatus; }
    void setSpeechStatus(std::optional<std::string> status);
    const std::optional<ResumeNote> &resume() const { return transport_.resume; }
    void setResume(std::optional<ResumeNote> resume);
    const std::optional<std::string> &notice() const { return window_.notice; }
    void setNotice(std::optional<std::string> notice);
    double readFraction() const { return cacheFigures_.readFraction; }
    void setReadFraction(double fraction);
    std::int64_t secondsAhead() const { return cacheFigures_.secondsAhead; }
    void setSecondsAhead(std::int64_t seconds);
    bool starving() const { return cacheFigures_.starving; }
    void setStarving(bool starving);
    bool trouble() const { return cacheFigures_.trouble; }
    void setTrouble(bool trouble);
    const std::optional<std::string> &picked() const { return lookup_.picked; }
    void setPicked(std::optional<std::string> word);
    const std::optional<DictEntry> &entry() const { return lookup_.entry; }
    void setEntry(std::optional<DictEntry> entry);
    const std::vector<WebSource> &customSources() const { return lookup_.customSources; }
    void setCustomSources(std::vector<WebSource> sources);
    const std::string &sourceID() const { return lookup_.sourceID; }
    void setSourceID(std::string id);
    const std::string &dictionaryName() const { return lookup_.dictionaryName; }
    // Stores the setting on every write, changed or not, and defines the picked word again.
    void setDictionaryName(std::string name);
    SidebarTab tab() const { return window_.tab; }
    void setTab(SidebarTab tab);
    Naming naming() const { return disc_.naming; }
    void setNaming(Naming naming);
    double systemVolume() const { return window_.systemVolume; }
    void setSystemVolume(double volume);
    bool showingStats() const { return window_.showingStats; }
    // Stores the setting on every write, changed or not.
    void setShowingStats(bool showing);
    const Handover &handover() const { return link_.handover; }
    const std::optional<RemoteListener> &remote() const { return link_.remote; }
    void setRemote(std::optional<RemoteListener> remote);
    // An in-place edit of the phone record: announced whether or not anything changed.
    void editRemote(const std::function<void(RemoteListener &)> &edit);
    std::int64_t followedFrom() const { return transcript_.followedFrom; }

    const std::string &pairCode() const { return link_.pairCode; }
    PhoneLink &phone() { return *parts_.phone; }
    Library &library() { return *parts_.library; }
    const std::optional<DiscVolume> &volume() const { return disc_.volume; }
    const std::shared_ptr<DiscAudio> &audio() const { return disc_.audio; }

    // The model's clock, which tests move.
    TimePoint now() const { return parts_.now(); }

    // Derived values.
    const DiscRecord *record() const; // the loaded disc's record; none without one
    std::size_t trackIndex() const;
    const TrackInfo *track() const;
    std::string stateLine() const;

    // ---- disc lifecycle (AppModelDisc.cpp)
    // Loads the audio CD at a mounted volume's address, unless a disc is loaded or none is there.
    void load(const std::filesystem::path &url);
    // Unloads the loaded disc and closes its listening session with `outcome`.
    void unload(Outcome outcome);

    // The rest of start-up: the 0.1 s timer that runs tick(), the watch that announces a new
    // day, and the unloading at quit (the session closes as stopped before the application
    // ends). Separate from creation so that tests drive tick() by hand.
    void start();

    // Follows the audio CDs that come and go: an arrival is loaded and the loaded disc's removal
    // unloads it (as ejected), each in a later turn of the event loop. The monitor outlives the
    // connection (it is a QObject; the connections go with either).
    void watchDiscs(DiscMonitor &monitor);

    // ---- tick (AppModelTick.cpp)
    // The 0.1 s driver: playhead, heard time, end of disc, cache figures, saving, presence.
    void tick();
    std::int64_t ticks() const { return listening_.ticks; }
    std::int64_t heardFrames() const { return listening_.heardFrames; }

    // ---- event entry and handover effects (AppModelEvents.cpp)
    // Feeds an event to the handover machine and carries out its effects; `position` is where
    // the Mac's playhead goes when the listening comes back, or where a phone starts.
    void send(const Handover::Event &event, std::optional<std::int64_t> position = std::nullopt);

    // ---- transport (AppModelTransport.cpp)
    void seek(std::int64_t target, bool keepSentence);
    // Back to the start of the sentence, or the one before when just past its start.
    void backSentence();
    void seekTrack(std::ptrdiff_t index);
    void trackStart();
    void finish();
    std::pair<double, double> level(std::int64_t frame) const;

    // ---- sessions and heard time (AppModelSessions.cpp)
    void openSession();
    void persist();
    void closeSession(Outcome outcome);
    void flushListening();
    const std::optional<Uuid> &sessionID() const { return listening_.sessionID; }

    // ---- naming (AppModelNaming.cpp)
    void findName(const DiscVolume &volume);
    void nameDisc(const std::string &title, const std::vector<std::string> &tracks);
    void declineName();

    // ---- word lookup and history (AppModelLookup.cpp)
    // Shows a word and its entry and, unless revisiting or without a disc, records it with the
    // loaded disc: clicked words are cleaned, typed and revisited ones only trimmed. `from` is
    // the word on display when the click happened.
    void lookUp(const QString &word, bool typedIn, const std::optional<QString> &from, bool revisit);
    // The loaded disc's lookups as chains of words reached from one another, with their depth.
    std::vector<std::pair<Lookup, int>> lookupChains() const;
    // Adds a listener's website and shows it; does nothing when the checks fail.
    void addSource(const QString &name, const QString &urlTemplate);
    void removeSource(const QString &name);

    // ---- eject (AppModelEject.cpp)
    // Pauses, stops the cache's reader and asks the system to eject the disc, three times at
    // most; the unmount news then unloads it. Returns at once.
    void eject();

    // ---- now playing, media keys and keyboard (AppModelKeys.cpp)
    void updateNowPlaying();
    // Whether the desktop's media keys may act now: a disc is loaded and no phone holds it.
    bool mediaKeysAllowed() const;

    // ---- live position (AppModelLive.cpp)
    // Puts the Mac's playhead where a phone left off (clamped to the disc).
    void moveHere(std::int64_t frame);
    // Restarts the transcription a little before the frame.
    void startFollowing(std::int64_t frame);
    // Holds the Mac's playhead where a phone is, and notices a phone gone quiet or lost.
    void followRemote(std::int64_t frame);
    // The Mac plays, or the phone that holds the listening reports that it plays.
    bool audible() const;
    // Where the listening is now: the player's frame, or the phone's carried forward.
    std::int64_t liveFrame() const;

    // ---- phone link (AppModelPhone.cpp)
    // A phone's request, checked against the pairing code: "/state" (with a position report),
    // "/take", "/release", "/lookup" and "/stats". The phone server asks on the main thread.
    Reply answer(const std::string &path, const Query &query) override;
    // The cache and piece number of a "/piece" request of the loaded disc; nothing when the
    // request may not have it.
    std::optional<PieceSource> pieceSource(const Query &query) override;
    // The listening state as the phone sees it.
    WireState wireState() const;
    // The panel's button: the listening comes back from the phone, paused at `frame`.
    void endRemote(std::int64_t frame);
    // The link the phone scans: this machine's addresses now, and the pairing code.
    std::string pairingLink() const;

signals:
    void frameChanged();
    void isPlayingChanged();
    void endedChanged();
    void previousChanged();
    void upcomingChanged();
    void currentChanged();
    void speechStatusChanged();
    void resumeChanged();
    void noticeChanged();
    void readFractionChanged();
    void secondsAheadChanged();
    void starvingChanged();
    void troubleChanged();
    void pickedChanged();
    void entryChanged();
    void customSourcesChanged();
    void sourceIDChanged();
    void dictionaryNameChanged();
    void tabChanged();
    void namingChanged();
    void systemVolumeChanged();
    void showingStatsChanged();
    void handoverChanged();
    void remoteChanged();
    void followedFromChanged();
    void volumeChanged();
    // The local date changed: texts that say "Today" or "Yesterday" are made again.
    void dayChanged();

private:
    // AppModelEvents.cpp
    Handover::Effects handleInPlace(const Handover::Event &event);
    void carryOut(const Handover::Effects &effects);
    void followState(std::optional<std::int64_t> position, std::int64_t live);

    // AppModelLookup.cpp: the picked word's entry in the chosen dictionary.
    void definePicked();

    // AppModelNaming.cpp
    void nameFound(const std::string &discId, const std::optional<FoundName> &found);

    // AppModelEject.cpp
    void ejectFailed(const std::weak_ptr<DiscAudio> &cache);

    // AppModelKeys.cpp
    void claimMediaKeys();
    void mediaCommand(MediaCommand command);
    void keyAction(KeyAction action);
    void playOrPause();
    void stepBack();

    // AppModelPhone.cpp
    void reportPosition(const std::string &device, const Query &query);
    Reply take(const std::string &device, const Query &query);
    // The query's "pos" as a frame on the loaded disc; nothing when it is missing or no number.
    std::optional<std::int64_t> phonePosition(const Query &query) const;

    // AppModelTransport.cpp: the output stopped by itself and could not start again.
    void outputLost();

    // The player's playhead and the cache's wanted frame, both at `frame`.
    void holdPlayheadAt(std::int64_t frame);
    void setVolume(std::optional<DiscVolume> volume);
    void editVolume(const std::function<void(DiscVolume &)> &edit);
    void setFollowedFrom(std::int64_t frame);
    // The three sentences, each stored (and announced) only when it differs.
    void setSentences(std::vector<Word> previous, std::vector<Word> upcoming, std::vector<Word> current);
    void editRecord(const std::function<void(DiscRecord &)> &edit);

    // The parts, used on the main thread. Other threads reach into them only where the part says
    // so: the player's playhead and fill marks are atomics (the audio thread, the transcription's
    // thread), the phone streams' numbers are atomics (the phone server's thread).
    AppModelParts parts_;
    KeyMonitor *keyMonitor_ = nullptr; // a child
    QTimer *timer_ = nullptr;          // a child, made by start()

    // Other threads never touch the state below: they post calls to the model.

    // Main thread: the loaded disc, volume and cache both present or both absent.
    struct LoadedDisc {
        std::optional<DiscVolume> volume;
        std::shared_ptr<DiscAudio> audio;
        Naming naming = Naming::no; // the search for the disc's name
    };
    LoadedDisc disc_;

    // Main thread: where the playing is. The audio thread has its own playhead in the player.
    struct Transport {
        std::int64_t frame = 0;
        bool isPlaying = false;
        bool ended = false;
        std::optional<ResumeNote> resume;
    };
    Transport transport_;

    // Main thread: the sentences around the playhead, copied from the follower at every tick.
    struct Transcript {
        std::vector<Word> previous;
        std::vector<Word> upcoming;
        std::vector<Word> current;
        std::optional<std::string> speechStatus;
        std::int64_t followedFrom = 0;
    };
    Transcript transcript_;

    // Main thread: the cache's figures, read from its atomics every 5th tick.
    struct CacheFigures {
        double readFraction = 0;
        std::int64_t secondsAhead = 0;
        bool starving = false;
        bool trouble = false;
    };
    CacheFigures cacheFigures_;

    // Main thread: the word on display and where words are looked up.
    struct WordLookup {
        std::optional<std::string> picked;
        std::optional<DictEntry> entry;
        std::vector<WebSource> customSources;
        std::string sourceID = "Dictionary";
        std::string dictionaryName;
    };
    WordLookup lookup_;

    // Main thread: what the window shows around the disc.
    struct WindowState {
        std::optional<std::string> notice;
        SidebarTab tab = SidebarTab::tracks;
        double systemVolume = 1.0;
        bool showingStats = true;
    };
    WindowState window_;

    // Main thread: who holds the listening. The phone server's thread sees only the streams.
    struct PhoneState {
        Handover handover;
        std::optional<RemoteListener> remote;
        std::unique_ptr<KeepAwake::Hold> awake; // held while a phone holds the listening
        std::string pairCode;
    };
    PhoneState link_;

    // Main thread: the listening being recorded.
    struct Listening {
        std::int64_t ticks = 0;
        std::optional<Uuid> sessionID;
        std::int64_t heardFrames = 0; // not yet credited to the library
    };
    Listening listening_;

    // The eject attempts run on a thread of their own (AppModelEject.cpp): the destructor stops
    // and joins it, so no attempt outlives the parts it calls. `running` is cleared by that
    // thread as it ends; the main thread reads it and sets it.
    struct Ejecting {
        std::jthread thread;
        std::atomic<bool> running{false};
    };
    Ejecting ejecting_;
};

} // namespace harkwell
