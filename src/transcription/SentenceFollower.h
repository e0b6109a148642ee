#pragma once

// The owner of the live transcription: runs one speech session at a time over the loaded
// disc's cache, collects its words and status, and cuts the words into the sentences around
// the playhead. Used on the main thread only; sessions run on threads of their own and their
// reports come back as queued calls, dropped once a newer session has started.

#include "transcription/CacheReader.h"
#include "transcription/Sentences.h"
#include "transcription/Transcription.h"
#include "transcription/Word.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace harkwell {

class DiscAudio;

// Everything one session run is given.
struct SessionRequest {
    std::shared_ptr<const CacheReader> audio;
    std::int64_t from = 0;
    std::string locale;
    bool olderSpeech = false;
    std::function<std::int64_t()> playhead;
    StatusReport onStatus;
    WordsReport onWords;
    std::stop_token stop;
};

class SentenceFollower : public QObject {
    Q_OBJECT
public:
    using Playhead = std::function<std::int64_t()>;
    // Runs one session to its end on the calling (session) thread.
    using Runner = std::function<void(const SessionRequest &)>;

    explicit SentenceFollower(QObject *parent = nullptr);
    // For tests: sessions run by `runner` instead of the speech engine.
    explicit SentenceFollower(Runner runner, QObject *parent = nullptr);
    // Cancels every session and waits for their threads (each stops within about a second).
    ~SentenceFollower() override;

    void follow(std::shared_ptr<DiscAudio> audio, std::int64_t from, Playhead playhead);
    // The same over any reader of cached audio.
    void follow(std::shared_ptr<const CacheReader> audio, std::int64_t from, Playhead playhead);
    void stop();
    Sentences sentences(std::int64_t at);

    const std::optional<std::string> &status() const { return status_; }
    const std::vector<Word> &words() const { return words_; }
    std::uint64_t generation() const { return generation_; }
    bool following() const { return current_ != nullptr; }

    // The engine the settings choose: the streaming session unless "olderSpeech" is set.
    static void runChosenEngine(const SessionRequest &request);

private:
    struct Session {
        std::shared_future<void> finished;
        std::jthread thread;
    };
    void reapFinished();

    Runner runner_;
    std::vector<Word> words_;
    std::optional<std::string> status_;
    std::uint64_t generation_ = 0;
    Session *current_ = nullptr;                     // the running session, or none; owned by sessions_
    std::vector<std::unique_ptr<Session>> sessions_; // the current one and those still winding down
};

} // namespace harkwell
