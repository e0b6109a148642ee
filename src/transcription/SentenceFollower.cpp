#include "transcription/SentenceFollower.h"

#include "transcription/DiscCacheReader.h"

#include "common/Frames.h"
#include "common/Settings.h"
#include "common/Trace.h"

#include <chrono>

namespace harkwell {
namespace {

// Sets the promise when the session thread leaves, however it leaves.
struct FinishMark {
    std::promise<void> promise;
    ~FinishMark() { promise.set_value(); }
};

} // namespace

SentenceFollower::SentenceFollower(QObject *parent) : SentenceFollower(&SentenceFollower::runChosenEngine, parent) {}

SentenceFollower::SentenceFollower(Runner runner, QObject *parent) : QObject(parent), runner_(std::move(runner)) {}

SentenceFollower::~SentenceFollower()
{
    for (auto &session : sessions_)
        session->thread.request_stop();
    sessions_.clear(); // joins
}

void SentenceFollower::runChosenEngine(const SessionRequest &request)
{
    ClockSleeper sleeper;
    const SessionControl control{request.stop, sleeper};
    if (request.olderSpeech)
        Transcription::runRecognizer(request.audio, request.from, request.locale, false, request.playhead,
                                     request.onStatus, request.onWords, control);
    else
        Transcription::runAnalyzer(request.audio, request.from, request.locale, false, request.playhead,
                                   request.onStatus, request.onWords, control);
}

void SentenceFollower::follow(std::shared_ptr<DiscAudio> audio, std::int64_t from, Playhead playhead)
{
    follow(std::make_shared<const DiscCacheReader>(std::move(audio)), from, std::move(playhead));
}

void SentenceFollower::follow(std::shared_ptr<const CacheReader> audio, std::int64_t from, Playhead playhead)
{
    stop();
    const std::uint64_t g = ++generation_;
    trace("follow: from " + std::to_string(from / kFramesPerSecond) + " s");

    SessionRequest request;
    {
        const settings::Store store;
        request.locale = store.value(settings::speechLocale, QStringLiteral("en_US")).toString().toStdString();
        request.olderSpeech = store.value(settings::olderSpeech, false).toBool();
    }
    request.audio = std::move(audio);
    request.from = from;
    request.playhead = std::move(playhead);
    // The session's reports hop to this thread; the follower outlives every session thread (its
    // destructor joins them), and a report of a superseded session is dropped here.
    request.onStatus = [this, g](std::optional<std::string> text) {
        QMetaObject::invokeMethod(
            this,
            [this, g, text = std::move(text)] {
                if (generation_ == g)
                    status_ = text;
            },
            Qt::QueuedConnection);
    };
    request.onWords = [this, g](std::vector<Word> words) {
        QMetaObject::invokeMethod(
            this,
            [this, g, words = std::move(words)] {
                if (generation_ == g)
                    words_.insert(words_.end(), words.begin(), words.end());
            },
            Qt::QueuedConnection);
    };

    // The new session opens its decoder only after the one before has wound down, so two
    // decoders never run side by side for long.
    std::shared_future<void> before;
    if (!sessions_.empty())
        before = sessions_.back()->finished;
    auto mark = std::make_shared<FinishMark>();
    auto session = std::make_unique<Session>();
    session->finished = mark->promise.get_future().share();
    session->thread =
        std::jthread([runner = runner_, request = std::move(request), before, mark](std::stop_token stop) mutable {
            // Waited for even when this session is cancelled meanwhile: its own end is what the
            // session after it waits for, so the chain keeps one decoder at a time.
            if (before.valid())
                before.wait();
            request.stop = stop;
            if (!stop.stop_requested())
                runner(request);
            mark.reset();
        });
    current_ = session.get();
    sessions_.push_back(std::move(session));
}

void SentenceFollower::stop()
{
    if (current_ != nullptr)
        current_->thread.request_stop();
    current_ = nullptr;
    words_.clear();
    reapFinished();
}

void SentenceFollower::reapFinished()
{
    std::erase_if(sessions_, [this](const std::unique_ptr<Session> &session) {
        return session.get() != current_ &&
               session->finished.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
}

Sentences SentenceFollower::sentences(std::int64_t at)
{
    SentenceWindow window = sentencesAround(words_, at);
    if (window.forgetBelow) {
        const std::int64_t below = *window.forgetBelow;
        std::erase_if(words_, [below](const Word &word) { return word.start < below; });
    }
    return std::move(window.sentences);
}

} // namespace harkwell
