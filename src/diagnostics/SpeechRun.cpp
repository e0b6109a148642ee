/*
 * Runs one speech session for the command-line diagnostics. runSpeech reads the olderSpeech
 * setting and calls either the recognizer or the analyzer with a fixed en_US locale and the
 * caller's stop token. SpeechTask starts a jthread running the given runner, sets finished_ once
 * the runner returns, and asks it to stop on cancel or destruction; jthread's destructor then
 * joins.
 */
#include "diagnostics/SpeechRun.h"

#include "common/Settings.h"

namespace harkwell {

void runSpeech(const SpeechRun &run, std::stop_token stop, const std::filesystem::path &modelRoot)
{
    // The diagnostics test one fixed language, whatever the listener chose for the display.
    static constexpr const char *locale = "en_US";
    const bool older = settings::Store().value(settings::olderSpeech, false).toBool();
    ClockSleeper sleeper;
    const SessionControl control{std::move(stop), sleeper, modelRoot};
    if (older)
        Transcription::runRecognizer(run.audio, run.from, locale, run.unlimited, run.playhead, run.onStatus,
                                     run.onWords, control);
    else
        Transcription::runAnalyzer(run.audio, run.from, locale, run.unlimited, run.playhead, run.onStatus, run.onWords,
                                   control);
}

SpeechTask::SpeechTask(const SpeechRunner &runner, SpeechRun run)
    : thread_([this, runner, run = std::move(run)](std::stop_token stop) {
          runner(run, std::move(stop));
          finished_.store(true);
      })
{
}

SpeechTask::~SpeechTask() { cancel(); }

void SpeechTask::cancel() { thread_.request_stop(); }

} // namespace harkwell
