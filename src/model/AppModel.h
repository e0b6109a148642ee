#pragma once

// The one application model: the state the views show and the operations every part of the
// program calls. A QObject on the main thread; every observable field has a getter, a setter
// that announces only a real change, and a notify signal. In-place edits (the handover machine,
// the phone record) always announce.
//
// The operations live in sibling files by concern, listed under the same headings below.

#include "common/Time.h"
#include "model/DiscNaming.h"
#include "model/Handover.h"
#include "model/PhoneLink.h"
#include "platform/desktop/KeepAwake.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace harkwell {

class MediaControls;
class MetadataService;
class Playback;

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

// What the model is built from. Every part is owned by the model for its whole life; tests
// hand in fakes.
struct AppModelParts {
    std::unique_ptr<Playback> player;
    std::unique_ptr<PhoneLink> phone;
    std::unique_ptr<MediaControls> media;
    std::unique_ptr<KeepAwake> keepAwake;
    std::unique_ptr<MetadataService> metadata;
    std::function<TimePoint()> now = [] { return std::chrono::system_clock::now(); };
};

class AppModel final : public QObject {
    Q_OBJECT
public:
    using Naming = harkwell::Naming;

    // Reads the settings, reads or draws the pairing code and starts the phone server.
    explicit AppModel(AppModelParts parts, QObject *parent = nullptr);
    ~AppModel() override;

    // ---- observable state (AppModel.cpp)
    std::int64_t frame() const { return frame_; }
    void setFrame(std::int64_t frame);
    bool isPlaying() const { return isPlaying_; }
    void setPlaying(bool playing);
    bool ended() const { return ended_; }
    void setEnded(bool ended);
    const std::optional<std::string> &speechStatus() const { return speechStatus_; }
    void setSpeechStatus(std::optional<std::string> status);
    const std::optional<ResumeNote> &resume() const { return resume_; }
    void setResume(std::optional<ResumeNote> resume);
    const std::optional<std::string> &notice() const { return notice_; }
    void setNotice(std::optional<std::string> notice);
    double readFraction() const { return readFraction_; }
    void setReadFraction(double fraction);
    std::int64_t secondsAhead() const { return secondsAhead_; }
    void setSecondsAhead(std::int64_t seconds);
    bool starving() const { return starving_; }
    void setStarving(bool starving);
    bool trouble() const { return trouble_; }
    void setTrouble(bool trouble);
    const std::optional<std::string> &picked() const { return picked_; }
    void setPicked(std::optional<std::string> word);
    const std::string &sourceID() const { return sourceID_; }
    void setSourceID(std::string id);
    const std::string &dictionaryName() const { return dictionaryName_; }
    // Stores the setting on every write, changed or not.
    void setDictionaryName(std::string name);
    SidebarTab tab() const { return tab_; }
    void setTab(SidebarTab tab);
    Naming naming() const { return naming_; }
    void setNaming(Naming naming);
    double systemVolume() const { return systemVolume_; }
    void setSystemVolume(double volume);
    bool showingStats() const { return showingStats_; }
    // Stores the setting on every write, changed or not.
    void setShowingStats(bool showing);
    const Handover &handover() const { return handover_; }
    const std::optional<RemoteListener> &remote() const { return remote_; }
    void setRemote(std::optional<RemoteListener> remote);
    // An in-place edit of the phone record: announced whether or not anything changed.
    void editRemote(const std::function<void(RemoteListener &)> &edit);
    std::int64_t followedFrom() const { return followedFrom_; }

    const std::string &pairCode() const { return pairCode_; }
    PhoneLink &phone() { return *phone_; }

    // ---- live position (AppModelLive.cpp)
    // The Mac plays, or the phone that holds the listening reports that it plays.
    bool audible() const;
    // Where the listening is now: the player's frame, or the phone's carried forward.
    std::int64_t liveFrame() const;

signals:
    void frameChanged();
    void isPlayingChanged();
    void endedChanged();
    void speechStatusChanged();
    void resumeChanged();
    void noticeChanged();
    void readFractionChanged();
    void secondsAheadChanged();
    void starvingChanged();
    void troubleChanged();
    void pickedChanged();
    void sourceIDChanged();
    void dictionaryNameChanged();
    void tabChanged();
    void namingChanged();
    void systemVolumeChanged();
    void showingStatsChanged();
    void handoverChanged();
    void remoteChanged();
    void followedFromChanged();

private:
    // Owned parts; the main thread only, apart from the atomics inside the player and the
    // phone server's streams.
    std::unique_ptr<Playback> player_;
    std::unique_ptr<PhoneLink> phone_;
    std::unique_ptr<MediaControls> media_;
    std::unique_ptr<KeepAwake> keepAwake_;
    std::unique_ptr<MetadataService> metadata_;
    std::function<TimePoint()> now_;

    // Observable fields.
    std::int64_t frame_ = 0;
    bool isPlaying_ = false;
    bool ended_ = false;
    std::optional<std::string> speechStatus_;
    std::optional<ResumeNote> resume_;
    std::optional<std::string> notice_;
    double readFraction_ = 0;
    std::int64_t secondsAhead_ = 0;
    bool starving_ = false;
    bool trouble_ = false;
    std::optional<std::string> picked_;
    std::string sourceID_ = "Dictionary";
    std::string dictionaryName_;
    SidebarTab tab_ = SidebarTab::tracks;
    Naming naming_ = Naming::no;
    double systemVolume_ = 1.0;
    bool showingStats_ = true;
    Handover handover_;
    std::optional<RemoteListener> remote_;
    std::int64_t followedFrom_ = 0;

    // Plain fields.
    std::unique_ptr<KeepAwake::Hold> awake_; // held while a phone holds the listening
    std::string pairCode_;
};

} // namespace harkwell
