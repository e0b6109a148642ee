/*
 * Catches the text that ALSA and JACK would print and sends it to the trace log. While a
 * DeviceProbe lives, the shared Gathered record under gatheredMutex counts the messages and keeps
 * the first. Its destructor swaps the record out and logs one summary line. With no probe alive,
 * take logs each message on its own.
 */
#include "platform/audio/DeviceMessages.h"

#include "common/Trace.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <optional>

namespace harkwell::audio {

namespace {

// What the probe under way has gathered. Messages come from whichever thread the libraries
// run on.
struct Gathered {
    std::string what;
    std::string first;
    int count = 0;
};

std::mutex gatheredMutex;
std::optional<Gathered> gathered; // guarded by gatheredMutex; set while a probe lives

void take(const std::string &message)
{
    {
        const std::lock_guard lock(gatheredMutex);
        if (gathered) {
            // Only the first message is kept; the rest only raise the count.
            if (gathered->count++ == 0)
                gathered->first = message;
            return;
        }
    }
    // Logging happens after the lock is released, so a slow trace does not block messages arriving
    // from other threads.
    trace("audio: " + message);
}

void fromAlsa(const char *file, int line, const char *function, int, const char *format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    // Text longer than the 512-byte buffer is cut off by vsnprintf, never overflowed.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    take(std::string("ALSA ") + (file ? file : "") + ":" + std::to_string(line) + " (" + (function ? function : "") +
         "): " + text);
}

void fromJack(const char *message) { take(std::string("JACK: ") + (message ? message : "")); }

} // namespace

void routeDeviceMessagesToLog()
{
    // A function-local static runs its initializer once, even with concurrent callers, so the
    // handlers are installed a single time.
    static const bool installed = [] {
        snd_lib_error_set_handler(fromAlsa);
        jack_set_error_function(fromJack);
        jack_set_info_function(fromJack);
        return true;
    }();
    (void)installed;
}

DeviceProbe::DeviceProbe(std::string what)
{
    routeDeviceMessagesToLog();
    const std::lock_guard lock(gatheredMutex);
    gathered = Gathered{std::move(what), {}, 0};
}

DeviceProbe::~DeviceProbe()
{
    std::optional<Gathered> done;
    {
        const std::lock_guard lock(gatheredMutex);
        // Swapping leaves gathered empty, so messages that come after this point are logged one by
        // one.
        done.swap(gathered);
    }
    // An empty description, or a probe that heard nothing, logs no line.
    if (done && done->count > 0 && !done->what.empty())
        trace("audio: " + done->what + ": " + std::to_string(done->count) +
              (done->count == 1 ? " message" : " messages") + " from ALSA and JACK, the first: " + done->first);
}

} // namespace harkwell::audio
