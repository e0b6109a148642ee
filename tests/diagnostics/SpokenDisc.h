#pragma once

// A ten-track spoken disc for the diagnostics: seven short spoken tracks, the natural-speech
// clips as the eighth (about 30 s) and two more spoken tracks, written as a mounted audio CD.

#include "fixtures/DiscFixtures.h"
#include "fixtures/SpokenAudio.h"
#include "transcription/SpeechClips.h"

#include <filesystem>
#include <string>
#include <vector>

namespace harkwell::test {

struct SpokenDisc {
    std::filesystem::path folder;
    std::vector<std::string> firstWords; // the transcript of the eighth track's first clip
};

inline SpokenDisc writeSpokenDisc(const std::filesystem::path &dir)
{
    std::vector<std::vector<std::int16_t>> tracks;
    for (const char *text :
         {"Chapter one.", "A quiet morning.", "The letter.", "On the road.", "Evening.", "The visit.", "An answer."})
        tracks.push_back(fixtures::spokenAudio(text));
    const ClipDisc clips = layClips(kFramesPerSecond / 2, kFramesPerSecond);
    tracks.push_back(clips.samples);
    tracks.push_back(fixtures::spokenAudio("The family had been settled at Norland for many years."));
    tracks.push_back(fixtures::spokenAudio("Their estate was large, and their residence was at Norland Park."));
    std::filesystem::create_directories(dir);
    return SpokenDisc{fixtures::writeTwinDisc(dir, tracks).folder, clips.clips.front().words};
}

} // namespace harkwell::test
