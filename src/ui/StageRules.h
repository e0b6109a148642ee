#pragma once

// The stage's pure rules: what fills the stage, what its header line says, what its middle
// shows, and how large the sentence under the playhead is drawn.

#include "common/Time.h"

#include <cstddef>
#include <optional>
#include <string>

namespace harkwell {

struct DiscRecord;
struct ResumeNote;

enum class StageContent { stats, noDisc, listening };
StageContent stageContent(bool showingStats, bool discLoaded);

enum class StageHeader { phone, resume, empty };
StageHeader stageHeader(bool phoneHolds, bool hasResume, bool hasRecord);

enum class StageMiddle { quiet, sentences, status };
StageMiddle stageMiddle(bool audible, bool hasCurrentSentence);

// The size of the sentence under the playhead by its number of words; its neighbours are
// always kNeighbourSize.
inline constexpr double kNeighbourSize = 22;
double currentSentenceSize(std::size_t words);

// "You stopped [on <friendly date> ]at <place>. Ready 20 seconds before that."
std::string resumeNoteText(const ResumeNote &note, const DiscRecord &record, TimePoint now);

// The transcription's status, or "Press play." while it has none.
std::string stageStatusText(const std::optional<std::string> &speechStatus);

// The two parts of the header line while a phone holds the listening.
std::string phoneLead(const std::string &phoneName);
extern const char *const kPhoneTail;

} // namespace harkwell
