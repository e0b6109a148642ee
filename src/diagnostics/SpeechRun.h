#pragma once

// A speech session as the command-line diagnostics start it: on a thread of its own, in the
// engine the settings choose, for English of the United States, cancelled but not waited for
// until the mode is done.

#include "transcription/CacheReader.h"
#include "transcription/Transcription.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

namespace harkwell {

struct SpeechRun {
    std::shared_ptr<const CacheReader> audio;
    std::int64_t from = 0;
    bool unlimited = false;
    std::function<std::int64_t()> playhead;
    StatusReport onStatus;
    WordsReport onWords;
};

// Runs one session to its end on the calling thread.
using SpeechRunner = std::function<void(const SpeechRun &, std::stop_token)>;

// The streaming session, or the portion session when the "olderSpeech" setting is on; no
// falling back from one to the other. Models are looked for under `modelRoot`.
void runSpeech(const SpeechRun &run, std::stop_token stop,
               const std::filesystem::path &modelRoot = speech::kSystemModelRoot);

// The session's thread. Destroying it cancels the session and joins the thread (a session
// leaves within about a second of the request).
class SpeechTask {
public:
    SpeechTask(const SpeechRunner &runner, SpeechRun run);
    ~SpeechTask();
    SpeechTask(const SpeechTask &) = delete;
    SpeechTask &operator=(const SpeechTask &) = delete;

    void cancel();
    // True once the session has returned.
    bool finished() const { return finished_.load(); }

private:
    std::atomic<bool> finished_{false};
    std::jthread thread_;
};

} // namespace harkwell
